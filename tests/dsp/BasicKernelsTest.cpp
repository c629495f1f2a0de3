/*
 * Unit tests for the small DSP kernels: the block ramp and one-pole smoother, the wrapping cubic
 * reader and its position split, the dry delay line, volume with pan, and the bit and rate
 * crusher. Each test builds a fresh kernel, prepared at 48 kHz where it needs a rate, and runs a
 * short signal through it, often through runInBlocks. It then compares samples with numbers worked
 * out from the kernel's arithmetic. Between sub-cases the tests call reset, so that held samples,
 * phases or smoothed levels from one case cannot leak into the next.
 */
#include "KernelTestSupport.h"

#include "dsp/CrushFx.h"
#include "dsp/CubicRead.h"
#include "dsp/DryDelayLine.h"
#include "dsp/Smoothing.h"
#include "dsp/VolumeFx.h"

namespace tw::test
{
TEST (BlockRamp, JumpsToItsFirstTargetThenRampsExactlyOntoTheNext)
{
    BlockRamp ramp;
    ramp.setTarget (0.3f, 4);
    // On a fresh ramp the first target is taken at once, and the 4-step length is ignored.
    EXPECT_EQ (ramp.next(), 0.3f);

    ramp.setTarget (0.7f, 3);
    const auto a = ramp.next(), b = ramp.next(), c = ramp.next();
    // From 0.3 to 0.7 over 3 steps, each step adds 0.4/3 ≈ 0.1333, giving 0.4333 and then 0.5667.
    // The third step must land exactly on 0.7 rather than on an accumulated sum.
    EXPECT_NEAR (a, 0.3f + 0.4f / 3.0f, 1.0e-6f);
    EXPECT_NEAR (b, 0.3f + 0.8f / 3.0f, 1.0e-6f);
    EXPECT_EQ (c, 0.7f);
    EXPECT_TRUE (ramp.isSettled());

    // After disarm the ramp acts as fresh again, so the next target is jumped to even though it
    // asks for 8 steps.
    ramp.disarm();
    ramp.setTarget (-1.0f, 8);
    EXPECT_EQ (ramp.next(), -1.0f);
}

TEST (OnePoleSmoother, StartsAtItsInputAndSnapsWhenClose)
{
    OnePoleSmoother smoother;
    // The first call takes its input as is. The second moves halfway, since the coefficient is
    // 0.5: 2 + (4 − 2) · 0.5 = 3.
    EXPECT_EQ (smoother.process (2.0f, 0.5f), 2.0f);
    EXPECT_EQ (smoother.process (4.0f, 0.5f), 3.0f);

    // Halving the gap 40 more times would leave about 2^-40, which is far below float resolution
    // near 4. The value must then equal 4 exactly, not hover just short of it.
    for (int i = 0; i < 40; ++i)
        smoother.process (4.0f, 0.5f);

    EXPECT_EQ (smoother.getValue(), 4.0f);
    // When rate × time equals one sample (1000 Hz × 1 ms), the coefficient must be 1 − e^-1 ≈
    // 0.632.
    EXPECT_EQ (smoothingCoefficient (1000.0, 0.001), (float) (1.0 - std::exp (-1.0)));
}

TEST (OnePoleSmoother, ReachesItsTargetExactlyWhereTheStepsRoundToNothing)
{
    // Near 1.0 the last steps of a slow smoother round away a few 1e-6 short
    // of the target; a full mix must still settle on exactly 1.
    for (const auto rate : { 22050.0, 48000.0, 192000.0 })
    {
        for (const auto seconds : { 0.001, 0.0015, 0.01 })
        {
            for (const auto& [from, to] : { std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 0.0f }, std::pair { 0.2f, 0.9f } })
            {
                OnePoleSmoother smoother;
                // The first call sets the value straight to from, so the glide starts exactly
                // there.
                smoother.process (from, 1.0f);
                const auto c = smoothingCoefficient (rate, seconds);
                // Caps the loop at 30 time constants, for example 48000 × 0.01 × 30 = 14400 steps.
                // The loop ends early once the value equals the target exactly.
                const auto limit = (int) (30.0 * seconds * rate);
                auto last = from;
                int n = 0;

                for (; n < limit && smoother.getValue() != to; ++n)
                {
                    const auto v = smoother.process (to, c);
                    // No step may be larger than the first and largest one, |to − from| · c, plus
                    // slack. A final snap onto the target therefore cannot jump.
                    ASSERT_LE (std::abs (v - last), std::abs (to - from) * c + 1.0e-4f); // no jump at the snap
                    last = v;
                }

                EXPECT_EQ (smoother.getValue(), to) << rate << " Hz, " << seconds << " s, " << from << " -> " << to;
                EXPECT_TRUE (smoother.isSettledAt (to));
            }
        }
    }
}

TEST (ReadCubic, IsExactOnSamplesWrapsAndInterpolatesLines)
{
    std::vector<float> line { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f };

    // On an 8-sample ramp, whole positions read the stored samples. −1 wraps to index 7 and 17
    // wraps to 17 mod 8 = 1.
    EXPECT_EQ (readCubic (line, 3.0), 3.0f);
    EXPECT_EQ (readCubic (line, -1.0), 7.0f);
    EXPECT_EQ (readCubic (line, 17.0), 1.0f);
    EXPECT_NEAR (readCubic (line, 2.25), 2.25f, 1.0e-6f); // a straight line stays straight
    // Across the wrap the line jumps from 7 to 0: the spline overshoots, but
    // stays between the neighbouring values' extremes.
    const auto across = readCubic (line, 7.5);
    EXPECT_GT (across, -1.0f);
    EXPECT_LT (across, 8.0f);
}

TEST (ReadCubic, PositionSplitGivesWhatTheLibraryModuloGives)
{
    // The split skips the division for positions within a length of the
    // line; everywhere it must agree to the bit with fmod and one wrap.
    constexpr int size = 1000;
    // The positions include −0.0, exact multiples of the length, values several lengths away on
    // both sides and a tiny negative value. These are where a shortcut split could differ from
    // fmod.
    const double positions[] { 0.0, -0.0, 0.25, 999.75, 1000.0, 1000.5, 1999.999, 2000.0, 2000.25, 123456.7,
                               -0.25, -1.0e-20, -999.5, -1000.0, -1000.5, -2000.0, -3000.0, -98765.4321 };

    for (const auto position : positions)
    {
        // fmod keeps the sign of the position, so a negative result gets one size added. For
        // example, −0.25 becomes 999.75, which is index 999 with fraction 0.75.
        auto a = std::fmod (position, (double) size);

        if (a < 0.0)
            a += size;

        float t;
        const auto i = splitCircularPosition (position, size, t);
        EXPECT_EQ (i, (int) a) << position;
        EXPECT_EQ (t, (float) (a - (int) a)) << position;
    }
}

TEST (DryDelayLine, DelaysByItsLengthAndLeavesLengthZeroAlone)
{
    // Length 0 must pass the signal through unchanged. Length 40 spans several of the 7-sample
    // blocks, so the delay has to carry samples across block boundaries.
    for (int length : { 0, 1, 6, 40 })
    {
        DryDelayLine line;
        line.setLength (length);
        auto s = whiteNoise (2, 100, 3);
        const auto input = s;
        runInBlocks (
            s, [&] (float* const* ch, int nch, int n, int)
            {
                line.process (ch, nch, n);
            },
            7);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ (s[ch][(size_t) i], i < length ? 0.0f : input[ch][(size_t) (i - length)])
                    << "length " << length << " sample " << i;
    }
}

TEST (VolumeFx, PanIsALinearBalanceAndMonoIgnoresIt)
{
    VolumeFx volume;
    volume.prepare (48000.0);

    auto stereo = constant (2, 64, 1.0f);
    runInBlocks (stereo, [&] (float* const* ch, int nch, int n, int)
                 {
                     volume.process (ch, nch, n, 50.0f, -100.0f);
                 });
    // Level 50 with pan −100 gives left 0.5 and right 0. Sample 63 is checked so that any glide
    // has settled.
    EXPECT_FLOAT_EQ (stereo[0][63], 0.5f);
    EXPECT_FLOAT_EQ (stereo[1][63], 0.0f);

    volume.reset();
    auto centred = constant (2, 64, 1.0f);
    runInBlocks (centred, [&] (float* const* ch, int nch, int n, int)
                 {
                     volume.process (ch, nch, n, 100.0f, 0.0f);
                 });
    // Checking sample 0 shows that after reset the level starts at the requested 100 %, rather
    // than gliding up from the previous 50 %.
    EXPECT_FLOAT_EQ (centred[0][0], 1.0f);
    EXPECT_FLOAT_EQ (centred[1][63], 1.0f);

    volume.reset();
    auto mono = constant (1, 64, 1.0f);
    runInBlocks (mono, [&] (float* const* ch, int nch, int n, int)
                 {
                     volume.process (ch, nch, n, 25.0f, 100.0f);
                 });
    // A mono signal at 25 % gives 0.25 even with pan at +100, so the pan has no effect.
    EXPECT_FLOAT_EQ (mono[0][63], 0.25f);
}

TEST (VolumeFx, LevelChangesGlideInsteadOfStepping)
{
    VolumeFx volume;
    volume.prepare (48000.0);
    auto s = constant (1, 960, 1.0f);
    runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     // The level is 100 for the first 480 samples and 0 after that.
                     volume.process (ch, nch, n, offset < 480 ? 100.0f : 0.0f, 0.0f);
                 });

    for (int i = 1; i < 960; ++i)
        ASSERT_LT (std::abs (s[0][(size_t) i] - s[0][(size_t) i - 1]), 0.05f) << i;

    EXPECT_LT (s[0][959], 1.0e-3f);
}

TEST (CrushFx, OneBitGivesThreeLevelsAndSixteenBitsStepsOf1Over32768)
{
    CrushFx crush;
    crush.prepare (48000.0);

    // With one bit the outputs are −1, 0 and 1, and halves round away from zero: 0.49 → 0, 0.5 →
    // 1, −0.5 → −1.
    std::vector<std::pair<float, float>> oneBit { { 0.49f, 0.0f }, { 0.5f, 1.0f }, { -0.5f, -1.0f }, { 0.9f, 1.0f }, { -0.2f, 0.0f } };

    for (auto [in, expected] : oneBit)
    {
        // Resets before each single-sample case so that no held value or phase carries over from
        // the previous input.
        crush.reset();
        float x = in;
        float* ch[] { &x };
        crush.process (ch, 1, 1, 1.0f, 48000.0f);
        EXPECT_EQ (x, expected) << in;
    }

    crush.reset();
    float x = 1.0f / 65536.0f * 3.0f; // 1.5 steps rounds away from zero to 2 steps
    float* ch[] { &x };
    crush.process (ch, 1, 1, 16.0f, 48000.0f);
    EXPECT_EQ (x, 2.0f / 32768.0f);
}

TEST (CrushFx, HoldsSamplesAtTheReducedRateAndTakesEverySampleAtTheFullRate)
{
    CrushFx crush;
    crush.prepare (48000.0);
    auto s = whiteNoise (2, 96, 5);
    const auto input = s;
    runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                 {
                     // A 12 kHz rate at 48 kHz takes one sample in four, and 16 bits keeps the
                     // quantising error within one step.
                     crush.process (ch, nch, n, 16.0f, 12000.0f);
                 });

    // A quarter of the rate: the first sample at once (the phase starts full),
    // then every fourth as the phase fills up again.
    for (int i = 0; i < 96; ++i)
    {
        // Index 0 is held for samples 0–2. After that, samples 3–6 hold sample 3 and samples 7–10
        // hold sample 7. For example, i = 6 gives 7 / 4 · 4 − 1 = 3.
        const auto taken = i < 3 ? 0 : (i + 1) / 4 * 4 - 1;
        EXPECT_NEAR (s[1][(size_t) i], input[1][(size_t) taken], 1.0f / 32768.0f) << i;
    }

    crush.reset();
    auto full = whiteNoise (1, 64, 6);
    const auto fullInput = full;
    runInBlocks (full, [&] (float* const* ch, int nch, int n, int)
                 {
                     // A rate above the 48 kHz sample rate takes every sample. The only error left
                     // is 16-bit rounding, at most half a step.
                     crush.process (ch, nch, n, 16.0f, 96000.0f);
                 });

    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR (full[0][(size_t) i], fullInput[0][(size_t) i], 0.5f / 32768.0f);
}
} // namespace tw::test
