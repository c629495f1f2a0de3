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
    component's parents (and a resizable window border around them) may lie
    under it, and what they paint there must not change while its key stays
    the same. Message thread only.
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

/** The translation by (x, y) for an image that lands on whole pixels, nudged
    so that JUCE copies it pixel for pixel rather than resampling it; scale it
    into the units of the context it is drawn in. */
juce::AffineTransform wholePixelTranslation (float x, float y);

//==============================================================================
/** A component's still picture, rendered again when what it shows (the key)
    or where it lies changed, and whether the component can be opaque. */
template <typename Key>
class Backdrop
{
public:
    /** Makes the component opaque while it is on screen and its picture can
        be used. Called on a refresh tick before the component repaints. */
    void follow (juce::Component& component)
    {
        component.setOpaque (usable && findPlacement (component).has_value());
    }

    /** In the opaque component's paint: brings the picture up to date and
        returns it, or null when it cannot be used now (off screen) or at all
        (a pixel that is not opaque); the component is then no longer opaque
        and must paint its still parts itself. */
    const juce::Image* update (juce::Component& component, const Key& key, const std::function<void (juce::Graphics&)>& paintStill)
    {
        const auto found = findPlacement (component);

        if (! found.has_value())
        {
            component.setOpaque (false);
            return nullptr;
        }

        if (image.isNull() || ! (key == shownKey) || ! (*found == placement))
        {
            shownKey = key;
            placement = *found;
            image = render (component, placement.pixels, paintStill);
            ++renders;
        }

        if (image.isNull())
        {
            giveUp (component);
            return nullptr;
        }

        return &image;
    }

    /** Copies the picture; after update gave it. */
    void draw (juce::Graphics& g, const juce::Component& component) const { screenBackdrop::draw (g, component, placement, image, placement.pixels.getPosition()); }

    /** Stops using pictures: some pixel under the component is not opaque. */
    void giveUp (juce::Component& component)
    {
        usable = false;
        image = {};
        component.setOpaque (false);
    }

    const Placement& getPlacement() const noexcept { return placement; }

    /** Counts the renders, so pictures made from this one know when they are stale. */
    int getRenderCount() const noexcept { return renders; }

private:
    Key shownKey {};
    Placement placement;
    juce::Image image;
    int renders = 0;
    bool usable = true;
};
} // namespace tw::screenBackdrop
