/*
 * Behaviour tests for DriveFx. The drive helper renders a signal in place at a fixed blend: it
 * passes a 32-entry wet buffer when wet is below 1, and nullptr for the fully shaped path.
 * sineGain measures a 0.01 sine through a fresh Drive at amount 0 with the tone open. Together
 * they check the idle path's latency, a flat response at half mix, the dry signal carrying on
 * through a wake, the tube DC blocker's cut-off across rates, the shape curves, the normalised
 * settled output, the tone filter and crossfades between shape types.
 */
#include "KernelTestSupport.h"

#include "dsp/DriveFx.h"

namespace tw::test
{
namespace
{
    /** Runs the Drive over the signal in place, blended at `wet` (1: fully shaped). */
    void drive (DriveFx& fx, Signal& s, int type, float amount, float tone, float wet = 1.0f)
    {
        std::vector<float> wets (32, wet);
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                     {
                         fx.process (ch, nch, n, type, amount, tone, wet < 1.0f ? wets.data() : nullptr);
                     });
    }

    /** The level of a sine through a freshly prepared Drive, in dB against the input. */
    double sineGain (double rate, double frequency, int type, float wet)
    {
        DriveFx fx;
        fx.prepare (rate, 2);
        // The render lasts half a second and only its second half is measured, after the filters
        // have settled. The reference is the input's RMS, 0.01/√2 ≈ 0.00707.
        const auto length = (int) rate / 2;
        auto s = sine (2, length, frequency, rate, 0.01f);
        drive (fx, s, type, 0.0f, 100.0f, wet);
        return toDecibels (rms (s[1], length / 2, length) / (0.01 / std::sqrt (2.0)));
    }
} // namespace

TEST (DriveFx, IdlePathDelaysByExactlyTheOversamplingLatency)
{
    for (double rate : { 44100.0, 192000.0 })
    {
        DriveFx fx;
        fx.prepare (rate, 2);
        // The latency is 6 samples at both 44.1 and 192 kHz.
        EXPECT_EQ (fx.getLatency(), 6);

        const auto input = whiteNoise (2, 500, 21);
        auto idle = input;
        runInBlocks (idle, [&] (float* const* ch, int nch, int n, int)
                     {
                         fx.processIdle (ch, nch, n);
                     });

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 500; ++i)
                ASSERT_EQ (idle[ch][(size_t) i], i < 6 ? 0.0f : input[ch][(size_t) i - 6]) << i;
    }
}

TEST (DriveFx, HalfMixAtTheGentlestSettingStaysFlatTo20kHz)
{
    // The dry part goes through the oversampling filters with the shaped
    // part, so the two do not cancel near the top of the band.
    for (const auto rate : { 44100.0, 48000.0 })
    {
        // Soft at half mix is measured at 1 kHz, and every other frequency must lie within 0.5 dB
        // of that level.
        const auto reference = sineGain (rate, 1000.0, DriveFx::soft, 0.5f);
        EXPECT_NEAR (reference, 0.0, 0.5) << rate;

        for (const auto frequency : { 50.0, 5000.0, 10000.0, 15000.0, 18000.0, 20000.0 })
            EXPECT_NEAR (sineGain (rate, frequency, DriveFx::soft, 0.5f), reference, 0.5) << rate << " Hz, at " << frequency;
    }
}

TEST (DriveFx, WakingFromIdleCarriesTheDryPartOnWithoutAGap)
{
    // After the reset of a wake the filters start from the recent input:
    // a dry blend then matches one that never stopped.
    constexpr double rate = 48000.0;
    const auto input = sine (2, 9600, 3000.0, rate, 0.5f);
    // A wet of 0 for every sample makes the output dry only, which isolates the filters' own path.
    std::vector<float> dryOnly (32, 0.0f);

    auto woken = input, continuous = input;
    DriveFx wakes, runs;
    wakes.prepare (rate, 2);
    runs.prepare (rate, 2);

    runInBlocks (woken, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     if (offset < 4800)
                         wakes.processIdle (ch, nch, n);
                     else
                     {
                         // The reset comes at the first processed block, right after 4800 samples
                         // of idle.
                         if (offset == 4800)
                             wakes.reset();

                         wakes.process (ch, nch, n, DriveFx::soft, 50.0f, 60.0f, dryOnly.data());
                     }
                 });
    runInBlocks (continuous, [&] (float* const* ch, int nch, int n, int)
                 {
                     runs.process (ch, nch, n, DriveFx::soft, 50.0f, 60.0f, dryOnly.data());
                 });

    double residual = 0.0;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 4800; i < 9600; ++i)
            residual = std::max (residual, (double) std::abs (woken[ch][(size_t) i] - continuous[ch][(size_t) i]));

    // After the wake, the largest difference relative to the 0.5 amplitude must stay below −80 dB.
    EXPECT_LT (toDecibels (residual / 0.5), -80.0);
}

TEST (DriveFx, TubeBassKeepsItsCutOffAtEveryRate)
{
    // The DC blocker's cut-off stays in hertz where 44.1 kHz puts it:
    // about 3.8 dB down at 30 Hz.
    auto bassLoss = [] (double rate, double frequency)
    {
        // Each bass frequency is measured relative to 1 kHz, so that the shape's own gain cancels
        // out.
        return sineGain (rate, frequency, DriveFx::tube, 1.0f) - sineGain (rate, 1000.0, DriveFx::tube, 1.0f);
    };

    EXPECT_NEAR (bassLoss (44100.0, 30.0), -3.8, 0.3);

    for (const auto frequency : { 30.0, 60.0 })
        for (const auto rate : { 96000.0, 192000.0 })
            EXPECT_NEAR (bassLoss (rate, frequency), bassLoss (44100.0, frequency), 0.1) << rate << " at " << frequency;
}

TEST (DriveFx, ShapesMapKeyInputs)
{
    struct Case
    {
        int type;
        float input, expected;
    };

    // Hard passes 0.5 unchanged, bends 1.2 to 0.9975 and reaches 1 from 1.25. Fold maps 2 to 0 and
    // −3 to 1. Tube at 10 gives tanh(10.3) − 0.2913126 ≈ 0.7086874. Type 7 is not a named type,
    // yet it maps −10 to −1.
    const Case cases[] {
        { DriveFx::hard, 0.5f, 0.5f },
        { DriveFx::hard, 1.2f, 0.9975f },
        { DriveFx::hard, -1.2f, -0.9975f },
        { DriveFx::hard, 1.24999f, 1.0f },
        { DriveFx::hard, 1.3f, 1.0f },
        { DriveFx::fold, 1.0f, 1.0f },
        { DriveFx::fold, 2.0f, 0.0f },
        { DriveFx::fold, -3.0f, 1.0f },
        { DriveFx::tube, 0.0f, 0.0f },
        { DriveFx::tube, 10.0f, 0.7086874f },
        { DriveFx::soft, 10.0f, 1.0f },
        { 7, -10.0f, -1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (DriveFx::shape (c.type, c.input), c.expected, 1.0e-5f) << c.type << " at " << c.input;
}

TEST (DriveFx, HardShapeSwellsIntoItsCeilingWithoutSpikes)
{
    // A tone swelling through the knee: the clipped peaks bend smoothly into
    // the ceiling. A step in the curve would flick single samples out of line
    // wherever a peak grazes it.
    constexpr double rate = 48000.0;
    constexpr int length = 48000;
    Signal s (2, length);

    for (int n = 0; n < length; ++n)
        for (auto& channel : s.channels)
            channel[(size_t) n] = (float) (0.6 * n / length * std::sin (2.0 * 3.141592653589793 * 440.0 * n / rate));

    DriveFx fx;
    fx.prepare (rate, 2);
    // Amount 40 gives a gain of 10^0.72 ≈ 5.25, so the peaks sweep up to about 3.1, well past the
    // knee.
    drive (fx, s, DriveFx::hard, 40.0f, 100.0f);

    auto spikes = 0;

    for (int n = 1; n + 1 < length; ++n)
    {
        const auto rise = s[0][(size_t) n] - s[0][(size_t) n - 1], fall = s[0][(size_t) n + 1] - s[0][(size_t) n];

        // A spike is a reversal of slope in which both the rise and the fall exceed 0.005.
        if (rise * fall < 0.0f && std::min (std::abs (rise), std::abs (fall)) > 0.005f)
            ++spikes;
    }

    EXPECT_EQ (spikes, 0);

    for (float h = 0.0f; h < 1.5f; h += 0.001f)
        ASSERT_LE (DriveFx::shape (DriveFx::hard, h + 0.001f) - DriveFx::shape (DriveFx::hard, h), 0.0011f) << h; // never steeper than the linear part
}

TEST (DriveFx, SettledOutputFollowsTheNormalisedCurveAndTubeLosesItsDc)
{
    struct Case
    {
        int type;
        float amount, input;
    };

    const Case cases[] { { DriveFx::soft, 0.0f, 0.5f }, { DriveFx::soft, 50.0f, 0.2f }, { DriveFx::hard, 0.0f, 0.9f }, { DriveFx::fold, 25.0f, 0.3f }, { DriveFx::soft, 100.0f, -0.01f } };

    for (const auto& c : cases)
    {
        DriveFx fx;
        fx.prepare (48000.0, 2);
        auto s = constant (2, 4800, c.input);
        drive (fx, s, c.type, c.amount, 100.0f);

        // For example, soft at amount 50 has gain 10^0.9 ≈ 7.94, so input 0.2 gives tanh(1.59) ·
        // 0.35 / tanh(2.78) ≈ 0.920 · 0.353 ≈ 0.325.
        const auto gain = std::pow (10.0f, c.amount * 0.36f * 0.05f);
        const auto expected = DriveFx::shape (c.type, gain * c.input) * 0.35f / std::tanh (0.35f * gain);
        EXPECT_NEAR (s[0][4799], expected, 1.0e-3f) << c.type << " " << c.amount;
        EXPECT_NEAR (s[1][4799], expected, 1.0e-3f);
    }

    DriveFx tube;
    tube.prepare (48000.0, 2);
    auto s = constant (2, 48000, 0.5f);
    drive (tube, s, DriveFx::tube, 60.0f, 100.0f);
    // A constant 0.5 through tube for one second must be pulled to under 1e-4 by the DC blocker.
    EXPECT_LT (std::abs (s[0][47999]), 1.0e-4f);
}

TEST (DriveFx, ToneIsALowPassFrom1kHzUp)
{
    auto gainAt = [] (float tone, double frequency)
    {
        DriveFx fx;
        fx.prepare (48000.0, 1);
        auto s = sine (1, 9600, frequency, 48000.0, 0.01f);
        drive (fx, s, 0, 0.0f, tone);
        return toDecibels (rms (s[0], 4800, 9600) / (0.01 * 1.0413 / std::sqrt (2.0)));
    };

    EXPECT_NEAR (gainAt (100.0f, 8000.0), 0.0, 0.3);
    // At tone 0 the cut-off sits at 1 kHz, so 8 kHz must be more than 12 dB down while 100 Hz
    // stays flat.
    EXPECT_LT (gainAt (0.0f, 8000.0), -12.0);
    EXPECT_NEAR (gainAt (0.0f, 100.0), 0.0, 0.3);
}

TEST (DriveFx, ChangingTheTypeCrossFadesTheShapes)
{
    // A hot tone with the type changed between sub-blocks (once more in the
    // middle of a fade in the last row): the change glides, with no sample
    // out of line against the steady shaping on either side, and ends on the
    // new shape alone.
    struct Case
    {
        int from, to, thenTo;
    };
    const Case cases[] = { { DriveFx::soft, DriveFx::hard, DriveFx::hard },
                           { DriveFx::hard, DriveFx::tube, DriveFx::tube },
                           { DriveFx::tube, DriveFx::fold, DriveFx::fold },
                           { DriveFx::fold, DriveFx::soft, DriveFx::soft },
                           { DriveFx::soft, DriveFx::tube, DriveFx::hard } };
    constexpr double rate = 48000.0;
    // The second change comes 64 samples after the first, inside the fade.
    constexpr int length = 24000, change = 9600, secondChange = change + 64;

    // The largest second difference, |x[n+1] − 2x[n] + x[n−1]|, over the range, which catches
    // bends and steps in the waveform.
    auto curvature = [] (const std::vector<float>& x, int from, int to)
    {
        double largest = 0.0;

        for (auto n = from; n < to; ++n)
            largest = std::max (largest, (double) std::abs (x[(size_t) n + 1] - 2.0f * x[(size_t) n] + x[(size_t) n - 1]));

        return largest;
    };

    for (const auto& c : cases)
    {
        DriveFx changed, settled;
        changed.prepare (rate, 2);
        settled.prepare (rate, 2);
        auto s = sine (2, length, 220.0, rate, 0.25f);
        auto reference = s;
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                     {
                         const auto type = offset < change ? c.from : (offset < secondChange ? c.to : c.thenTo);
                         changed.process (ch, nch, n, type, 60.0f, 100.0f, nullptr);
                     });
        drive (settled, reference, c.thenTo, 60.0f, 100.0f);

        // The steady level is the larger of the curvature over the 2400 samples before the change
        // and over the last 4800 samples.
        const auto steady = std::max (curvature (s[0], change - 2400, change), curvature (s[0], length - 4800, length - 1));
        EXPECT_LT (curvature (s[0], change, change + 2400), 5.0 * steady) << c.from << " to " << c.to << " to " << c.thenTo;

        // By the last 4800 samples, the output must match a Drive that only ever ran the final
        // type, within 1e-3.
        for (int n = length - 4800; n < length; ++n)
            ASSERT_NEAR (s[0][(size_t) n], reference[0][(size_t) n], 1.0e-3f) << c.from << " to " << c.thenTo << " at " << n;
    }
}
} // namespace tw::test
