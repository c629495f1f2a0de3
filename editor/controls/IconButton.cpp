/*
 * Draws an IconButton. The look-and-feel paints a transparent button background.
 * makeIconButtonPath then turns the kind into one or two three-point chevrons centred in the
 * button, and paintButton strokes them in a colour chosen from the enabled and highlighted state.
 * setKind repaints only when the kind actually changes.
 */
#include "IconButton.h"

#include "editor/Theme.h"

#include <array>
#include <vector>

IconButton::IconButton (int kindToShow, const juce::String& tooltip)
    : juce::Button ({}), kind (kindToShow)
{
    setTooltip (tooltip);
}

void IconButton::setKind (int newKind)
{
    if (kind == newKind)
        return;

    kind = newKind;
    repaint();
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground (g, *this, tw::Palette::transparent, highlighted, down);

    // The disabled state takes precedence over highlight. A disabled button shows dim text at
    // about 30% alpha. Otherwise a highlighted button uses the full text colour and an idle one
    // about 65%.
    const auto colour = ! isEnabled() ? tw::Palette::textDim.withAlpha ((juce::uint8) 0x4c)
                        : highlighted ? tw::Palette::text
                                      : tw::Palette::text.withAlpha ((juce::uint8) 0xa6);
    g.setColour (colour);
    g.strokePath (tw::makeIconButtonPath (kind, getWidth(), getHeight()),
                  juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

namespace tw
{
juce::Path makeIconButtonPath (int kind, int width, int height)
{
    // e and g place an 8 by 8 icon box in the middle of the button. For a 24 by 20 button, e = 8
    // and g = 6, so the box spans x 8 to 16 and y 6 to 14.
    const auto e = (float) (width - 8) / 2.0f;
    const auto g = (float) (height - 8) / 2.0f;

    // Each chevron is three points: its x offsets from the icon box at the
    // box's top, middle and bottom.
    using Chevron = std::array<float, 3>;
    std::vector<Chevron> chevrons;

    switch (kind)
    {
        case IconButton::earlier:
            chevrons = { { 6.0f, 1.5f, 6.0f } };
            break;
        case IconButton::later:
            chevrons = { { 2.0f, 6.5f, 2.0f } };
            break;
        case IconButton::fold:
            chevrons = { { -1.0f, 3.0f, -1.0f }, { 9.0f, 5.0f, 9.0f } };
            break;
        // Any kind other than the three named ones draws the outward pair. Offsets outside 0 to 8
        // let the chevrons stick out of the box by up to two pixels.
        default:
            chevrons = { { 2.0f, -2.0f, 2.0f }, { 6.0f, 10.0f, 6.0f } };
            break;
    }

    juce::Path path;

    for (const auto& xs : chevrons)
    {
        // Each chevron starts its own open subpath, so the two chevrons of a pair are not joined
        // by a line.
        path.startNewSubPath (e + xs[0], g);
        path.lineTo (e + xs[1], g + 4.0f);
        path.lineTo (e + xs[2], g + 8.0f);
    }

    return path;
}
} // namespace tw
