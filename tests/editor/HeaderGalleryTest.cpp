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
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>

// Renders the preset bar in its states and the update banner on a header
// panel, and the save dialog, as PNGs at the editor's scales 1 and 1.25:
// <build folder>/tests/header-gallery/header-gallery@1x.png, save-dialog@1x.png
// and their @1.25x twins.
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

class HeaderGallery final : public juce::Component
{
public:
    explicit HeaderGallery (juce::LookAndFeel& look)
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

    ~HeaderGallery() override { setLookAndFeel (nullptr); }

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

TEST (HeaderGallery, WritesThePresetBarAndBannerAtBothScales)
{
    tw::test::TemporaryHome home;

    // Files for the bars that show a stored preset; the third is a favourite.
    for (const auto* path : { "Gates/Breathing Gate.twpreset", "Packs/Club Pack/Space/Wide.twpreset", "Lo-Fi/Tape Dreams.twpreset" })
    {
        const auto file = tw::getPresetsFolder().getChildFile (path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<Tarnwell/>"));
    }
    tw::setFavourite (tw::getPresetsFolder().getChildFile ("Lo-Fi/Tape Dreams.twpreset"), true);

    TarnwellLookAndFeel lookAndFeel;
    HeaderGallery gallery (lookAndFeel);

    const auto folder = tw::test::galleryFolder ("header-gallery");
    const auto dialog = tw::createSaveDialog ("Init", "", lookAndFeel);

    for (const auto scale : { 1.0f, 1.25f })
    {
        const auto suffix = scale == 1.0f ? juce::String ("@1x.png") : juce::String ("@1.25x.png");
        const auto image = tw::test::snapshot (gallery, scale);

        for (const auto& [sheet, name] : { std::pair { image, "header-gallery" },
                                           std::pair { tw::test::snapshot (*dialog, scale), "save-dialog" } })
            EXPECT_TRUE (tw::test::writePng (sheet, folder.getChildFile (name + suffix))) << name;

        // The favourite's star is filled in the accent colour at its centre; a plain one is not.
        EXPECT_TRUE (tw::test::hasColourNear (image, juce::Point<float> (30 + 333, 30 + 80 + 12) * scale, tw::Palette::accent, 1, 30))
            << scale;
        EXPECT_FALSE (tw::test::hasColourNear (image, juce::Point<float> (30 + 333, 30 + 12) * scale, tw::Palette::accent, 1, 30))
            << scale;
    }
}
