/*
 * Draws a five-pointed star sized to the button. When toggled on, it is filled with the accent
 * colour over a faint halo. Otherwise only its outline is drawn, in the accent colour when
 * highlighted, and faded when disabled.
 */
#include "editor/controls/StarButton.h"

#include "editor/Theme.h"

StarButton::StarButton() : juce::Button ("Favourite") {}

juce::Path StarButton::makeStar (int width, int height, bool down)
{
    // The star fits a box inset 3 pixels on each side and shrinks to 90% when pressed. A 20 by 20
    // button gives a radius of 7, or 6.3 pressed, with an inner radius of 45% of that.
    const auto a = (float) juce::jmax (height - 6, 0);
    const auto b = (float) juce::jmax (width - 6, 0);
    const auto radius = juce::jmin (a, b) * 0.5f * (down ? 0.9f : 1.0f);

    juce::Path star;
    star.addStar ({ b * 0.5f + 3.0f, a * 0.5f + 3.0f }, 5, radius * 0.45f, radius, 0.0f);
    return star;
}

void StarButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto star = makeStar (getWidth(), getHeight(), shouldDrawButtonAsDown);
    const auto stroke = [&] (float width)
    {
        g.strokePath (star, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    if (getToggleState())
    {
        // A wide, faint stroke under the fill makes the halo. The toggled-on look ignores both
        // highlight and the enabled state.
        g.setColour (tw::Palette::accent.withAlpha (0.25f));
        stroke (3.0f);
        g.setColour (tw::Palette::accent);
        g.fillPath (star);
        return;
    }

    auto colour = shouldDrawButtonAsHighlighted ? tw::Palette::accent : tw::whiteWithAlpha (0x8c);

    // Disabled keeps the hue but cuts the alpha to 35%, so the idle alpha 0x8c (140) becomes 49.
    if (! isEnabled())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.35f)));

    g.setColour (colour);
    stroke (1.3f);
}
