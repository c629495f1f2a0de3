// What the program writes as a preset, it reads back: every property a preset
// brings in is held to the shape the program gives it, so no preset can make
// the state, or a preset saved from it, larger than their readers accept.
#include "core/PluginProcessor.h"
#include "core/StateProperties.h"
#include "presets/PresetFiles.h"
#include "presets/PresetOperations.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// writePreset makes no folders itself and relies on replaceFileAtomically to write the category
// folder and file, which each loop pass below rewrites.
class PresetReadBack : public ::testing::Test
{
protected:
    juce::File writePreset (const juce::String& relativePath, const juce::String& text)
    {
        const auto file = tw::getPresetsFolder().getChildFile (relativePath);
        EXPECT_TRUE (tw::replaceFileAtomically (file, text));
        return file;
    }

    juce::String property (const char* name) const { return processor.getStateProperty (name).toString(); }

    tw::test::TemporaryHome home;
    TarnwellAudioProcessor processor;
};

TEST_F (PresetReadBack, APresetWhoseBulkIsOnePropertyLoadsHeldToItsShape)
{
    // Each case names an attribute, the huge value stored in the file and what the state keeps:
    // the name cut to 64 characters, an unknown category emptied, a chain order of ten entries in
    // which 9 appears once, and a grid of ten entries.
    const std::tuple<const char*, juce::String, juce::String> cases[] = {
        { "presetName", juce::String::repeatedString ("n", 900000), juce::String::repeatedString ("n", 64) },
        { "presetCategory", juce::String::repeatedString ("c", 900000), "" },
        { "chainOrder", juce::String::repeatedString ("9,", 400000) + "9", "9,6,8,0,3,2,1,4,5,7" },
        { "grid", juce::String::repeatedString ("3:1,", 200000), juce::String::repeatedString ("3:1,", 9) + "3:1" },
    };

    for (const auto& [name, stored, kept] : cases)
    {
        const auto file = writePreset ("User/Big.twpreset", "<Tarnwell " + juce::String (name) + "=\"" + stored + "\"/>");
        ASSERT_TRUE (tw::loadPresetFile (processor, file)) << name;
        EXPECT_EQ (property (name), kept) << name;

        // A preset saved from that state is small and loads again.
        ASSERT_TRUE (tw::savePreset (processor, "Saved", "User")) << name;
        const auto saved = tw::getPresetSaveFile ("Saved", "User");
        // However large the preset it came from, a saved preset stays under 64 KB.
        EXPECT_LT (saved.getSize(), 64 * 1024) << name;
        EXPECT_TRUE (tw::loadPresetFile (processor, saved)) << name;
    }
}

TEST_F (PresetReadBack, TheLargestPresetItSavesLoadsBack)
{
    // Every property at its longest, in characters XML writes longest.
    const auto name = "A" + juce::String::repeatedString ("\"", 63);
    processor.setStateProperty (tw::presetProperty::pack, juce::String::repeatedString ("&", 64));
    processor.setStateProperty (tw::presetProperty::locked, "mix,output_gain");
    processor.setStateProperty (tw::presetProperty::folded, 1023);
    processor.setChainOrder ({ 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 });

    for (int effect = 0; effect < tw::numEffects; ++effect)
        processor.setGridEntry (effect, { 0xffff, true });

    for (int i = 0; i < tw::numParams; ++i)
        processor.getParameterObject (i).setValueNotifyingHost (1.0f / 3.0f);

    ASSERT_TRUE (tw::savePreset (processor, name, "Transitions"));
    const auto file = tw::getPresetSaveFile (name, "Transitions");
    EXPECT_LT (file.getSize(), (juce::int64) tw::presetXmlLimits().maxBytes / 16) << "far inside what the reader takes";

    tw::resetToInit (processor);
    ASSERT_TRUE (tw::loadPresetFile (processor, file));
    EXPECT_EQ (processor.getPresetName(), name);
    EXPECT_EQ (processor.getPresetCategory(), "Transitions");
    EXPECT_EQ (processor.getChainOrder(), (tw::ChainOrder { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }));
    EXPECT_EQ (processor.getGridEntry (tw::fxGrain), (tw::GridEntry { 0xffff, true }));
}

TEST_F (PresetReadBack, AtItsCapAPresetLoadsAndOneByteMoreIsRefused)
{
    // Builds a preset of exactly the given byte count: head and tail are ASCII and take 27 plus 11
    // bytes, so spaces fill the remaining bytes minus 38.
    const auto ofBytes = [] (size_t bytes)
    {
        const juce::String head ("<Tarnwell presetName=\"Big\">"), tail ("</Tarnwell>");
        return head + juce::String::repeatedString (" ", (int) bytes - head.length() - tail.length()) + tail;
    };
    const auto cap = tw::presetXmlLimits().maxBytes;

    // A file of exactly maxBytes must load.
    const auto atCap = writePreset ("User/At cap.twpreset", ofBytes (cap));
    ASSERT_TRUE (tw::loadPresetFile (processor, atCap));
    EXPECT_EQ (processor.getPresetName(), "Big");

    tw::resetToInit (processor);
    const auto generation = processor.getStateGeneration();
    const auto over = writePreset ("User/Over.twpreset", ofBytes (cap + 1));
    // One byte more is refused, leaving the generation and the Init name from the reset untouched.
    EXPECT_FALSE (tw::loadPresetFile (processor, over));
    EXPECT_EQ (processor.getStateGeneration(), generation);
    EXPECT_EQ (processor.getPresetName(), "Init");
    // Confirms the file really holds cap plus one bytes, so the refusal comes from the size alone.
    EXPECT_EQ (over.getSize(), (juce::int64) cap + 1);
}
} // namespace
