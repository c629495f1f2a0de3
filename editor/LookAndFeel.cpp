/*
 * Styles the editor through JUCE's look-and-feel hooks, drawing buttons, lamp toggles, combo
 * boxes, sliders, knobs, menus, tooltips and alert windows in the panel palette and the embedded
 * UI typeface. The constructor sets the colour table once, and the drawing overrides read it back
 * through findColour. The anonymous helpers supply the shared geometry, the metal gradient and the
 * luminance maths. The tw functions open popup menus sized from the editor instead of from the
 * scaled panel. Knob bodies are rendered once per pixel size into knobCache and reused on later
 * paints.
 */
#include "editor/LookAndFeel.h"

#include "editor/Theme.h"
#include "editor/WindowShadows.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using juce::Colour;
using juce::Rectangle;

using tw::blackWithAlpha;
using tw::whiteWithAlpha;

// Outlines of widgets that stand out from the panel.
Colour raisedOutline() { return tw::Palette::outline.brighter (0.2f); }

// The brushed metal shared by the lamp bezel and the knob body, lit from the top left.
juce::ColourGradient metalGradient (Rectangle<float> square)
{
    // The gradient runs from the square's top-left corner to its bottom-right corner, with three
    // stops between the light and dark ends.
    juce::ColourGradient gradient (tw::Palette::metalLight, square.getTopLeft(),
                                   tw::Palette::metalDark, square.getBottomRight(), false);
    gradient.addColour (0.35, tw::Palette::metalUpper);
    gradient.addColour (0.55, tw::Palette::metalMiddle);
    gradient.addColour (0.8, tw::Palette::metalLower);
    return gradient;
}

Rectangle<float> squareAt (float x, float y, float side)
{
    return { x, y, side, side };
}

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// JUCE's rotary angles run clockwise from twelve o'clock.
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle)
{
    // Screen y grows downward. Angle 0 gives the point straight above the centre, and pi/2 gives
    // the point to its right.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

void drawLineAtAngle (juce::Graphics& g, juce::Point<float> centre, float angle,
                      float fromRadius, float toRadius, float width)
{
    g.drawLine ({ pointOnCircle (centre, fromRadius, angle), pointOnCircle (centre, toRadius, angle) }, width);
}

bool isScreenStyle (const juce::Button& button)
{
    // A button opts into the flat display style through a "screen" property; a button without that
    // property is drawn raised.
    return (bool) button.getProperties().getWithDefault ("screen", false);
}

// Red, green and blue scaled to two thirds (truncated), alpha kept.
Colour twoThirdsOf (Colour c)
{
    // Integer division truncates, so a channel of 100 gives 66. This is the lower gradient colour
    // of a button that is on.
    return Colour::fromRGBA ((juce::uint8) (c.getRed() * 2 / 3), (juce::uint8) (c.getGreen() * 2 / 3),
                             (juce::uint8) (c.getBlue() * 2 / 3), c.getAlpha());
}

juce::TextLayout layoutTooltipText (const juce::String& text, Colour colour)
{
    constexpr float maxTooltipWidth = 400.0f;

    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, tw::makeUiFont (tw::FontSize::tooltip), colour);

    juce::TextLayout layout;
    // Text wraps at no more than 400 pixels, and the line lengths are evened out instead of filled
    // greedily.
    layout.createLayoutWithBalancedLineLengths (s, maxTooltipWidth);
    return layout;
}

// The relative luminance and contrast ratio by which text is judged readable.
float relativeLuminance (Colour c)
{
    const auto linear = [] (juce::uint8 channel)
    {
        const auto v = (float) channel / 255.0f;
        // This is the sRGB transfer curve: a straight segment up to 0.04045, then a power curve
        // with exponent 2.4.
        return v <= 0.04045f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
}

float contrastRatio (Colour a, Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    // The 0.05 offsets keep the ratio finite against black. White on black gives (1 + 0.05) / (0 +
    // 0.05) = 21.
    return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
}

// White or black, whichever stands out more: one of them always reaches 4.5:1.
Colour textColourOver (Colour opaqueBackground)
{
    // A tie goes to white because the comparison uses >=.
    return contrastRatio (tw::Palette::white, opaqueBackground) >= contrastRatio (tw::Palette::black, opaqueBackground)
               ? tw::Palette::white
               : tw::Palette::black;
}

juce::Path rectanglePath (Rectangle<float> area)
{
    juce::Path path;
    path.addRectangle (area);
    return path;
}

/** The component a menu of `target` takes its size from: the editor, which a
    host may scale, but not the panel inside it, which the window size scales. */
juce::Component& findMenuSizeSource (juce::Component& target)
{
    // Outside an AudioProcessorEditor, for example in a bare window, the top-level component sets
    // the size instead.
    if (auto* editor = target.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return *editor;

    return *target.getTopLevelComponent();
}
} // namespace

namespace tw
{
juce::String getLinearSliderText (double value)
{
    // A value of 12.4 reads "+12 %", 0.4 reads "0 %" and -3 reads "-3 %". The plus sign needs more
    // than 0.5, so a small positive value that rounds to 0 gets no sign.
    return juce::String (value > 0.5 ? "+" : "") + juce::String (juce::roundToInt (value)) + " %";
}

juce::PopupMenu::Options makeMenuOptions (juce::Component& target, juce::Rectangle<int> screenArea)
{
    // The menu is positioned against screenArea but takes its scale from the size-source
    // component.
    return juce::PopupMenu::Options().withTargetComponent (&findMenuSizeSource (target)).withTargetScreenArea (screenArea);
}

void showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult)
{
    // The menu is drawn with the target's look-and-feel, so its fonts and item sizes come from
    // this class when the target uses it.
    menu.setLookAndFeel (&target.getLookAndFeel());
    // onResult receives the chosen item's id, or 0 when the menu is dismissed.
    menu.showMenuAsync (makeMenuOptions (target, target.getScreenBounds()), std::move (onResult));
}

void showMenuAtMouse (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult)
{
    menu.setLookAndFeel (&target.getLookAndFeel());
    // The menu is anchored to an empty rectangle at the mouse position, so it opens from the
    // pointer instead of from the component.
    menu.showMenuAsync (makeMenuOptions (target, juce::Rectangle<int>().withPosition (juce::Desktop::getMousePosition())),
                        std::move (onResult));
}
} // namespace tw

//==============================================================================
TarnwellLookAndFeel::TarnwellLookAndFeel()
{
    using namespace tw;

    // Fonts that name the default sans-serif face resolve to the embedded face here and again in
    // getTypefaceForFont.
    setDefaultSansSerifTypeface (getUiTypeface());

    // The colour table is applied in a single pass below. Widgets that find no colour of their own
    // read these ids.
    const std::initializer_list<std::pair<int, Colour>> colourIds {
        { juce::Slider::rotarySliderFillColourId, Palette::accent },
        { juce::Slider::rotarySliderOutlineColourId, raisedOutline() },
        { juce::Slider::textBoxTextColourId, Palette::text },
        { juce::Slider::textBoxOutlineColourId, Palette::transparent },
        { juce::Label::textColourId, Palette::text },
        { juce::ComboBox::backgroundColourId, Palette::background },
        { juce::ComboBox::outlineColourId, raisedOutline() },
        { juce::ComboBox::textColourId, Palette::text.withAlpha ((juce::uint8) 0xe6) },
        { juce::ComboBox::arrowColourId, Palette::textDim },
        { juce::PopupMenu::backgroundColourId, Palette::panel },
        { juce::PopupMenu::textColourId, Palette::text },
        { juce::PopupMenu::headerTextColourId, Palette::textDim },
        { juce::PopupMenu::highlightedBackgroundColourId, Palette::accent.withAlpha ((juce::uint8) 0x59) },
        { juce::TextButton::buttonColourId, Palette::background },
        { juce::TextButton::buttonOnColourId, Palette::accent },
        { juce::TextButton::textColourOffId, Palette::text.withAlpha ((juce::uint8) 0xb2) },
        { juce::TextButton::textColourOnId, Palette::background },
        { juce::TooltipWindow::backgroundColourId, Palette::panel.brighter (0.1f) },
        { juce::TooltipWindow::textColourId, Palette::text },
        { juce::TooltipWindow::outlineColourId, Palette::outline },
        { juce::AlertWindow::backgroundColourId, Palette::panel },
        { juce::AlertWindow::textColourId, Palette::text },
        { juce::TextEditor::backgroundColourId, Palette::background },
        { juce::TextEditor::textColourId, Palette::text },
        { juce::TextEditor::outlineColourId, raisedOutline() },
        { juce::ScrollBar::thumbColourId, Palette::scrollBarThumb },
    };

    for (const auto& [id, colour] : colourIds)
        setColour (id, colour);
}

//==============================================================================
void TarnwellLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const Colour&,
                                                bool highlighted, bool down)
{
    // The 0.5 offset and the one-pixel reduction put the one-pixel outline on pixel centres. jmax
    // stops a zero-sized button from producing a negative size.
    const auto w = (float) juce::jmax (0, button.getWidth() - 1);
    const auto h = (float) juce::jmax (0, button.getHeight() - 1);
    const Rectangle<float> body (0.5f, 0.5f, w, h);
    constexpr auto corner = 4.0f;

    // A screen-style button is a sunken slot with a faint accent wash on hover. It has no shadow
    // or gradient, and being pressed does not change its look.
    if (isScreenStyle (button))
    {
        tw::drawSlot (g, body, corner);

        if (highlighted)
        {
            g.setColour (tw::Palette::accent.withAlpha ((juce::uint8) 0x14));
            g.fillRoundedRectangle (body, corner);
        }
        return;
    }

    const auto on = button.getToggleState();
    auto top = on ? button.findColour (juce::TextButton::buttonOnColourId) : tw::Palette::buttonTop;
    // An on button goes from its on colour down to two thirds of it. An off button uses the fixed
    // palette pair.
    auto bottom = on ? twoThirdsOf (top) : tw::Palette::buttonBottom;

    // Pressing swaps the gradient ends so the face looks lit from below. Hover brightens only the
    // top, and only while the button is not pressed.
    if (down)
        std::swap (top, bottom);
    else if (highlighted)
        top = top.brighter (0.15f);

    g.setColour (blackWithAlpha (0x99));
    // The shadow is the body moved down to y = 2, which shows a 1.5-pixel dark lip under the face.
    g.fillRoundedRectangle (body.withY (2.0f), corner);

    g.setGradientFill (juce::ColourGradient::vertical (top, 0.5f, bottom, h + 0.5f));
    g.fillRoundedRectangle (body, corner);

    // The top highlight runs from x 3.5 to w - 2.5. The condition simplifies to w > 6, which keeps
    // that width, w - 6, positive.
    if (w + 0.5f - 3.0f > 3.5f)
    {
        g.setColour (whiteWithAlpha (on ? 0x59 : 0x1f));
        g.fillRect (Rectangle<float> (3.5f, 2.0f, (w - 2.5f) - 3.5f, 1.0f));
    }

    // The outline comes last so that it lies over both the gradient and the highlight.
    g.setColour (blackWithAlpha (0xb2));
    g.drawRoundedRectangle (body, corner, 1.0f);
}

juce::Font TarnwellLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return tw::makeUiFont (tw::FontSize::control);
}

void TarnwellLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! isScreenStyle (button))
    {
        // Raised buttons keep JUCE's default text drawing.
        LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // A display reads as one line: a long text is squeezed a little, then cut
    // with an ellipsis, never wrapped into two small lines.
    constexpr int sideInset = 8;
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;

    g.setFont (getTextButtonFont (button, button.getHeight()));
    // A disabled screen button draws its text at half alpha.
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (sideInset, 0),
                      juce::Justification::centred, 1, 0.85f);
}

void TarnwellLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle, bool highlighted, bool)
{
    // The lamp is the largest square that fits with 2 pixels spare on each side, centred. A 30 by
    // 20 button gives s = 16 at (7, 2).
    const auto w = (float) juce::jmax (0, toggle.getWidth() - 4);
    const auto h = (float) juce::jmax (0, toggle.getHeight() - 4);
    const auto s = juce::jmin (w, h);
    const auto x0 = w / 2.0f + 2.0f - s / 2.0f;
    const auto y0 = h / 2.0f + 2.0f - s / 2.0f;
    const auto lamp = squareAt (x0, y0, s);
    const auto tint = toggle.findColour (juce::ToggleButton::tickColourId);
    const auto on = toggle.getToggleState();

    // An on lamp gets two tinted glow discs, 5 and 2 pixels beyond the bezel. tickColourId sets
    // the tint.
    if (on)
    {
        g.setColour (tint.withAlpha ((juce::uint8) 0x2e));
        g.fillEllipse (squareAt (x0 - 5.0f, y0 - 5.0f, juce::jmax (0.0f, s + 10.0f)));
        g.setColour (tint.withAlpha ((juce::uint8) 0x38));
        g.fillEllipse (squareAt (x0 - 2.0f, y0 - 2.0f, juce::jmax (0.0f, s + 4.0f)));
    }

    g.setColour (blackWithAlpha (0x99));
    // The drawing order is a shadow 1.5 pixels below, then the metal bezel, then a thin dark rim
    // just inside it.
    g.fillEllipse (lamp.translated (0.0f, 1.5f));

    g.setGradientFill (metalGradient (lamp));
    g.fillEllipse (lamp);

    g.setColour (blackWithAlpha (0x99));
    g.drawEllipse (squareAt (x0 + 0.3f, y0 + 0.3f, juce::jmax (0.0f, s - 0.6f)), 0.6f);

    // The lens is inset by 20% of s on every side, so d = 0.6 s. The metal well behind it is 1
    // pixel larger all round.
    const auto k = 0.2f * s;
    const auto d = juce::jmax (0.0f, s - 2.0f * k);
    const auto x1 = x0 + k, y1 = y0 + k;
    g.setColour (tw::Palette::metalWell);
    g.fillEllipse (squareAt (x1 - 1.0f, y1 - 1.0f, juce::jmax (0.0f, d + 2.0f)));

    // The gradient is radial from the lens centre and reaches the outer colour at the lens's
    // bottom-right corner. An unlit lens is the tint darkened and desaturated, with lampUnlit at
    // its edge.
    const auto inner = on ? tint.brighter (1.2f) : tint.darker (2.2f).withMultipliedSaturation (0.7f);
    const auto outer = on ? tint.darker (0.2f) : tw::Palette::lampUnlit;
    g.setGradientFill (juce::ColourGradient (inner, x1 + d / 2.0f, y1 + d / 2.0f, outer, x1 + d, y1 + d, true));
    g.fillEllipse (squareAt (x1, y1, d));

    g.setColour (whiteWithAlpha (on ? 0xb2 : (highlighted ? 0x59 : 0x38)));
    // The specular spot sits toward the upper left of the lens. It is brightest when the lamp is
    // on, dimmer on hover and faintest otherwise.
    g.fillEllipse (Rectangle<float> (0.32f * d, 0.24f * d).withCentre ({ x1 + 0.36f * d, y1 + 0.30f * d }));
}

//==============================================================================
juce::Font TarnwellLookAndFeel::getPopupMenuFont()
{
    return tw::makeUiFont (tw::FontSize::heading);
}

void TarnwellLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                     int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
        return;
    }

    // Every item one height, whatever the menu asks: the base draws an item's
    // text no taller than its row, less a pixel above and below, over 1.3.
    const auto font = getPopupMenuFont();
    // A font height of 14 gives ceil(18.2) + 2 = 21 pixels per item. The width is the text plus
    // twice that height of side room.
    idealHeight = (int) std::ceil (font.getHeight() * 1.3f) + 2;
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

void TarnwellLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (raisedOutline());
    // The menu gets a one-pixel raised outline around its full area.
    g.drawRect (0, 0, width, height);
}

void TarnwellLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName)
{
    g.setFont (tw::makeUiFont (tw::FontSize::control));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The header is indented 12 pixels and stops 4 pixels short of the right edge. The text is
    // bottom-aligned within the top 80% of the header row.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16, (int) ((float) area.getHeight() * 0.8f),
                      juce::Justification::bottomLeft, 1);
}

void TarnwellLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                        int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) juce::jmax (0, width - 1);
    const auto h = (float) juce::jmax (0, height - 1);
    // The box uses the same half-pixel slot as screen-style buttons.
    tw::drawSlot (g, { 0.5f, 0.5f, w, h }, 4.0f);

    // The chevron is 8 pixels wide and 4 tall, centred 11 pixels from the right edge.
    const auto ax = w + 0.5f - 11.0f;
    const auto cy = h / 2.0f + 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath (ax - 4.0f, cy - 2.0f);
    chevron.lineTo (ax, cy + 2.0f);
    chevron.lineTo (ax + 4.0f, cy - 2.0f);

    // The chevron takes the accent colour while the mouse is over the box or any of its children.
    g.setColour (box.isMouseOver (true) ? tw::Palette::accent : tw::Palette::textDim);
    g.strokePath (chevron, roundStroke (1.4f));
}

juce::Font TarnwellLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return tw::makeUiFont (tw::FontSize::control);
}

void TarnwellLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 4 pixels in and ends 16 pixels short of the right edge, which keeps it
    // clear of the chevron.
    label.setBounds (4, 1, box.getWidth() - 20, box.getHeight() - 2);
    label.setFont (tw::makeUiFont (tw::FontSize::control));
}

juce::PopupMenu::Options TarnwellLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // A drop-down is a menu like the others (no item height of the box's own),
    // at least as wide as the box looks on screen.
    const auto area = box.getScreenBounds();
    // Dividing the box's on-screen width by the menu's scale gives the width the menu must have
    // before scaling. A 150-pixel box at scale 1.5 asks for at least 100.
    const auto menuScale = juce::Component::getApproximateScaleFactorForComponent (&findMenuSizeSource (box));

    return tw::makeMenuOptions (box, area)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (juce::roundToInt ((float) area.getWidth() / menuScale))
        .withMaximumNumColumns (1);
}

juce::Font TarnwellLookAndFeel::getLabelFont (juce::Label& label)
{
    // The label keeps its own size but takes the embedded typeface.
    return tw::makeUiFont (label.getFont().getHeight());
}

//==============================================================================
void TarnwellLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float, float,
                                            juce::Slider::SliderStyle, juce::Slider& slider)
{
    const Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);
    constexpr auto corner = 3.0f;

    g.setColour (tw::Palette::background);
    g.fillRoundedRectangle (area, corner);

    // A slider whose range goes below zero fills from the zero position. Any other slider fills
    // from its left edge.
    const auto bipolar = slider.getMinimum() < 0.0;
    const auto origin = bipolar ? (float) slider.getPositionOfValue (0.0) : (float) x;

    const auto fillColour = slider.findColour (juce::Slider::trackColourId);
    // The fill spans between the origin and the thumb in either direction, so a negative value
    // fills leftwards from zero.
    const auto filled = area.withLeft (juce::jmin (sliderPos, origin)).withRight (juce::jmax (sliderPos, origin));
    g.setColour (fillColour);
    g.fillRoundedRectangle (filled, corner);

    g.setColour (raisedOutline());
    g.drawRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f,
                            (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1), corner, 1.0f);

    // The zero mark is 1 pixel wide and inset 2 pixels at the top and bottom. It is drawn only
    // when height > 4, so its height stays positive.
    if (bipolar && height > 4)
    {
        g.setColour (tw::Palette::textDim.withAlpha ((juce::uint8) 0x80));
        g.fillRect (Rectangle<float> ((float) juce::roundToInt (origin), (float) y + 2.0f, 1.0f, (float) height - 4.0f));
    }

    // The value reads over the track and over the fill alike: where the fill
    // lies under it, the text takes white or black, whichever stands out more.
    const auto text = tw::getLinearSliderText (slider.getValue());
    g.setFont (tw::makeUiFont (tw::FontSize::body));

    // The text is drawn three times, each pass clipped to one region. The bare track left and
    // right of the fill uses the normal text colour, and the fill uses a contrasting colour.
    const std::pair<juce::Path, Colour> parts[] = {
        { rectanglePath (area.withRight (filled.getX())), tw::Palette::text },
        { rectanglePath (area.withLeft (filled.getRight())), tw::Palette::text },
        { rectanglePath (filled), textColourOver (tw::Palette::background.overlaidWith (fillColour)) },
    };

    for (const auto& [clip, colour] : parts)
    {
        // Restoring the state after each pass keeps each clip from being intersected with the
        // previous one.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clip);
        g.setColour (colour);
        g.drawText (text, area, juce::Justification::centred, true);
    }
}

void TarnwellLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float pos, float startAngle, float endAngle, juce::Slider& slider)
{
    // The knob keeps a 4-pixel margin on each side. A 60 by 60 slider gives a ring radius of 24, a
    // body radius of 16 and a body diameter of 32.
    const auto bw = (float) juce::jmax (0, width - 8);
    const auto bh = (float) juce::jmax (0, height - 8);
    const juce::Point<float> centre ((float) x + 4.0f + bw / 2.0f, (float) y + 4.0f + bh / 2.0f);
    const auto r = juce::jmin (bw, bh) / 2.0f - 2.0f;
    const auto angle = startAngle + pos * (endAngle - startAngle);
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);

    g.setColour (tw::Palette::knobTrack);
    // The track covers the whole range first, and the value arc is drawn over it.
    arcStrokes.stroke (g, centre, r, startAngle, endAngle, 3.0f);

    // A bipolar parameter grows from twelve o'clock.
    const auto bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    const auto origin = bipolar ? (startAngle + endAngle) / 2.0f : startAngle;

    // The value arc is skipped while the angle is within 0.01 rad of the origin. Otherwise it is
    // drawn as a faint 5-pixel glow under a 2-pixel solid stroke.
    if (std::abs (angle - origin) > 0.01f)
    {
        // Ordering the two angles lets a bipolar value left of twelve o'clock arc from the value
        // up to the origin.
        const auto from = juce::jmin (angle, origin), to = juce::jmax (angle, origin);
        g.setColour (fill.withAlpha ((juce::uint8) 0x26));
        arcStrokes.stroke (g, centre, r, from, to, 5.0f);
        g.setColour (fill);
        arcStrokes.stroke (g, centre, r, from, to, 2.0f);
    }

    const auto bodyRadius = r - 8.0f;

    // The scale has eleven ticks, i from 0 to 10. The majors fall at the start, the middle and the
    // end, just outside the body.
    for (int i = 0; i <= 10; ++i)
    {
        const auto major = i % 5 == 0;
        g.setColour (whiteWithAlpha (major ? 0x80 : 0x38));
        drawLineAtAngle (g, centre, startAngle + (float) i / 10.0f * (endAngle - startAngle),
                         bodyRadius + 2.5f, bodyRadius + (major ? 5.5f : 4.5f), major ? 1.2f : 0.9f);
    }

    const auto diameter = 2.0f * bodyRadius;
    const auto bx = centre.x - bodyRadius, by = centre.y - bodyRadius;
    g.setColour (blackWithAlpha (0x4c));
    // The body casts two shadows, a wide soft one offset downward and a tighter, darker one.
    g.fillEllipse (squareAt (bx - 0.5f, by + 1.5f, juce::jmax (0.0f, diameter + 4.0f)));
    g.setColour (blackWithAlpha (0x99));
    g.fillEllipse (squareAt (bx - 0.1f, by + 0.9f, juce::jmax (0.0f, diameter + 1.2f)));

    // Below 8 pixels the body would be a smudge; the ring and pointer still read.
    if (const auto size = juce::roundToInt (diameter); size >= 8)
    {
        g.setOpacity (1.0f); // images are drawn at the current colour's opacity: the shadow's otherwise
        // Each rounded size is cached. The image is stretched into the exact float square, so
        // rounding does not shift the body.
        g.drawImage (renderKnobBody (size), squareAt (bx, by, diameter));
    }

    // The pointer runs from 30% to 92% of the pointer radius. A dark 3.4-pixel stroke under a
    // 1.8-pixel light stroke gives it an outline.
    const auto pointerRadius = 0.82f * bodyRadius;
    g.setColour (blackWithAlpha (0xbf));
    drawLineAtAngle (g, centre, angle, 0.3f * pointerRadius, 0.92f * pointerRadius, 3.4f);
    g.setColour (tw::Palette::knobPointer);
    drawLineAtAngle (g, centre, angle, 0.3f * pointerRadius, 0.92f * pointerRadius, 1.8f);
}

juce::Label* TarnwellLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base builds the label, and only its font and colours are changed here.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (tw::makeUiFont (tw::FontSize::body));
    label->setColour (juce::Label::textColourId, tw::Palette::text.withAlpha ((juce::uint8) 0xcc));
    label->setColour (juce::Label::backgroundColourId, tw::Palette::transparent);
    label->setColour (juce::Label::outlineColourId, tw::Palette::transparent);
    return label;
}

const juce::Image& TarnwellLookAndFeel::renderKnobBody (int size)
{
    // Each size is rendered once; later calls return the stored image.
    if (const auto found = knobCache.find (size); found != knobCache.end())
        return found->second;

    // Three times the resolution keeps the body sharp when the editor's transform enlarges it.
    constexpr float oversampling = 3.0f;
    // A size of 32 gives a 96-pixel image. The scale transform lets the drawing below work in
    // units of size.
    const auto pixels = juce::roundToInt (oversampling * (float) size);
    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (oversampling));

    const auto s = (float) size;
    const auto e = juce::jmax (0.0f, s - 1.0f);
    // The outer ellipse starts at 0.5 and is e wide, so c is its centre.
    const auto c = e / 2.0f + 0.5f;

    const auto outer = squareAt (0.5f, 0.5f, e);
    g.setGradientFill (metalGradient (outer));
    g.fillEllipse (outer);

    g.setColour (blackWithAlpha (0x8c));
    // A dark rim with a light ring just inside it bevels the edge.
    g.drawEllipse (squareAt (0.8f, 0.8f, juce::jmax (0.0f, e - 0.6f)), 0.7f);
    g.setColour (whiteWithAlpha (0x80));
    g.drawEllipse (squareAt (1.7f, 1.7f, juce::jmax (0.0f, e - 2.4f)), 0.4f);

    const auto k = 0.09f * s;
    g.setColour (tw::Palette::metalWell);
    // The well is inset by 9% of s on each side.
    g.fillEllipse (squareAt (k, k, juce::jmax (0.0f, e - 2.0f * k) + 1.0f));

    // The spun-metal top: a main highlight to the upper left, a weaker one to the
    // lower right and a faint one to the upper right.
    const auto topOrigin = k + 1.2f;
    const auto topDiameter = juce::jmax (0.0f, e - 2.0f * k - 1.4f);
    constexpr int segments = 144;
    constexpr auto step = juce::MathConstants<float>::twoPi / (float) segments;
    constexpr auto pi = juce::MathConstants<float>::pi;

    for (int i = 0; i < segments; ++i)
    {
        // The wedge angles run clockwise from twelve o'clock. Because u adds pi/4 to the wedge's
        // centre angle, the lobes peak at 315°, 135° and 45°. Higher powers give narrower lobes.
        const auto u = ((float) i + 0.5f) * step + pi / 4.0f;
        const auto lobe = [] (float cosine, float power)
        {
            return std::pow (juce::jmax (0.0f, cosine), power);
        };
        // Brightness starts at 0.05, and the main lobe adds up to 0.62 at its peak. The sum is
        // clamped to the range 0 to 1.
        const auto n = juce::jlimit (0.0f, 1.0f, 0.05f + 0.62f * lobe (std::cos (u), 9.0f) + 0.28f * lobe (std::cos (u - pi), 14.0f) + 0.10f * lobe (std::cos (u - pi / 2.0f), 30.0f));
        juce::Path segment;
        segment.addPieSegment (topOrigin, topOrigin, topDiameter, topDiameter,
                               (float) i * step, (float) i * step + step + 0.01f, 0.0f);
        g.setColour (tw::Palette::knobTopDull.interpolatedWith (tw::Palette::knobTopLit, n));
        g.fillPath (segment);
    }

    const auto cap = 0.12f * s;
    // The centre cap is 12% of s across, white at its middle and fading to transparent.
    g.setGradientFill (juce::ColourGradient (whiteWithAlpha (0x66), c - 0.5f, c - 0.5f,
                                             whiteWithAlpha (0), c + 0.06f * s, c + 0.06f * s, true));
    g.fillEllipse (Rectangle<float> (cap, cap).withCentre ({ c, c }));

    g.setColour (blackWithAlpha (0x73));
    // A dark ring marks the edge of the spun top.
    g.drawEllipse (squareAt (topOrigin + 0.6f, topOrigin + 0.6f, juce::jmax (0.0f, topDiameter - 1.2f)), 1.2f);

    // The image is stored in the cache, and the stored copy is returned.
    return knobCache.emplace (size, image).first->second;
}

//==============================================================================
void TarnwellLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const auto width = (float) w, height = (float) h;
    const auto m = juce::jmin (width, height);
    const auto lineColour = (isMouseOver || isMouseDragging ? tw::Palette::accent : tw::Palette::textDim)
                                .withAlpha ((juce::uint8) 0xcc);

    for (int i = 1; i <= 3; ++i)
    {
        const auto o = (float) i * m * 0.25f;
        g.setColour (blackWithAlpha (0x99));
        g.drawLine (width - o + 1.0f, height, width, height - o + 1.0f, 1.5f);
        g.setColour (lineColour);
        g.drawLine (width - o, height, width, height - o, 1.2f);
    }
}

//==============================================================================
juce::Typeface::Ptr TarnwellLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Fonts naming no face, or derived from a UI font and so carrying its family name,
    // resolve to the embedded face rather than to whatever the system has under that name.
    const auto name = font.getTypefaceName();
    const auto ui = tw::getUiTypeface();

    if (name == juce::Font::getDefaultSansSerifFontName() || name == ui->getName())
        return ui;

    return LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Rectangle<int> TarnwellLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                            juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, findColour (juce::TooltipWindow::textColourId));
    // The tooltip adds 14 pixels of width and 6 of height around the laid-out text.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);

    // A pointer in the right half puts the tip to its left, and otherwise the tip starts 24 pixels
    // to its right. The lower half puts it above the pointer, and otherwise it goes 6 pixels
    // below. The result is then kept inside parentArea.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void TarnwellLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = Rectangle<int> (width, height).toFloat();
    constexpr auto corner = 5.0f;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (bounds.reduced (0.5f), corner, 1.0f);

    // This uses the same layout function as getTooltipBounds, so the text matches the size
    // computed there.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds);
}

juce::AlertWindow* TarnwellLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                           const juce::String& button1, const juce::String& button2,
                                                           const juce::String& button3, juce::MessageBoxIconType iconType,
                                                           int numButtons, juce::Component* associatedComponent)
{
    // The base builds the window with the default look-and-feel. Setting this one
    // lays the window out again in the embedded typeface, at its bare size, so the
    // base's extra margin is added once more afterwards.
    auto* window = LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3,
                                                      iconType, numButtons, associatedComponent);
    window->setLookAndFeel (this);

    constexpr int margin = 50;
    // Keeping the centre splits the extra 50 pixels evenly, 25 on each side.
    window->setBounds (window->getBounds().withSizeKeepingCentre (window->getWidth() + margin, window->getHeight() + margin));

    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds() + juce::Point<int> (margin / 2, margin - 10));

    return window;
}

juce::Font TarnwellLookAndFeel::getAlertWindowTitleFont() { return tw::makeUiFont (tw::FontSize::title); }
juce::Font TarnwellLookAndFeel::getAlertWindowMessageFont() { return tw::makeUiFont (tw::FontSize::message); }
juce::Font TarnwellLookAndFeel::getAlertWindowFont() { return tw::makeUiFont (tw::FontSize::heading); }

int TarnwellLookAndFeel::getMenuWindowFlags() { return tw::keepShadowWhereShown (LookAndFeel_V4::getMenuWindowFlags()); }
int TarnwellLookAndFeel::getAlertBoxWindowFlags() { return tw::keepShadowWhereShown (LookAndFeel_V4::getAlertBoxWindowFlags()); }
