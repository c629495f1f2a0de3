/*
 * Checks that the preset bar draws its star in the accent colour exactly when the shown preset's
 * file is marked favourite, at scales 1 and 1.25.
 */
#include "core/PluginProcessor.h"
#include "core/StateProperties.h"
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "editor/sections/PresetBar.h"
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "tests/editor/Snapshot.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

TEST (FavouriteStar, IsFilledInTheAccentOnlyForAFavouriteAtBothScales)
{
    tw::test::TemporaryHome home;
    // A minimal preset file in the temporary home's presets folder, matching the name and category
    // set on the processor below.
    const auto file = tw::getPresetsFolder().getChildFile ("Lo-Fi/Tape Dreams.twpreset");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<Tarnwell/>"));

    TarnwellLookAndFeel lookAndFeel;
    TarnwellAudioProcessor processor;
    processor.setStateProperty (tw::presetProperty::name, "Tape Dreams");
    processor.setStateProperty (tw::presetProperty::category, "Lo-Fi");

    for (const auto favourite : { false, true })
    {
        tw::setFavourite (file, favourite);
        // A new bar is built after each write of the favourite flag.
        tw::test::Themed<PresetBar> bar (lookAndFeel, 440, 24, processor);

        for (const auto scale : { 1.0f, 1.25f })
        {
            // The star's point scales with the snapshot; at 1.25 it becomes (416.25, 15).
            const auto starCentre = juce::Point<float> (333.0f, 12.0f) * scale;
            EXPECT_EQ (tw::test::hasColourNear (tw::test::snapshot (bar.component, scale), starCentre, tw::Palette::accent, 1, 30), favourite)
                << (favourite ? "favourite" : "plain") << " at " << scale;
        }
    }
}
