/*
 * Lays out plain JUCE widgets (sliders, toggle buttons, a combo box, text buttons, linear bars and
 * a label) under the given look. Shapes are painted straight from the theme's drawing functions,
 * and writeThemeSheet writes the sheet at scales 1 and 1.25. The constructor configures the
 * widgets and sets the look last. resized places the widgets over the cards and panel that paint
 * draws, so the coordinates in the two must agree.
 */
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "tests/editor/Snapshot.h"
#include "tests/gallery/Gallery.h"

// The main widgets and surfaces of the look on one sheet, at the editor's
// scales 1 and 1.25: theme-gallery@1x.png and theme-gallery@1.25x.png.
namespace
{
class ThemeSheet final : public juce::Component
{
public:
    explicit ThemeSheet (juce::LookAndFeel& look)
    {
        for (int i = 0; i < (int) knobs.size(); ++i)
        {
            auto& knob = knobs[(size_t) i];
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            // Only the fourth knob runs from -1 to 1, so its -0.4 shows a bipolar arc; the others
            // show empty, partly filled and full at 0, 0.35 and 1.
            knob.setRange (i == 3 ? -1.0 : 0.0, 1.0);
            knob.setValue (std::array<double, 4> { 0.0, 0.35, 1.0, -0.4 }[(size_t) i], juce::dontSendNotification);
            knob.setColour (juce::Slider::rotarySliderFillColourId, tw::getEffectColour (i * 3));
            addAndMakeVisible (knob);
        }

        labelledKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // The slider builds this text box from its look, which is why the look is set only at the
        // end.
        labelledKnob.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 60, 16);
        labelledKnob.setRange (20.0, 20000.0, 1.0);
        labelledKnob.setValue (1200.0, juce::dontSendNotification);
        addAndMakeVisible (labelledKnob);

        for (int i = 0; i < (int) lamps.size(); ++i)
        {
            // The lamps take the colours of effects 0, 2, 4 and 6 and alternate on and off,
            // starting on.
            lamps[(size_t) i].setColour (juce::ToggleButton::tickColourId, tw::getEffectColour (i * 2));
            lamps[(size_t) i].setToggleState (i % 2 == 0, juce::dontSendNotification);
            addAndMakeVisible (lamps[(size_t) i]);
        }

        // Item IDs start at 1 because JUCE reserves 0 for no selection, so setSelectedId (1) picks
        // Low-pass.
        combo.addItemList ({ "Low-pass", "High-pass", "Band-pass" }, 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        addAndMakeVisible (combo);

        onButton.setToggleState (true, juce::dontSendNotification);
        // Only this button carries the "screen" property.
        screenButton.getProperties().set ("screen", true);
        for (auto* button : { &plainButton, &onButton, &screenButton, &closeButton })
            addAndMakeVisible (button);

        for (auto* bar : { &bipolarBar, &unipolarBar })
        {
            bar->setSliderStyle (juce::Slider::LinearBar);
            bar->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            addAndMakeVisible (bar);
        }
        // The bipolar bar sits at -35 in a range of -100 to 100, and the unipolar bar at 62 in a
        // range of 0 to 100; both tracks use modulator colours made partly transparent.
        bipolarBar.setRange (-100.0, 100.0);
        bipolarBar.setValue (-35.0, juce::dontSendNotification);
        bipolarBar.setColour (juce::Slider::trackColourId, tw::getModulatorColour (0).withAlpha ((juce::uint8) 0x8c));
        unipolarBar.setRange (0.0, 100.0);
        unipolarBar.setValue (62.0, juce::dontSendNotification);
        unipolarBar.setColour (juce::Slider::trackColourId, tw::getModulatorColour (2).withAlpha ((juce::uint8) 0x8c));

        title.setFont (tw::makeUiFont (20.0f));
        title.setColour (juce::Label::textColourId, tw::Palette::text);
        addAndMakeVisible (title);

        // Set last, so widgets that build parts of themselves from the look (the knob's
        // text box) rebuild them with it.
        setLookAndFeel (&look);
        setSize (720, 420);
    }

    ~ThemeSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff101013));
        tw::drawPanelBackground (g, { 10.0f, 10.0f, 700.0f, 56.0f });
        // The three cards differ in colour and in their two flags: both set, both clear, and the
        // first set alone.
        tw::drawCard (g, { 10.0f, 80.0f, 340.0f, 150.0f }, tw::getEffectColour (4), true, true, 8.0f);
        tw::drawCard (g, { 370.0f, 80.0f, 340.0f, 150.0f }, tw::getEffectColour (6), false, false, 8.0f);
        tw::drawCard (g, { 10.0f, 244.0f, 700.0f, 166.0f }, tw::getEffectColour (2), true, false, 8.0f);
        tw::drawSlot (g, { 390.0f, 190.0f, 300.0f, 28.0f }, 4.0f);

        juce::Path wave;
        // A sine of amplitude 8 around y 204, with 281 points from x 400 to 680. It falls inside
        // the slot painted at 390 to 690 by 190 to 218, and one period is about 105 pixels, since
        // 2π / 0.06 ≈ 105.
        for (int x = 0; x <= 280; ++x)
        {
            const auto y = 204.0f + 8.0f * std::sin ((float) x * 0.06f);
            x == 0 ? wave.startNewSubPath (400.0f, y) : wave.lineTo (400.0f + (float) x, y);
        }
        tw::drawGlowStroke (g, wave, tw::getModulatorColour (0), 1.6f);
    }

    void resized() override
    {
        title.setBounds (26, 22, 320, 32);
        for (int i = 0; i < (int) knobs.size(); ++i)
            knobs[(size_t) i].setBounds (24 + i * 80, 100, 72, 72);
        labelledKnob.setBounds (390, 96, 70, 88);
        for (int i = 0; i < (int) lamps.size(); ++i)
            lamps[(size_t) i].setBounds (480 + i * 40, 110, 28, 28);
        combo.setBounds (480, 150, 180, 26);

        // The buttons and bars fall in the lower card, which spans y 244 to 410.
        plainButton.setBounds (30, 262, 110, 26);
        onButton.setBounds (150, 262, 110, 26);
        screenButton.setBounds (270, 262, 200, 26);
        closeButton.setBounds (480, 262, 26, 26);
        bipolarBar.setBounds (30, 310, 300, 18);
        unipolarBar.setBounds (30, 340, 300, 18);
    }

private:
    std::array<juce::Slider, 4> knobs;
    juce::Slider labelledKnob;
    std::array<juce::ToggleButton, 4> lamps;
    juce::ComboBox combo;
    juce::TextButton plainButton { "RANDOM" }, onButton { "MUTATE" }, screenButton { "Init Patch" },
        closeButton { juce::String::charToString ((juce::juce_wchar) 0xd7) };
    juce::Slider bipolarBar, unipolarBar;
    juce::Label title { "title", "TARNWELL" };
};
} // namespace

void tw::gallery::writeThemeSheet (Folder& folder)
{
    // Declared before the sheet so that it is destroyed after the sheet.
    TarnwellLookAndFeel lookAndFeel;
    ThemeSheet sheet (lookAndFeel);

    for (const auto& [scale, name] : { std::pair { 1.0f, "theme-gallery@1x.png" }, std::pair { 1.25f, "theme-gallery@1.25x.png" } })
        folder.write (tw::test::snapshot (sheet, scale), name);
}
