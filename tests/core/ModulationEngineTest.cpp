/*
 * Checks the processor's modulation engine without any audio by calling updateModulators directly,
 * the way the process cycle calls it. HostTransport plays the host: it cuts fixed host blocks into
 * sub-blocks of at most 32 samples and carries the beat position from block to block. The
 * ModulationEngine fixture sets every modulator to a known baseline, and restart() puts the engine
 * back where prepareToPlay leaves it, at beat 0. Most tests change parameters, call restart(),
 * play some bars, and then read results through the processor's view. Those results are modulator
 * outputs, normalised modulated values (-1 when untouched) and plain working values.
 */
#include "core/PluginProcessor.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// The same rate goes to prepareToPlay and into the transport's beat arithmetic, so a beat at 120
// bpm is 24000 samples.
constexpr double sampleRate = 48000.0;

/** Plays the host's part: blocks of a fixed size split into sub-blocks of at
    most 32 samples, the beat position carried on from block to block at the
    current tempo, and updateModulators called first in every sub-block, as the
    process cycle calls it.
*/
class HostTransport final
{
public:
    using SubBlockCheck = std::function<void (double ppqEnd, int numSamples)>;

    // Only a reference is kept, so the processor must outlive the transport.
    HostTransport (TarnwellAudioProcessor& p, int hostBlockSize) : blockSize (hostBlockSize), processor (p) {}

    /** Plays whole bars of 4/4 at a tempo; the check runs after every sub-block. */
    void playBars (double bars, double bpm, const SubBlockCheck& check = {})
    {
        // Bars of four beats become whole samples. For example, 2 bars at 120 bpm is 8 × 24000 =
        // 192000 samples. The rounding can leave the end position up to half a sample off the
        // exact bar line.
        playSamples (std::llround (bars * 4.0 * sampleRate * 60.0 / bpm), bpm, check);
    }

    void playSamples (int64_t samples, double bpm, const SubBlockCheck& check = {})
    {
        const auto samplesPerBeat = sampleRate * 60.0 / bpm;

        while (samples > 0)
        {
            // The last host block may be shorter than blockSize.
            const auto n = (int) std::min<int64_t> (blockSize, samples);

            // With the fixture's 441-sample blocks this gives thirteen sub-blocks of 32 and a last
            // one of 25.
            for (int offset = 0; offset < n; offset += 32)
            {
                const auto m = std::min (n - offset, 32);
                // The end position is measured from the block's start rather than summed sub-block
                // by sub-block, so rounding does not pile up inside a block.
                const auto ppqEnd = ppq + (offset + m) / samplesPerBeat;
                processor.updateModulators (ppqEnd, m, holdSnapshot);
                samplesPlayed += m;

                if (check)
                    check (ppqEnd, m);
            }

            // The beat position moves on once per host block; sub-blocks only read it.
            ppq += n / samplesPerBeat;
            samples -= n;
        }
    }

    // Tests may set ppq directly to start elsewhere; restart() sets it back to 0.
    double ppq = 0.0;
    // Never reset by restart(), so tests use only differences of it.
    int64_t samplesPlayed = 0;
    // Passed unchanged to every updateModulators call while it is set.
    bool holdSnapshot = false;
    int blockSize;

private:
    TarnwellAudioProcessor& processor;
};

// Always lands in [0, 1), negatives included: -0.25 gives 0.75.
double fractionOf (double x) { return x - std::floor (x); }

/** Distance of two phases on the unit circle, so 0.999 and 0.001 are close. */
double cyclicDistance (double a, double b)
{
    const auto d = std::abs (a - b);
    // Assumes both phases lie in [0, 1], so d is at most 1.
    return std::min (d, 1.0 - d);
}

/** A processor with every route off and four plain, unsmoothed sine LFOs at
    1/4 that ignore the XY pad, which sits at X 50 and Y 100. */
class ModulationEngine : public testing::Test
{
protected:
    // Every route is cleared so that no test sees modulation it did not set up.
    ModulationEngine()
    {
        for (int r = 0; r < tw::numRoutes; ++r)
            processor->clearRoute (r);

        for (int m = 0; m < tw::numModulators; ++m)
        {
            setMod (m, tw::modMode, 0.0f);
            setMod (m, tw::modShape, (float) tw::lfoSine);
            // Choice 9 is one beat in the rate table that Rates.TableFromOneSixtyFourthToEightBars
            // checks.
            setMod (m, tw::modRate, 9.0f);
            setMod (m, tw::modLength, 16.0f);
            // Smoothing 0 makes an output jump at once, which the exact comparisons below rely on.
            setMod (m, tw::modSmooth, 0.0f);
            setMod (m, tw::modSwing, 0.0f);
            setMod (m, tw::modPhase, 0.0f);
            setMod (m, tw::modFollowsXy, 0.0f);
        }

        // X 50 falls in the 1× speed band. Y 100 leaves the routes of XY-following modulators
        // unscaled, as YScalesTheRoutesOfFollowingModulatorsOnly shows.
        set (tw::xy_x, 50.0f);
        set (tw::xy_y, 100.0f);
        // The engine reads the baseline only once it has been re-prepared.
        restart();
    }

    void set (int index, float value) { processor->setParameterValue (index, value); }
    void setMod (int m, int offset, float value) { set (tw::modParam (m, offset), value); }

    void setRoute (int route, int sourceValue, int paramIndex, float depth)
    {
        const auto& targets = tw::getModulationTargets();
        // The search skips entry 0, which the engine treats as no target. A parameter missing from
        // the list gives targets.size(), an entry past the end, which the engine ignores.
        const auto entry = (int) std::distance (targets.begin(), std::find (targets.begin() + 1, targets.end(), paramIndex));
        set (tw::routeParam (route, tw::routeTarget), (float) entry);
        set (tw::routeParam (route, tw::routeDepth), depth);
        // Source numbers as these tests use them: 0 is none, 1 and 2 are the first two modulators,
        // and 5 and 6 are the pad's X and Y.
        set (tw::routeParam (route, tw::routeSource), (float) sourceValue);
    }

    /** A step pattern whose every step sits at one level, so the output is constant. */
    void makeConstant (int m, float levelPercent)
    {
        // Mode 1 is the step sequencer.
        setMod (m, tw::modMode, 1.0f);

        // All sixteen steps are set, so the output stays constant whatever length the pattern has.
        for (int step = 0; step < 16; ++step)
        {
            // Levels are percent; a level of 100 gives an output of 1.0.
            setMod (m, tw::modStepLevel0 + step, levelPercent);
            setMod (m, tw::modStepShape0 + step, (float) tw::stepSquare);
        }
    }

    /** The engine as prepareToPlay leaves it, at the first beat. */
    void restart()
    {
        processor->prepareToPlay (sampleRate, 512);
        // The transport's position must go back to the first beat with the engine, or the next run
        // would start where the last one stopped.
        transport.ppq = 0.0;
    }

    float output (int m) const { return processor->getView().getModulatorOutput (m); }
    float working (int index) const { return processor->getWorkingValue (index); }
    // Normalised 0..1 while a route moves the parameter, -1 otherwise.
    float modulated (int index) const { return processor->getView().getModulatedValue (index); }
    float normalised (int index, float value) const
    {
        return processor->getParameterObject (index).getNormalisableRange().convertTo0to1 (value);
    }

    // Declared before the processor, so it is constructed first and destroyed last.
    tw::test::TemporaryHome home;
    std::unique_ptr<TarnwellAudioProcessor> processor = std::make_unique<TarnwellAudioProcessor>();
    // Declared after the processor, so *processor is already valid here. 441 is not a multiple of
    // 32, so every host block ends in a short sub-block.
    HostTransport transport { *processor, 441 };
};
} // namespace

TEST_F (ModulationEngine, StepSequencerFollowsThePlayHeadThroughBarsAndTempoChanges)
{
    setMod (0, tw::modMode, 1.0f);
    // Choice 3 is a quarter beat per step, so the 16 steps fill four beats.
    setMod (0, tw::modRate, 3.0f); // 1/16

    for (int step = 0; step < 16; ++step)
    {
        // Step k sits at 6k percent, so each step has its own output, 0.06k.
        setMod (0, tw::modStepLevel0 + step, (float) (step * 6));
        setMod (0, tw::modStepShape0 + step, (float) tw::stepSquare);
    }

    restart();
    int subBlocks = 0;

    const auto check = [&] (double ppqEnd, int)
    {
        // Square steps hold their level for the whole step. So the output shows which step the end
        // position falls in: beat 3.3 is step 13, output 0.78.
        const auto step = (int) std::floor (ppqEnd / 0.25) % 16;
        ASSERT_FLOAT_EQ (output (0), (float) step * 0.06f) << "at beat " << ppqEnd;
        // The published position must be the exact end position handed in, not a copy rounded on
        // the way.
        ASSERT_EQ (processor->getView().getModulatorPosition (0), ppqEnd);
        ++subBlocks;
    };

    // The tempo changes between runs, but ppq carries on, so the pattern must stay locked to beats
    // and not to samples.
    for (const double bpm : { 90.0, 120.0, 174.0, 61.5 })
        transport.playBars (2.0, bpm, check);

    EXPECT_NEAR (transport.ppq, 32.0, 1.0e-4); // whole samples: within one of the exact bar line
    // Guards against the check never having run. Eight bars at these tempos give tens of thousands
    // of sub-blocks.
    EXPECT_GT (subBlocks, 1000);
}

TEST_F (ModulationEngine, FullSwingSplitsEachPairOfSixteenthsTwoToOne)
{
    makeConstant (0, 0.0f);
    setMod (0, tw::modRate, 3.0f);
    setMod (0, tw::modSwing, 100.0f);
    // Two steps make one pair of sixteenths: step 0 at level 0 and step 1 at level 100.
    setMod (0, tw::modLength, 2.0f);
    setMod (0, tw::modStepLevel0 + 1, 100.0f); // step 0 silent, step 1 full: the output shows the step
    restart();

    // At 120 bpm a beat is 24000 samples: the first step of a pair should last
    // 8000 samples and the second 4000, seen to within one sub-block.
    struct Change
    {
        int64_t atSample;
        float newOutput;
    };
    std::vector<Change> changes;
    auto last = -1.0f;

    // A change can only be seen at a sub-block's end, so each recorded sample count may be up to
    // 32 late.
    transport.playBars (1.0, 120.0, [&] (double, int)
                        {
                            if (output (0) != last)
                                changes.push_back ({ transport.samplesPlayed, output (0) });
                            last = output (0);
                        });

    // One bar of sixteenths has 16 steps. The first sub-block counts as a change from -1, and 15
    // step boundaries follow.
    ASSERT_EQ (changes.size(), 16u);

    for (size_t i = 0; i + 1 < changes.size(); ++i)
    {
        const auto stepLength = (double) (changes[i + 1].atSample - changes[i].atSample);
        // An output of 1.0 marks step 1, the second and shorter step of its pair.
        const auto secondOfPair = changes[i].newOutput == 1.0f;
        EXPECT_NEAR (stepLength, secondOfPair ? 4000.0 : 8000.0, 32.0) << "change " << i;
    }
}

TEST_F (ModulationEngine, EveryRateAgainstThePlayHeadAtSeveralTempos)
{
    // A rising saw's output equals its phase, so it can be compared with the play head directly.
    setMod (0, tw::modShape, (float) tw::lfoSawUp);

    for (int rate = 0; rate < 16; ++rate)
    {
        setMod (0, tw::modRate, (float) rate);
        const auto beats = tw::rateBeats[(size_t) rate];
        // For example, rate choice 0 (1/16 beat) plays 2 beats, or 32 cycles, and choice 15 (32
        // beats) plays 40 beats, or 10 bars.
        const auto bars = std::max (2.0, 1.25 * beats) / 4.0; // more than one whole cycle, and many of the fast ones

        for (const double bpm : { 60.0, 128.0, 300.0 })
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << " at " << bpm << " bpm");
            restart();
            int cycles = 0;
            auto previous = 0.0f;

            transport.playBars (bars, bpm, [&] (double ppqEnd, int)
                                {
                                    ASSERT_LT (cyclicDistance (output (0), fractionOf (ppqEnd / beats)), 1.0e-4);
                                    // The saw drops only when it wraps, so counting drops counts
                                    // whole cycles.
                                    cycles += output (0) < previous ? 1 : 0;
                                    previous = output (0);
                                });

            // A partial cycle at either end can shift the count by one.
            EXPECT_NEAR (cycles, bars * 4.0 / beats, 1.0);
        }
    }
}

TEST_F (ModulationEngine, SmoothingSettlesWithItsTimeConstant)
{
    makeConstant (0, 100.0f);
    makeConstant (1, 100.0f);
    // Modulator 0 has no smoothing, 1 is smoothed fully and 2 half, and all head for 1.0.
    setMod (1, tw::modSmooth, 100.0f);
    makeConstant (2, 100.0f);
    setMod (2, tw::modSmooth, 50.0f);
    restart();

    transport.playSamples (32, 120.0);
    EXPECT_EQ (output (0), 1.0f); // no smoothing: there at once

    // 14400 samples at 48 kHz is 0.3 s, one time constant at full smoothing. At half smoothing the
    // time constant is 0.075 s, so four time constants have passed.
    transport.playSamples (14400 - 32, 120.0); // 0.3 s in all
    EXPECT_NEAR (output (1), 1.0 - std::exp (-1.0), 1.0e-4);
    EXPECT_NEAR (output (2), 1.0 - std::exp (-0.3 / 0.075), 1.0e-4);
}

TEST_F (ModulationEngine, FollowingModulatorsRunAtTheXySpeedBand)
{
    setMod (0, tw::modShape, (float) tw::lfoSawUp);
    setMod (0, tw::modFollowsXy, 1.0f);
    setMod (1, tw::modShape, (float) tw::lfoSawUp); // does not follow

    struct Band
    {
        float x;
        double speed;
    };

    // Each pair around a boundary, 19.99 and 20 or 79.99 and 80, checks which side owns the band
    // edge.
    for (const auto band : { Band { 10.0f, 0.25 }, Band { 19.99f, 0.25 }, Band { 20.0f, 0.5 }, Band { 50.0f, 1.0 },
                             Band { 79.99f, 2.0 }, Band { 80.0f, 4.0 }, Band { 100.0f, 4.0 } })
    {
        SCOPED_TRACE (testing::Message() << "x " << band.x);
        set (tw::xy_x, band.x);
        restart();

        transport.playBars (2.0, 133.0, [&] (double ppqEnd, int)
                            {
                                ASSERT_LT (cyclicDistance (output (0), fractionOf (ppqEnd * band.speed)), 1.0e-4);
                                // The modulator that does not follow keeps one cycle per beat
                                // whatever X is.
                                ASSERT_LT (cyclicDistance (output (1), fractionOf (ppqEnd)), 1.0e-4);
                            });

        EXPECT_EQ (tw::getXySpeedMultiplier (*processor), band.speed);
    }
}

TEST_F (ModulationEngine, YScalesTheRoutesOfFollowingModulatorsOnly)
{
    makeConstant (0, 100.0f);
    setMod (0, tw::modFollowsXy, 1.0f);
    makeConstant (1, 100.0f);
    // Both targets start at 0, so their working values show the route's whole contribution.
    set (tw::filter_mix, 0.0f);
    set (tw::delay_mix, 0.0f);
    // A constant output of 1 at depth 100 would take each mix to 100. Y scales only the route from
    // modulator 0, the one following the pad: at Y 30 filter_mix reaches 30.
    setRoute (0, 1, tw::filter_mix, 100.0f);
    setRoute (1, 2, tw::delay_mix, 100.0f);

    for (const float y : { 0.0f, 30.0f, 100.0f })
    {
        set (tw::xy_y, y);
        restart();
        // One beat is long enough for the unsmoothed constant outputs to take effect.
        transport.playBars (0.25, 120.0);

        EXPECT_NEAR (working (tw::filter_mix), y, 1.0e-3f);
        EXPECT_NEAR (working (tw::delay_mix), 100.0f, 1.0e-3f);
    }
}

TEST_F (ModulationEngine, RoutesMoveTargetsInTheirNormalisedRangeAndNoFurther)
{
    makeConstant (0, 100.0f);
    makeConstant (1, 100.0f);
    // Normalised 0.5; depth 25 with output 1 adds a quarter of the range, giving 0.75.
    set (tw::filter_cutoff, 1000.0f); // the skew's centre: half way
    set (tw::volume_pan, 0.0f);
    set (tw::delay_feedback, 40.0f);
    setRoute (0, 1, tw::filter_cutoff, 25.0f);
    // Two full routes on pan would push it past the top of its range, but the sum stops at
    // normalised 1, plain 100.
    setRoute (1, 1, tw::volume_pan, 100.0f);
    setRoute (2, 2, tw::volume_pan, 100.0f);
    // A negative depth pulls feedback below normalised 0, and it stops there.
    setRoute (3, 1, tw::delay_feedback, -100.0f);
    restart();
    transport.playBars (0.25, 120.0);

    const auto& cutoffRange = processor->getParameterObject (tw::filter_cutoff).getNormalisableRange();
    EXPECT_NEAR (modulated (tw::filter_cutoff), 0.75f, 1.0e-4f);
    // The plain value is the normalised one mapped back through the parameter's own range, checked
    // to within half a unit.
    EXPECT_NEAR (working (tw::filter_cutoff), cutoffRange.convertFrom0to1 (0.75f), 0.5f);
    EXPECT_GT (working (tw::filter_cutoff), 4000.0f);

    EXPECT_EQ (modulated (tw::volume_pan), 1.0f);
    EXPECT_EQ (working (tw::volume_pan), 100.0f);
    EXPECT_EQ (modulated (tw::delay_feedback), 0.0f);
    EXPECT_EQ (working (tw::delay_feedback), 0.0f);

    // Untouched parameters keep their values and show -1.
    EXPECT_EQ (modulated (tw::reverb_mix), -1.0f);
    EXPECT_EQ (working (tw::reverb_mix), processor->getParameterValue (tw::reverb_mix));

    // Offsets do not pile up from one sub-block to the next.
    transport.playBars (1.0, 120.0);
    // If offsets piled up, another bar at 0.25 per sub-block would have pushed the value to the
    // top.
    EXPECT_NEAR (modulated (tw::filter_cutoff), 0.75f, 1.0e-4f);
}

TEST_F (ModulationEngine, RoutesWithoutAUsableSourceOrTargetAreIgnored)
{
    makeConstant (0, 100.0f);
    setRoute (0, 1, tw::filter_cutoff, 100.0f);
    // Entry 200 is beyond the list, entry 0 is no target, and source 0 is no source. Each route
    // must be dropped rather than applied.
    set (tw::routeParam (0, tw::routeTarget), 200.0f); // beyond the target list
    setRoute (1, 1, tw::filter_mix, 100.0f);
    set (tw::routeParam (1, tw::routeTarget), 0.0f);
    setRoute (2, 1, tw::delay_mix, 100.0f);
    set (tw::routeParam (2, tw::routeSource), 0.0f);
    restart();
    transport.playBars (0.25, 120.0);

    // Checked across every base parameter, so a dropped route must not land on another parameter
    // either.
    for (int p = 0; p < tw::numBaseParams; ++p)
    {
        EXPECT_EQ (modulated (p), -1.0f) << p;
        EXPECT_EQ (working (p), processor->getParameterValue (p)) << p;
    }
}

TEST_F (ModulationEngine, XySourcesGlideToThePadAndPublishItsPosition)
{
    set (tw::xy_x, 80.0f);
    set (tw::xy_y, 40.0f);
    set (tw::filter_mix, 0.0f);
    set (tw::delay_mix, 0.0f);
    // Sources 5 and 6 follow the pad's X and Y, set to 80 and 40 before this.
    setRoute (0, 5, tw::filter_mix, 100.0f);
    setRoute (1, 6, tw::delay_mix, 100.0f);
    restart();

    // 20 ms to 63 %, then settled.
    transport.playSamples (960, 120.0);
    // 960 samples at 48 kHz is 20 ms, one time constant of the glide: 80 × (1 − e⁻¹) ≈ 50.6.
    EXPECT_NEAR (working (tw::filter_mix), 80.0 * (1.0 - std::exp (-1.0)), 0.05);

    transport.playBars (0.5, 120.0);
    EXPECT_NEAR (working (tw::filter_mix), 80.0f, 1.0e-3f);
    EXPECT_NEAR (working (tw::delay_mix), 40.0f, 1.0e-3f);
    EXPECT_EQ (processor->getView().getXyPosition().x, 80.0f);
    EXPECT_EQ (processor->getView().getXyPosition().y, 40.0f);

    // A route on the pad itself moves the published position too.
    makeConstant (0, 100.0f);
    // No restart: a route added while playing takes effect in later sub-blocks. Output 1 at depth
    // -50 takes normalised Y from 0.4 to -0.1, which stops at 0.
    setRoute (2, 1, tw::xy_y, -50.0f);
    transport.playBars (0.25, 120.0);
    EXPECT_NEAR (processor->getView().getXyPosition().y, 0.0f, 1.0e-4f); // 40 % less half the range
    EXPECT_NEAR (working (tw::delay_mix), 0.0f, 0.05f);                  // Y follows its own modulated value
}

TEST_F (ModulationEngine, RandomShapesRepeatFromTheSamePosition)
{
    for (int m = 0; m < tw::numModulators; ++m)
    {
        // Even modulators hold random values and odd ones glide between them, and each pair shares
        // a shape but not a seed.
        setMod (m, tw::modShape, (float) (m % 2 == 0 ? tw::lfoRandom : tw::lfoSmoothRandom));
        setMod (m, tw::modRate, 6.0f);
    }

    // At 120 bpm a bar is 96000 samples: 200 blocks of 480, each exactly 15 sub-blocks. So the
    // runs from beat 0 and from beat 4 end sub-blocks at the same beats.
    transport.blockSize = 480; // whole blocks to the bar, so both runs share their sub-block grid

    const auto record = [&] (double fromBeat)
    {
        restart();
        // Set after restart(), which would otherwise zero it.
        transport.ppq = fromBeat;
        std::vector<std::array<float, 4>> outputs;
        transport.playBars (2.0, 120.0, [&] (double, int)
                            {
                                outputs.push_back ({ output (0), output (1), output (2), output (3) });
                            });
        return outputs;
    };

    const auto first = record (0.0);
    const auto again = record (0.0);
    const auto fromSecondBar = record (4.0);

    // Exact equality: the random values depend only on the position, not on earlier state.
    ASSERT_EQ (first, again);

    // Started a bar later, the first bar of the new run is the second of the old.
    const auto subBlocksPerBar = first.size() / 2;
    for (size_t i = 0; i < subBlocksPerBar; ++i)
        for (size_t m = 0; m < 4; ++m)
            ASSERT_NEAR (fromSecondBar[i][m], first[i + subBlocksPerBar][m], 1.0e-6f) << i;

    // The four modulators draw different sequences.
    EXPECT_NE (first[100][0], first[100][2]);
    EXPECT_NE (first[100][1], first[100][3]);
}

TEST_F (ModulationEngine, AHeldSnapshotKeepsTheValuesOfTheFadeOut)
{
    set (tw::filter_cutoff, 500.0f);
    // The delay's grid entry is set before the hold begins; the hold must keep this one.
    processor->setGridEntry (tw::fxDelay, { 0x00ff, true });
    restart();
    transport.playBars (0.25, 120.0);

    // While the flag is passed, parameter and grid changes must not reach the working state.
    transport.holdSnapshot = true;
    set (tw::filter_cutoff, 8000.0f);
    processor->setGridEntry (tw::fxDelay, { 0x0f0f, false });
    transport.playBars (0.25, 120.0);
    EXPECT_NEAR (working (tw::filter_cutoff), 500.0f, 0.01f);
    EXPECT_EQ (processor->getWorkingGridEntry (tw::fxDelay), (tw::GridEntry { 0x00ff, true }));

    transport.holdSnapshot = false;
    transport.playBars (0.25, 120.0);
    // Once the hold is released, the values set during it take effect.
    EXPECT_NEAR (working (tw::filter_cutoff), 8000.0f, 0.1f);
    EXPECT_EQ (processor->getWorkingGridEntry (tw::fxDelay), (tw::GridEntry { 0x0f0f, false }));
}

TEST_F (ModulationEngine, ARouteClearedDuringASubBlockIsNeverAppliedHalfWritten)
{
    // Route 0 is either on at depth 100 (cutoff pushed to the top) or off. A
    // route read with its old source and target but the cleared depth of 50
    // would land half way.
    makeConstant (0, 100.0f);
    // Cutoff at its low setting, so the route at depth 100 drives it to normalised 1.
    set (tw::filter_cutoff, 20.0f);
    restart();

    std::atomic<bool> running { true };
    std::atomic<int> torn { 0 }, applied { 0 };

    std::thread audio ([&]
                       {
                           double ppq = 0.0;

                           while (running.load())
                           {
                               // 32 samples at 24000 samples per beat, the 120-bpm spacing.
                               ppq += 32.0 / 24000.0;
                               processor->updateModulators (ppq, 32, false);
                               const auto u = processor->getView().getModulatedValue (tw::filter_cutoff);

                               // Anything other than fully applied (1) or fully absent (-1) counts
                               // as torn.
                               if (u == 1.0f)
                                   ++applied;
                               else if (u != -1.0f)
                                   ++torn;
                           }
                       });

    // Long enough for many thousands of sub-blocks to overlap the writes.
    const auto until = juce::Time::getMillisecondCounterHiRes() + 300.0;

    // Runs at least 300 ms and also until one application has been seen, so the last assertion
    // does not fail just because the audio thread started late.
    while (juce::Time::getMillisecondCounterHiRes() < until || applied.load() == 0)
    {
        setRoute (0, 1, tw::filter_cutoff, 100.0f);
        processor->clearRoute (0);
    }

    // The audio thread is stopped and joined before the counters are read.
    running = false;
    audio.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (applied.load(), 0);
}

TEST (ModulatorSnapshotReader, ReadsTheParametersAsTheEngineDoes)
{
    tw::test::TemporaryHome home;
    TarnwellAudioProcessor processor;
    processor.setParameterValue (tw::modParam (3, tw::modMode), 1.0f);
    // Choice 12 is 4 beats in the rate table.
    processor.setParameterValue (tw::modParam (3, tw::modRate), 12.0f);
    processor.setParameterValue (tw::modParam (3, tw::modLength), 5.0f);
    // Levels are read as percent, so 37 becomes 0.37.
    processor.setParameterValue (tw::modParam (3, tw::modStepLevel0 + 2), 37.0f);
    processor.setParameterValue (tw::modParam (3, tw::modStepShape0 + 2), (float) tw::stepGlide);

    const auto s = tw::readModulatorSnapshot (processor, 3);
    EXPECT_TRUE (s.stepsMode);
    EXPECT_EQ (s.rateBeats, 4.0);
    EXPECT_EQ (s.length, 5);
    EXPECT_NEAR (s.levels[2], 0.37f, 1.0e-6f);
    EXPECT_EQ (s.stepShapes[2], tw::stepGlide);
}
