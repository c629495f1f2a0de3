#include "core/PluginProcessor.h"
#include "core/StateProperties.h"
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "editor/sections/PresetBar.h"
#include "editor/sections/SaveDialog.h"
#include "editor/sections/UpdateNotice.h"
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "tests/editor/Snapshot.h"
#include "tests/gallery/Gallery.h"
#include "tests/support/TemporaryHome.h"

#include <array>

// The preset bar in its states and the update banner on a header panel, and
// the save dialog, at the editor's scales 1 and 1.25: header-gallery@1x.png,
// save-dialog@1x.png and their @1.25x twins.
namespace
{
struct BarState
{
    const char *name, *category, *pack;
};

// Plain, from a pack, a favourite, after RANDOM (no file, star disabled), and
// the longest name the save dialog takes from a pack with a long name.
constexpr std::array<BarState, 5> barStates { { { "Breathing Gate", "Gates", "" },
                                                { "Wide", "Space", "Club Pack" },
                                                { "Tape Dreams", "Lo-Fi", "" },
                                                { "Random", "", "" },
                                                { "Slow Riser Into The Breakdown With Tape Flutter And Sweeping", "Transitions",
                                                  "Marrowfield Essentials Two" } } };

class HeaderSheet final : public juce::Component
{
public:
    explicit HeaderSheet (juce::LookAndFeel& look)
    {
        for (size_t i = 0; i < barStates.size(); ++i)
        {
            const auto& state = barStates[i];
            processors[i].setStateProperty (tw::presetProperty::name, state.name);
            processors[i].setStateProperty (tw::presetProperty::category, state.category);
            processors[i].setStateProperty (tw::presetProperty::pack, state.pack);
            bars[i] = std::make_unique<PresetBar> (processors[i]);
            addAndMakeVisible (*bars[i]);
        }

        notice.setRelease ({ "1.0.3", {}, {}, {} });
        addAndMakeVisible (notice);

        setLookAndFeel (&look);
        setSize (820, 288);
    }

    ~HeaderSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff101013));
        tw::drawPanelBackground (g, getLocalBounds().reduced (10).toFloat());
    }

    void resized() override
    {
        for (size_t i = 0; i < bars.size(); ++i)
            bars[i]->setBounds (30, 30 + 40 * (int) i, 440, 24);

        notice.setBounds (20, 240, 780, 22);
    }

private:
    std::array<TarnwellAudioProcessor, barStates.size()> processors;
    std::array<std::unique_ptr<PresetBar>, barStates.size()> bars;
    UpdateNotice notice;
};
} // namespace

void tw::gallery::writeHeaderSheet (Folder& folder)
{
    const tw::test::TemporaryHome home;

    // Files for the bars that show a stored preset; the third is a favourite.
    for (const auto* path : { "Gates/Breathing Gate.twpreset", "Packs/Club Pack/Space/Wide.twpreset", "Lo-Fi/Tape Dreams.twpreset" })
    {
        const auto file = tw::getPresetsFolder().getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<Tarnwell/>");
    }
    tw::setFavourite (tw::getPresetsFolder().getChildFile ("Lo-Fi/Tape Dreams.twpreset"), true);

    TarnwellLookAndFeel lookAndFeel;
    HeaderSheet sheet (lookAndFeel);
    const auto dialog = tw::createSaveDialog ("Init", "", lookAndFeel);

    for (const auto& [scale, suffix] : { std::pair { 1.0f, "@1x.png" }, std::pair { 1.25f, "@1.25x.png" } })
    {
        folder.write (tw::test::snapshot (sheet, scale), juce::String ("header-gallery") + suffix);
        folder.write (tw::test::snapshot (*dialog, scale), juce::String ("save-dialog") + suffix);
    }
}
