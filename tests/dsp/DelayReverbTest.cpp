/*
 * Tests for the tempo-synced delay and the reverb. Delay tests feed impulses or noise through
 * runDelay, usually at 120 bpm with an eighth-note time, which is 12000 samples at 48 kHz. They
 * check where echoes fall, the feedback decay, the tone filter on repeats and the ping-pong
 * routing. They also check the range of delay times against the line length, and that reset sounds
 * like a zero-filled line. Reverb tests check that only the wet signal comes out, that parameters
 * are clamped and that DC is removed. They also check that the processor's reported tail covers
 * the measured decay to −60 dB.
 */
#include "KernelTestSupport.h"

#include "core/PluginProcessor.h"
#include "dsp/DelayFx.h"
#include "dsp/ReverbFx.h"

namespace tw::test
{
namespace
{
    constexpr int eighthNote = 5; // 0.5 beat: 12,000 samples at 120 bpm and 48 kHz

    // Feedback, ping-pong and tone are given as percentages. At feedback 50 each echo is half the
    // one before.
    void runDelay (DelayFx& fx, Signal& s, double bpm, int timeIndex, float feedback, float pingPong, float tone)
    {
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                     {
                         fx.process (ch, nch, n, bpm, timeIndex, feedback, pingPong, tone);
                     });
    }

    // Puts a unit sample at index 0 on the given channel, or on every channel when channel is
    // negative.
    Signal impulse (int numChannels, int numSamples, int channel = 0)
    {
        Signal s (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            if (channel < 0 || ch == channel)
                s[ch][0] = 1.0f;

        return s;
    }
} // namespace

TEST (DelayFx, EchoesFallOnTheBeatAndDecayByTheFeedback)
{
    DelayFx fx;
    fx.prepare (48000.0);
    auto s = impulse (2, 40000, -1);
    // Tone 100 leaves the repeats unfiltered, so echo values can be checked exactly.
    runDelay (fx, s, 120.0, eighthNote, 50.0f, 0.0f, 100.0f);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (peak (s[ch], 0, 11999), 0.0);
        EXPECT_FLOAT_EQ (s[ch][12000], 1.0f); // the first echo is unfiltered and whole
        EXPECT_EQ (peak (s[ch], 12001, 23999), 0.0);
        // At 50 % feedback the echoes are 1, 0.5 and 0.25, at 12000, 24000 and 36000 samples.
        EXPECT_FLOAT_EQ (s[ch][24000], 0.5f);
        EXPECT_FLOAT_EQ (s[ch][36000], 0.25f);
    }
}

TEST (DelayFx, ToneDarkensEachRepeatButNotTheFirstEcho)
{
    DelayFx fx;
    fx.prepare (48000.0);
    auto s = impulse (1, 40000);
    // Feedback 80 and tone 0: unfiltered, the second repeat would be 0.8. The low-pass spreads it,
    // so its peak stays below a fifth of that while its energy remains.
    runDelay (fx, s, 120.0, eighthNote, 80.0f, 0.0f, 0.0f);

    EXPECT_FLOAT_EQ (s[0][12000], 1.0f);
    EXPECT_LT (peak (s[0], 23990, 24100), 0.8 * 0.2); // smeared by the 800 Hz low-pass
    EXPECT_GT (rms (s[0], 23990, 24200), 0.0);
}

TEST (DelayFx, FullPingPongAlternatesSidesAndMonoForcesItOff)
{
    DelayFx fx;
    fx.prepare (48000.0);
    auto s = impulse (2, 40000, 0);
    runDelay (fx, s, 120.0, eighthNote, 50.0f, 100.0f, 100.0f);

    // The impulse is on the left only. The left line takes (1 + 0) / 2 = 0.5, then the echoes
    // alternate sides and halve: right 0.25, then left 0.125.
    EXPECT_FLOAT_EQ (s[0][12000], 0.5f); // the left line takes the mono sum
    EXPECT_EQ (s[1][12000], 0.0f);
    EXPECT_EQ (s[0][24000], 0.0f);
    EXPECT_FLOAT_EQ (s[1][24000], 0.25f);
    EXPECT_FLOAT_EQ (s[0][36000], 0.125f);

    DelayFx monoPingPong, monoPlain;
    monoPingPong.prepare (48000.0);
    monoPlain.prepare (48000.0);
    // With one channel there is no other side to bounce to, so full ping-pong must give the same
    // bits as none.
    auto a = whiteNoise (1, 30000, 31), b = a;
    runDelay (monoPingPong, a, 120.0, eighthNote, 60.0f, 100.0f, 50.0f);
    runDelay (monoPlain, b, 120.0, eighthNote, 60.0f, 0.0f, 50.0f);
    EXPECT_EQ (a.channels, b.channels);
}

TEST (DelayFx, DelayTimesFromTheShortestToOneHeldInsideTheLine)
{
    struct Case
    {
        double bpm;
        int timeIndex;
        int expectedSamples; // at 48 kHz
    };

    DelayFx probe;
    probe.prepare (48000.0);
    const auto lineLength = probe.getLineLength();
    // 297604 samples is about 6.2 s at 48 kHz.
    EXPECT_EQ (lineLength, 297604);

    const Case cases[] { { 300.0, 0, 1200 },             // 1/32 at 300 bpm: 0.025 s
                         { 40.0, 12, 288000 },           // 1 Bar at 40 bpm: 6 s fits the 6.2 s line
                         { 20.0, 12, lineLength - 3 } }; // 12 s is held at the line's end

    for (const auto& c : cases)
    {
        DelayFx fx;
        fx.prepare (48000.0);
        auto s = impulse (1, c.expectedSamples + 10);
        // Zero feedback leaves a single echo, which must be the whole impulse exactly at the
        // expected sample.
        runDelay (fx, s, c.bpm, c.timeIndex, 0.0f, 0.0f, 100.0f);
        EXPECT_EQ (peak (s[0], 0, c.expectedSamples), 0.0) << c.bpm;
        EXPECT_FLOAT_EQ (s[0][(size_t) c.expectedSamples], 1.0f) << c.bpm;
    }
}

TEST (DelayFx, ResetSoundsExactlyLikeClearedLinesWithoutClearingThem)
{
    // Fill the lines, reset, and play on for longer than a line: the output
    // must be bit-identical to a freshly prepared (zero-filled) delay's that
    // was reset too (both fade their input in).
    DelayFx used, fresh;
    used.prepare (48000.0);
    fresh.prepare (48000.0);
    // The fresh delay is reset too, so that both start with the same fade-in of their input.
    fresh.reset();

    auto history = whiteNoise (2, 96000, 41);
    // Two seconds of noise at feedback 90 fill the used delay's lines before its reset.
    runDelay (used, history, 120.0, 3, 90.0f, 40.0f, 60.0f);
    used.reset();

    const auto after = whiteNoise (2, 7 * 48000, 42);
    auto a = after, b = after;
    runInBlocks (a, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     // The time index is 12 for the first second and then 9. The comparison
                     // therefore also covers a time change made after the reset.
                     used.process (ch, nch, n, 40.0, offset < 48000 ? 12 : 9, 70.0f, 30.0f, 80.0f);
                 });
    runInBlocks (b, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     fresh.process (ch, nch, n, 40.0, offset < 48000 ? 12 : 9, 70.0f, 30.0f, 80.0f);
                 });

    EXPECT_EQ (a.channels, b.channels);
}

TEST (DelayFx, AfterAResetTheFirstEchoFadesInWithoutAStep)
{
    // A sine plays on through a reset (as when the Delay wakes or a preset
    // loads): the first echo may not move faster than the sine itself does.
    constexpr double rate = 48000.0;
    DelayFx fx;
    fx.prepare (rate);
    auto s = sine (2, 48000, 220.0, rate, 0.25f);
    runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     // The reset falls on the block that starts at sample 6016, while the sine
                     // plays on. The delay outputs only echoes, so nothing should sound for the
                     // 12000 samples that follow.
                     if (offset == 6016)
                         fx.reset();

                     fx.process (ch, nch, n, 120.0, eighthNote, 0.0f, 0.0f, 100.0f);
                 });

    const auto clean = sine (1, 48000, 220.0, rate, 0.25f);
    auto largestStep = [] (const std::vector<float>& x, int from, int to)
    {
        auto largest = 0.0f;

        for (int i = from + 1; i < to; ++i)
            largest = std::max (largest, std::abs (x[(size_t) i] - x[(size_t) i - 1]));

        return largest;
    };

    // The largest step of the clean sine is about 0.25 · 2π · 220 / 48000 ≈ 0.0072 per sample.
    const auto sineStep = largestStep (clean[0], 0, 4800);
    const auto echoStart = 6016 + 12000;

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (peak (s[ch], 6016, echoStart), 0.0) << "silent until the first echo";
        // From 4 samples before the first echo to 10 ms after it, no step may exceed the sine's
        // own largest step by more than 1 %.
        EXPECT_LE (largestStep (s[ch], echoStart - 4, echoStart + 480), sineStep * 1.01f) << ch;
        // After the first 10 ms, the echo must be back near the sine's full 0.25 amplitude.
        EXPECT_GT (peak (s[ch], echoStart + 480, echoStart + 4800), 0.24) << "then at full level";
    }
}

TEST (ReverbFx, TheReportedTailCoversTheLongestDecayToMinus60Decibels)
{
    // Largest room, no damping: a burst of noise, then the time until the
    // reverberation stays 60 dB below its loudest (10 ms windows).
    for (const double rate : { 44100.0, 96000.0 })
    {
        ReverbFx fx;
        fx.prepare (rate);
        // At 44.1 kHz the burst is 2205 samples and each window is 441. Everything after the burst
        // is zeroed.
        const auto burst = (int) (0.05 * rate);
        const auto window = (int) (0.01 * rate);
        auto s = whiteNoise (2, (int) (16.0 * rate), 3);

        for (auto& channel : s.channels)
            std::fill (channel.begin() + burst, channel.end(), 0.0f);

        runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                     {
                         fx.process (ch, nch, n, 100.0f, 0.0f);
                     });

        auto loudest = 0.0;
        auto lastAbove = 0;

        for (int from = 0; from + window <= (int) s[0].size(); from += window)
            loudest = std::max (loudest, rms (s[0], from, from + window));

        for (int from = 0; from + window <= (int) s[0].size(); from += window)
            if (toDecibels (rms (s[0], from, from + window) / loudest) > -60.0)
                lastAbove = from + window;

        // The decay is measured from the end of the burst to the end of the last window that is
        // still above −60 dB.
        const auto decaySeconds = (lastAbove - burst) / rate;
        ASSERT_LT (lastAbove + window, (int) s[0].size()) << "the render is long enough to see the end";
        EXPECT_GT (decaySeconds, 8.0) << rate; // the measurement sees a real room
        EXPECT_GE (TarnwellAudioProcessor::tailSeconds, decaySeconds) << rate;
        // The reported tail may exceed the measured decay by at most 2 s.
        EXPECT_LE (TarnwellAudioProcessor::tailSeconds, decaySeconds + 2.0) << "no needless silence at " << rate;
    }
}

TEST (ReverbFx, OutputsOnlyTheReverberation)
{
    for (int numChannels : { 1, 2 })
    {
        ReverbFx fx;
        fx.prepare (48000.0);
        // The impulse goes on every channel, so each output channel can be checked for a dry copy.
        auto s = impulse (numChannels, 48000, -1);
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                     {
                         fx.process (ch, nch, n, 60.0f, 40.0f);
                     });

        for (int ch = 0; ch < numChannels; ++ch)
        {
            EXPECT_EQ (peak (s[ch], 0, 200), 0.0); // no dry impulse at the start
            EXPECT_GT (rms (s[ch], 1000, 48000), 1.0e-4);
        }
    }
}

TEST (ReverbFx, SizeAndDampingAreClampedAndTheTailHasNoDc)
{
    ReverbFx a, b;
    a.prepare (44100.0);
    b.prepare (44100.0);
    auto x = whiteNoise (2, 8000, 51), y = x;
    runInBlocks (x, [&] (float* const* ch, int nch, int n, int)
                 {
                     // Size 250 and damping −30 lie out of range. They must give the same bits as
                     // the limits, 100 and 0.
                     a.process (ch, nch, n, 250.0f, -30.0f);
                 });
    runInBlocks (y, [&] (float* const* ch, int nch, int n, int)
                 {
                     b.process (ch, nch, n, 100.0f, 0.0f);
                 });
    EXPECT_EQ (x.channels, y.channels);

    ReverbFx dc;
    dc.prepare (44100.0);
    auto s = constant (2, 88200, 0.5f);
    runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                 {
                     dc.process (ch, nch, n, 50.0f, 50.0f);
                 });
    double mean = 0.0;

    for (int i = 44100; i < 88200; ++i)
        mean += s[0][(size_t) i];

    // A constant 0.5 is fed for 2 s. Over the second of those seconds, the reverb output must
    // average under 1e-3.
    EXPECT_LT (std::abs (mean / 44100.0), 1.0e-3);
}
} // namespace tw::test
