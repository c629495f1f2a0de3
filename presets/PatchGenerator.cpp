/*
 * Builds the RANDOM and MUTATE patches by writing plain parameter values, routes and grid rows
 * straight into the processor. makeRandomPatch resets to Init, clears every grid row and draws two
 * or three ingredients. It hands one PatchBuilder to each chosen add function, which sets
 * parameters, fills route slots in call order and records touched targets. addXyRoutes later ties
 * those targets to routes from modulator indices 4 and 5. mutatePatch instead changes the current
 * patch in place: enabled effects, the modulators feeding routes and possibly one grid step. Every
 * random value comes from the one generator passed in, so the order of draws decides the result
 * for a given seed.
 */
#include "presets/PatchGenerator.h"

#include "core/StateProperties.h"
#include "presets/PresetOperations.h"

#include <algorithm>
#include <cmath>

namespace tw
{
namespace
{
    // The on switch of each effect, in EffectId order. An effect's own
    // parameters are the base rows whose id starts with the switch's prefix.
    constexpr std::array<int, numEffects> effectSwitches { filter_on, volume_on, crush_on, drive_on, delay_on,
                                                           reverb_on, stutter_on, tapestop_on, reverse_on, grain_on };

    // Returns one element with equal chance, using a single nextInt draw over the array's size.
    template <typename Value, size_t size>
    Value pick (juce::Random& rng, const std::array<Value, size>& choices)
    {
        return choices[(size_t) rng.nextInt ((int) size)];
    }

    //==============================================================================
    // RANDOM's ingredients and their weights.
    enum Ingredient
    {
        gate,
        filter,
        glitch,
        crush,
        drive,
        grain,
        // Sizes the drawn array; the enumerator order matches the weights in drawIngredients, so
        // gate has weight 30 and grain 12.
        numIngredients
    };

    enum FilterType
    {
        lowPass,
        highPass,
        bandPass
    };
    enum GlitchKind
    {
        stutterGlitch,
        reverseGlitch,
        tapeStopGlitch
    };

    // Rate choice for 1/16, shared by the gate and by the filter's step sequencer.
    constexpr int rate1_16 = 3;

    std::array<bool, numIngredients> drawIngredients (juce::Random& rng)
    {
        std::array<bool, numIngredients> drawn {};
        // Two ingredients with chance 0.6, otherwise three.
        const int wanted = rng.nextFloat() < 0.6f ? 2 : 3;

        // Counts only new picks: a repeated draw is thrown away and drawn again, so the number of
        // generator calls varies while the seed still fixes the outcome.
        for (int count = 0; count < wanted;)
        {
            // The weights in Ingredient order sum to 105; for example r = 60 passes gate (30) and
            // filter (25) and lands in glitch, index 2.
            auto& chosen = drawn[(size_t) weightedChoice (rng, { 30, 25, 20, 10, 8, 12 })];

            if (! chosen)
            {
                chosen = true;
                ++count;
            }
        }

        return drawn;
    }

    void addGate (PatchBuilder& b)
    {
        auto& rng = b.rng;
        // Copied by value, so the random flips below leave the shared table unchanged; nextInt
        // (10) picks one of the ten patterns.
        auto levels = getGatePatterns()[(size_t) rng.nextInt (10)];

        // About one step in eight is flipped: a step above 0.5 goes silent and a lower one gets a
        // level from 0.6 to 1.
        for (auto& level : levels)
            if (rng.nextFloat() < 0.12f)
                level = level > 0.5f ? 0.0f : randomLinear (rng, 0.6f, 1.0f);

        // Index 0, 1 or 2 into rates below, with chances of 70, 20 and 10 percent.
        const int rateChoice = weightedChoice (rng, { 70, 20, 10 });
        const float smooth = 15.0f * rng.nextFloat();
        const int rates[] = { rate1_16, 6, 2 }; // 1/16, 1/8, 1/16T

        b.setStepModulator (0, levels, rates[rateChoice], { 40, 35, 15, 10 }, smooth);

        if (rateChoice == 2)
            b.setPatchParam (modParam (0, modLength), 12.0f); // triplets: one bar of twelve

        if (rng.nextFloat() < 0.25f)
            b.setPatchParam (modParam (0, modSwing), randomLinear (rng, 45.0f, 65.0f));

        b.setPatchParam (volume_on, 1.0f);
        b.setPatchParam (volume_level, 30.0f * rng.nextFloat());
        // When gate is drawn, this route takes slot 0, because addGate runs before any other add
        // function.
        b.addPatchRoute (0, volume_level, 100.0f);
    }

    void addFilter (PatchBuilder& b)
    {
        auto& rng = b.rng;
        b.setPatchParam (filter_on, 1.0f);

        // The index matches FilterType: 0 low pass, 1 high pass, 2 band pass.
        const int type = weightedChoice (rng, { 70, 15, 15 });
        b.setPatchParam (filter_type, (float) type);
        // A high pass draws its cutoff from 80 to 800 and the other types from 300 to 3500, both
        // spread exponentially.
        b.setPatchParam (filter_cutoff, type == highPass ? randomExponential (rng, 80.0f, 800.0f)
                                                         : randomExponential (rng, 300.0f, 3500.0f));
        b.setPatchParam (filter_resonance, type == bandPass ? randomLinear (rng, 10.0f, 40.0f)
                                                            : randomLinear (rng, 10.0f, 60.0f));

        if (rng.nextFloat() < 0.5f)
        {
            const int rate = pick (rng, std::array<int, 4> { 9, 11, 12, 13 }); // 1/4, 1/2, 1 Bar, 2 Bars
            const int shape = pick (rng, std::array<int, 4> { 0, 1, 6, 2 });   // Sine, Triangle, Smooth Random, Saw Up
            // setLfoModulator always configures modulator 1, which is why the route below names
            // source 1.
            b.setLfoModulator (shape, rate);
            b.addPatchRoute (1, filter_cutoff, randomLinear (rng, 20.0f, 45.0f));
        }
        else
        {
            std::array<float, 16> levels {};

            for (auto& level : levels)
                level = randomLinear (rng, 0.1f, 1.0f);

            // Using modulator 2 keeps this sequencer apart from the gate's modulator 0 and the
            // LFO's modulator 1; the weight of 0 means shape index 2 is never drawn.
            b.setStepModulator (2, levels, rate1_16, { 15, 25, 0, 45, 15 }, 0.0f);
            const float depth = randomLinear (rng, 35.0f, 55.0f);
            b.addPatchRoute (2, filter_cutoff, depth);
        }

        // A band pass loses level; lift the output, unless the user locked it,
        // because a lock promises that no patch change moves that knob.
        if (type == bandPass && ! b.processor.isParameterLocked (output_gain))
            b.setPatchParam (output_gain, 6.0f);

        // Only cutoff and resonance become XY candidates; the type and the modulator settings do
        // not.
        b.touch (filter_cutoff);
        b.touch (filter_resonance);
    }

    void addGlitch (PatchBuilder& b)
    {
        auto& rng = b.rng;
        const int kind = weightedChoice (rng, { 50, 30, 20 });

        // Stutter comes with every stutter glitch and, 35 percent of the time, alongside a reverse
        // or tape stop; because of the short circuit, the nextFloat draw is made only for those
        // two kinds.
        if (kind == stutterGlitch || rng.nextFloat() < 0.35f)
        {
            // The repeated 1 makes a length of 1 twice as likely as 2.
            b.setPatchParam (stutter_length, (float) pick (rng, std::array<int, 3> { 1, 1, 2 }));
            b.setPatchParam (stutter_hold, 5.0f); // Free

            if (rng.nextFloat() < 0.4f)
                b.setPatchParam (stutter_pitch, (float) pick (rng, std::array<int, 4> { -12, -5, 5, 7 }));

            // setGridRow also switches the effect on, so stutter_on is not set here.
            if (rng.nextBool())
                b.setGridRow (fxStutter, { 14, 15 });
            else
                b.setGridRow (fxStutter, { 6, 7, 14, 15 });

            b.touch (stutter_pitch);
        }

        // A stutter glitch adds no second kind; reverse and tape stop exclude each other.
        if (kind == reverseGlitch)
        {
            b.setPatchParam (reverse_length, (float) rng.nextInt (2)); // 1/16 or 1/8

            if (rng.nextBool())
                b.setGridRow (fxReverse, { 8 });
            else
                b.setGridRow (fxReverse, { 4, 12 });
        }
        else if (kind == tapeStopGlitch)
        {
            b.setPatchParam (tapestop_time, (float) rng.nextInt (2)); // 1/16 or 1/8
            b.setGridRow (fxTapeStop, { 15 });
        }
    }

    void addCrush (PatchBuilder& b)
    {
        auto& rng = b.rng;
        b.setPatchParam (crush_on, 1.0f);
        // Bit depth runs linearly from 6 to 12, the rate spreads exponentially from 5000 to 22000,
        // and the mix is at least 50.
        b.setPatchParam (crush_bits, randomLinear (rng, 6.0f, 12.0f));
        b.setPatchParam (crush_rate, randomExponential (rng, 5000.0f, 22000.0f));
        b.setPatchParam (crush_mix, randomLinear (rng, 50.0f, 100.0f));
        b.touch (crush_bits);
        b.touch (crush_rate);
    }

    void addDrive (PatchBuilder& b)
    {
        auto& rng = b.rng;
        b.setPatchParam (drive_on, 1.0f);
        // Four drive types with weights 40, 15, 10 and 35, so index 2 is the least likely.
        b.setPatchParam (drive_type, (float) weightedChoice (rng, { 40, 15, 10, 35 }));
        b.setPatchParam (drive_amount, randomLinear (rng, 15.0f, 50.0f));
        b.touch (drive_amount);
    }

    void addGrain (PatchBuilder& b)
    {
        auto& rng = b.rng;
        b.setPatchParam (grain_on, 1.0f);
        b.setPatchParam (grain_pitch, (float) pick (rng, std::array<int, 5> { -12, -5, 0, 7, 12 }));
        b.setPatchParam (grain_size, randomExponential (rng, 60.0f, 300.0f));
        b.setPatchParam (grain_density, randomLinear (rng, 10.0f, 35.0f));
        b.setPatchParam (grain_spray, randomLinear (rng, 20.0f, 70.0f));
        b.setPatchParam (grain_mix, randomLinear (rng, 20.0f, 45.0f));
        // Pitch, spray and mix become XY candidates; size and density do not.
        b.touch (grain_pitch);
        b.touch (grain_spray);
        b.touch (grain_mix);
    }

    void addDelay (PatchBuilder& b)
    {
        auto& rng = b.rng;
        b.setPatchParam (delay_on, 1.0f);
        b.setPatchParam (delay_time, (float) pick (rng, std::array<int, 5> { 3, 5, 6, 8, 9 })); // 1/16D to 1/4D
        b.setPatchParam (delay_feedback, randomLinear (rng, 25.0f, 60.0f));
        // The ping-pong amount is only ever 0, 50 or 100.
        b.setPatchParam (delay_pingpong, (float) pick (rng, std::array<int, 3> { 0, 50, 100 }));
        b.setPatchParam (delay_tone, randomLinear (rng, 40.0f, 80.0f));
        b.setPatchParam (delay_mix, randomLinear (rng, 12.0f, 30.0f));
        b.touch (delay_feedback);
        b.touch (delay_mix);
    }

    void addReverb (PatchBuilder& b)
    {
        auto& rng = b.rng;
        b.setPatchParam (reverb_on, 1.0f);
        b.setPatchParam (reverb_size, randomLinear (rng, 40.0f, 90.0f));
        b.setPatchParam (reverb_mix, randomLinear (rng, 10.0f, 30.0f));
        b.touch (reverb_mix);
    }

    /** Ties X, and Y when it lands elsewhere, to parameters the patch set. */
    void addXyRoutes (PatchBuilder& b)
    {
        auto& rng = b.rng;
        // X goes to its middle and Y near its top in every patch, even when no route follows.
        b.setPatchParam (xy_x, 50.0f);
        b.setPatchParam (xy_y, randomLinear (rng, 80.0f, 100.0f));

        // touched stays empty only when no add function called touch, for instance gate with a
        // reverse glitch and no drive, delay or reverb.
        if (b.touched.empty())
            return;

        const auto size = (int) b.touched.size();
        // The two draws may hit the same entry; an equal index skips the second route, so the two
        // XY routes never target the same parameter.
        const int first = b.touched[(size_t) rng.nextInt (size)];
        const float depth = randomLinear (rng, 20.0f, 40.0f);
        b.addPatchRoute (4, first, depth);

        const int second = b.touched[(size_t) rng.nextInt (size)];

        if (second != first)
            b.addPatchRoute (5, second, randomLinear (rng, 20.0f, 40.0f));
    }

    //==============================================================================
    // MUTATE's parts.
    void nudgeActiveEffects (TarnwellAudioProcessor& processor, juce::Random& rng)
    {
        const auto& specs = getParamSpecs();

        // An effect counts as active when its on switch reads 0.5 or more.
        for (const int onSwitch : effectSwitches)
        {
            if (processor.getParameterValue (onSwitch) < 0.5f)
                continue;

            // Keeps the id up to and including its last underscore, so an id of the form name_on
            // gives the prefix name_.
            const auto prefix = specs[(size_t) onSwitch].id.upToLastOccurrenceOf ("_", true, false);

            for (int i = 0; i < numBaseParams; ++i)
            {
                const auto& spec = specs[(size_t) i];

                // Only float parameters sharing the prefix move; parameters of any other type are
                // left alone.
                if (spec.type != ParamSpec::typeFloat || ! spec.id.startsWith (prefix))
                    continue;

                // Each such parameter moves with chance 0.65.
                if (rng.nextFloat() < 0.35f)
                    continue;

                auto& parameter = processor.getParameterObject (i);
                // Works on the normalised 0 to 1 value: a shift of up to 0.08 either way, then
                // clamped, so 0.95 plus 0.07 becomes 1.
                const float moved = parameter.getValue() + (rng.nextFloat() - 0.5f) * 0.16f;
                parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, moved));
            }
        }
    }

    // True when any route names modulator m as its source.
    bool feedsARoute (const TarnwellAudioProcessor& processor, int m)
    {
        for (int r = 0; r < numRoutes; ++r)
            if (processor.getView().getRoute (r).source == m)
                return true;

        return false;
    }

    void mutateSteps (TarnwellAudioProcessor& processor, juce::Random& rng, int m)
    {
        for (int draw = 0; draw < 3; ++draw)
        {
            // Picks a random step's level parameter; the three draws may choose the same step.
            const int level = modParam (m, modStepLevel0 + rng.nextInt (numSteps));
            const float old = processor.getParameterValue (level);
            float next;

            // Levels are in percent: a step above 50 drops to 0 or to 40 to 80, and one at 50 or
            // below, say 30, rises to somewhere from 60 to 100.
            if (old > 50.0f)
                next = rng.nextBool() ? 0.0f : 40.0f + 40.0f * rng.nextFloat();
            else
                next = 60.0f + 40.0f * rng.nextFloat();

            processor.setParameterValue (level, next);
        }

        // Forty percent of the time, one random step gets one of five shapes.
        if (rng.nextFloat() < 0.4f)
        {
            const int shape = rng.nextInt (5);
            const int step = rng.nextInt (numSteps);
            processor.setParameterValue (modParam (m, modStepShape0 + step), (float) shape);
        }
    }

    void mutateLfoRate (TarnwellAudioProcessor& processor, juce::Random& rng, int m)
    {
        // The rate changes only 30 percent of the time.
        if (rng.nextFloat() >= 0.3f)
            return;

        const int rate = modParam (m, modRate);
        const int step = rng.nextBool() ? 1 : -1;
        // Moves the rate choice by one and keeps it within 0 to 15, so 15 plus 1 stays 15.
        const int next = juce::jlimit (0, 15, juce::roundToInt (processor.getParameterValue (rate)) + step);
        processor.setParameterValue (rate, (float) next);
    }

    void mutateModulators (TarnwellAudioProcessor& processor, juce::Random& rng)
    {
        for (int m = 0; m < numModulators; ++m)
        {
            // Only modulators that feed at least one route are changed.
            if (! feedsARoute (processor, m))
                continue;

            // A mode above 0.5 is Steps, since setStepModulator writes 1 and setLfoModulator
            // writes 0.
            if (processor.getParameterValue (modParam (m, modMode)) > 0.5f)
                mutateSteps (processor, rng, m);
            else
                mutateLfoRate (processor, rng, m);
        }
    }

    void mutateGrid (TarnwellAudioProcessor& processor, juce::Random& rng)
    {
        // Half of all mutations leave the grid alone.
        if (rng.nextFloat() >= 0.5f)
            return;

        for (int effect = 0; effect < numEffects; ++effect)
        {
            // A copy; setGridEntry below writes it back.
            auto entry = processor.getGridEntry (effect);

            if (! entry.enabled || rng.nextFloat() >= 0.5f)
                continue;

            // Flips one random step bit, so mask 0x0110 with step 4 becomes 0x0100.
            entry.mask = (uint16_t) (entry.mask ^ (1u << rng.nextInt (numSteps)));

            // An empty row would silence the effect for good; keep the old one.
            if (entry.mask != 0)
                processor.setGridEntry (effect, entry);

            // Returns after the first enabled effect that passes its 50 percent draw, so at most
            // one step changes, even when the flip was discarded.
            return;
        }
    }
} // namespace

//==============================================================================
int weightedChoice (juce::Random& rng, std::initializer_list<int> weights)
{
    int total = 0;

    for (const int w : weights)
        total += w;

    // r lies in 0 to total - 1, and each weight claims that many values in turn, so with {70, 20,
    // 10} any r from 70 to 89 gives index 1.
    int r = rng.nextInt (total);
    int index = 0;

    for (const int w : weights)
    {
        if (r < w)
            return index;

        r -= w;
        ++index;
    }

    // With non-negative weights and a positive total, the loop always returns before reaching this
    // line.
    return 0;
}

float randomExponential (juce::Random& rng, float lo, float hi)
{
    // x = 0 gives lo, and x near 1 approaches hi; for 80 to 800, x = 0.5 gives 80 times the square
    // root of 10, about 253.
    return lo * std::pow (hi / lo, rng.nextFloat());
}

float randomLinear (juce::Random& rng, float lo, float hi)
{
    return lo + (hi - lo) * rng.nextFloat();
}

const std::vector<std::array<float, 16>>& getGatePatterns()
{
    // Built once on the first call; levels run from 0 to 1, and setStepModulator scales them to
    // percent.
    static const std::vector<std::array<float, 16>> patterns {
        { 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0 },
        { 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0 },
        { 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1 },
        { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1 },
        { 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0 },
        { 1, 0.4f, 0.7f, 0.4f, 1, 0.4f, 0.7f, 0.4f, 1, 0.4f, 0.7f, 0.4f, 1, 0.4f, 0.7f, 0.4f },
        { 0.3f, 1, 0.3f, 1, 0.3f, 1, 0.3f, 1, 0.3f, 1, 0.3f, 1, 0.3f, 1, 0.3f, 1 },
        { 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1 },
        { 1, 0.6f, 0, 1, 0.6f, 0, 1, 0.5f, 1, 0.6f, 0, 1, 0.6f, 0, 1, 0.5f },
        { 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0 },
    };
    return patterns;
}

//==============================================================================
PatchBuilder::PatchBuilder (TarnwellAudioProcessor& processorToChange, juce::Random& generator)
    : processor (processorToChange), rng (generator)
{
}

void PatchBuilder::setPatchParam (int paramIndex, float plainValue)
{
    processor.setParameterValue (paramIndex, plainValue);
}

void PatchBuilder::enableEffect (int effect)
{
    setPatchParam (effectSwitches[(size_t) effect], 1.0f);
}

void PatchBuilder::setGridRow (int effect, std::initializer_list<int> steps)
{
    // The mask gets one bit per step: steps { 4, 12 } set bits 4 and 12, a mask of 0x1010.
    GridEntry entry;
    entry.enabled = true;

    for (const int s : steps)
        entry.mask = (uint16_t) (entry.mask | (1u << s));

    processor.setGridEntry (effect, entry);
    // Also turns on the effect's own switch, found through effectSwitches in EffectId order.
    enableEffect (effect);
}

void PatchBuilder::setStepModulator (int m, const std::array<float, 16>& levels, int rate,
                                     std::initializer_list<int> shapeWeights, float smooth)
{
    setPatchParam (modParam (m, modMode), 1.0f); // Steps
    setPatchParam (modParam (m, modRate), (float) rate);
    setPatchParam (modParam (m, modSmooth), smooth);

    // Each step draws its own shape, so one call makes numSteps weighted draws on the generator.
    for (int s = 0; s < numSteps; ++s)
    {
        // Levels from 0 to 1 become percent, so 0.4 becomes 40.
        setPatchParam (modParam (m, modStepLevel0 + s), levels[(size_t) s] * 100.0f);
        setPatchParam (modParam (m, modStepShape0 + s), (float) weightedChoice (rng, shapeWeights));
    }
}

void PatchBuilder::setLfoModulator (int shape, int rate)
{
    constexpr int m = 1; // the second modulator carries the filter's LFO
    setPatchParam (modParam (m, modMode), 0.0f);
    setPatchParam (modParam (m, modShape), (float) shape);
    setPatchParam (modParam (m, modRate), (float) rate);
}

void PatchBuilder::addPatchRoute (int m, int paramIndex, float depth)
{
    // Once every slot is used, further routes are dropped without notice, so the ingredients added
    // last lose theirs first.
    if (routeCount >= numRoutes)
        return;

    processor.setRoute (routeCount, m, paramIndex, depth);
    ++routeCount;
}

//==============================================================================
void makeRandomPatch (TarnwellAudioProcessor& processor, juce::Random& rng)
{
    // One write from Init to the finished patch: the audio thread never takes
    // the patch half built, and no other writer comes between.
    const TarnwellAudioProcessor::WholesaleStateChange change (processor);
    // Starts from Init and then clears every grid row, since an ingredient enables only the rows
    // it uses.
    resetToInit (processor);

    for (int effect = 0; effect < numEffects; ++effect)
        processor.setGridEntry (effect, {});

    PatchBuilder builder (processor, rng);
    const auto drawn = drawIngredients (rng);

    if (drawn[gate])
        addGate (builder);

    if (drawn[filter])
        addFilter (builder);

    if (drawn[glitch])
        addGlitch (builder);

    if (drawn[crush])
        addCrush (builder);

    // Drive is also added to a quarter of the patches that did not draw it; the nextFloat call
    // happens only when drive was not drawn.
    if (drawn[drive] || rng.nextFloat() < 0.25f)
        addDrive (builder);

    if (drawn[grain])
        addGrain (builder);

    if (rng.nextFloat() < 0.75f)
        addDelay (builder);

    if (rng.nextFloat() < 0.6f)
        addReverb (builder);

    // Runs last so that touched holds every candidate the ingredients gave.
    addXyRoutes (builder);
    processor.setStateProperty (presetProperty::name, "Random");
}

void mutatePatch (TarnwellAudioProcessor& processor, juce::Random& rng)
{
    // These steps change the current patch in place; nothing is reset first.
    nudgeActiveEffects (processor, rng);
    mutateModulators (processor, rng);
    mutateGrid (processor, rng);

    const auto name = processor.getPresetName();

    // Adds the marker once: a name already ending in * is kept as it is, so repeated mutations do
    // not stack asterisks.
    if (! name.endsWith ("*"))
        processor.setStateProperty (presetProperty::name, name + " *");
}
} // namespace tw
