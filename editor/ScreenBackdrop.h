#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/**
    The picture of what lies under and in an on-screen component, as its
    window's pixels: its parents' painting and the component's own still
    layers. A component that moves small parts on every refresh tick keeps
    one and is opaque while on screen: a repaint then paints neither its
    parents nor its still layers again, it copies the picture (whole pixels,
    no resampling) and draws the moving parts over it.

    The picture is what a window repaint of those pixels shows; only the
    component's parents may lie under it. Message thread only.
*/
namespace tw::screenBackdrop
{
/** Where a component lies in its window's pixels. */
struct Placement
{
    juce::Rectangle<float> area; // the component's bounds
    juce::Rectangle<int> pixels; // every pixel it touches

    bool operator== (const Placement& other) const noexcept { return area == other.area && pixels == other.pixels; }
};

/** The component's placement while it is on screen with nothing but its
    parents under it; nothing otherwise. */
std::optional<Placement> findPlacement (juce::Component&);

/** Paints `pixels` (window pixels) as a window repaint would with the
    component's own painting replaced by `paintStill`, called in the
    component's coordinates. Null when any pixel is not opaque: an opaque
    component could not show it.
*/
juce::Image render (juce::Component&, juce::Rectangle<int> pixels, const std::function<void (juce::Graphics&)>& paintStill);

/** Copies a picture whose first pixel is the window pixel `topLeft` into a
    paint of the component at `placement`, pixel for pixel. */
void draw (juce::Graphics&, const juce::Component&, const Placement&, const juce::Image&, juce::Point<int> topLeft);

/** The window pixels a rectangle of the component's coordinates touches. */
juce::Rectangle<int> toPixels (const juce::Component&, const Placement&, juce::Rectangle<float> area);
} // namespace tw::screenBackdrop
