#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Draws a section's card (tw::drawCard) from an image kept between paints. A
    card's blurred shadow and textured fill cost tens of milliseconds on a
    section-sized card, and a section is repainted under every child that
    changes (its tabs' meters, its playheads), so the card is drawn once per
    size, look and physical scale and then only copied. Message thread only.
*/
class CardCache final
{
public:
    CardCache() = default;

    /** Draws the card in `area` as drawCard would, for a component of `size`. */
    void draw (juce::Graphics&, juce::Rectangle<int> size, juce::Rectangle<float> area, juce::Colour accent, bool accentBar, bool screws, float cornerSize);

private:
    struct Key
    {
        juce::Rectangle<int> size;
        juce::Rectangle<float> area;
        juce::Colour accent;
        bool accentBar = false, screws = false;
        float cornerSize = 0.0f, scale = 0.0f;

        bool operator== (const Key&) const noexcept;
    };

    juce::Image image;
    Key drawn;

    JUCE_DECLARE_NON_COPYABLE (CardCache)
};
