/*
 * Checks the random patch generator and the mutator against the rules every generated patch must
 * keep. PatchState takes a snapshot of a processor: its plain parameter values, its effect grid
 * rows and its preset name, category, pack and chain order. With it, two processors, or one
 * processor before and after a call, can be compared as a whole. The fixture's randomPatch seeds a
 * juce::Random through generatorFor, runs makeRandomPatch on the shared processor and takes a
 * snapshot. The mutation tests then call mutatePatch on that same processor, so each mutation
 * starts from the patch just generated. Helper tests cover weightedChoice and the gate pattern
 * table.
 */
#include "presets/PatchGenerator.h"
#include "core/StateProperties.h"
#include "plugin/TarnwellPlugin.h"
#include "presets/PresetOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace
{
using namespace tw;

/** Everything a patch is made of: the 263 plain values, the grid and the name. */
struct PatchState
{
    // Each parameter's plain value as read from rawParameterValues, indexed by parameter number.
    std::array<float, numParams> values {};
    // Each effect's grid entry in packed form, so std::array equality compares whole rows at once.
    std::array<uint32_t, numEffects> grid {};
    juce::String name, category, pack;
    // Kept as the text from chainOrderToText, so the comparison needs no equality operator on the
    // chain order type itself.
    juce::String chainOrder;

    // Reads every raw atomic and every grid row at one moment, so later changes to the processor
    // do not reach the snapshot.
    static PatchState of (const TarnwellAudioProcessor& p)
    {
        PatchState s;

        for (int i = 0; i < numParams; ++i)
            s.values[(size_t) i] = p.rawParameterValues[(size_t) i]->load();

        for (int e = 0; e < numEffects; ++e)
            s.grid[(size_t) e] = p.getGridEntry (e).pack();

        s.name = p.getPresetName();
        s.category = p.getPresetCategory();
        s.pack = p.getPresetPack();
        s.chainOrder = chainOrderToText (p.getChainOrder());
        return s;
    }

    // Looks up a plain value by parameter index, so tests can write s[filter_on] much as they
    // would read the processor.
    float operator[] (int index) const { return values[(size_t) index]; }
    // Unpacks the stored row back into its enabled flag and mask, for checks on those fields.
    GridEntry gridOf (int effect) const { return GridEntry::unpack (grid[(size_t) effect]); }

    // Exact float comparison: the determinism tests need identical output, not values within a
    // tolerance.
    bool operator== (const PatchState& o) const
    {
        return values == o.values && grid == o.grid && name == o.name && category == o.category && pack == o.pack
               && chainOrder == o.chainOrder;
    }
};

// Route fields hold integer choices stored as floats; rounding turns a value such as 2.9999 into 3
// before it is compared as a source or target number.
int routeValue (const PatchState& s, int route, int offset) { return juce::roundToInt (s[routeParam (route, offset)]); }

// Gives a parameter's position in the modulation target list, which is the number a route's target
// field stores. The search starts at entry 1, so entry 0 is never returned; a parameter missing
// from the list gives the list's size.
int targetEntryOf (int paramIndex)
{
    const auto& targets = getModulationTargets();
    return (int) std::distance (targets.begin(), std::find (targets.begin() + 1, targets.end(), paramIndex));
}

// Maps a plain value into 0..1 through the parameter's own range, so mutation distances can share
// one scale whatever each parameter's units.
float normalised (int index, float plain)
{
    const auto& spec = getParamSpecs()[(size_t) index];
    return makeFloatRange (spec).convertTo0to1 (plain);
}

// With a thousand patches, rarer branches such as each ingredient count of 2, 3 and 4 are expected
// to turn up.
constexpr int numSeeds = 1000;

/** Spreads small test numbers over the generator's seed space: neighbouring
    small seeds would start with nearly the same first draws. */
juce::Random generatorFor (int n)
{
    // Multiplies by a large odd constant and adds an offset, wrapping in 64 bits, so seeds 1 and 2
    // land far apart.
    return juce::Random ((juce::int64) ((unsigned long long) n * 0x9E3779B97F4A7C15ull + 0x2545F491ull));
}

// Draws 5000 times with weights 15, 25, 0, 45, 15. Index 2 must never come up, and the counts must
// keep the weights' order: 45 above 25, and 25 above 15.
TEST (PatchHelpers, WeightedChoiceNeverDrawsAZeroWeight)
{
    juce::Random rng (7);
    std::array<int, 5> counts {};

    for (int i = 0; i < 5000; ++i)
        ++counts[(size_t) weightedChoice (rng, { 15, 25, 0, 45, 15 })];

    EXPECT_EQ (counts[2], 0);
    EXPECT_GT (counts[3], counts[1]);
    EXPECT_GT (counts[1], counts[0]);
}

// Two spot checks catch a reordered or edited pattern; every level in every pattern must also lie
// in 0..1.
TEST (PatchHelpers, GatePatternsHoldTenBarsOfLevels)
{
    const auto& patterns = getGatePatterns();
    ASSERT_EQ (patterns.size(), 10u);
    EXPECT_FLOAT_EQ (patterns[5][2], 0.7f);
    EXPECT_FLOAT_EQ (patterns[8][15], 0.5f);

    for (const auto& pattern : patterns)
        for (const float level : pattern)
            EXPECT_TRUE (level >= 0.0f && level <= 1.0f);
}

// Each test reuses the fixture's one processor across its steps, so a mutation acts on the patch
// made just before it.
class PatchGenerator : public ::testing::Test
{
protected:
    // Seeds through generatorFor rather than juce::Random (seed), so consecutive test seeds give
    // unrelated patches.
    PatchState randomPatch (int seed)
    {
        auto rng = generatorFor (seed);
        makeRandomPatch (processor, rng);
        return PatchState::of (processor);
    }

    TarnwellPlugin processor;
};

// Two processors given the same seed must reach identical states, first after generation and then
// after mutation; any randomness not drawn from the passed generator would break this.
TEST_F (PatchGenerator, OneSeedGivesOnePatch)
{
    TarnwellPlugin other;

    for (int seed : { 1, 42, 9001 })
    {
        // The same two generators continue into mutatePatch, so the second check covers mutation
        // drawing on from where generation stopped.
        juce::Random a (seed), b (seed);
        makeRandomPatch (processor, a);
        makeRandomPatch (other, b);
        EXPECT_TRUE (PatchState::of (processor) == PatchState::of (other)) << seed;

        mutatePatch (processor, a);
        mutatePatch (other, b);
        EXPECT_TRUE (PatchState::of (processor) == PatchState::of (other)) << seed;
    }
}

// For each of numSeeds patches, checks the preset properties, the ingredient count, the route
// layout, the gate and filter setup, the grid rows and the XY pad routes.
TEST_F (PatchGenerator, RandomPatchesKeepTheirRules)
{
    // The parameters an X or Y route may target, each paired with its effect's switch. A pad route
    // passes only if its target is one of these and that switch is on.
    const std::map<int, int> effectOfTouchable {
        { filter_cutoff, filter_on },
        { filter_resonance, filter_on },
        { stutter_pitch, stutter_on },
        { crush_bits, crush_on },
        { crush_rate, crush_on },
        { drive_amount, drive_on },
        { grain_pitch, grain_on },
        { grain_spray, grain_on },
        { grain_mix, grain_on },
        { delay_feedback, delay_on },
        { delay_mix, delay_on },
        { reverb_mix, reverb_on },
    };
    // Collects the totals seen with drive included, so the end of the test can require that 2, 3
    // and 4 each occurred.
    std::set<int> seenIngredientCounts;

    for (int seed = 0; seed < numSeeds; ++seed)
    {
        SCOPED_TRACE (seed);
        const auto s = randomPatch (seed);
        // Switches are 0 or 1 stored as floats; anything above 0.5 counts as on.
        const auto on = [&] (int index)
        {
            return s[index] > 0.5f;
        };

        EXPECT_EQ (s.name, "Random");
        EXPECT_TRUE (s.category.isEmpty() && s.pack.isEmpty());
        EXPECT_EQ (s.chainOrder, chainOrderToText (defaultChainOrder()));

        // Two or three ingredients; drive may come on besides them.
        const bool gate = on (volume_on), filter = on (filter_on), crush = on (crush_on), grain = on (grain_on);
        // Stutter, reverse and tape stop together count as a single glitch ingredient.
        const bool glitch = on (stutter_on) || on (reverse_on) || on (tapestop_on);
        const int others = gate + filter + glitch + crush + grain;
        // With drive on, one other ingredient suffices; for example, drive plus filter totals 2.
        // Without drive, two others are needed. The others are capped at three either way.
        EXPECT_TRUE (on (drive_on) ? others >= 1 && others <= 3 : others >= 2 && others <= 3);
        seenIngredientCounts.insert (others + (int) on (drive_on));

        // Routes fill from route 1 up, four at most.
        int active = 0;

        // A route is in use when its source is not 0. The n-th used route must be route n, so
        // routes 0 and 2 in use fail at r = 2, where active is still 1.
        for (int r = 0; r < numRoutes; ++r)
        {
            if (routeValue (s, r, routeSource) != 0)
            {
                EXPECT_EQ (r, active);
                ++active;
            }
        }

        EXPECT_LE (active, 4);

        if (gate)
        {
            // The gate must use route 0, with source 1, target entry 4 and depth 100. Its volume
            // level stays below 30, and modulator index 0 is in mode 1.
            EXPECT_EQ (routeValue (s, 0, routeSource), 1);
            EXPECT_EQ (routeValue (s, 0, routeTarget), 4);
            EXPECT_FLOAT_EQ (s[routeParam (0, routeDepth)], 100.0f);
            EXPECT_LT (s[volume_level], 30.0f);
            EXPECT_EQ (juce::roundToInt (s[modParam (0, modMode)]), 1);
            // Rate 2 and length 12 must come together or not at all, so both comparisons must give
            // the same bool.
            EXPECT_EQ (juce::roundToInt (s[modParam (0, modRate)]) == 2, juce::roundToInt (s[modParam (0, modLength)]) == 12);
        }

        if (filter)
        {
            const int type = juce::roundToInt (s[filter_type]);
            const float cutoff = s[filter_cutoff];
            // Type 1 keeps the cutoff within 80..800 and the other types within 300..3500; the
            // extra 0.01 absorbs float rounding at the bounds.
            EXPECT_TRUE (type == 1 ? cutoff >= 79.99f && cutoff <= 800.01f : cutoff >= 299.99f && cutoff <= 3500.01f);
            // Output gain is 6 for filter type 2 and 0 otherwise, so the filter branch always sets
            // it.
            EXPECT_FLOAT_EQ (s[output_gain], type == 2 ? 6.0f : 0.0f);

            bool sequenced = false; // the filter's movement comes from Mod 3's steps

            // Source 3 is Mod 3, which is modulator index 2 in the modParam calls below.
            for (int r = 0; r < numRoutes; ++r)
                sequenced = sequenced || routeValue (s, r, routeSource) == 3;

            if (sequenced)
                for (int step = 0; step < numSteps; ++step)
                {
                    // A sequenced filter never uses step shape 2, and every step level is at least
                    // 10; the 9.99 allows for rounding.
                    EXPECT_NE (juce::roundToInt (s[modParam (2, modStepShape0 + step)]), 2);
                    EXPECT_GE (s[modParam (2, modStepLevel0 + step)], 9.99f);
                }
        }

        // Grid rows: only the glitch effects, with their fixed steps.
        for (int e = 0; e < numEffects; ++e)
        {
            // Disabled glitch rows, and all non-glitch rows, must pack to 0: fully cleared, not
            // merely switched off.
            const auto entry = s.gridOf (e);

            if (e == fxStutter && entry.enabled)
                EXPECT_TRUE (entry.mask == 0xc000 || entry.mask == 0xc0c0);
            else if (e == fxReverse && entry.enabled)
                EXPECT_TRUE (entry.mask == 0x0100 || entry.mask == 0x1010);
            else if (e == fxTapeStop && entry.enabled)
                EXPECT_EQ (entry.mask, 0x8000);
            else
                EXPECT_EQ (entry.pack(), 0u);
        }

        // X and Y tie the pad to parameters the patch set, never the same one twice.
        int xTarget = -1, yTarget = -1;

        // Source 5 drives X and source 6 drives Y. If several routes share a source, the last one
        // found wins.
        for (int r = 0; r < numRoutes; ++r)
        {
            if (routeValue (s, r, routeSource) == 5)
                xTarget = routeValue (s, r, routeTarget);
            if (routeValue (s, r, routeSource) == 6)
                yTarget = routeValue (s, r, routeTarget);
        }

        for (const int target : { xTarget, yTarget })
        {
            // -1 means no route uses that axis, so there is nothing to check.
            if (target < 0)
                continue;

            bool matches = false;

            for (const auto& [param, effectSwitch] : effectOfTouchable)
                matches = matches || (targetEntryOf (param) == target && on (effectSwitch));

            EXPECT_TRUE (matches) << target;
        }

        // A Y route appears only alongside an X route, and never on the same target.
        EXPECT_TRUE (yTarget < 0 || (xTarget >= 0 && yTarget != xTarget));
        EXPECT_FLOAT_EQ (s[xy_x], 50.0f);
        EXPECT_GE (s[xy_y], 80.0f);
    }

    // Compares whole sets, so a generator stuck at a single count fails even though each of its
    // patches passes.
    EXPECT_EQ (seenIngredientCounts, (std::set<int> { 2, 3, 4 }));
}

// A locked output gain must survive generation. Counting band-pass patches proves that the branch
// setting gain to 6 was actually reached.
TEST_F (PatchGenerator, RandomLeavesALockedOutputGainAlone)
{
    processor.setParameterValue (output_gain, -3.0f);
    processor.setParameterLocked (output_gain, true);
    int bandPasses = 0;

    for (int seed = 0; seed < 300; ++seed)
    {
        const auto s = randomPatch (seed);
        // A bool adds as 0 or 1.
        bandPasses += s[filter_on] > 0.5f && juce::roundToInt (s[filter_type]) == 2;
        EXPECT_FLOAT_EQ (s[output_gain], -3.0f) << seed;
    }

    EXPECT_GT (bandPasses, 0);
}

// Fifty mutations from the reset state must leave every value, grid row and property as before;
// only the name gains the marker.
TEST_F (PatchGenerator, MutateOnInitOnlyMarksTheName)
{
    resetToInit (processor);
    const auto before = PatchState::of (processor);

    for (int seed = 0; seed < 50; ++seed)
    {
        juce::Random rng (seed);
        mutatePatch (processor, rng);
    }

    auto after = PatchState::of (processor);
    // The marker appears once, even after fifty mutations.
    EXPECT_EQ (after.name, "Init *");
    // Copies the old name back, so the equality check covers everything else.
    after.name = before.name;
    EXPECT_TRUE (after == before);
}

// One generator runs across all cases, so the result must not depend on its draws. A name already
// ending in " *" stays unchanged, and so does "Take*", so a bare trailing asterisk also counts as
// marked.
TEST_F (PatchGenerator, MutateMarksANameOnce)
{
    juce::Random rng (3);
    const std::pair<const char*, const char*> cases[] = { { "Dusty Delay", "Dusty Delay *" },
                                                          { "Dusty Delay *", "Dusty Delay *" },
                                                          { "Take*", "Take*" } };

    for (const auto& [name, expected] : cases)
    {
        processor.setStateProperty (presetProperty::name, name);
        mutatePatch (processor, rng);
        EXPECT_EQ (processor.getPresetName(), expected);
    }
}

TEST_F (PatchGenerator, MutateStaysCloseToItsSource)
{
    const auto& specs = getParamSpecs();
    // Entry e must be effect e's switch, in effect index order, for the owner lookup below to be
    // correct.
    const std::array<int, numEffects> switches { filter_on, volume_on, crush_on, drive_on, delay_on,
                                                 reverb_on, stutter_on, tapestop_on, reverse_on, grain_on };

    // Which effect a base parameter belongs to, -1 for the globals.
    std::array<int, numBaseParams> owner {};

    // Parameter i belongs to effect e when its id starts with the switch id's text up to and
    // including the last underscore. When several effects match, the later one overwrites the
    // earlier.
    for (int i = 0; i < numBaseParams; ++i)
    {
        owner[(size_t) i] = -1;

        for (int e = 0; e < numEffects; ++e)
            if (specs[(size_t) i].id.startsWith (specs[(size_t) switches[(size_t) e]].id.upToLastOccurrenceOf ("_", true, false)))
                owner[(size_t) i] = e;
    }

    for (int seed = 0; seed < numSeeds; ++seed)
    {
        SCOPED_TRACE (seed);
        const auto before = randomPatch (seed);
        // The offset of 100000 keeps the mutation's generator from replaying the draws that made
        // the patch.
        auto rng = generatorFor (seed + 100000);
        mutatePatch (processor, rng);
        const auto after = PatchState::of (processor);

        for (int i = 0; i < numBaseParams; ++i)
        {
            const auto& spec = specs[(size_t) i];
            const int e = owner[(size_t) i];
            // Only float parameters of effects switched on may move. Switches, choices and global
            // parameters must stay exactly the same.
            const bool mayMove = e >= 0 && spec.type == ParamSpec::typeFloat && before[switches[(size_t) e]] > 0.5f;

            if (! mayMove)
                EXPECT_EQ (after[i], before[i]) << spec.id;
            else
                EXPECT_LE (std::abs (normalised (i, after[i]) - normalised (i, before[i])), 0.0801f) << spec.id;
        }

        // Modulator m counts as fed when some route has source m + 1, since source 0 means the
        // route is unused.
        for (int m = 0; m < numModulators; ++m)
        {
            bool fed = false;

            for (int r = 0; r < numRoutes; ++r)
                fed = fed || routeValue (before, r, routeSource) == m + 1;

            int levels = 0, shapes = 0, others = 0;

            for (int offset = 0; offset < modStride; ++offset)
            {
                if (after[modParam (m, offset)] == before[modParam (m, offset)])
                    continue;

                // Checks the highest block first, which assumes step shapes follow step levels,
                // and step levels follow the other fields, within a modulator's stride.
                if (offset >= modStepShape0)
                    ++shapes;
                else if (offset >= modStepLevel0)
                    ++levels;
                else if (offset != modRate)
                    ++others;
            }

            const int rateMove = juce::roundToInt (after[modParam (m, modRate)] - before[modParam (m, modRate)]);
            // A mode above 0.5 counts as steps; otherwise the rate is the only field allowed to
            // move.
            const bool steps = before[modParam (m, modMode)] > 0.5f;

            EXPECT_EQ (others, 0);
            // A fed step modulator may change up to three levels and one shape, and a fed non-step
            // modulator may move its rate by one choice. Unfed modulators stay unchanged.
            EXPECT_LE (levels, fed && steps ? 3 : 0);
            EXPECT_LE (shapes, fed && steps ? 1 : 0);
            EXPECT_LE (std::abs (rateMove), fed && ! steps ? 1 : 0);
        }

        // Every parameter from the first route field to the end stays exactly as it was.
        for (int i = routeParam (0, 0); i < numParams; ++i)
            EXPECT_EQ (after[i], before[i]);

        int changedRows = 0;

        for (int e = 0; e < numEffects; ++e)
        {
            if (after.gridOf (e) == before.gridOf (e))
                continue;

            ++changedRows;
            EXPECT_TRUE (before.gridOf (e).enabled && after.gridOf (e).enabled);
            EXPECT_NE (after.gridOf (e).mask, 0);
            // The popcount of the XOR is the number of steps toggled, so exactly one step may
            // differ; the row must also stay enabled and non-empty.
            EXPECT_EQ (__builtin_popcount ((unsigned) (after.gridOf (e).mask ^ before.gridOf (e).mask)), 1);
        }

        EXPECT_LE (changedRows, 1);
        // The generated name "Random" gains the marker.
        EXPECT_EQ (after.name, "Random *");
    }
}

// Modulator index 1 is made fed and not in step mode. From rate 0 the rate may only stay or become
// 1, and from 15 it may only stay or become 14.
TEST_F (PatchGenerator, LfoRatesStayWithinTheirChoices)
{
    resetToInit (processor);
    processor.setParameterValue (routeParam (0, routeSource), 2.0f); // Mod 2 feeds a route
    processor.setParameterValue (modParam (1, modMode), 0.0f);

    for (const auto& [start, neighbour] : { std::pair { 0, 1 }, std::pair { 15, 14 } })
    {
        for (int seed = 0; seed < 100; ++seed)
        {
            // Resets the rate each round, so every seed starts from the same value rather than
            // from the previous result.
            processor.setParameterValue (modParam (1, modRate), (float) start);
            auto rng = generatorFor (seed);
            mutatePatch (processor, rng);
            const int rate = juce::roundToInt (processor.rawParameterValues[(size_t) modParam (1, modRate)]->load());
            EXPECT_TRUE (rate == start || rate == neighbour) << rate;
        }
    }
}

// Each round restores the stutter row to one enabled step, so clearing that single bit would leave
// the mask at 0, which the checks refuse.
TEST_F (PatchGenerator, AGridRowIsNeverEmptied)
{
    resetToInit (processor);

    for (int seed = 0; seed < 300; ++seed)
    {
        processor.setGridEntry (fxStutter, { 0x0010, true });
        auto rng = generatorFor (seed);
        mutatePatch (processor, rng);
        const auto entry = processor.getGridEntry (fxStutter);
        EXPECT_TRUE (entry.enabled);
        EXPECT_NE (entry.mask, 0);
    }
}
} // namespace
