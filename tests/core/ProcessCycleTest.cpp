// The process cycle as a host drives it: sub-blocks, timing, latency, gains,
// fades around state and order changes, bypass, and the degenerate calls.
#include "tests/core/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace tw::test
{
namespace
{
    constexpr double rate = 48000.0;

    // Host blocks are gathered into whole sub-blocks, which delays everything the
    // engine does by one sub-block on top of the effects' latency.
    constexpr int queueDelay = EffectChain::maxSubBlock;

    std::vector<float> constant (int numSamples, float value) { return std::vector<float> ((size_t) numSamples, value); }

    bool isCleanSample (float x) { return std::isfinite (x) && (x == 0.0f || std::abs (x) >= FLT_MIN); }

    /** A prepared processor with every effect off. */
    struct CleanProcessor
    {
        CleanProcessor()
        {
            setCleanPatch (driver.processor);
            driver.prepare();
        }

        int latency() const { return driver.processor.getLatencySamples(); }

        ProcessorDriver driver;
    };
} // namespace

//==============================================================================
TEST (ProcessCycle, CleanPatchReturnsTheInputDelayedExactlyByTheReportedLatency)
{
    for (const auto blockSize : { 1, 33, 100, 512 })
    {
        CleanProcessor clean;
        const auto latency = clean.latency();
        EXPECT_GT (latency, 0);
        EXPECT_EQ (latency, clean.driver.processor.effectChain.getLatency() + queueDelay);

        const auto input = makeNoise (3000, 0.5f);
        const auto output = clean.driver.run (input, blockSize);

        for (int n = 0; n < (int) input.size(); ++n)
            ASSERT_EQ (output[(size_t) n], n < latency ? 0.0f : input[(size_t) (n - latency)])
                << "block size " << blockSize << ", sample " << n;
    }
}

TEST (ProcessCycle, MixZeroGivesTheAlignedDryAfterInputGainAndBeforeOutputGain)
{
    ProcessorDriver driver;
    setCleanPatch (driver.processor);

    // (With the Drive running the dry copy takes its phase as well: see MasterMixTest.)
    for (const auto effect : { fxDelay, fxReverb, fxGrain })
        setPlain (driver.processor, effectSwitchTable[(size_t) effect].onParam, 1.0f);

    setPlain (driver.processor, mix, 0.0f);
    setPlain (driver.processor, input_gain, -6.0f);
    setPlain (driver.processor, output_gain, 6.0f);
    driver.prepare();

    const auto latency = driver.processor.getLatencySamples();
    const auto gain = decibelsToGain (-6.0f) * decibelsToGain (6.0f);
    const auto input = makeNoise (20000, 0.5f);
    const auto output = driver.run (input, 512);

    for (int n = latency; n < (int) input.size(); ++n)
        ASSERT_NEAR (output[(size_t) n], input[(size_t) (n - latency)] * gain, 1.0e-6f) << n;
}

TEST (ProcessCycle, LatencyStaysTheSameWhateverIsSwitchedOn)
{
    CleanProcessor clean;
    const auto latency = clean.latency();

    setHeavyPatch (clean.driver.processor);
    clean.driver.prepare();
    EXPECT_EQ (clean.latency(), latency);

    clean.driver.processor.prepareToPlay (96000.0, 128);
    EXPECT_EQ (clean.latency(), clean.driver.processor.effectChain.getLatency() + queueDelay);
}

TEST (ProcessCycle, HostBlocksAreGatheredIntoWholeSubBlocksOf32Samples)
{
    // Grid 1/16 at 120 bpm: a step lasts 6,000 samples. A block of 100 samples
    // completes three sub-blocks (the last 4 samples wait for the next block),
    // and the step is taken at the middle of each: the third covers 64..95,
    // middle 80. A step boundary at sample 79 is therefore reached, one at 81 not.
    struct Case
    {
        int boundary;
        int expectedStep;
    };

    for (const auto c : { Case { 79, 1 }, Case { 81, 0 } })
    {
        CleanProcessor clean;
        auto& processor = clean.driver.processor;
        setPlain (processor, grid_rate, 3.0f);
        setPlain (processor, grid_length, 16.0f);
        clean.driver.playHead.ppq = (6000.0 - c.boundary) / 24000.0;

        const auto input = constant (100, 0.0f);
        clean.driver.processBlock (input.data(), 100);
        EXPECT_EQ (processor.currentGridStep.load(), c.expectedStep) << "boundary at " << c.boundary;
        EXPECT_NEAR (processor.modulatorPositions[0].load(), 0.25 + (96.0 - c.boundary) / 24000.0, 1.0e-12);
    }

    // An empty block runs no sub-block and leaves the beat position alone; the
    // samples left over from one block complete a sub-block in the next.
    CleanProcessor clean;
    clean.driver.playHead.playing = false;
    const auto input = constant (100, 0.0f);
    clean.driver.processBlock (input.data(), 100);
    clean.driver.processBlock (input.data(), 0);
    EXPECT_NEAR (clean.driver.processor.modulatorPositions[0].load(), 96.0 / 24000.0, 1.0e-12);
    clean.driver.processBlock (input.data(), 100);
    EXPECT_NEAR (clean.driver.processor.modulatorPositions[0].load(), 192.0 / 24000.0, 1.0e-12);
}

TEST (ProcessCycle, GridStepAdvancesEvery6000SamplesAt120BpmSixteenths)
{
    CleanProcessor clean;
    auto& processor = clean.driver.processor;
    setPlain (processor, grid_rate, 3.0f);
    setPlain (processor, grid_length, 16.0f);

    // Starting 8 samples into the beat keeps every sub-block's middle off a step
    // boundary, where rounding could go either way.
    clean.driver.playHead.ppq = 8.0 / 24000.0;
    const auto input = constant (32, 0.0f);

    for (int start = 8; start < 17 * 6000; start += 32)
    {
        clean.driver.processBlock (input.data(), 32);
        ASSERT_EQ (processor.currentGridStep.load(), ((start + 16) / 6000) % 16) << "block at " << start;
    }
}

TEST (ProcessCycle, PlayHeadGivesTempoAndPositionOtherwiseTheBeatRunsOn)
{
    struct Case
    {
        const char* what;
        bool hasPosition, hasTempo, playing;
        double bpm, ppq;
        double expectedEnd; // beat position at the end of 480 samples
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { "no position", false, true, true, 90.0, 8.0, 480.0 / 24000.0 },
        { "no tempo", true, false, true, 0.0, 8.0, 8.0 + 480.0 / 24000.0 },
        { "tempo above 300", true, true, true, 600.0, 4.0, 4.0 + 480.0 / 9600.0 },
        { "tempo below 40", true, true, true, 10.0, 4.0, 4.0 + 480.0 / 72000.0 },
        { "stopped", true, true, false, 60.0, 4.0, 480.0 / 48000.0 },
        { "tempo not a number", true, true, true, nan, 2.0, 2.0 + 480.0 / 24000.0 },
        { "position not a number", true, true, true, 120.0, nan, 480.0 / 24000.0 },
    };

    for (const auto& c : cases)
    {
        CleanProcessor clean;
        auto& playHead = clean.driver.playHead;
        playHead.hasPosition = c.hasPosition;
        playHead.hasTempo = c.hasTempo;
        playHead.playing = c.playing;
        playHead.bpm = c.bpm;
        playHead.ppq = c.ppq;

        const auto input = constant (480, 0.0f);
        clean.driver.processBlock (input.data(), 480);
        EXPECT_NEAR (clean.driver.processor.modulatorPositions[0].load(), c.expectedEnd, 1.0e-9) << c.what;
    }

    CleanProcessor missing;
    missing.driver.processor.setPlayHead (nullptr);
    const auto input = constant (480, 0.0f);
    missing.driver.processBlock (input.data(), 480);
    EXPECT_NEAR (missing.driver.processor.modulatorPositions[0].load(), 480.0 / 24000.0, 1.0e-9);
}

TEST (ProcessCycle, GainChangesGlideOverTenMillisecondsWithoutSteps)
{
    CleanProcessor clean;
    auto& processor = clean.driver.processor;
    const auto input = constant (24000, 0.5f);

    const auto output = clean.driver.run (input, 512, [&] (int start)
                                          {
                                              if (start == 4096)
                                              {
                                                  setPlain (processor, input_gain, -24.0f);
                                                  setPlain (processor, output_gain, 12.0f);
                                              }
                                          });

    const auto settled = 0.5f * decibelsToGain (-24.0f) * decibelsToGain (12.0f);
    auto largestStep = 0.0f;

    for (size_t n = 4096; n < output.size(); ++n)
        largestStep = std::max (largestStep, std::abs (output[n] - output[n - 1]));

    EXPECT_LT (largestStep, 0.005f);
    EXPECT_GT (output[4096 + 240], settled * 1.5f); // still moving after 5 ms
    EXPECT_NEAR (output.back(), settled, 1.0e-5f);
}

TEST (ProcessCycle, MixReturningToFullSettlesOnExactlyTheWetSignal)
{
    // Volume at level 50 alone at mix 100 halves the delayed input exactly;
    // after a trip to a lower mix and back it must be exact again, not a hair
    // short of fully wet with a trace of dry in it.
    for (const auto away : { 0.0f, 30.0f, 50.0f, 90.0f })
    {
        ProcessorDriver driver;
        auto& processor = driver.processor;
        setCleanPatch (processor);
        setPlain (processor, volume_on, 1.0f);
        setPlain (processor, volume_level, 50.0f);
        driver.prepare();

        const auto latency = processor.getLatencySamples();
        const auto input = makeNoise (24000, 0.5f);

        const auto output = driver.run (input, 512, [&] (int start)
                                        {
                                            if (start == 2048)
                                                setPlain (processor, mix, away);

                                            if (start == 6144)
                                                setPlain (processor, mix, 100.0f);
                                        });

        for (int n = 6144 + 4800; n < (int) input.size(); ++n)
            ASSERT_EQ (output[(size_t) n], 0.5f * input[(size_t) (n - latency)]) << "mix " << away << ", sample " << n;
    }
}

//==============================================================================
TEST (ProcessCycle, StateChangeWhileRunningFadesOutResetsInSilenceAndFadesIn)
{
    CleanProcessor clean;
    auto& processor = clean.driver.processor;
    const auto input = constant (2048, 1.0f);
    const auto change = 1024;

    const auto output = clean.driver.run (input, 512, [&] (int start)
                                          {
                                              if (start == change)
                                              {
                                                  juce::MemoryBlock chunk;
                                                  processor.getStateInformation (chunk);
                                                  processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                                              }
                                          });

    auto at = [&] (int k)
    {
        return output[(size_t) (change + queueDelay + k)];
    };
    const auto hold = processor.effectChain.getLatency();

    // 5 ms at 48 kHz is 240 samples each way, along an S-curve; the reset
    // ends the sub-block in which the fade-out reached silence, and the
    // fade-in waits until the effects' delay has let the first audio after
    // the reset through.
    EXPECT_NEAR (at (0), 1.0f, 1.0e-4f);
    EXPECT_NEAR (at (59), 0.84375f, 1.0e-3f);
    EXPECT_NEAR (at (119), 0.5f, 1.0e-3f);

    for (int k = 240; k < 256; ++k)
        EXPECT_EQ (at (k), 0.0f) << k;

    for (int k = 256; k < 256 + hold; ++k)
        EXPECT_EQ (at (k), 0.0f) << k;

    EXPECT_NEAR (at (256 + hold + 119), 0.5f, 1.0e-3f);
    EXPECT_EQ (at (256 + hold + 240), 1.0f);
}

TEST (ProcessCycle, StateChangeResetsEveryEffect)
{
    // A Delay echo that is due after the change never comes.
    for (const auto changeState : { false, true })
    {
        ProcessorDriver driver;
        setCleanPatch (driver.processor);
        setPlain (driver.processor, delay_on, 1.0f);
        setPlain (driver.processor, delay_time, 5.0f); // 1/8 at 120 bpm: 12,000 samples
        setPlain (driver.processor, delay_feedback, 0.0f);
        setPlain (driver.processor, delay_mix, 100.0f);
        driver.prepare();

        // The click comes after the Delay's input has faded in from the start.
        auto input = constant (16384, 0.0f);
        input[1000] = 1.0f;

        const auto output = driver.run (input, 512, [&] (int start)
                                        {
                                            if (changeState && start == 6144)
                                                driver.processor.stateGeneration += 2; // a whole state change
                                        });

        const auto echo = 13000 + driver.processor.getLatencySamples();
        EXPECT_EQ (std::abs (output[(size_t) echo]) > 0.5f, ! changeState);
    }
}

TEST (ProcessCycle, StateChangeBeforeTheFirstBlockResetsWithoutFades)
{
    CleanProcessor clean;
    clean.driver.processor.stateGeneration += 2; // a whole state change

    const auto output = clean.driver.run (constant (1024, 1.0f), 256);

    for (int n = clean.latency(); n < 1024; ++n)
        ASSERT_EQ (output[(size_t) n], 1.0f) << n;
}

TEST (ProcessCycle, ChainReorderFadesOutOverThreeMillisecondsAndInWithTheNewOrder)
{
    // Crush at 1 bit rounds to -1, 0 or 1; Volume at 80 %. DC 0.7: Crush then
    // Volume gives 0.8, Volume then Crush gives 1.
    CleanProcessor clean;
    auto& processor = clean.driver.processor;
    setPlain (processor, crush_on, 1.0f);
    setPlain (processor, crush_bits, 1.0f);
    setPlain (processor, crush_rate, 48000.0f);
    setPlain (processor, crush_mix, 100.0f);
    setPlain (processor, volume_on, 1.0f);
    setPlain (processor, volume_level, 80.0f);

    ChainOrder crushFirst { fxCrush, fxVolume, fxFilter, fxDrive, fxDelay, fxReverb, fxStutter, fxTapeStop, fxReverse, fxGrain };
    auto volumeFirst = crushFirst;
    std::swap (volumeFirst[0], volumeFirst[1]);
    processor.setChainOrder (crushFirst);
    clean.driver.prepare();

    const auto change = 1024;
    const auto output = clean.driver.run (constant (2048, 0.7f), 256, [&] (int start)
                                          {
                                              if (start == change)
                                                  processor.setChainOrder (volumeFirst);
                                          });

    auto at = [&] (int k)
    {
        return output[(size_t) (change + queueDelay + k)];
    };

    // 3 ms at 48 kHz: 144 samples out, the order adopted at the end of that
    // sub-block, 144 samples in.
    EXPECT_NEAR (at (-1), 0.8f, 1.0e-6f);
    EXPECT_NEAR (at (71), 0.8f * (1.0f - 72.0f / 144.0f), 1.0e-3f);
    EXPECT_EQ (at (150), 0.0f);
    EXPECT_NEAR (at (160 + 71), 72.0f / 144.0f, 1.0e-3f);
    EXPECT_EQ (at (160 + 144), 1.0f);
}

TEST (ProcessCycle, BypassCrossFadesToTheDelayedInputAndBackOverFiveMilliseconds)
{
    // Volume at 0 makes the processed signal silent, so the cross-fades show
    // plainly. Each starts with the first sub-block the engine runs after the
    // switch, which the host hears one sub-block later.
    CleanProcessor clean;
    auto& driver = clean.driver;
    setPlain (driver.processor, volume_on, 1.0f);
    setPlain (driver.processor, volume_level, 0.0f);
    driver.prepare();

    const auto latency = clean.latency();
    const auto input = makeNoise (4096, 0.5f);
    driver.run (std::vector<float> (input.begin(), input.begin() + 1024), 512);

    // The way back starts after a reset, so it waits for the effects' delay.
    const auto expectBlock = [&] (int start, bool towardsInput)
    {
        const auto hold = towardsInput ? 0 : driver.processor.effectChain.getLatency();

        for (int k = 0; k < 512; ++k)
        {
            const auto delayedInput = input[(size_t) (start + k - latency)];
            const auto faded = fadeCurve ((float) (k - queueDelay - hold + 1) / 240.0f);
            const auto inputShare = k < queueDelay ? (towardsInput ? 0.0f : 1.0f)
                                                   : (towardsInput ? faded : 1.0f - faded);
            ASSERT_NEAR (driver.buffer.getSample (0, k), delayedInput * inputShare, 1.0e-4f) << start << " " << k;
            ASSERT_EQ (driver.buffer.getSample (1, k), driver.buffer.getSample (0, k)) << k;
        }
    };

    driver.processBlock (input.data() + 1024, 512, true);
    expectBlock (1024, true);

    driver.processBlock (input.data() + 1536, 512, true);

    for (int k = 0; k < 512; ++k)
        ASSERT_EQ (driver.buffer.getSample (0, k), input[(size_t) (1536 + k - latency)]) << k;

    driver.processBlock (input.data() + 2048, 512);
    expectBlock (2048, false);
}

//==============================================================================
TEST (ProcessCycle, DegenerateHostCallsNeitherCrashNorTouchWhatIsNotTheirs)
{
    auto expectFinite = [] (const juce::AudioBuffer<float>& buffer, const char* what)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, n))) << what;
    };

    juce::MidiBuffer midi;
    const auto noise = makeNoise (8192, 0.5f);

    auto filled = [&] (int channels, int samples)
    {
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, noise.data(), samples);

        return buffer;
    };

    {
        TarnwellAudioProcessor unprepared;
        auto buffer = filled (2, 512);
        unprepared.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getSample (1, 100), noise[100]) << "unprepared audio passes untouched";
        unprepared.processBlockBypassed (buffer, midi);
        expectFinite (buffer, "bypassed before prepare");
    }

    ProcessorDriver driver (48000.0, 64);
    setHeavyPatch (driver.processor);
    driver.prepare();
    auto& processor = driver.processor;

    auto noChannels = filled (0, 512);
    processor.processBlock (noChannels, midi);
    processor.processBlockBypassed (noChannels, midi);

    auto noSamples = filled (2, 0);
    processor.processBlock (noSamples, midi);
    processor.processBlockBypassed (noSamples, midi);

    auto larger = filled (2, 8192);
    processor.processBlock (larger, midi);
    expectFinite (larger, "block larger than announced");

    auto mono = filled (1, 700);
    processor.processBlock (mono, midi);
    expectFinite (mono, "mono buffer");
    processor.processBlockBypassed (mono, midi);

    auto threeChannels = filled (3, 333);
    processor.processBlock (threeChannels, midi);
    expectFinite (threeChannels, "three channels");

    processor.setRateAndBufferSizeDetails (192000.0, 16);
    auto afterRateChange = filled (2, 4096);
    processor.processBlock (afterRateChange, midi);
    expectFinite (afterRateChange, "rate changed without prepare");
}

//==============================================================================
namespace
{
    /** Runs the effect chain sub-block by sub-block as the process cycle does, but
    with flush-to-zero off (processBlock switches it on, which would hide any
    denormal a kernel's recursion makes). Returns both channels.
*/
    std::array<std::vector<float>, 2> renderChainWithFlushToZeroOff (TarnwellAudioProcessor& processor,
                                                                     const std::vector<float>& input, double sampleRate)
    {
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);
        EXPECT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());

        constexpr int subBlock = EffectChain::maxSubBlock;
        const auto samplesPerBeat = sampleRate * 0.5;
        std::array<std::vector<float>, 2> output { input, input };

        for (int offset = 0; offset + subBlock <= (int) input.size(); offset += subBlock)
        {
            const BlockTiming timing { 120.0, offset / samplesPerBeat, samplesPerBeat };
            float* channels[2] = { output[0].data() + offset, output[1].data() + offset };
            processor.updateModulators ((offset + subBlock) / samplesPerBeat, subBlock, false);

            processor.processChain (processor.getChainOrder(), channels, 2, subBlock, timing);
        }

        return output;
    }
} // namespace

struct RunCase
{
    double sampleRate;
    int blockSize;
};

void PrintTo (const RunCase& c, std::ostream* os) { *os << c.sampleRate << " Hz, blocks of " << c.blockSize; }

class ProcessCycleSweep : public ::testing::TestWithParam<RunCase>
{
};

TEST_P (ProcessCycleSweep, OutputStaysFiniteAndFreeOfDenormalsWithEveryParameterAtItsEnds)
{
    const auto [sampleRate, blockSize] = GetParam();
    ProcessorDriver driver (sampleRate, std::max (blockSize, 32));
    setHeavyPatch (driver.processor);
    driver.prepare();

    auto& processor = driver.processor;
    const auto& specs = getParamSpecs();
    juce::Random random (7);

    const auto length = (int) (sampleRate * 0.4);
    auto input = makeNoise (length, 1.0f);

    for (int n = length / 2; n < length * 3 / 4; ++n)
        input[(size_t) n] = 0.0f; // a stretch of silence, where denormals would appear

    const auto interval = std::max (blockSize, (int) (sampleRate * 0.02));
    auto nextChange = 0;

    const auto changeParameters = [&]
    {
        for (int i = 0; i < numParams; ++i)
            if (random.nextInt (3) == 0)
                setPlain (processor, i, random.nextBool() ? specs[(size_t) i].minValue : specs[(size_t) i].maxValue);

        for (const auto& controls : effectSwitchTable)
            setPlain (processor, controls.onParam, random.nextInt (4) == 0 ? 0.0f : 1.0f);

        if (random.nextInt (4) == 0)
            processor.moveEffectInChain (random.nextInt (numEffects), random.nextBool() ? 1 : -1);
    };

    std::vector<float> right;
    const auto left = driver.run (
        input, blockSize, [&] (int start)
        {
            if (start < nextChange)
                return;

            nextChange = start + interval;
            changeParameters();
        },
        &right);

    for (const std::vector<float>* channel : { &left, const_cast<const std::vector<float>*> (&right) })
        for (size_t n = 0; n < channel->size(); ++n)
            ASSERT_TRUE (isCleanSample ((*channel)[n])) << "sample " << n << " is " << (*channel)[n];

    // The same extremes once more through the kernels alone, where nothing
    // flushes denormals for them: noise, then silence for their tails to decay.
    changeParameters();
    auto decaying = makeNoise ((int) (sampleRate * 0.05), 1.0f, 3);
    decaying.resize ((size_t) (sampleRate * 0.3), 0.0f);

    for (const auto& channel : renderChainWithFlushToZeroOff (processor, decaying, sampleRate))
        for (size_t n = 0; n < channel.size(); ++n)
            ASSERT_TRUE (isCleanSample (channel[n])) << "flush-to-zero off, sample " << n << " is " << channel[n];
}

// The engine runs whole 32-sample sub-blocks whatever the host's block size
// (the block-size test shows the output is the same), so each rate is paired
// with one block size, from single samples to large blocks.
INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, ProcessCycleSweep,
                          ::testing::Values (RunCase { 44100.0, 1 }, RunCase { 48000.0, 33 },
                                             RunCase { 96000.0, 512 }, RunCase { 192000.0, 4096 }),
                          [] (const ::testing::TestParamInfo<RunCase>& param)
                          {
                              return std::to_string ((int) param.param.sampleRate) + "Hz_" + std::to_string (param.param.blockSize);
                          });
} // namespace tw::test
