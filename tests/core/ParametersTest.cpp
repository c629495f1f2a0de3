/*
 * Pins down the parameter table and everything built from it: its length and a sample of rows by
 * index, unique ids, choice lists that match their ranges, the index helpers, the list of
 * modulation targets, the processor's parameter objects with their skewed ranges and default
 * texts, value formatting for each unit, route target names and the decibel-to-gain conversion.
 * The table is read through getParamSpecs, and the one test that needs a processor builds its own,
 * so the tests share no state.
 */
#include "core/Parameters.h"
#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// One expected table row; type and unit are held as plain ints and compared directly with the
// spec's fields.
struct ExpectedRow
{
    // Position in the table, used to index the specs directly, so a row inserted or removed
    // earlier shifts every later check.
    int index;
    const char* id;
    const char* name;
    int type;
    // Where skewCentre is set, it is the value the middle of the normalised range maps to, as the
    // layout test checks for four of these rows.
    float minValue, maxValue, defaultValue, skewCentre;
    int unit;
};

// A sample rather than every row: both ends of the table, the skewed rows, and the ends of the mod
// and route blocks; mod1_step09 and mod1_step10 sit on either side of the change in default from
// 100 to 0.
const ExpectedRow expectedRows[] = {
    { 0, "input_gain", "Input", 0, -24, 24, 0, 0, 1 },
    { 1, "mix", "Mix", 0, 0, 100, 100, 0, 2 },
    { 2, "output_gain", "Output", 0, -24, 12, 0, 0, 1 },
    { 4, "filter_type", "Filter Type", 2, 0, 2, 0, 0, 0 },
    { 5, "filter_cutoff", "Filter Cutoff", 0, 20, 20000, 1000, 1000, 3 },
    { 10, "volume_pan", "Volume Pan", 0, -100, 100, 0, 0, 5 },
    { 13, "crush_rate", "Crush Rate", 0, 200, 48000, 11025, 4000, 3 },
    { 21, "delay_time", "Delay Time", 2, 0, 12, 6, 0, 0 },
    { 22, "delay_feedback", "Delay Feedback", 0, 0, 95, 40, 0, 2 },
    { 32, "stutter_hold", "Stutter Repeat", 2, 0, 5, 2, 0, 0 },
    { 36, "tapestop_on", "Tape Stop On", 1, 0, 1, 0, 0, 0 },
    { 43, "grid_rate", "Grid Rate", 2, 0, 15, 3, 0, 0 },
    { 44, "grid_length", "Grid Steps", 3, 1, 16, 16, 0, 0 },
    { 47, "grain_size", "Grain Size", 0, 10, 500, 90, 90, 7 },
    { 48, "grain_density", "Grain Density", 0, 1, 60, 16, 12, 8 },
    { 51, "grain_feedback", "Grain Feedback", 0, 0, 90, 0, 0, 2 },
    { 53, "xy_x", "XY X (Speed)", 0, 0, 100, 50, 0, 2 },
    { 54, "xy_y", "XY Y (Intensity)", 0, 0, 100, 100, 0, 2 },
    { 55, "mod1_mode", "Mod 1 Mode", 2, 0, 1, 1, 0, 0 },
    { 57, "mod1_rate", "Mod 1 Rate", 2, 0, 15, 3, 0, 0 },
    { 58, "mod1_length", "Mod 1 Steps", 3, 1, 16, 16, 0, 0 },
    { 62, "mod1_xy", "Mod 1 Follows XY", 1, 0, 1, 1, 0, 0 },
    { 63, "mod1_step01", "Mod 1 Step 1", 0, 0, 100, 100, 0, 2 },
    { 71, "mod1_step09", "Mod 1 Step 9", 0, 0, 100, 100, 0, 2 },
    { 72, "mod1_step10", "Mod 1 Step 10", 0, 0, 100, 0, 0, 2 },
    { 79, "mod1_step01_shape", "Mod 1 Step 1 Shape", 2, 0, 4, 0, 0, 0 },
    { 95, "mod2_mode", "Mod 2 Mode", 2, 0, 1, 0, 0, 0 },
    { 97, "mod2_rate", "Mod 2 Rate", 2, 0, 15, 12, 0, 0 },
    { 135, "mod3_mode", "Mod 3 Mode", 2, 0, 1, 1, 0, 0 },
    { 214, "mod4_step16_shape", "Mod 4 Step 16 Shape", 2, 0, 4, 0, 0, 0 },
    { 215, "route01_source", "Route 1 Source", 2, 0, 6, 0, 0, 0 },
    { 240, "route09_target", "Route 9 Target", 3, 0, 255, 0, 0, 0 },
    { 262, "route16_depth", "Route 16 Depth", 0, -100, 100, 50, 0, 2 },
};
} // namespace

TEST (ParameterTable, HoldsTheExpectedRows)
{
    const auto& specs = tw::getParamSpecs();
    // The table must be exactly numParams long and that count is pinned at 263, so adding a
    // parameter changes this test and the indices of later expected rows.
    ASSERT_EQ ((int) specs.size(), tw::numParams);
    ASSERT_EQ (tw::numParams, 263);

    for (const auto& row : expectedRows)
    {
        SCOPED_TRACE (row.id);
        // Indexing by row.index rather than searching by id also checks that each id sits at its
        // expected position.
        const auto& spec = specs[(size_t) row.index];
        EXPECT_EQ (spec.id, row.id);
        EXPECT_EQ (spec.name, row.name);
        EXPECT_EQ (spec.type, row.type);
        // Exact float comparison: the table must hold these very values, not ones that merely
        // round to them.
        EXPECT_EQ (spec.minValue, row.minValue);
        EXPECT_EQ (spec.maxValue, row.maxValue);
        EXPECT_EQ (spec.defaultValue, row.defaultValue);
        EXPECT_EQ (spec.skewCentre, row.skewCentre);
        EXPECT_EQ (spec.unit, row.unit);
    }
}

TEST (ParameterTable, IdsAreUniqueAndChoicesMatchTheirRange)
{
    std::set<juce::String> ids;

    for (const auto& spec : tw::getParamSpecs())
    {
        // insert reports false on a repeat, flagging any id that appears twice.
        EXPECT_TRUE (ids.insert (spec.id).second) << spec.id;

        // A choice runs 0..maxValue, so it needs maxValue + 1 names in its "|"-separated list:
        // filter_type with maxValue 2 needs three. Every other type must have no list at all.
        if (spec.type == tw::ParamSpec::typeChoice)
            EXPECT_EQ (juce::StringArray::fromTokens (spec.choices, "|", "").size(), (int) spec.maxValue + 1) << spec.id;
        else
            EXPECT_TRUE (spec.choices.isEmpty()) << spec.id;
    }
}

TEST (ParameterTable, IndexHelpersPointAtTheirRows)
{
    const auto& specs = tw::getParamSpecs();
    // modParam takes a zero-based modulator and a field offset, so modulator 2 is the one named
    // mod3, just as route 8 is route09.
    EXPECT_EQ (specs[(size_t) tw::modParam (2, tw::modSwing)].id, "mod3_swing");
    // modStepShape0 + 15 reaches the sixteenth step's shape on modulator 3, which is row 214, the
    // last mod row.
    EXPECT_EQ (specs[(size_t) tw::modParam (3, tw::modStepShape0 + 15)].id, "mod4_step16_shape");
    EXPECT_EQ (specs[(size_t) tw::routeParam (8, tw::routeTarget)].id, "route09_target");
    EXPECT_EQ (specs[(size_t) tw::P::grain_mix].id, "grain_mix");
}

TEST (ModulationTargets, ListTheFloatBaseParametersInStoredOrder)
{
    const auto& targets = tw::getModulationTargets();
    // Entries 1 onward follow the table's stored order, so mix comes at 19 after reverb_mix rather
    // than first; routeTargetName uses the same numbering below.
    ASSERT_EQ (targets.size(), 36u);
    EXPECT_EQ (targets[0], 55);
    EXPECT_EQ (targets[1], tw::filter_cutoff);
    EXPECT_EQ (targets[18], tw::reverb_mix);
    EXPECT_EQ (targets[19], tw::P::mix);
    EXPECT_EQ (targets[20], tw::input_gain);
    EXPECT_EQ (targets[21], tw::output_gain);
    EXPECT_EQ (targets[22], tw::stutter_decay);
    EXPECT_EQ (targets[35], tw::xy_y);

    int floatBaseParams = 0;
    // Counts float rows among the first numBaseParams rows only, leaving out the mod and route
    // rows.
    for (int i = 0; i < tw::numBaseParams; ++i)
        if (tw::getParamSpecs()[(size_t) i].type == tw::ParamSpec::typeFloat)
            ++floatBaseParams;

    EXPECT_EQ (floatBaseParams, 35);
}

TEST (ParameterLayout, CreatesOneParameterPerRowWithTheTableRanges)
{
    // The processor builds its layout from the table, so parameter i must carry the table's id at
    // i and be the very object getParameterObject returns for i.
    TarnwellAudioProcessor processor;
    auto& state = processor.getValueTreeState();
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 263);

    for (int i = 0; i < params.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), tw::getParamSpecs()[(size_t) i].id);
        EXPECT_EQ (ranged, &processor.getParameterObject (i));
    }

    // At 0.5 normalised each skewed range gives its skewCentre: filter_cutoff 1000 Hz, crush_rate
    // 4000 Hz, grain_size 90 and grain_density 12.
    EXPECT_NEAR (state.getParameter ("filter_cutoff")->convertFrom0to1 (0.5f), 1000.0f, 0.05f);
    EXPECT_NEAR (state.getParameter ("crush_rate")->convertFrom0to1 (0.5f), 4000.0f, 0.5f);
    EXPECT_NEAR (state.getParameter ("grain_size")->convertFrom0to1 (0.5f), 90.0f, 0.01f);
    EXPECT_NEAR (state.getParameter ("grain_density")->convertFrom0to1 (0.5f), 12.0f, 0.01f);

    // Text for the default value as the host would show it, allowed up to 100 characters.
    const auto defaultText = [&] (const char* id)
    {
        auto* param = state.getParameter (id);
        return param->getText (param->getDefaultValue(), 100);
    };

    // Covers choice lists, a switch, a stepped integer and the pan unit, whose default of 0 prints
    // as C.
    EXPECT_EQ (defaultText ("delay_time"), "1/8D");
    EXPECT_EQ (defaultText ("stutter_length"), "1/16");
    EXPECT_EQ (defaultText ("mod1_xy"), "On");
    EXPECT_EQ (defaultText ("route03_target"), "None");
    EXPECT_EQ (defaultText ("grid_length"), "16");
    EXPECT_EQ (defaultText ("volume_pan"), "C");
}

TEST (ValueTexts, FollowEachUnit)
{
    struct Case
    {
        int unit;
        float value;
        const char* text;
    };
    // Each unit has its own format. Hertz picks kHz from the rounded number, so 999.6 gives 1.00
    // kHz while 999.4 stays 999 Hz; decibels put + before positive values but print both 0.04 and
    // -0.04 as 0.0 dB; per-second drops the decimal from 10 up, so 9.96 rounds to 10 /s while 9.94
    // keeps 9.9 /s.
    const Case cases[] = {
        { tw::unitHertz, 1000.0f, "1.00 kHz" },
        { tw::unitHertz, 999.6f, "1.00 kHz" }, // the unit follows the rounded number
        { tw::unitHertz, 999.9999f, "1.00 kHz" },
        { tw::unitHertz, 999.4f, "999 Hz" },
        { tw::unitHertz, 9999.6f, "10.0 kHz" },
        { tw::unitHertz, 9994.0f, "9.99 kHz" },
        { tw::unitHertz, 10000.0f, "10.0 kHz" },
        { tw::unitHertz, 12500.0f, "12.5 kHz" },
        { tw::unitPan, -0.4f, "C" },
        { tw::unitPan, -0.6f, "L 1" },
        { tw::unitPan, 100.0f, "R 100" },
        { tw::unitPan, 0.5f, "R 0" },
        { tw::unitDecibels, 3.5f, "+3.5 dB" },
        { tw::unitDecibels, 0.04f, "0.0 dB" },
        { tw::unitDecibels, -0.04f, "0.0 dB" },
        { tw::unitDecibels, -24.0f, "-24.0 dB" },
        { tw::unitPerSecond, 5.0f, "5.0 /s" },
        { tw::unitPerSecond, 16.0f, "16 /s" },
        { tw::unitPerSecond, 12.5f, "12.5 /s" },
        { tw::unitPerSecond, 9.96f, "10 /s" },
        { tw::unitPerSecond, 9.94f, "9.9 /s" },
        { tw::unitBits, 8.0f, "8.0 bit" },
        { tw::unitMilliseconds, 90.0f, "90 ms" },
        { tw::unitSemitones, -12.0f, "-12.0 st" },
        { tw::unitPercent, 49.6f, "50 %" },
        { tw::unitNone, 0.5f, "0.50" },
    };

    // The unit and value are printed on failure because the cases carry no label.
    for (const auto& c : cases)
        EXPECT_EQ (tw::parameterValueToText (c.unit, c.value), c.text) << c.unit << " " << c.value;
}

TEST (ValueTexts, RouteTargetsNameTheirParameter)
{
    // Index 0, indices past the last target such as 36 and 255, and negative indices all give
    // None, so any stored route target from 0 to 255 has a name.
    EXPECT_EQ (tw::routeTargetName (0), "None");
    EXPECT_EQ (tw::routeTargetName (36), "None");
    EXPECT_EQ (tw::routeTargetName (255), "None");
    EXPECT_EQ (tw::routeTargetName (-3), "None");
    EXPECT_EQ (tw::routeTargetName (1), "Filter Cutoff");
    EXPECT_EQ (tw::routeTargetName (19), "Mix");
    EXPECT_EQ (tw::routeTargetName (35), "XY Y (Intensity)");
}

TEST (DecibelsToGain, IsExactAtUnityAndSilentAtTheFloor)
{
    // 0.0005 dB still gives exactly 1, so tiny offsets land on unity; -100 dB is the floor and
    // gives exactly 0, while -99.9 dB keeps its true gain of about 1.01e-5.
    EXPECT_EQ (tw::decibelsToGain (0.0005f), 1.0f);
    EXPECT_EQ (tw::decibelsToGain (-100.0f), 0.0f);
    EXPECT_NEAR (tw::decibelsToGain (-99.9f), 0.0000101f, 1.0e-7f);
    // 6 dB is about 1.995, from 10 raised to 6/20.
    EXPECT_NEAR (tw::decibelsToGain (6.0f), 1.995f, 0.001f);
}
