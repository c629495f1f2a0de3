/*
 * Builds one off-screen sheet that holds every effect card twice, open and folded, along with two
 * knobs and three route rows, all reading one processor. writeControlsSheet sets that processor up
 * first, because the children read its state when they are built. It then snapshots the sheet at
 * scales 1 and 1.25 into the folder.
 */
#include "core/PluginProcessor.h"
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "editor/controls/Knob.h"
#include "editor/controls/RouteRow.h"
#include "editor/sections/EffectPanel.h"
#include "plugin/TarnwellPlugin.h"
#include "tests/editor/Snapshot.h"
#include "tests/gallery/Gallery.h"

// All ten effect cards open and folded, a knob with a modulation ring and a
// lock, and route rows on one sheet, at the editor's scales 1 and 1.25:
// controls-gallery@1x.png and controls-gallery@1.25x.png.
namespace
{
class ControlsSheet final : public juce::Component
{
public:
    static constexpr int width = 1592, height = 704;

    ControlsSheet (TarnwellAudioProcessor& processor, juce::LookAndFeel& look)
        : knob (processor, tw::mix, "MIX", tw::Palette::accent), cutoffKnob (processor, tw::filter_cutoff, "CUTOFF", tw::getEffectColour (tw::fxFilter)), modulatorRow (processor, 0), xRow (processor, 1), yRow (processor, 2)
    {
        for (int i = 0; i < tw::numEffects; ++i)
        {
            for (auto* cards : { &openCards, &foldedCards })
            {
                // Each effect gets two panels with the same chain position, one open and one
                // folded, so both forms line up in matching order.
                auto& card = cards->emplace_back (std::make_unique<EffectPanel> (processor, (tw::EffectId) i, nullptr));
                card->setChainPosition (i);
                card->setFolded (cards == &foldedCards);
                card->refreshOnState();
                addAndMakeVisible (*card);
            }
        }

        for (auto* k : { &knob, &cutoffKnob })
        {
            k->refreshModulation();
            addAndMakeVisible (*k);
        }

        for (auto* row : { &modulatorRow, &xRow, &yRow })
            addAndMakeVisible (*row);

        // Set after the children are added so they take the look from the sheet.
        setLookAndFeel (&look);
        setSize (width, height);
    }

    // Clearing the look leaves the sheet no pointer to it; in writeControlsSheet the look is
    // declared first and outlives the sheet.
    ~ControlsSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff101013));
        tw::drawPanelBackground (g, getLocalBounds().toFloat().reduced (4.0f));
    }

    void resized() override
    {
        auto x = 10;
        // Cards sit side by side at their preferred widths with 2-pixel gaps; the folded row
        // starts at y 354, below the open row that starts at y 10.
        for (auto& card : openCards)
        {
            card->setBounds (x, 10, card->getPreferredWidth(), tw::effectPanelHeight);
            x += card->getWidth() + 2;
        }

        x = 10;
        for (auto& card : foldedCards)
        {
            card->setBounds (x, 354, card->getPreferredWidth(), tw::effectPanelHeight);
            x += card->getWidth() + 2;
        }

        knob.setBounds (460, 374, 80, 100);
        cutoffKnob.setBounds (560, 374, 80, 100);
        modulatorRow.setBounds (680, 374, 280, 26);
        xRow.setBounds (680, 406, 280, 26);
        yRow.setBounds (680, 438, 280, 26);
    }

private:
    std::vector<std::unique_ptr<EffectPanel>> openCards, foldedCards;
    Knob knob, cutoffKnob;
    RouteRow modulatorRow, xRow, yRow;
};
} // namespace

void tw::gallery::writeControlsSheet (Folder& folder)
{
    TarnwellPlugin processor;

    // Clears every route first, so only the four set below are shown.
    for (int r = 0; r < tw::numRoutes; ++r)
        processor.clearRoute (r);

    // Routes and states that show every mark: a ring with span and dot, a lock,
    // a negative depth, and cards both on and off.
    processor.setRoute (0, 0, tw::filter_cutoff, 35.0f);
    processor.setRoute (1, 4, tw::volume_pan, -60.0f);
    processor.setRoute (2, 5, tw::tapestop_curve, 80.0f);
    processor.setRoute (3, 1, tw::mix, -30.0f);
    processor.setParameterValue (tw::mix, 70.0f);
    processor.setParameterLocked (tw::mix, true);
    // These give the rings of MIX and CUTOFF a current modulated position, at 0.45 and 0.8.
    processor.modulatedValues[(size_t) tw::mix] = 0.45f;
    processor.modulatedValues[(size_t) tw::filter_cutoff] = 0.8f;

    // Effects 2, 5 and 8 (index modulo 3 equal to 2) are switched off, and all the others on.
    for (int i = 0; i < tw::numEffects; ++i)
        processor.setParameterValue (tw::getEffectControls ((tw::EffectId) i).onParameter, i % 3 == 2 ? 0.0f : 1.0f);

    TarnwellLookAndFeel lookAndFeel;
    // Built only now, after all of the state above is set, so the cards and knobs read it in their
    // constructors.
    ControlsSheet sheet (processor, lookAndFeel);

    for (const auto& [scale, name] : { std::pair { 1.0f, "controls-gallery@1x.png" }, std::pair { 1.25f, "controls-gallery@1.25x.png" } })
        folder.write (tw::test::snapshot (sheet, scale), name);
}
