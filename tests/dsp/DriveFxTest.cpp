#include "KernelTestSupport.h"

#include "dsp/DriveFx.h"

namespace tw::test
{
namespace
{
    /** Runs the Drive over the signal in place and returns the dry copy it hands back. */
    Signal drive (DriveFx& fx, Signal& s, int type, float amount, float tone)
    {
        Signal dry (s.getNumChannels(), s.getNumSamples());
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                     {
                         float* dryPointers[2] { dry[0].data() + offset, dry[nch - 1].data() + offset };
                         fx.process (ch, nch, n, type, amount, tone, dryPointers);
                     });
        return dry;
    }
} // namespace

TEST (DriveFx, DryCopyIsDelayedByExactlyTheOversamplingLatency)
{
    for (double rate : { 44100.0, 192000.0 })
    {
        DriveFx fx;
        fx.prepare (rate, 2);
        EXPECT_EQ (fx.getLatency(), 6);

        auto s = whiteNoise (2, 500, 21);
        const auto input = s;
        const auto dry = drive (fx, s, 0, 40.0f, 100.0f);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 500; ++i)
                ASSERT_EQ (dry[ch][(size_t) i], i < 6 ? 0.0f : input[ch][(size_t) i - 6]) << i;

        // The idle path keeps the same latency.
        auto idle = input;
        fx.reset();
        DriveFx idleFx;
        idleFx.prepare (rate, 2);
        runInBlocks (idle, [&] (float* const* ch, int nch, int n, int) { idleFx.processIdle (ch, nch, n); });
        EXPECT_EQ (idle.channels, dry.channels);
    }
}

TEST (DriveFx, WetSignalLinesUpWithTheDryCopy)
{
    // At the lowest drive a quiet sine passes nearly linearly: the wet output
    // must then match the latency-aligned dry copy, not the raw input.
    DriveFx fx;
    fx.prepare (48000.0, 1);
    auto s = sine (1, 4800, 200.0, 48000.0, 0.05f);
    const auto dry = drive (fx, s, 0, 0.0f, 100.0f);
    double error = 0.0;

    for (int i = 1000; i < 4800; ++i)
        error = std::max (error, (double) std::abs (s[0][(size_t) i] - dry[0][(size_t) i]));

    EXPECT_LT (error, 0.002);
}

TEST (DriveFx, ShapesMapKeyInputs)
{
    struct Case
    {
        int type;
        float input, expected;
    };

    const Case cases[] {
        { DriveFx::hard, 0.5f, 0.5f },      { DriveFx::hard, 1.2f, 0.87375f }, { DriveFx::hard, -1.2f, -0.87375f },
        { DriveFx::hard, 1.24999f, 0.875f }, { DriveFx::hard, 1.3f, 1.0f },     { DriveFx::fold, 1.0f, 1.0f },
        { DriveFx::fold, 2.0f, 0.0f },      { DriveFx::fold, -3.0f, 1.0f },    { DriveFx::tube, 0.0f, 0.0f },
        { DriveFx::tube, 10.0f, 0.7086874f }, { DriveFx::soft, 10.0f, 1.0f },  { 7, -10.0f, -1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (DriveFx::shape (c.type, c.input), c.expected, 1.0e-5f) << c.type << " at " << c.input;
}

TEST (DriveFx, SettledOutputFollowsTheNormalisedCurveAndTubeLosesItsDc)
{
    struct Case
    {
        int type;
        float amount, input;
    };

    const Case cases[] { { DriveFx::soft, 0.0f, 0.5f }, { DriveFx::soft, 50.0f, 0.2f }, { DriveFx::hard, 0.0f, 0.9f },
                         { DriveFx::fold, 25.0f, 0.3f }, { DriveFx::soft, 100.0f, -0.01f } };

    for (const auto& c : cases)
    {
        DriveFx fx;
        fx.prepare (48000.0, 2);
        auto s = constant (2, 4800, c.input);
        drive (fx, s, c.type, c.amount, 100.0f);

        const auto gain = std::pow (10.0f, c.amount * 0.36f * 0.05f);
        const auto expected = DriveFx::shape (c.type, gain * c.input) * 0.35f / std::tanh (0.35f * gain);
        EXPECT_NEAR (s[0][4799], expected, 1.0e-3f) << c.type << " " << c.amount;
        EXPECT_NEAR (s[1][4799], expected, 1.0e-3f);
    }

    DriveFx tube;
    tube.prepare (48000.0, 2);
    auto s = constant (2, 48000, 0.5f);
    drive (tube, s, DriveFx::tube, 60.0f, 100.0f);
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
    EXPECT_LT (gainAt (0.0f, 8000.0), -12.0);
    EXPECT_NEAR (gainAt (0.0f, 100.0), 0.0, 0.3);
}
} // namespace tw::test
