/*
 * Validates the embedded factory presets and how they are installed. readEmbeddedPresets reads
 * every named resource's bytes and original file name in resource-list order and parses the text
 * as XML. The first tests check each preset against the expected name and category table, the
 * exact text layout, the root attribute order, the chain order, parameter ranges from
 * tw::getParamSpecs, and name-driven design rules. ResourceLookups covers key lookups, including
 * null, empty and unknown keys. The FactoryInstall tests show that installFactoryPresets never
 * overwrites existing files and writes the .factory-presets-v4 marker only when every write
 * succeeds; while that marker exists, deleted presets are not restored.
 */
#include "presets/FactoryPresets.h"
#include "core/PluginProcessor.h"
#include "presets/FactoryPresetData.h"
#include "presets/PresetFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using Names = std::vector<const char*>;

// Category to preset names, 106 in all (16+16+15+14+14+16+15). Only membership and per-category
// counts are used, not this order, which differs from the byte order checked later (Rhythmic is
// listed second). The function-local static is built once on first call.
const std::vector<std::pair<const char*, Names>>& expectedPresets()
{
    static const std::vector<std::pair<const char*, Names>> presets {
        { "Gates", { "Breathing Gate", "Classic 1-16 Gate", "Crushed Accent Gate", "Ghost Notes Gate", "Half-Time Glide Gate", "Offbeat Pump", "Sidechain Pump", "Sidechain Wash", "Stereo Chopper", "Stereo Ping Gate", "Swing Gate 62", "Trance Gate Pluck", "Tresillo Chop", "Triplet Slicer", "XY Gate Morph", "XY Gate Rider" } },
        { "Rhythmic", { "Acid Wobble", "Band Pass Walker", "Dub Siren Delay", "Echo Swell", "Filter Sequence", "Funky Envelope", "Glide Bass Filter", "Hat Shredder", "Offbeat Echoes", "Resonant Steps", "Stepped Sample Rate", "Swung Hi-Pass", "Tarnwell Machine", "Triplet Auto-Pan", "Wah Chords", "XY Filter Dance" } },
        { "Glitch", { "Beat Repeat Bar End", "Bit Shatter", "Broken Machine", "Glitch Grains", "Glitch Machine", "Pitch Drop Repeats", "Pitch Stutter Riser", "Random Reverse", "Ratchet Rolls", "Reverse Glitches", "Reverse Snares", "Stutter Fills", "Stutter Roll Down", "Tape Glitch Bar", "XY Glitch Pad" } },
        { "Lo-Fi", { "8-Bit Arcade", "Bit Sweep", "Bitcrush Climb", "Broken Cassette", "Cassette Wobble", "Crushed Offbeats", "Downsampled Dreams", "Dusty Delay", "Dusty Vinyl", "Lo-Fi Gate", "Radio Tuning", "SP Sampler 26k", "Sampler 12-Bit", "Telephone Line" } },
        { "Space", { "Ambient Smear", "Bar End Wash", "Big Hall Swells", "Dotted Dub", "Echo Chamber", "Gated Plate", "Gated Reverb", "Infinite Hall", "Ping Pong Dotted", "Shimmer Space", "Spacious Filter Swell", "Triplet Ping Pong", "Washed Out", "XY Space Morph" } },
        { "Textures", { "Both Ways Swarm", "Crushed Grains", "Feedback Bloom", "Glass Particles", "Grain Cloud", "Grain Stepper", "Granular Choir", "Octave Down Haze", "Pitch Walk Grains", "Reverse Cloud", "Reverse Grain Wash", "Shimmer Grains", "Sub Grains", "Tidal Texture", "XY Cloud Control", "XY Grain Portal" } },
        { "Transitions", { "8 Bar Riser", "Build-Up Stutter", "Downlifter", "Filter Riser 4 Bars", "Gate Accelerator", "Glitch Breakdown", "Lo-Fi Fade Out", "Pre-Drop Filter Dive", "Reverse Riser 2 Bars", "Reverse Swell Into Drop", "Snare Roll Builder", "Tape Stop Every 4 Bars", "Tape Stop Every 8 Bars", "Washout Exit", "XY Build Machine" } },
    };
    return presets;
}

// Presets whose root must carry a trailing grid attribute; every preset not listed here must lack
// it.
const std::set<juce::String> presetsWithGrid {
    "Beat Repeat Bar End", "Bit Shatter", "Broken Machine", "Glitch Machine", "Pitch Drop Repeats", "Ratchet Rolls",
    "Reverse Glitches", "Reverse Snares", "Stutter Fills", "Stutter Roll Down", "Tape Glitch Bar", "Tarnwell Machine",
    "Glitch Breakdown", "Tape Stop Every 4 Bars", "Tape Stop Every 8 Bars"
};

// Presets whose chainOrder differs from the common order used at the check below; the comparison
// is on the exact comma-separated text.
const std::map<juce::String, juce::String> unusualChainOrders {
    { "Sidechain Wash", "6,8,9,0,3,2,5,1,4,7" },
    { "Gated Plate", "6,8,9,0,3,2,5,1,4,7" },
    { "Gated Reverb", "6,8,9,0,3,2,4,5,1,7" },
    { "Dusty Delay", "6,8,9,3,1,4,2,0,5,7" },
};

/** One embedded preset as the tests read it. */
struct Embedded
{
    // resourceName is the lookup key, fileName the original file name. text stays empty when the
    // resource has no data, and xml is null when the text does not parse.
    juce::String resourceName, fileName, text;
    std::unique_ptr<juce::XmlElement> xml;
};

// Walks namedResourceList by index, so the result keeps the list's order; the sorting check in
// EveryEmbeddedPresetIsValid depends on that order.
std::vector<Embedded> readEmbeddedPresets()
{
    std::vector<Embedded> all;

    for (int i = 0; i < tw::presetResources::namedResourceListSize; ++i)
    {
        const auto* name = tw::presetResources::namedResourceList[i];
        int size = 0;
        const auto* data = tw::presetResources::getNamedResource (name, size);
        Embedded preset { name, tw::presetResources::getResourceOriginalFilename (name), {}, {} };

        if (data != nullptr)
            preset.text = juce::String::fromUTF8 (data, size);

        preset.xml = juce::parseXML (preset.text);
        all.push_back (std::move (preset));
    }

    return all;
}

// Linear search of the spec table. It returns -1 for an unknown id, which callers assert against.
// The index is also the position in rawParameterValues.
int indexOfId (const juce::String& id)
{
    const auto& specs = tw::getParamSpecs();

    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].id == id)
            return (int) i;

    return -1;
}

// Counts only *.twpreset files directly in the folder. A directory with a preset's name is not
// counted, so a blocked Textures folder reports 15 instead of 16.
int countFiles (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFiles, "*.twpreset");
}
} // namespace

//==============================================================================
TEST (FactoryPresets, EveryEmbeddedPresetIsValid)
{
    const auto embedded = readEmbeddedPresets();
    // The 106 embedded resources must match the 106 table names one for one.
    ASSERT_EQ (embedded.size(), 106u);

    std::map<juce::String, juce::String> categoryOfName;

    for (const auto& [category, names] : expectedPresets())
        for (const auto* name : names)
            categoryOfName[name] = category;

    // The map collapses repeats, so 106 here also proves that no name appears in two categories of
    // the table.
    ASSERT_EQ (categoryOfName.size(), 106u);
    std::set<juce::String> seen;
    juce::String previousSortKey;

    for (const auto& preset : embedded)
    {
        SCOPED_TRACE (preset.fileName.toStdString());
        ASSERT_NE (preset.xml, nullptr);
        const auto& xml = *preset.xml;

        const auto name = xml.getStringAttribute ("presetName");
        const auto category = xml.getStringAttribute ("presetCategory");
        ASSERT_EQ (categoryOfName.count (name), 1u) << name;
        EXPECT_EQ (category, categoryOfName[name]);
        // insert returns false for a name already seen, catching two resources with the same
        // presetName.
        EXPECT_TRUE (seen.insert (name).second);
        EXPECT_EQ (preset.fileName, name + ".twpreset");

        // Ordered by category folder, then file name in byte order.
        const auto sortKey = category + "/" + preset.fileName;
        // Keys compare bytewise. Example: "Gates/…" sorts before "Glitch/…" because 'a' < 'l', and
        // "Lo-Fi/8-Bit Arcade.twpreset" sorts first in its folder because '8' precedes every
        // letter. The key starts empty, so the first preset always passes.
        EXPECT_GT (std::strcmp (sortKey.toRawUTF8(), previousSortKey.toRawUTF8()), 0);
        previousSortKey = sortKey;

        // The text format.
        const auto lines = juce::StringArray::fromTokens (preset.text, "\n", "");
        EXPECT_EQ (lines[0], "<?xml version='1.0' encoding='UTF-8'?>\r");
        EXPECT_TRUE (lines[1].startsWith ("<Tarnwell presetName=\"")) << lines[1];
        EXPECT_EQ (lines[lines.size() - 1], "</Tarnwell>");

        for (int l = 0; l < lines.size() - 1; ++l)
            EXPECT_TRUE (lines[l].endsWith ("\r")) << "line " << l + 1;

        // Every line between the root line and the closing tag must be a two-space-indented,
        // self-closing PARAM element, so blank lines and other children fail.
        for (int l = 2; l < lines.size() - 1; ++l)
            EXPECT_TRUE (lines[l].startsWith ("  <PARAM id=\"") && lines[l].endsWith ("\" />\r")) << lines[l];

        // Root attributes, in their order.
        juce::StringArray attributes;

        // Attribute names are collected in stored order; the joined text must match exactly, so
        // both a missing and a reordered attribute fail.
        for (int a = 0; a < xml.getNumAttributes(); ++a)
            attributes.add (xml.getAttributeName (a));

        const bool hasGrid = presetsWithGrid.count (name) > 0;
        EXPECT_EQ (attributes.joinIntoString (","),
                   juce::String ("presetName,presetCategory,chainOrder") + (hasGrid ? ",grid" : ""));

        // Presets not listed in unusualChainOrders must all use this one order.
        const auto order = unusualChainOrders.count (name) > 0 ? unusualChainOrders.at (name) : juce::String ("6,8,9,0,3,2,1,4,5,7");
        EXPECT_EQ (xml.getStringAttribute ("chainOrder"), order);

        // The parameters: known ids, once each, plain values in range, whole
        // numbers for switches and choices, written with a decimal place.
        std::set<juce::String> ids;

        for (auto* param : xml.getChildIterator())
        {
            EXPECT_EQ (param->getTagName(), "PARAM");
            const auto id = param->getStringAttribute ("id");
            const auto index = indexOfId (id);
            ASSERT_GE (index, 0) << id;
            EXPECT_TRUE (ids.insert (id).second) << id;

            const auto& spec = tw::getParamSpecs()[(size_t) index];
            const auto valueText = param->getStringAttribute ("value");
            const auto value = valueText.getDoubleValue();
            // The text, not the parsed number, must contain a decimal point: "1.0" passes and "1"
            // fails.
            EXPECT_TRUE (valueText.containsChar ('.')) << id << "=" << valueText;
            EXPECT_GE (value, spec.minValue) << id;
            EXPECT_LE (value, spec.maxValue) << id;

            // Switches and choices must hold whole numbers, for example 3.0 but not 2.5.
            if (spec.type != tw::ParamSpec::typeFloat)
            {
                EXPECT_EQ (value, std::round (value)) << id;
            }

            // A target value indexes getModulationTargets, so it must be below that list's size,
            // not only within the spec range.
            if (id.endsWith ("_target"))
            {
                EXPECT_LT (value, (double) tw::getModulationTargets().size()) << id;
            }
        }

        EXPECT_GE (ids.size(), 2u);
        // The upper bound equals the 118 values the default preset sets in
        // TheDefaultPresetIsTarnwellMachine.
        EXPECT_LE (ids.size(), 118u);

        // A grid row only for an effect that is switched on.
        if (hasGrid)
        {
            // onSwitches is indexed by effect number, so its order must match the grid's effect
            // order. Only the presence of the switch is checked, not its value.
            const auto grid = tw::gridFromText (xml.getStringAttribute ("grid"));
            const char* onSwitches[] = { "filter_on", "volume_on", "crush_on", "drive_on", "delay_on",
                                         "reverb_on", "stutter_on", "tapestop_on", "reverse_on", "grain_on" };

            for (int e = 0; e < tw::numEffects; ++e)
            {
                if (grid[(size_t) e].enabled)
                {
                    EXPECT_EQ (ids.count (onSwitches[e]), 1u) << onSwitches[e];
                }
            }
        }
    }
}

TEST (FactoryPresets, DesignsFollowTheirNames)
{
    for (const auto& preset : readEmbeddedPresets())
    {
        ASSERT_NE (preset.xml, nullptr);
        const auto& xml = *preset.xml;
        const auto name = xml.getStringAttribute ("presetName");
        SCOPED_TRACE (name.toStdString());

        // A parameter the preset omits reads as its spec default, matching how a loaded preset is
        // checked in TheDefaultPresetIsTarnwellMachine.
        const auto value = [&xml] (const char* id)
        {
            const auto* param = xml.getChildByAttribute ("id", id);
            return param != nullptr ? param->getDoubleAttribute ("value") : (double) tw::getParamSpecs()[(size_t) indexOfId (id)].defaultValue;
        };

        std::set<int> sources, targets;

        for (int r = 0; r < tw::numRoutes; ++r)
        {
            // Builds "route01_" for r = 0 through "route16_" for r = 15.
            const auto prefix = "route" + juce::String (r + 1).paddedLeft ('0', 2) + "_";

            // A source of 0 marks an unused route. Only used routes add their target, so an unused
            // route's target value never counts.
            if (const auto source = (int) value ((prefix + "source").toRawUTF8()); source != 0)
            {
                sources.insert (source);
                targets.insert ((int) value ((prefix + "target").toRawUTF8()));
            }
        }

        if (name.startsWith ("XY "))
        {
            EXPECT_TRUE (sources.count (5) + sources.count (6) > 0) << "an XY preset routes the pad";
        }

        if (xml.getStringAttribute ("presetCategory") == "Gates")
        {
            EXPECT_EQ (value ("volume_on"), 1.0);
            EXPECT_TRUE (targets.count (4) + targets.count (5) > 0) << "a gate moves the volume";
        }

        if (name.contains ("Reverse"))
        {
            // Either switch equal to 1 satisfies the rule; value falls back to defaults for either
            // if it is absent.
            EXPECT_TRUE (value ("reverse_on") == 1.0 || value ("grain_mode") == 1.0);
        }

        if (name.contains ("Tape Stop"))
        {
            EXPECT_EQ (value ("tapestop_on"), 1.0);
        }
    }

    // Fetches Octave Down Haze by its resource key and parses it on its own, checking values
    // stored explicitly rather than defaults.
    const auto octaveDown = juce::parseXML (juce::String::fromUTF8 ([]
                                                                    {
                                                                        int size = 0;
                                                                        return tw::presetResources::getNamedResource ("Octave_Down_Haze_twpreset", size);
                                                                    }()));
    ASSERT_NE (octaveDown, nullptr);
    EXPECT_EQ (octaveDown->getChildByAttribute ("id", "grain_on")->getDoubleAttribute ("value"), 1.0);
    EXPECT_EQ (octaveDown->getChildByAttribute ("id", "grain_pitch")->getDoubleAttribute ("value"), -12.0);
}

TEST (FactoryPresets, ResourceLookups)
{
    // size starts at -1 to show that the lookup overwrites it.
    int size = -1;
    const auto* machine = tw::presetResources::getNamedResource ("Tarnwell_Machine_twpreset", size);
    ASSERT_NE (machine, nullptr);
    EXPECT_GT (size, 5000);
    EXPECT_TRUE (juce::String::fromUTF8 (machine, size).contains ("presetName=\"Tarnwell Machine\""));

    // Keys are derived from file names. "Half-Time Glide Gate" loses its hyphen, "8-Bit Arcade"
    // gains a leading underscore and loses its hyphen, spaces become underscores, and ".twpreset"
    // becomes "_twpreset".
    for (const auto* name : { "HalfTime_Glide_Gate_twpreset", "_8Bit_Arcade_twpreset", "Breathing_Gate_twpreset" })
    {
        EXPECT_NE (tw::presetResources::getNamedResource (name, size), nullptr) << name;
        EXPECT_GT (size, 0);
    }

    size = -1;
    // A null, empty or unknown key returns null and resets size to 0.
    EXPECT_EQ (tw::presetResources::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    size = -1;
    EXPECT_EQ (tw::presetResources::getNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (tw::presetResources::getNamedResource ("No_Such_Preset", size), nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_STREQ (tw::presetResources::getResourceOriginalFilename ("Breathing_Gate_twpreset"), "Breathing Gate.twpreset");
    EXPECT_STREQ (tw::presetResources::getResourceOriginalFilename ("_8Bit_Arcade_twpreset"), "8-Bit Arcade.twpreset");
    // Lookup works only by resource key, never by the original file name.
    EXPECT_EQ (tw::presetResources::getResourceOriginalFilename ("Breathing Gate.twpreset"), nullptr);
    EXPECT_EQ (tw::presetResources::getResourceOriginalFilename (nullptr), nullptr);
}

TEST (FactoryPresets, TheDefaultPresetIsTarnwellMachine)
{
    tw::test::TemporaryHome home;
    TarnwellAudioProcessor processor;
    tw::applyDefaultPreset (processor);

    EXPECT_EQ (processor.getPresetName(), "Tarnwell Machine");
    EXPECT_EQ (processor.getPresetCategory(), "Rhythmic");
    EXPECT_EQ (processor.getPresetPack(), "");
    // Applying the default preset leaves the generation at 2, the same value a freshly built
    // TarnwellPlugin shows.
    EXPECT_EQ (processor.stateGeneration.load(), 2);
    EXPECT_EQ (tw::defaultPresetFileName, "Tarnwell Machine.twpreset");
    EXPECT_EQ (processor.getChainOrder(), tw::defaultChainOrder());

    for (int e = 0; e < tw::numEffects; ++e)
    {
        // Only the stutter and reverse grid entries are set; every other effect must equal a
        // default-constructed GridEntry.
        const auto expected = e == tw::fxStutter   ? tw::GridEntry { 49152, true }
                              : e == tw::fxReverse ? tw::GridEntry { 256, true }
                                                   : tw::GridEntry {};
        EXPECT_EQ (processor.getGridEntry (e), expected) << e;
    }

    // Plain values, not normalised. Any parameter missing from this map must sit at its spec
    // default.
    std::map<juce::String, float> expected {
        { "volume_on", 1 },
        { "volume_level", 18 },
        { "mod1_mode", 1 },
        { "mod1_rate", 3 },
        { "mod1_smooth", 6 },
        { "filter_on", 1 },
        { "filter_cutoff", 2600 },
        { "filter_resonance", 38 },
        { "mod2_mode", 0 },
        { "mod2_shape", 6 },
        { "mod2_rate", 12 },
        { "mod2_xy", 0 },
        { "drive_on", 1 },
        { "drive_type", 3 },
        { "drive_amount", 22 },
        { "delay_on", 1 },
        { "delay_time", 6 },
        { "delay_feedback", 42 },
        { "delay_pingpong", 100 },
        { "delay_tone", 62 },
        { "delay_mix", 8 },
        { "mod3_mode", 1 },
        { "mod3_rate", 3 },
        { "mod3_smooth", 25 },
        { "reverb_on", 1 },
        { "reverb_size", 72 },
        { "reverb_damping", 35 },
        { "reverb_mix", 16 },
        { "stutter_on", 1 },
        { "stutter_length", 1 },
        { "stutter_hold", 5 },
        { "reverse_on", 1 },
        { "reverse_length", 0 },
        { "xy_x", 50 },
        { "xy_y", 85 },
        { "output_gain", 4 },
        { "route01_source", 1 },
        { "route01_target", 4 },
        { "route01_depth", 100 },
        { "route02_source", 2 },
        { "route02_target", 1 },
        { "route02_depth", 32 },
        { "route03_source", 3 },
        { "route03_target", 15 },
        { "route03_depth", 32 },
        { "route04_source", 5 },
        { "route04_target", 2 },
        { "route04_depth", 30 },
        { "route05_source", 5 },
        { "route05_target", 12 },
        { "route05_depth", 25 },
        { "route06_source", 6 },
        { "route06_target", 18 },
        { "route06_depth", 25 },
    };

    // Levels for mod 1 steps 1 to 16, in step order.
    const float mod1Steps[] = { 100, 55, 100, 80, 30, 100, 65, 40, 100, 55, 100, 80, 30, 100, 90, 60 };

    for (int s = 0; s < 16; ++s)
    {
        // Step numbers are zero-padded to two digits: s = 0 gives "01", s = 15 gives "16".
        const auto step = juce::String (s + 1).paddedLeft ('0', 2);
        expected["mod1_step" + step] = mod1Steps[s];
        expected["mod1_step" + step + "_shape"] = 1;
        // (s + 1) % 4 == 3 picks steps 3, 7, 11 and 15 at 100; the other twelve are 0.
        expected["mod3_step" + step] = (s + 1) % 4 == 3 ? 100.0f : 0.0f;
        expected["mod3_step" + step + "_shape"] = 1;
    }

    // 54 listed values plus 16 steps × 4 ids = 118.
    ASSERT_EQ (expected.size(), 118u);
    const auto& specs = tw::getParamSpecs();

    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto found = expected.find (specs[i].id);
        const auto want = found != expected.end() ? found->second : specs[i].defaultValue;
        // rawParameterValues follows the spec order, so index i pairs with specs[i].
        EXPECT_NEAR (processor.rawParameterValues[i]->load(), want, 1.0e-3f) << specs[i].id;
    }
}

//==============================================================================
class FactoryInstall : public ::testing::Test
{
protected:
    juce::File presets() const { return tw::getPresetsFolder(); }
    // Only this exact file name counts as the marker; a marker for another version is ignored.
    juce::File marker() const { return presets().getChildFile (".factory-presets-v4"); }

    // Each test gets its own home, so one test's files and marker never reach another.
    tw::test::TemporaryHome home;
};

TEST_F (FactoryInstall, AFreshInstallWritesEveryPresetAndTheMarker)
{
    tw::installFactoryPresets();

    for (const auto& [category, names] : expectedPresets())
        EXPECT_EQ (countFiles (presets().getChildFile (category)), (int) names.size()) << category;

    EXPECT_TRUE (presets().getChildFile ("Rhythmic/Tarnwell Machine.twpreset").existsAsFile());
    // The installer creates only the seven category folders, not User or Other.
    EXPECT_FALSE (presets().getChildFile ("User").exists());
    EXPECT_FALSE (presets().getChildFile ("Other").exists());
    ASSERT_TRUE (marker().existsAsFile());
    // The marker is an empty file; only its presence matters.
    EXPECT_EQ (marker().getSize(), 0);

    // Byte copies of the embedded texts.
    int size = 0;
    const auto* data = tw::presetResources::getNamedResource ("_8Bit_Arcade_twpreset", size);
    juce::MemoryBlock written;
    ASSERT_TRUE (presets().getChildFile ("Lo-Fi/8-Bit Arcade.twpreset").loadFileAsData (written));
    // The installed file must equal the embedded bytes exactly, CRLF endings included.
    EXPECT_EQ (written, juce::MemoryBlock (data, (size_t) size));

    // Nothing else lies in the folder: no temporary files, no strays.
    EXPECT_EQ (presets().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
    // One file at the top (the marker) and seven category folders; a leftover temporary file would
    // raise the first count.
    EXPECT_EQ (presets().getNumberOfChildFiles (juce::File::findDirectories, "*"), 7);
}

TEST_F (FactoryInstall, ExistingFilesAreNeverOverwritten)
{
    const auto mine = presets().getChildFile ("Gates/Offbeat Pump.twpreset");
    ASSERT_TRUE (mine.getParentDirectory().createDirectory() && mine.replaceWithText ("my own"));

    tw::installFactoryPresets();

    EXPECT_EQ (mine.loadFileAsString(), "my own");
    // The kept user file still counts, and the other 15 Gates presets are written around it.
    EXPECT_EQ (countFiles (presets().getChildFile ("Gates")), 16);
    // Skipping an existing file counts as success, so the marker is still written.
    EXPECT_TRUE (marker().existsAsFile());
}

TEST_F (FactoryInstall, ADeletedPresetComesBackOnlyWithoutTheMarker)
{
    tw::installFactoryPresets();
    const auto bitShatter = presets().getChildFile ("Glitch/Bit Shatter.twpreset");
    ASSERT_TRUE (bitShatter.deleteFile());

    // With the marker present the installer writes nothing, so a deleted preset stays deleted.
    tw::installFactoryPresets();
    EXPECT_FALSE (bitShatter.exists());

    ASSERT_TRUE (marker().deleteFile());
    // Without the marker the installer restores only the missing file and writes the marker again.
    tw::installFactoryPresets();
    EXPECT_TRUE (bitShatter.existsAsFile());
    EXPECT_TRUE (marker().existsAsFile());
}

TEST_F (FactoryInstall, AMarkerOfAnotherVersionDoesNotStopIt)
{
    const auto oldMarker = presets().getChildFile (".factory-presets-v3");
    // Only a v3 marker is present, so the full install must still run.
    ASSERT_TRUE (presets().createDirectory() && oldMarker.create());

    tw::installFactoryPresets();

    EXPECT_EQ (countFiles (presets().getChildFile ("Space")), 14);
    EXPECT_TRUE (marker().existsAsFile());
}

TEST_F (FactoryInstall, AFailedWriteLeavesNoMarkerAndIsRetried)
{
    // A folder in the way of one preset makes its write fail.
    const auto blocked = presets().getChildFile ("Textures/Sub Grains.twpreset");
    // A directory at the preset's path makes writing that one file fail.
    ASSERT_TRUE (blocked.createDirectory());

    tw::installFactoryPresets();
    // With one write failed, no marker is written, so the next call tries again.
    EXPECT_FALSE (marker().exists());
    EXPECT_EQ (countFiles (presets().getChildFile ("Textures")), 15);
    // A failure does not stop the run; later categories are still written in full.
    EXPECT_EQ (countFiles (presets().getChildFile ("Transitions")), 15); // the others are still written

    ASSERT_TRUE (blocked.deleteRecursively());
    // After the blocking directory is gone, the retry writes the missing preset and then the
    // marker.
    tw::installFactoryPresets();
    EXPECT_TRUE (presets().getChildFile ("Textures/Sub Grains.twpreset").existsAsFile());
    EXPECT_TRUE (marker().existsAsFile());
}

TEST_F (FactoryInstall, NothingIsWrittenWithoutAnApplicationDataFolder)
{
    {
        // The empty root lasts only for this scope. The checks after it look for category folders,
        // the marker and the config path at the filesystem root, then under the restored home.
        const tw::test::ScopedApplicationDataRoot noApplicationData ("");
        tw::installFactoryPresets();
    }

    EXPECT_FALSE (juce::File ("/Gates").exists());
    EXPECT_FALSE (juce::File ("/.factory-presets-v4").exists());
    EXPECT_FALSE (juce::File ("/.config/Marrowfield").exists());
    EXPECT_FALSE (presets().exists());
}
