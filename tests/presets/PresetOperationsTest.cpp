/*
 * Exercises savePreset, loadPresetFile and resetToInit against a TarnwellPlugin whose presets
 * folder sits in a TemporaryHome. Saving is checked for the file's path, its CR LF text and
 * attributes, for refusing bad names and categories without touching the processor, and for
 * leaving an old file intact when a write fails. Loading is checked for repairing unusable values,
 * for refusing files that are not presets or could hang the reader without raising the state
 * generation, for taking the pack from the file's location, and for skipping locked parameters.
 * GestureCounter listens to every parameter to count the gestures a load or reset sends.
 */
#include "presets/PresetOperations.h"
#include "core/StateProperties.h"
#include "plugin/TarnwellPlugin.h"
#include "presets/PresetFiles.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
/** Counts the change gestures each parameter receives. */
class GestureCounter final : private juce::AudioProcessorParameter::Listener
{
public:
    // Registers on every parameter for the counter's lifetime and the destructor removes the same
    // listeners, so a counter must not outlive the processor it was given.
    explicit GestureCounter (TarnwellAudioProcessor& p) : processor (p)
    {
        for (int i = 0; i < tw::numParams; ++i)
            processor.getParameterObject (i).addListener (this);
    }

    ~GestureCounter() override
    {
        for (int i = 0; i < tw::numParams; ++i)
            processor.getParameterObject (i).removeListener (this);
    }

    // Takes a table index but counts by the index getParameterIndex returns, since that is what
    // parameterGestureChanged receives; the multiset lets repeated gestures on one parameter add
    // up.
    int gesturesOf (int tableIndex) const { return (int) started.count (processor.getParameterObject (tableIndex).getParameterIndex()); }

private:
    void parameterValueChanged (int, float) override {}
    // Only gesture starts are recorded; ends and value changes are ignored, so a count is the
    // number of begin calls.
    void parameterGestureChanged (int parameterIndex, bool starting) override
    {
        if (starting)
            started.insert (parameterIndex);
    }

    TarnwellAudioProcessor& processor;
    std::multiset<int> started;
};
} // namespace

class PresetOperations : public ::testing::Test
{
protected:
    // Reads the value in the parameter's own units, the counterpart of setPlain.
    float plain (int index) const { return processor.getParameterValue (index); }

    void setPlain (int index, float value)
    {
        auto& parameter = processor.getParameterObject (index);
        // setValueNotifyingHost takes a 0 to 1 value, so the plain value is converted first;
        // setPlain(filter_cutoff, 1234) thus stores the cutoff's normalised position.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    juce::File presets() const { return tw::getPresetsFolder(); }

    // Creates any missing category or pack folders before writing; a failed step fails the test
    // but does not stop it.
    juce::File writePreset (const juce::String& relativePath, const juce::String& text)
    {
        const auto file = presets().getChildFile (relativePath);
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    juce::String property (const char* name) const { return processor.getStateProperty (name).toString(); }

    // Declared before the processor, so the temporary home exists before the plugin is built and
    // is torn down only after the plugin is destroyed.
    tw::test::TemporaryHome home;
    TarnwellPlugin processor;
};

//==============================================================================
TEST_F (PresetOperations, SavingWritesTheStateIntoTheCategoryFolder)
{
    // uiScale is set to show it stays in the processor state but is left out of the file, while
    // folded and the lock are written with the preset.
    processor.setStateProperty ("uiScale", 1.25);
    processor.setStateProperty ("folded", "2,5");
    processor.setParameterLocked (tw::P::mix, true);
    setPlain (tw::P::filter_cutoff, 1234.0f);

    ASSERT_TRUE (tw::savePreset (processor, "Beat 1", "Glitch"));

    const auto file = presets().getChildFile ("Glitch/Beat 1.twpreset");
    ASSERT_TRUE (file.existsAsFile());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Removing every CR LF pair and then finding no bare LF or CR proves each line break in the
    // file is CR LF.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends in CR LF";
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\r'), -1);

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Tarnwell");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Beat 1");
    EXPECT_EQ (xml->getStringAttribute ("presetCategory"), "Glitch");
    EXPECT_FALSE (xml->hasAttribute ("uiScale"));
    EXPECT_EQ (xml->getStringAttribute ("locked"), "mix");
    EXPECT_EQ (xml->getStringAttribute ("folded"), "2,5");
    // chainOrder is written although this test never changes it.
    EXPECT_EQ (xml->getStringAttribute ("chainOrder"), "6,8,9,0,3,2,1,4,5,7");
    // One child element per parameter, so every parameter is stored whether or not it differs from
    // its default.
    EXPECT_EQ (xml->getNumChildElements(), tw::numParams);
    EXPECT_NEAR (xml->getChildByAttribute ("id", "filter_cutoff")->getDoubleAttribute ("value"), 1234.0, 0.01);

    EXPECT_EQ (processor.getPresetName(), "Beat 1");
    EXPECT_EQ (processor.getPresetCategory(), "Glitch");
    // A save leaves the processor with no pack, as the pack only comes from where a loaded file
    // lies.
    EXPECT_EQ (processor.getPresetPack(), "");
    EXPECT_EQ (property ("uiScale"), "1.25"); // only the file goes without it
}

TEST_F (PresetOperations, SavingKeepsTheNameWhenTheFileNameLosesCharacters)
{
    // The file name loses the slash, colon and question mark, while presetName inside the file
    // keeps them.
    ASSERT_TRUE (tw::savePreset (processor, "A/B: C?", "User"));

    const auto file = presets().getChildFile ("User/AB C.twpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("presetName"), "A/B: C?");
}

TEST_F (PresetOperations, SavingUnderAnExistingNameReplacesThatPreset)
{
    setPlain (tw::P::drive_amount, 10.0f);
    ASSERT_TRUE (tw::savePreset (processor, "Same", "Gates"));
    setPlain (tw::P::drive_amount, 77.0f);
    ASSERT_TRUE (tw::savePreset (processor, "Same", "Gates"));

    const auto xml = juce::parseXML (presets().getChildFile ("Gates/Same.twpreset"));
    EXPECT_FLOAT_EQ ((float) xml->getChildByAttribute ("id", "drive_amount")->getDoubleAttribute ("value"), 77.0f);
    // Only one file remains in the category, so the second save replaced the first rather than
    // writing beside it.
    EXPECT_EQ (presets().getChildFile ("Gates").getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST_F (PresetOperations, UnsafeNamesAndUnknownCategoriesAreRefused)
{
    // Categories must match a known folder exactly, case included, so "gates", an empty string,
    // "~" or a relative path is refused; names go by the same rule as findNameProblem.
    const std::pair<const char*, const char*> refused[] = {
        { "Beat", "Other" },
        { "Beat", "" },
        { "Beat", "../Gates" },
        { "Beat", "~" },
        { "Beat", "gates" },
        { "", "Gates" },
        { "?:*", "Gates" },
        { "~", "Gates" },
        { "~/x", "Gates" },
        { ".hidden", "Gates" },
        { "..", "Gates" },
        { "../../x", "Gates" },
    };

    const auto nameBefore = processor.getPresetName();

    for (const auto& [name, category] : refused)
        EXPECT_FALSE (tw::savePreset (processor, name, category)) << name << " in " << category;

    // No refused save may change the preset name or even create the presets folder, and nothing
    // may land in the home folder through "~/x" or "../../x".
    EXPECT_EQ (processor.getPresetName(), nameBefore);
    EXPECT_FALSE (presets().exists());
    EXPECT_FALSE (home.getFolder().getChildFile ("x.twpreset").exists());
    EXPECT_FALSE (home.getFolder().getChildFile ("x").exists());
}

TEST_F (PresetOperations, AFailedSaveReportsFailureAndChangesNothing)
{
    // A folder where the file should go makes the write fail.
    ASSERT_TRUE (presets().getChildFile ("Space/Blocked.twpreset").createDirectory());
    const auto nameBefore = processor.getPresetName();

    // The directory at the target path makes the write fail; the name and the fresh processor's
    // category "Rhythmic" must stay as they were.
    EXPECT_FALSE (tw::savePreset (processor, "Blocked", "Space"));
    EXPECT_EQ (processor.getPresetName(), nameBefore);
    EXPECT_EQ (processor.getPresetCategory(), "Rhythmic");
    EXPECT_TRUE (presets().getChildFile ("Space/Blocked.twpreset").isDirectory());
}

TEST_F (PresetOperations, NoPresetIsSavedWithoutAnApplicationDataFolder)
{
    bool saved = true;
    {
        // The empty application data root holds only inside these braces, so only the save runs
        // without an application data folder.
        const tw::test::ScopedApplicationDataRoot noApplicationData ("");
        saved = tw::savePreset (processor, "Root", "User");
    }

    EXPECT_FALSE (saved);
    // A path built from an empty root would start at the file system root; these checks show
    // nothing was written there, neither the preset nor a config folder.
    EXPECT_FALSE (juce::File ("/User/Root.twpreset").exists());
    EXPECT_FALSE (juce::File ("/.config/Marrowfield").exists());
}

//==============================================================================
TEST_F (PresetOperations, LoadingRepairsValuesItCannotUse)
{
    // mix and grain_size are moved off their defaults first, so the checks below show a missing
    // entry or value resets them instead of leaving them.
    setPlain (tw::P::mix, 30.0f);
    setPlain (tw::P::grain_size, 300.0f);

    // Each PARAM carries one kind of bad value; the ANYTHING element precedes a PARAM with the
    // same id and its 33 wins, so children are matched by id alone, not by tag, and the stale
    // presetPack is there to be ignored.
    const auto file = writePreset ("Glitch/Repair.twpreset",
                                   "<Tarnwell presetName=\"Repair\" presetCategory=\"Glitch\" presetPack=\"Stale\">"
                                   "<PARAM id=\"filter_cutoff\" value=\"nan\"/>"
                                   "<PARAM id=\"delay_feedback\" value=\"1e39\"/>"
                                   "<PARAM id=\"reverb_size\" value=\"-inf\"/>"
                                   "<PARAM id=\"drive_amount\" value=\"abc\"/>"
                                   "<PARAM id=\"crush_bits\" value=\"abc\"/>"
                                   "<PARAM id=\"filter_type\" value=\"1.6\"/>"
                                   "<PARAM id=\"volume_pan\" value=\"-400\"/>"
                                   "<PARAM id=\"output_gain\" value=\"50\"/>"
                                   "<PARAM id=\"grain_size\"/>"
                                   "<PARAM id=\"no_such_param\" value=\"5\"/>"
                                   "<ANYTHING id=\"volume_level\" value=\"33\"/>"
                                   "<PARAM id=\"volume_level\" value=\"66\"/>"
                                   "<PARAM id=\"grain_mix\" value=\"1e99999999999\"/>"
                                   "loose text"
                                   "</Tarnwell>");

    ASSERT_TRUE (tw::loadPresetFile (processor, file));

    EXPECT_FLOAT_EQ (plain (tw::P::filter_cutoff), 1000.0f); // nan: default
    // 1e39 exceeds the float maximum of about 3.4e38, so it is treated like a non-finite value and
    // the default applies.
    EXPECT_FLOAT_EQ (plain (tw::P::delay_feedback), 40.0f);  // too large for a float: default
    EXPECT_FLOAT_EQ (plain (tw::P::reverb_size), 60.0f);     // infinite: default
    EXPECT_FLOAT_EQ (plain (tw::P::drive_amount), 0.0f);     // unreadable: 0
    EXPECT_FLOAT_EQ (plain (tw::P::crush_bits), 1.0f);       // 0, clamped to the range
    // A choice value is rounded to the nearest index, so 1.6 becomes 2.
    EXPECT_FLOAT_EQ (plain (tw::P::filter_type), 2.0f);      // snapped to Band Pass
    EXPECT_FLOAT_EQ (plain (tw::P::volume_pan), -100.0f);    // clamped
    EXPECT_FLOAT_EQ (plain (tw::P::output_gain), 12.0f);     // clamped
    EXPECT_FLOAT_EQ (plain (tw::P::grain_size), 90.0f);      // no value: default
    EXPECT_FLOAT_EQ (plain (tw::P::mix), 100.0f);            // not listed: default
    EXPECT_FLOAT_EQ (plain (tw::P::volume_level), 33.0f);    // the first child with the id counts
    EXPECT_FLOAT_EQ (plain (tw::P::grain_mix), 50.0f);       // an exponent no number has: default

    EXPECT_EQ (processor.getPresetName(), "Repair");
    EXPECT_EQ (processor.getPresetCategory(), "Glitch");
    EXPECT_EQ (processor.getPresetPack(), ""); // from the path, not the file
}

TEST_F (PresetOperations, AnEmptyPresetGivesDefaultsAndUntitled)
{
    // Chain order and the stutter grid entry are moved off their defaults first, so the empty
    // preset is seen to reset them.
    processor.setChainOrder ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    processor.setGridEntry (tw::fxStutter, { 0x00ff, true });

    // A bare root element is a valid preset: every missing attribute and parameter falls back to
    // its default and the name becomes Untitled.
    ASSERT_TRUE (tw::loadPresetFile (processor, writePreset ("Gates/Empty.twpreset", "<Tarnwell/>")));

    for (int i = 0; i < tw::numParams; ++i)
        EXPECT_FLOAT_EQ (plain (i), tw::getParamSpecs()[(size_t) i].defaultValue) << tw::getParamSpecs()[(size_t) i].id;

    EXPECT_EQ (processor.getChainOrder(), tw::defaultChainOrder());

    for (int e = 0; e < tw::numEffects; ++e)
        EXPECT_EQ (processor.getGridEntry (e), tw::GridEntry {}) << e;

    EXPECT_EQ (processor.getPresetName(), "Untitled");
    EXPECT_EQ (processor.getPresetCategory(), "");
    EXPECT_EQ (processor.getPresetPack(), "");
}

TEST_F (PresetOperations, ChainOrderAndGridComeFromThePreset)
{
    // grid holds one value:flag pair per effect in effect order, so fxStutter and fxReverse take
    // the entries at positions 6 and 8, counting from 0.
    ASSERT_TRUE (tw::loadPresetFile (processor, writePreset ("Space/Order.twpreset",
                                                             "<Tarnwell chainOrder=\"6,8,9,0,3,2,5,1,4,7\""
                                                             " grid=\"0:0,0:0,0:0,0:0,0:0,0:0,49152:1,0:0,256:1,0:0\"/>")));

    const tw::ChainOrder expected { 6, 8, 9, 0, 3, 2, 5, 1, 4, 7 };
    EXPECT_EQ (processor.getChainOrder(), expected);
    EXPECT_EQ (processor.getGridEntry (tw::fxStutter), (tw::GridEntry { 49152, true }));
    EXPECT_EQ (processor.getGridEntry (tw::fxReverse), (tw::GridEntry { 256, true }));
    EXPECT_EQ (processor.getGridEntry (tw::fxFilter), tw::GridEntry {});
    // The loaded order is also kept as a state property in the same comma form.
    EXPECT_EQ (property ("chainOrder"), "6,8,9,0,3,2,5,1,4,7");
}

TEST_F (PresetOperations, FilesThatAreNotPresetsAreRefused)
{
    // Every refused load below must leave the state generation and the preset name as they were.
    const auto generation = processor.getStateGeneration();
    const auto name = processor.getPresetName();

    EXPECT_FALSE (tw::loadPresetFile (processor, writePreset ("Gates/Wrong.twpreset", "<PRESET presetName=\"Wrong\"/>")));
    EXPECT_FALSE (tw::loadPresetFile (processor, writePreset ("Gates/Text.twpreset", "not xml at all")));
    EXPECT_FALSE (tw::loadPresetFile (processor, writePreset ("Gates/Empty.twpreset", "")));
    // A DOCTYPE that declares only an internal entity is refused too.
    EXPECT_FALSE (tw::loadPresetFile (processor, writePreset ("Gates/Entities.twpreset",
                                                              "<!DOCTYPE Tarnwell [<!ENTITY a \"aaaa\">]><Tarnwell presetName=\"&a;\"/>")));
    EXPECT_FALSE (tw::loadPresetFile (processor, presets().getChildFile ("Gates/Missing.twpreset")));
    EXPECT_FALSE (tw::loadPresetFile (processor, presets().getChildFile ("Gates")));
    EXPECT_FALSE (tw::loadPresetFile (processor, juce::File()));

    EXPECT_EQ (processor.getStateGeneration(), generation);
    EXPECT_EQ (processor.getPresetName(), name);

    // The root tag is matched regardless of case, so TARNWELL loads.
    EXPECT_TRUE (tw::loadPresetFile (processor, writePreset ("Gates/Caps.twpreset", "<TARNWELL presetName=\"Caps\"/>")));
    EXPECT_EQ (processor.getPresetName(), "Caps");
}

TEST_F (PresetOperations, APresetCannotPullInOtherFiles)
{
    const auto secret = home.getFolder().getChildFile ("secret.txt");
    ASSERT_TRUE (secret.replaceWithText ("hidden"));

    // The external entity names a real file; whatever loadPresetFile returns, that file's text
    // must never reach the preset name.
    const auto file = writePreset ("Gates/Entity.twpreset",
                                   "<?xml version=\"1.0\"?>\n<!DOCTYPE Tarnwell [<!ENTITY x SYSTEM \""
                                       + secret.getFullPathName() + "\">]>\n<Tarnwell presetName=\"&x;\"/>");
    tw::loadPresetFile (processor, file);

    EXPECT_FALSE (processor.getPresetName().contains ("hidden"));
}

TEST_F (PresetOperations, ThePackComesFromWhereTheFileLies)
{
    const auto text = juce::String ("<Tarnwell presetName=\"X\" presetPack=\"Inside\"/>");

    // A pack is the folder under Packs only for a path of Packs, pack, category, file inside the
    // presets folder; the presetPack attribute never counts.
    ASSERT_TRUE (tw::loadPresetFile (processor, writePreset ("Packs/Club Pack/Glitch/X.twpreset", text)));
    EXPECT_EQ (processor.getPresetPack(), "Club Pack");

    ASSERT_TRUE (tw::loadPresetFile (processor, writePreset ("Glitch/X.twpreset", text)));
    EXPECT_EQ (processor.getPresetPack(), "");

    // A file lying directly in a pack folder, with no category level, gets no pack.
    ASSERT_TRUE (tw::loadPresetFile (processor, writePreset ("Packs/Club Pack/X.twpreset", text)));
    EXPECT_EQ (processor.getPresetPack(), "");

    // A Packs folder outside the presets folder gives no pack either.
    const auto outside = home.getFolder().getChildFile ("Packs/Other/Glitch/X.twpreset");
    ASSERT_TRUE (outside.getParentDirectory().createDirectory() && outside.replaceWithText (text));
    ASSERT_TRUE (tw::loadPresetFile (processor, outside));
    EXPECT_EQ (processor.getPresetPack(), "");

    // A folder named by hand past the name limit: the state holds the name as it would write it.
    const auto longPack = juce::String::repeatedString ("p", tw::maxNameLength + 10);
    ASSERT_TRUE (tw::loadPresetFile (processor, writePreset ("Packs/" + longPack + "/Glitch/X.twpreset", text)));
    // A folder name longer than maxNameLength yields a pack cut to its first maxNameLength
    // characters.
    EXPECT_EQ (processor.getPresetPack(), longPack.substring (0, tw::maxNameLength));
}

TEST_F (PresetOperations, SavingAPackPresetKeepsItsPackInTheFileOnly)
{
    ASSERT_TRUE (tw::loadPresetFile (processor, writePreset ("Packs/Club Pack/Glitch/X.twpreset", "<Tarnwell presetName=\"X\"/>")));
    ASSERT_EQ (processor.getPresetPack(), "Club Pack");

    // The pack still loaded is written into the new file, yet the processor's pack is cleared, and
    // reloading that file from User gives none.
    ASSERT_TRUE (tw::savePreset (processor, "Mine", "User"));
    EXPECT_EQ (processor.getPresetPack(), "");

    const auto file = presets().getChildFile ("User/Mine.twpreset");
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("presetPack"), "Club Pack");

    ASSERT_TRUE (tw::loadPresetFile (processor, file));
    EXPECT_EQ (processor.getPresetPack(), "");
}

TEST_F (PresetOperations, EveryApplyRaisesTheGenerationByTwo)
{
    // Each apply adds two, so a load and a reset leave the generation 4 above the start.
    auto generation = processor.getStateGeneration();
    const auto file = writePreset ("Gates/G.twpreset", "<Tarnwell/>");

    ASSERT_TRUE (tw::loadPresetFile (processor, file));
    EXPECT_EQ (processor.getStateGeneration(), generation + 2);

    tw::resetToInit (processor);
    EXPECT_EQ (processor.getStateGeneration(), generation + 4);

    ASSERT_TRUE (tw::savePreset (processor, "S", "User"));
    EXPECT_EQ (processor.getStateGeneration(), generation + 4); // saving changes no sound
}

TEST_F (PresetOperations, InitSwitchesEverythingOff)
{
    // Init restores chain order and the grid as well as every parameter.
    tw::resetToInit (processor);

    for (int i = 0; i < tw::numParams; ++i)
        EXPECT_FLOAT_EQ (plain (i), tw::getParamSpecs()[(size_t) i].defaultValue) << tw::getParamSpecs()[(size_t) i].id;

    EXPECT_EQ (processor.getChainOrder(), tw::defaultChainOrder());
    EXPECT_EQ (processor.getGridEntry (tw::fxStutter), tw::GridEntry {});
    EXPECT_EQ (processor.getPresetName(), "Init");
    EXPECT_EQ (processor.getPresetCategory(), "");
    EXPECT_EQ (processor.getPresetPack(), "");
}

TEST_F (PresetOperations, OutsideFilesThatCouldHangOrCrashAreRefused)
{
    const auto generation = processor.getStateGeneration();

    // 300,000 elements inside each other: JUCE's parser would overflow the stack.
    const auto deep = writePreset ("Gates/Deep.twpreset", "<Tarnwell>" + juce::String::repeatedString ("<a>", 300000));
    // Must return false; the generation check at the end covers this file too.
    EXPECT_FALSE (tw::loadPresetFile (processor, deep));

#if JUCE_LINUX
    const auto pipe = presets().getChildFile ("Gates/Pipe.twpreset");
    ASSERT_TRUE (tw::test::makeNamedPipe (pipe));
    EXPECT_FALSE (tw::loadPresetFile (processor, pipe)); // at once: nobody will ever write to it

    const auto zeros = presets().getChildFile ("Gates/Zeros.twpreset");
    // A link to /dev/zero looks like a file but yields bytes without end, so the load must stop
    // rather than keep reading.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zeros, true));
    EXPECT_FALSE (tw::loadPresetFile (processor, zeros));
#endif

    EXPECT_EQ (processor.getStateGeneration(), generation);
}

TEST_F (PresetOperations, NamesAreJudgedAsTheFileSystemWillStoreThem)
{
    // Windows opens a device for these, superscript digits included.
    for (const auto* name : { "CON", "aux.x", "COM1", "lpt9", "COM\xc2\xb9", "LPT\xc2\xb2", "com\xc2\xb3 " })
        EXPECT_FALSE (tw::savePreset (processor, juce::String (juce::CharPointer_UTF8 (name)), "User")) << name;

    // No refused name may create even the category folder.
    EXPECT_FALSE (presets().getChildFile ("User").exists());

#if ! JUCE_WINDOWS // there, the whole path's 260-character limit comes first
    // 64 four-byte characters fit the name limit but not 255 bytes: the file
    // name is shortened, the preset keeps its whole name.
    const auto longName = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80")), 64);
    ASSERT_TRUE (tw::savePreset (processor, longName, "User"));

    const auto files = presets().getChildFile ("User").findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (files.size(), 1);
    EXPECT_LE (files[0].getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (files[0].getFileName().endsWith (".twpreset"));

    tw::resetToInit (processor);
    // The full name comes back from presetName inside the file, not from the shortened file name.
    ASSERT_TRUE (tw::loadPresetFile (processor, files[0]));
    EXPECT_EQ (processor.getPresetName(), longName);
#endif
}

#if JUCE_LINUX
TEST_F (PresetOperations, ASaveCutShortFailsAndKeepsTheOldPreset)
{
    setPlain (tw::P::drive_amount, 10.0f);
    ASSERT_TRUE (tw::savePreset (processor, "Same", "Gates"));
    const auto file = presets().getChildFile ("Gates/Same.twpreset");
    const auto before = file.loadFileAsString();

    setPlain (tw::P::drive_amount, 77.0f);
    bool saved = true;
    {
        // The 4096-byte limit makes the second write stop part way through.
        tw::test::ScopedFileSizeLimit limit (4096); // a preset is about 11 KB
        ASSERT_TRUE (limit.isApplied());
        saved = tw::savePreset (processor, "Same", "Gates");
    }

    EXPECT_FALSE (saved);
    // The old file stays byte for byte and no second file is left beside it.
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
    EXPECT_TRUE (tw::loadPresetFile (processor, file));
    // The old preset still loads with its earlier drive_amount of 10.
    EXPECT_FLOAT_EQ (plain (tw::P::drive_amount), 10.0f);
}
#endif

//==============================================================================
TEST_F (PresetOperations, LockTokensFollowTheLockCalls)
{
    processor.setParameterLocked (tw::P::mix, true);
    // Locking an already locked parameter adds no second token.
    processor.setParameterLocked (tw::P::mix, true);
    EXPECT_EQ (property ("locked"), "mix");

    processor.setParameterLocked (tw::P::output_gain, true);
    EXPECT_EQ (property ("locked"), "mix,output_gain");
    EXPECT_TRUE (processor.isParameterLocked (tw::P::mix));
    EXPECT_TRUE (processor.isParameterLocked (tw::P::output_gain));

    processor.setParameterLocked (tw::P::mix, false);
    EXPECT_EQ (property ("locked"), "output_gain");
    EXPECT_FALSE (processor.isParameterLocked (tw::P::mix));

    // Locking index 5 changes neither the property nor the lock state, so only some parameters
    // accept a lock.
    processor.setParameterLocked (5, true);
    EXPECT_EQ (property ("locked"), "output_gain");
    EXPECT_FALSE (processor.isParameterLocked (5));

    // Foreign and empty tokens of a stored state stay; matching is exact.
    processor.setStateProperty ("locked", "x,,MIX, mix,mix");
    EXPECT_TRUE (processor.isParameterLocked (tw::P::mix));
    // Unlocking removes only the exact token "mix", here the last one; "MIX", " mix", "x" and the
    // empty token are kept.
    processor.setParameterLocked (tw::P::mix, false);
    EXPECT_EQ (property ("locked"), "x,,MIX, mix");
    EXPECT_FALSE (processor.isParameterLocked (tw::P::mix));
}

TEST_F (PresetOperations, LockedParametersKeepTheirValueAndGetNoGesture)
{
    setPlain (tw::P::mix, 40.0f);
    setPlain (tw::P::output_gain, -6.0f);
    // The processor locks mix while the file locks output_gain; only the processor's locks count.
    processor.setParameterLocked (tw::P::mix, true);

    const auto file = writePreset ("Gates/Loud.twpreset",
                                   "<Tarnwell presetName=\"Loud\" locked=\"output_gain\" folded=\"1,2\">"
                                   "<PARAM id=\"mix\" value=\"10\"/><PARAM id=\"output_gain\" value=\"3\"/>"
                                   "</Tarnwell>");
    // folded is set after the file is written, so the load is seen to keep the processor's folding
    // over the file's.
    processor.setStateProperty ("folded", "7");

    {
        // The counter lives only for the load, so gestures from the setup above are not counted.
        GestureCounter gestures (processor);
        ASSERT_TRUE (tw::loadPresetFile (processor, file));

        EXPECT_FLOAT_EQ (plain (tw::P::mix), 40.0f);
        EXPECT_FLOAT_EQ (plain (tw::P::output_gain), 3.0f);
        EXPECT_EQ (gestures.gesturesOf (tw::P::mix), 0);
        EXPECT_EQ (gestures.gesturesOf (tw::P::output_gain), 1);
        EXPECT_EQ (gestures.gesturesOf (tw::P::filter_cutoff), 1); // unchanged values are sent too
        // A route parameter gets its gesture too, so the load reaches every parameter the counter
        // listens to.
        EXPECT_EQ (gestures.gesturesOf (tw::routeParam (15, tw::routeDepth)), 1);
    }

    // The preset's own locks and folding are ignored.
    EXPECT_EQ (property ("locked"), "mix");
    EXPECT_EQ (property ("folded"), "7");

    {
        GestureCounter gestures (processor);
        // Init follows the same lock rule as a load: mix is skipped and output_gain returns to 0
        // with one gesture.
        tw::resetToInit (processor);

        EXPECT_FLOAT_EQ (plain (tw::P::mix), 40.0f);
        EXPECT_FLOAT_EQ (plain (tw::P::output_gain), 0.0f);
        EXPECT_EQ (gestures.gesturesOf (tw::P::mix), 0);
        EXPECT_EQ (gestures.gesturesOf (tw::P::output_gain), 1);
    }

    EXPECT_EQ (property ("locked"), "mix");
}
