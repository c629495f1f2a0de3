/*
 * Checks the editor's look-and-feel by drawing JUCE widgets with it and probing pixels of their
 * snapshots, and by reading the fonts and colour ids it hands out. Knob tests work out where the
 * arc and the pointer should be from KnobGeometry and onCircle, which follow the dial's
 * proportions for a given size, and probe at the angle a value maps to between startAngle and
 * endAngle. Widgets get a probe colour, so a probe can tell a drawn value from the background
 * around it.
 */
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "tests/editor/Snapshot.h"

#include <gtest/gtest.h>

#include <optional>

using tw::test::snapshot;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// A pure green that the tests set as the fill, arc and lamp colour, so a probe that finds it has
// found the value drawn and not the background.
const juce::Colour probeGreen (0xff00ff00);

// The look-and-feel outlives the widgets declared after it.
struct LookAndFeelTest : ::testing::Test
{
    TarnwellLookAndFeel lookAndFeel;

    template <typename ComponentType>
    void install (ComponentType& component, int width, int height)
    {
        // The look is set before any snapshot, and the widget sits at the origin, so probe
        // coordinates are the widget's own pixels.
        component.setLookAndFeel (&lookAndFeel);
        component.setBounds (0, 0, width, height);
    }

    // A knob in the look of the editor: no text box, so the whole component is the dial.
    std::unique_ptr<juce::Slider> makeKnob (int size, double minimum, double maximum, double value)
    {
        auto knob = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        install (*knob, size, size);
        knob->setRange (minimum, maximum);
        knob->setValue (value, juce::dontSendNotification);
        // Draws the value arc in the probe green.
        knob->setColour (juce::Slider::rotarySliderFillColourId, probeGreen);
        return knob;
    }
};

// Angle 0 is twelve o'clock and angles grow clockwise, because screen y grows downwards: at pi / 2
// the point lies one radius to the right of the centre.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

struct KnobGeometry
{
    // For size 100: the centre is (50, 50), arcRadius is (100 - 8) / 2 - 2 = 44 and pointerRadius
    // is 0.6 * 0.82 * (44 - 8), about 17.7.
    explicit KnobGeometry (int size)
        : centre ((float) size / 2.0f, (float) size / 2.0f),
          arcRadius ((float) (size - 8) / 2.0f - 2.0f),
          pointerRadius (0.6f * 0.82f * (arcRadius - 8.0f))
    {
    }

    juce::Point<float> centre;
    float arcRadius;
    float pointerRadius; // halfway along the pointer
};

// JUCE's default rotary range, clockwise from twelve o'clock.
constexpr float startAngle = 1.2f * pi;
// The sweep is 1.6 pi, so a value halfway through the range lands on 2 pi, which is twelve
// o'clock.
constexpr float endAngle = 2.8f * pi;
} // namespace

//==============================================================================
TEST_F (LookAndFeelTest, ScreenButtonIsASlotAndANormalButtonIsRaised)
{
    struct Case
    {
        bool screen, toggled;
    };

    // All four combinations of the screen property and the toggle state.
    for (const auto c : { Case { false, false }, Case { false, true }, Case { true, false }, Case { true, true } })
    {
        juce::TextButton button;
        install (button, 80, 24);
        button.getProperties().set ("screen", c.screen);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        // A pixel near the middle of the 80 by 24 button; no text was set, so only the face shows
        // there.
        const auto centre = snapshot (button).getPixelAt (40, 14);
        const auto label = juce::String ("screen ") + (c.screen ? "on" : "off") + ", toggle " + (c.toggled ? "on" : "off");

        // A screen button is a dark slot whatever its toggle; a raised button shows the accent
        // when toggled and a grey face otherwise.
        if (c.screen)
            EXPECT_LT (juce::jmax (centre.getRed(), centre.getGreen(), centre.getBlue()), 0x18) << label;
        else if (c.toggled)
            EXPECT_TRUE (centre.getRed() > 0xa0 && centre.getBlue() < 0x40) << label; // the accent, darkening downwards
        else
            EXPECT_TRUE (tw::test::brightness (centre) > 0x1c && centre.getRed() < 0x40) << label;
    }
}

TEST_F (LookAndFeelTest, PressedButtonTurnsItsGradientUpsideDown)
{
    juce::TextButton button;
    install (button, 80, 30);

    const auto shade = [&] (int y)
    {
        return tw::test::brightness (snapshot (button).getPixelAt (40, y));
    };

    // Unpressed, the top of the face (y 5) is brighter than the bottom (y 25).
    EXPECT_GT (shade (5), shade (25));
    button.setState (juce::Button::buttonDown);
    EXPECT_LT (shade (5), shade (25));
}

TEST_F (LookAndFeelTest, ToggleLampDrawsNoTextAndLightsInItsColour)
{
    juce::ToggleButton withText ("A LONG LABEL THAT WOULD SHOW"), withoutText;

    for (auto* toggle : { &withText, &withoutText })
    {
        install (*toggle, 40, 40);
        toggle->setColour (juce::ToggleButton::tickColourId, probeGreen);
    }

    // Every pixel must match, which shows that the toggle's text is never drawn.
    const auto a = snapshot (withText), b = snapshot (withoutText);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;

    const auto lamp = [&]
    {
        return snapshot (withoutText).getPixelAt (20, 20);
    };
    // Sampled at the centre: the lamp is a dim green while off and a bright one once toggled on.
    EXPECT_LT (lamp().getGreen(), 0x60);
    withoutText.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (lamp().getGreen(), 0xc0);
}

//==============================================================================
TEST_F (LookAndFeelTest, KnobPointerFollowsTheValue)
{
    constexpr int size = 100;
    const KnobGeometry geometry (size);
    const std::vector<double> values { 0.0, 0.25, 0.5, 0.75, 1.0 };

    for (const auto value : values)
    {
        // At twice the size the 1.8 wide pointer covers whole pixels.
        constexpr float scale = 2.0f;
        const auto knob = makeKnob (size, 0.0, 1.0, value);
        const auto image = snapshot (*knob, scale);

        for (const auto other : values)
        {
            // Maps each candidate value to its angle; for example 0.25 gives 1.2 pi + 0.25 * 1.6
            // pi = 1.6 pi.
            const auto angle = startAngle + (float) other * (endAngle - startAngle);
            // Probes halfway along the pointer, scaled into the doubled snapshot.
            const auto probe = onCircle (geometry.centre, geometry.pointerRadius, angle) * scale;
            const auto shade = tw::test::brightestNear (image, probe);

            // Only the angle of the value drawn may be bright; the gap between 0xe0 and 0xd0 keeps
            // antialiased edges from deciding the result.
            if (other == value)
                EXPECT_GT (shade, 0xe0) << "pointer missing at " << value;
            else
                EXPECT_LT (shade, 0xd0) << "pointer of " << value << " also seen at " << other;
        }
    }
}

TEST_F (LookAndFeelTest, ValueArcGrowsFromItsOrigin)
{
    constexpr int size = 100;
    const KnobGeometry geometry (size);
    // True when the probe green is found near the arc radius at that angle.
    const auto arcAt = [&] (const juce::Image& image, float angle)
    {
        return tw::test::hasColourNear (image, onCircle (geometry.centre, geometry.arcRadius, angle), probeGreen);
    };

    struct Case
    {
        double minimum, value;
        std::vector<float> litAngles, darkAngles;
    };

    // Worked angles: on -1 to 1, value 0.5 is 0.75 of the range, so 1.2 pi + 0.75 * 1.6 pi = 2.4
    // pi, and the arc runs from 2 pi to 2.4 pi, lighting 2.1 pi and 2.3 pi; value -0.5 runs from
    // 1.6 pi to 2 pi; on 0 to 1, value 0.5 runs from 1.2 pi to 2 pi.
    const std::vector<Case> cases {
        { 0.0, 0.0, {}, { 1.3f * pi, 1.6f * pi, 2.0f * pi } },              // at the origin: no arc
        { 0.0, 0.5, { 1.3f * pi, 1.8f * pi }, { 2.2f * pi, 2.7f * pi } },   // unipolar: from the start
        { -1.0, 0.0, {}, { 1.8f * pi, 2.0f * pi, 2.2f * pi } },             // bipolar at its default
        { -1.0, 0.5, { 2.1f * pi, 2.3f * pi }, { 1.5f * pi, 1.9f * pi } },  // bipolar: from twelve o'clock...
        { -1.0, -0.5, { 1.7f * pi, 1.9f * pi }, { 2.1f * pi, 2.5f * pi } }, // ...in either direction
    };

    for (const auto& c : cases)
    {
        const auto image = snapshot (*makeKnob (size, c.minimum, 1.0, c.value));

        for (const auto angle : c.litAngles)
            EXPECT_TRUE (arcAt (image, angle)) << "min " << c.minimum << " value " << c.value << " at " << angle / pi << " pi";
        for (const auto angle : c.darkAngles)
            EXPECT_FALSE (arcAt (image, angle)) << "min " << c.minimum << " value " << c.value << " at " << angle / pi << " pi";
    }
}

TEST_F (LookAndFeelTest, KnobsDrawTheBodyKeptForTheirDiameterAtEveryScale)
{
    // Each kept body is painted over in a flat colour of its own (a copy of an
    // image shares its pixels), so a knob shows which one it drew. Body
    // diameter = size - 28: 35 gives 7 (too small for a body), 36 gives 8.
    const auto paintOver = [this] (int diameter, juce::Colour colour)
    {
        // Fills the body kept for this diameter, so every later knob of that diameter draws the
        // flat colour, as the comment above explains.
        juce::Image body = lookAndFeel.renderKnobBody (diameter);
        EXPECT_EQ (body.getWidth(), 3 * diameter) << "kept at three times the resolution";
        juce::Graphics (body).fillAll (colour);
    };

    // body60 and body61 are named after knob sizes; the bodies they mark have diameters 32 and 33.
    const juce::Colour tiny (0xffff00ff), smallest (0xff0000ff), body60 (0xffff0000), body61 (0xffffff00);
    // All four are painted before any knob is drawn, so each case below draws from a marked body.
    paintOver (7, tiny);
    paintOver (8, smallest);
    paintOver (32, body60);
    paintOver (33, body61);

    struct Case
    {
        int size;
        double value;
        float scale;
        std::optional<juce::Colour> shown;
    };

    // The pointer stays in the lower left, clear of the probe in the upper right.
    const Case cases[] = {
        { 35, 0.0, 1.0f, std::nullopt },
        { 36, 0.0, 1.0f, smallest },
        { 60, 0.0, 1.0f, body60 },
        { 60, 0.1, 1.0f, body60 },  // a second knob of the size shares its body
        { 60, 0.0, 1.25f, body60 }, // the editor's scale is a transform, not a new diameter
        { 60, 0.0, 2.0f, body60 },
        { 61, 0.0, 1.0f, body61 },
        { 61, 0.0, 1.25f, body61 },
    };

    for (const auto& c : cases)
    {
        const auto image = snapshot (*makeKnob (c.size, 0.0, 1.0, c.value), c.scale);
        // The same formula as the body's diameter, halved: size 60 gives a radius of 16.
        const auto bodyRadius = (float) (c.size - 28) / 2.0f;
        // Halfway out from the centre at 0.25 pi, in the upper right, away from the pointer at
        // value 0 or 0.1.
        const auto probe = onCircle (KnobGeometry (c.size).centre, 0.5f * bodyRadius, 0.25f * pi) * c.scale;
        const auto label = "size " + juce::String (c.size) + " at " + juce::String (c.scale);

        // Only the expected colour may appear; where no body is drawn (std::nullopt), none of the
        // four may appear, because no colour equals an empty optional.
        for (const auto colour : { tiny, smallest, body60, body61 })
            EXPECT_EQ (tw::test::hasColourNear (image, probe, colour, 0, 8), colour == c.shown) << label << ", " << colour.toString();
    }
}

TEST_F (LookAndFeelTest, KnobBodyIsDrawnUnderThePointer)
{
    constexpr int size = 100;
    const KnobGeometry geometry (size);
    // Value 0 puts the pointer at 1.2 pi, in the lower left, opposite the probe below.
    const auto image = snapshot (*makeKnob (size, 0.0, 1.0, 0.0));

    // Opposite the pointer, halfway out: brushed metal, opaque and neither black nor pointer-white.
    const auto metal = image.getPixelAt ((int) geometry.centre.x + 10, (int) geometry.centre.y - 10);
    EXPECT_EQ (metal.getAlpha(), 255);
    EXPECT_GT (juce::jmax (metal.getRed(), metal.getGreen(), metal.getBlue()), 0x08);
    EXPECT_LT (tw::test::brightness (metal), 0xd0);
}

//==============================================================================
TEST (LinearSliderText, ShowsTheRoundedPercentWithASignAboveHalf)
{
    // Values round to the nearest whole percent, and a non-zero result gets its sign: 0.6 shows +1
    // %, while -0.4 shows 0 % with no minus.
    const std::vector<std::pair<double, const char*>> cases {
        { 50.0, "+50 %" },
        { 1.0, "+1 %" },
        { 0.4, "0 %" },
        { 0.0, "0 %" },
        { -0.4, "0 %" },
        { -1.0, "-1 %" },
        { -30.0, "-30 %" },
        { 100.0, "+100 %" },
        { 0.6, "+1 %" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (tw::getLinearSliderText (value), juce::String (text)) << value;
}

TEST_F (LookAndFeelTest, LinearBarFillsFromZeroWhenBipolar)
{
    struct Case
    {
        double minimum, value;
        int filledX, emptyX;
    };

    // A 200 wide bar; the value text sits in the middle, so probes stay near the ends.
    for (const auto c : { Case { -100.0, 80.0, 170, 30 }, Case { -100.0, -80.0, 30, 170 }, Case { 0.0, 40.0, 30, 170 } })
    {
        // If the bar maps values linearly across its width: on -100 to 100 the fill starts at zero
        // (x 100), so 80 (about x 180) covers x 170 and leaves x 30 empty, and -80 (about x 20)
        // fills leftward over x 30; on 0 to 100, 40 (about x 80) fills from the left over x 30.
        juce::Slider bar (juce::Slider::LinearBar, juce::Slider::NoTextBox);
        install (bar, 200, 20);
        bar.setRange (c.minimum, 100.0);
        bar.setValue (c.value, juce::dontSendNotification);
        // The fill is in the probe green; the empty part must show the palette's background.
        bar.setColour (juce::Slider::trackColourId, probeGreen);

        const auto image = snapshot (bar);
        EXPECT_TRUE (tw::test::hasColourNear (image, { (float) c.filledX, 10.0f }, probeGreen, 0, 10)) << c.value;
        EXPECT_TRUE (tw::test::hasColourNear (image, { (float) c.emptyX, 10.0f }, tw::Palette::background, 0, 10)) << c.value;
    }
}

//==============================================================================
TEST_F (LookAndFeelTest, EveryTextTakesTheEmbeddedTypeface)
{
    // Every font below must use this typeface, compared by pointer.
    const auto ui = tw::getUiTypeface().get();

    juce::Label label ("label", "Text");
    label.setFont (juce::Font (17.0f));
    // The label keeps its own height of 17; only the typeface is replaced.
    const auto labelFont = lookAndFeel.getLabelFont (label);
    EXPECT_EQ (labelFont.getTypefacePtr().get(), ui);
    EXPECT_FLOAT_EQ (labelFont.getHeight(), 17.0f);

    juce::TextButton button;
    juce::ComboBox box;
    EXPECT_EQ (lookAndFeel.getTextButtonFont (button, 40).getTypefacePtr().get(), ui);
    // Button text is 12 high whatever button height is passed in (40 here), and so is the combo
    // box text.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 40).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (12.0f)).get(), ui);
    EXPECT_EQ (lookAndFeel.getAlertWindowMessageFont().getTypefacePtr().get(), ui);

    juce::Slider knob;
    install (knob, 60, 80);
    // The caller owns the label returned, hence the unique_ptr.
    const std::unique_ptr<juce::Label> textBox (lookAndFeel.createSliderTextBox (knob));
    EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), 11.0f);
    // The exact ARGB of the text colour in the knob's text box.
    EXPECT_EQ (textBox->findColour (juce::Label::textColourId).getARGB(), 0xcce8e4dcu);
}

TEST_F (LookAndFeelTest, AlertWindowsAreBuiltWithThisLook)
{
    // Built by the look-and-feel and owned here through the unique_ptr.
    const std::unique_ptr<juce::AlertWindow> window (lookAndFeel.createAlertWindow (
        "Title", "A message long enough to be laid out", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));

    EXPECT_EQ (&window->getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (window->findColour (juce::AlertWindow::backgroundColourId), tw::Palette::panel);

    // Each button the window laid out must fit inside the window's bounds.
    for (auto* child : window->getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            EXPECT_TRUE (window->getLocalBounds().contains (button->getBounds()));
        }
    }
}

TEST_F (LookAndFeelTest, ColourIdsFollowThePalette)
{
    // The exact ARGB for each colour id; changing a palette colour means changing this table too.
    const std::vector<std::pair<int, juce::uint32>> expected {
        { juce::Slider::rotarySliderFillColourId, 0xffff7a2f },
        { juce::Slider::rotarySliderOutlineColourId, 0xff505057 },
        { juce::Slider::textBoxTextColourId, 0xffe8e4dc },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Label::textColourId, 0xffe8e4dc },
        { juce::ComboBox::backgroundColourId, 0xff16161a },
        { juce::ComboBox::outlineColourId, 0xff505057 },
        { juce::ComboBox::textColourId, 0xe6e8e4dc },
        { juce::ComboBox::arrowColourId, 0xff8a8690 },
        { juce::PopupMenu::backgroundColourId, 0xff222228 },
        { juce::PopupMenu::textColourId, 0xffe8e4dc },
        { juce::PopupMenu::headerTextColourId, 0xff8a8690 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x59ff7a2f },
        { juce::TextButton::buttonColourId, 0xff16161a },
        { juce::TextButton::buttonOnColourId, 0xffff7a2f },
        { juce::TextButton::textColourOffId, 0xb2e8e4dc },
        { juce::TextButton::textColourOnId, 0xff16161a },
        { juce::TooltipWindow::backgroundColourId, 0xff36363b },
        { juce::TooltipWindow::textColourId, 0xffe8e4dc },
        { juce::TooltipWindow::outlineColourId, 0xff2e2e36 },
        { juce::AlertWindow::backgroundColourId, 0xff222228 },
        { juce::AlertWindow::textColourId, 0xffe8e4dc },
        { juce::TextEditor::backgroundColourId, 0xff16161a },
        { juce::TextEditor::textColourId, 0xffe8e4dc },
        { juce::TextEditor::outlineColourId, 0xff505057 },
        { juce::ScrollBar::thumbColourId, 0xff4a4a54 },
    };

    // On failure the id is printed in hex, the way JUCE writes its colour ids.
    for (const auto& [id, argb] : expected)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);
}
