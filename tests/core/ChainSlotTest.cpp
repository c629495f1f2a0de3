// One effect's slot in the chain: on/off fades, idle and wake, the FX-grid gate,
// arming the triggered time effects, and the choice tables.
#include "tests/core/ProcessorDriver.h"

#include <gtest/gtest.h>

namespace tw::test
{
namespace
{
    std::vector<float> constant (int numSamples, float value) { return std::vector<float> ((size_t) numSamples, value); }

    /** Volume at level 0 is the plainest effect to watch: its wet signal is silence,
    so the output shows 1 - wet on a DC input of 1.
*/
    struct SilencingVolume
    {
        SilencingVolume()
        {
            setCleanPatch (processor);
            setPlain (processor, volume_level, 0.0f);
            setPlain (processor, grid_rate, 3.0f); // 1/16: 6,000 samples a step at 120 bpm
            setPlain (processor, grid_length, 16.0f);
        }

        void switchOn (bool on) { setPlain (processor, volume_on, on ? 1.0f : 0.0f); }

        ProcessorDriver driver;
        TarnwellAudioProcessor& processor = driver.processor;
    };

    /** The first sample index from `from` on at which the signal crosses the level, or -1. */
    int firstCrossing (const std::vector<float>& signal, int from, float level, bool rising)
    {
        for (auto n = from; n < (int) signal.size(); ++n)
            if (rising ? signal[(size_t) n] >= level : signal[(size_t) n] <= level)
                return n;

        return -1;
    }
} // namespace

TEST (ChainSlot, SwitchingOnFadesInOverTenMillisecondsAndOffFadesOutThenIdles)
{
    SilencingVolume volume;
    volume.driver.prepare();
    const auto switchOn = 2048, switchOff = 8192;

    const auto output = volume.driver.run (constant (16384, 1.0f), 256, [&] (int start)
                                           {
                                               if (start == switchOn)
                                                   volume.switchOn (true);

                                               if (start == switchOff)
                                                   volume.switchOn (false);
                                           });

    EXPECT_FALSE (volume.processor.getEffectChain().getSlot (fxVolume).wet > 0.0f);
    EXPECT_TRUE (volume.processor.getEffectChain().getSlot (fxVolume).idle);

    // 10 ms (480 samples) of linear fade, 1.5 ms of smoothing on top: half-way
    // a little after 5 ms, silent by 10 ms plus a few time constants.
    const auto halfIn = firstCrossing (output, switchOn, 0.5f, false) - switchOn;
    EXPECT_GT (halfIn, 240);
    EXPECT_LT (halfIn, 240 + 150);
    EXPECT_LT (output[(size_t) (switchOn + 480 + 400)], 1.0e-3f);

    const auto halfOut = firstCrossing (output, switchOff, 0.5f, true) - switchOff;
    EXPECT_GT (halfOut, 240);
    EXPECT_LT (halfOut, 240 + 150);
    EXPECT_EQ (output.back(), 1.0f);

    const auto latency = (size_t) volume.processor.getLatencySamples();

    for (auto n = latency + 1; n < output.size(); ++n)
        ASSERT_LT (std::abs (output[n] - output[n - 1]), 0.005f) << "step at " << n;
}

TEST (ChainSlot, EnabledGridRowWithAnEmptyMaskGatesSilentButKeepsRunning)
{
    struct Case
    {
        GridEntry entry;
        bool gated;
    };

    for (const auto c : { Case { { 0, true }, true }, Case { { 0, false }, false }, Case { { 0xffff, true }, false } })
    {
        SilencingVolume volume;
        volume.switchOn (true);
        volume.processor.setGridEntry (fxVolume, c.entry);
        volume.driver.prepare();

        const auto output = volume.driver.run (constant (4096, 1.0f), 512);
        EXPECT_EQ (output.back(), c.gated ? 1.0f : 0.0f);
        EXPECT_FALSE (volume.processor.getEffectChain().getSlot (fxVolume).idle);
    }
}

TEST (ChainSlot, GridGateOpensAndClosesWithThreeMillisecondFadesAtStepBoundaries)
{
    SilencingVolume volume;
    volume.switchOn (true);
    volume.processor.setGridEntry (fxVolume, { 0x0001, true }); // sounds on step 0 only
    volume.driver.prepare();

    // Blocks of 30 samples never put a sub-block's middle on the boundary.
    const auto output = volume.driver.run (constant (14000, 1.0f), 30);
    const auto latency = volume.processor.getLatencySamples();

    EXPECT_EQ (output[(size_t) (5000 + latency)], 0.0f);

    // The gate closes near 6,000: 144 samples of fade plus the 1.5 ms smoothing.
    const auto start = firstCrossing (output, 5000, 0.02f, true);
    const auto end = firstCrossing (output, start, 0.98f, true);
    EXPECT_NEAR (start, 6000 + latency, 40);
    EXPECT_GT (end - start, 120);
    EXPECT_LT (end - start, 144 + 350);
    EXPECT_EQ (output[(size_t) (12000 - 100)], 1.0f);
}

TEST (ChainSlot, SwitchingStutterOnCapturesASliceAtOnce)
{
    // 1/16 at 120 bpm and 48 kHz: a 6,000-sample slice; "1 Bar" repeats never
    // come within the test. After the first pass the slice plays again from the
    // sample at which the Stutter came on.
    ProcessorDriver driver;
    setCleanPatch (driver.processor);
    setPlain (driver.processor, stutter_length, 2.0f);
    setPlain (driver.processor, stutter_hold, 4.0f);
    setPlain (driver.processor, stutter_mix, 100.0f);
    driver.playHead.ppq = 0.1; // away from the repeat grid
    driver.prepare();

    const auto on = 4096;
    const auto input = makeNoise (16384, 0.5f);
    const auto output = driver.run (input, 512, [&] (int start)
                                    {
                                        if (start == on)
                                            setPlain (driver.processor, stutter_on, 1.0f);
                                    });

    const auto latency = driver.processor.getLatencySamples();

    for (int k = 500; k < 5000; ++k)
        ASSERT_NEAR (output[(size_t) (on + 6000 + k + latency)], input[(size_t) (on + k)], 1.0e-5f) << k;
}

TEST (ChainSlot, OpeningTheGridStepOfATriggeredEffectArmsIt)
{
    // Tape Stop 1/16 (6,000 samples) on a 1/8 grid (12,000 samples a step) sounds
    // on step 1 only: the gate opening arms a stop that ends in silence half-way
    // through the step; without the arm it would pass the input.
    ProcessorDriver driver;
    setCleanPatch (driver.processor);
    setPlain (driver.processor, tapestop_on, 1.0f);
    setPlain (driver.processor, tapestop_time, 0.0f);
    setPlain (driver.processor, tapestop_mix, 100.0f);
    setPlain (driver.processor, grid_rate, 6.0f);
    setPlain (driver.processor, grid_length, 16.0f);
    driver.processor.setGridEntry (fxTapeStop, { 0x0002, true });
    driver.playHead.ppq = 10.0 / 24000.0; // step 1 runs from sample 11,990 to 23,990
    driver.prepare();

    const auto input = makeNoise (30000, 0.5f);
    const auto output = driver.run (input, 512);
    const auto latency = driver.processor.getLatencySamples();

    EXPECT_EQ (output[3000 + (size_t) latency], input[3000]); // step 0: gate closed, dry

    // Silent within -100 dB (the wet level that faded in with the gate may stop
    // a hair short of 1).
    for (int n = 18100; n < 23900; ++n)
        ASSERT_LT (std::abs (output[(size_t) n]), 1.0e-5f) << n;

    EXPECT_EQ (output[28000 + (size_t) latency], input[28000]); // step 2: dry again
}

TEST (ChainSlot, AnEffectWakingFromIdleStartsFromAReset)
{
    // A Delay echo that was due while the effect slept is not played on waking.
    ProcessorDriver driver;
    setCleanPatch (driver.processor);
    setPlain (driver.processor, delay_on, 1.0f);
    setPlain (driver.processor, delay_time, 5.0f); // 1/8: 12,000 samples
    setPlain (driver.processor, delay_feedback, 0.0f);
    setPlain (driver.processor, delay_mix, 100.0f);
    driver.prepare();

    auto input = constant (16384, 0.0f);
    input[0] = 1.0f;

    const auto output = driver.run (input, 256, [&] (int start)
                                    {
                                        if (start == 1024)
                                            setPlain (driver.processor, delay_on, 0.0f);

                                        if (start == 4096)
                                        {
                                            EXPECT_TRUE (driver.processor.getEffectChain().getSlot (fxDelay).idle);
                                            setPlain (driver.processor, delay_on, 1.0f);
                                        }
                                    });

    for (size_t n = 4096; n < output.size(); ++n)
        ASSERT_EQ (output[n], 0.0f) << n;
}

TEST (ChainSlot, VolumeIsEitherFullyWetOrBypassed)
{
    for (const auto on : { false, true })
    {
        ProcessorDriver driver;
        setCleanPatch (driver.processor);
        setPlain (driver.processor, volume_on, on ? 1.0f : 0.0f);
        setPlain (driver.processor, volume_level, 50.0f);
        setPlain (driver.processor, volume_pan, -100.0f);
        driver.prepare();

        std::vector<float> right;
        const auto left = driver.run (constant (2048, 1.0f), 512, {}, &right);
        EXPECT_EQ (left.back(), on ? 0.5f : 1.0f);
        EXPECT_EQ (right.back(), on ? 0.0f : 1.0f);
    }
}

TEST (ChainSlot, AFadeInAtFullMixSettlesFullyWetWithNoDryLeft)
{
    // Volume at level 0: once the fade-in has settled the output must be
    // silence, not the few 1e-6 of dry a stalled wet smoother would leave.
    for (const auto blockSize : { 32, 100, 512 })
    {
        SilencingVolume volume;
        volume.driver.prepare();
        const auto switchOn = 2048;

        const auto output = volume.driver.run (constant (12288, 1.0f), blockSize, [&] (int start)
                                               {
                                                   if (start >= switchOn && start < switchOn + blockSize)
                                                       volume.switchOn (true);
                                               });

        const auto& slot = volume.processor.getEffectChain().getSlot (fxVolume);
        EXPECT_EQ (slot.wetSmoother.getValue(), 1.0f) << "block size " << blockSize;
        EXPECT_EQ (slot.wet, 1.0f);

        for (auto n = (size_t) switchOn + 4800; n < output.size(); ++n)
            ASSERT_EQ (output[n], 0.0f) << "block size " << blockSize << ", sample " << n;
    }
}

TEST (ChainSlot, ChoiceTablesRoundAndHoldTheirIndex)
{
    EXPECT_EQ (beatsOfChoice (stutterLengthBeats, -3.0f), 0.0625);
    EXPECT_EQ (beatsOfChoice (stutterLengthBeats, 2.4f), 0.25);
    EXPECT_EQ (beatsOfChoice (stutterRepeatBeats, 5.0f), -1.0); // "Free"
    EXPECT_EQ (beatsOfChoice (tapeStopBeats, 99.0f), 8.0);
    EXPECT_EQ (beatsOfChoice (reverseLengthBeats, 3.6f), 4.0);

    // Every effect's switch and mix row, found by the parameter ids.
    const auto& specs = getParamSpecs();

    for (const auto& controls : effectSwitchTable)
    {
        const auto prefix = specs[(size_t) controls.onParam].id.upToFirstOccurrenceOf ("_", false, false);
        EXPECT_EQ (specs[(size_t) controls.onParam].id, prefix + "_on");

        if (controls.mixParam == noMixParam)
            EXPECT_EQ (prefix, "volume");
        else
            EXPECT_EQ (specs[(size_t) controls.mixParam].id, prefix + "_mix");
    }
}
} // namespace tw::test
