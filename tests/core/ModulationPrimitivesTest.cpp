/*
 * Checks the modulation building blocks one at a time, apart from any processor. These are the
 * seeded hash noise, the LFO shapes, where a position falls in a step pattern and what a step
 * outputs, the rate table, the XY speed bands, and reading a snapshot out of a flat array of
 * parameter values. stepPosition and stepOutput work as a pair: the first turns a beat position
 * into a step index and a fraction within it, and the second shapes that step's level by the
 * fraction. The stepPattern helper supplies step-mode snapshots for them.
 */
#include "core/ModulationEngine.h"
#include "dsp/Modulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The default is a sixteenth-note step of 0.25 beats. Levels and step shapes keep
// ModulatorSnapshot's own defaults unless a test sets them.
tw::ModulatorSnapshot stepPattern (int length, double rateBeats = 0.25, float swing = 0.0f, float phase = 0.0f)
{
    tw::ModulatorSnapshot s;
    s.stepsMode = true;
    s.length = length;
    s.rateBeats = rateBeats;
    s.swing = swing;
    s.phase = phase;
    return s;
}
} // namespace

TEST (HashNoise, MatchesTheMixingFormula)
{
    // Reference values worked out independently in 64-bit wrapping arithmetic.
    struct Case
    {
        int64_t n;
        int seed;
        uint32_t top24;
    };
    const Case cases[] = {
        { 0, 0, 10259589u },
        { 1, 0, 728125u },
        { 7, 3, 10755037u },
        { -5, 2, 896036u },
        { 123456789, 1, 9883476u },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tw::hashNoise (c.n, c.seed), (float) c.top24 / 16777216.0f) << "n " << c.n << " seed " << c.seed;
}

TEST (HashNoise, StaysBelowOneAndSpreadsEvenly)
{
    double sum = 0.0;
    int differentSeeds = 0;

    for (int64_t n = -5000; n < 5000; ++n)
    {
        const auto v = tw::hashNoise (n, 0);
        ASSERT_GE (v, 0.0f);
        ASSERT_LT (v, 1.0f);
        sum += v;
        differentSeeds += v != tw::hashNoise (n, 1) ? 1 : 0;
    }

    // 10000 draws should average close to 0.5.
    EXPECT_NEAR (sum / 10000.0, 0.5, 0.02);
    // Almost every position must give different values for seeds 0 and 1.
    EXPECT_GT (differentSeeds, 9990);
}

TEST (LfoShape, EveryShapeAtItsKeyPhases)
{
    struct Case
    {
        int shape;
        float at0, atQuarter, atHalf, atThreeQuarters;
    };
    const Case cases[] = {
        { tw::lfoSine, 0.0f, 0.5f, 1.0f, 0.5f },
        { tw::lfoTriangle, 0.0f, 0.5f, 1.0f, 0.5f },
        { tw::lfoSawUp, 0.0f, 0.25f, 0.5f, 0.75f },
        { tw::lfoSawDown, 1.0f, 0.75f, 0.5f, 0.25f },
        { tw::lfoSquare, 1.0f, 1.0f, 0.0f, 0.0f },
        { 7, 0.0f, 0.5f, 1.0f, 0.5f }, // unknown shapes are a sine
        { -1, 0.0f, 0.5f, 1.0f, 0.5f },
    };

    for (const auto& c : cases)
    {
        // The same phases in a later and in a negative cycle give the same values.
        for (const double cycle : { 0.0, 5.0, -3.0 })
        {
            SCOPED_TRACE (testing::Message() << "shape " << c.shape << " cycle " << cycle);
            // Cycles 5 and -3 check that the phase wraps, negative positions included.
            EXPECT_NEAR (tw::lfoShape (c.shape, cycle + 0.0, 0), c.at0, 1.0e-5f);
            EXPECT_NEAR (tw::lfoShape (c.shape, cycle + 0.25, 0), c.atQuarter, 1.0e-5f);
            EXPECT_NEAR (tw::lfoShape (c.shape, cycle + 0.5, 0), c.atHalf, 1.0e-5f);
            EXPECT_NEAR (tw::lfoShape (c.shape, cycle + 0.75, 0), c.atThreeQuarters, 1.0e-5f);
        }
    }
}

TEST (LfoShape, RandomHoldsOneValuePerCycleAndSmoothRandomJoinsThem)
{
    for (int seed = 0; seed < 4; ++seed)
    {
        for (int64_t n = -2; n < 6; ++n)
        {
            const auto here = tw::hashNoise (n, seed);
            const auto next = tw::hashNoise (n + 1, seed);
            const auto x = (double) n;

            EXPECT_EQ (tw::lfoShape (tw::lfoRandom, x, seed), here);
            // Random holds one value for the whole of cycle n, from n to just short of n+1.
            EXPECT_EQ (tw::lfoShape (tw::lfoRandom, x + 0.99, seed), here);

            EXPECT_NEAR (tw::lfoShape (tw::lfoSmoothRandom, x, seed), here, 1.0e-6f);
            // Smooth random moves from cycle n's value towards the next, passing their mean half
            // way.
            EXPECT_NEAR (tw::lfoShape (tw::lfoSmoothRandom, x + 0.5, seed), 0.5f * (here + next), 1.0e-5f);
            EXPECT_NEAR (tw::lfoShape (tw::lfoSmoothRandom, x + 0.999999, seed), next, 1.0e-4f);
        }
    }
}

TEST (StepPosition, WalksEveryLengthFromOneToSixteen)
{
    for (int length = 1; length <= 16; ++length)
    {
        const auto pattern = stepPattern (length);

        for (int k = 0; k < 40; ++k)
        {
            // (k + 0.5) × 0.25 beats is the centre of step k, so the step is k mod length at
            // fraction 0.5; for example, length 3 and k 7 give step 1.
            const auto position = tw::stepPosition (pattern, (k + 0.5) * 0.25);
            ASSERT_EQ (position.step, k % length) << "length " << length << " step " << k;
            ASSERT_NEAR (position.fraction, 0.5f, 1.0e-5f);
        }
    }
}

TEST (StepPosition, FullSwingMakesPairsOfAThirdAndASixthOfABeat)
{
    const auto pattern = stepPattern (16, 0.25, 100.0f);
    // At full swing a pair of sixteenths (half a beat) splits into a first step of 1/3 beat and a
    // second of 1/6.
    const double third = 1.0 / 3.0, eps = 1.0e-6;

    EXPECT_EQ (tw::stepPosition (pattern, 0.0).step, 0);
    EXPECT_EQ (tw::stepPosition (pattern, third - eps).step, 0);
    EXPECT_NEAR (tw::stepPosition (pattern, third - eps).fraction, 1.0f, 1.0e-4f);
    EXPECT_EQ (tw::stepPosition (pattern, third + eps).step, 1);
    // 1/3 + 1/12 is the middle of the 1/6-beat second step.
    EXPECT_NEAR (tw::stepPosition (pattern, third + 1.0 / 12.0).fraction, 0.5f, 1.0e-5f);
    EXPECT_EQ (tw::stepPosition (pattern, 0.5 - eps).step, 1);
    EXPECT_EQ (tw::stepPosition (pattern, 0.5 + eps).step, 2);
    EXPECT_EQ (tw::stepPosition (pattern, 0.5 + third + eps).step, 3);

    // Half swing: the first step of a pair lasts 7/6 units.
    const auto halfSwing = stepPattern (16, 0.25, 50.0f);
    EXPECT_EQ (tw::stepPosition (halfSwing, 0.25 * 7.0 / 6.0 - eps).step, 0);
    EXPECT_EQ (tw::stepPosition (halfSwing, 0.25 * 7.0 / 6.0 + eps).step, 1);
}

TEST (StepPosition, PhaseShiftsByAFractionOfThePattern)
{
    // 50 percent of an 8-step pattern is 4 steps, the same as 25 percent of 16.
    EXPECT_EQ (tw::stepPosition (stepPattern (8, 0.25, 0.0f, 50.0f), 0.0).step, 4);
    EXPECT_EQ (tw::stepPosition (stepPattern (16, 0.25, 0.0f, 25.0f), 0.0).step, 4);
    EXPECT_EQ (tw::stepPosition (stepPattern (8, 0.25, 0.0f, 50.0f), 1.0).step, 0); // 4 + 4 steps wraps
}

TEST (StepPosition, BeforeTheStartCountsBackwardsFromTheLastStep)
{
    // -0.1 beats is -0.4 steps. That counts back into the last step of 16, 0.6 of the way through.
    const auto position = tw::stepPosition (stepPattern (16), -0.1);
    EXPECT_EQ (position.step, 15);
    EXPECT_NEAR (position.fraction, 0.6f, 1.0e-5f);
}

TEST (StepOutput, ShapesTheStepLevel)
{
    auto pattern = stepPattern (4);
    pattern.levels = { 0.8f, 0.2f, 0.6f, 0.4f };

    struct Case
    {
        int shape;
        int step;
        float fraction;
        float expected;
    };
    // From step 0's level of 0.8: ramp down at 0.25 gives 0.8 × 0.75, ramp up gives 0.8 × 0.25,
    // and curve at half way gives an eighth of 0.8.
    const Case cases[] = {
        { tw::stepSquare, 0, 0.5f, 0.8f },
        { tw::stepRampDown, 0, 0.25f, 0.6f },
        { tw::stepRampUp, 0, 0.25f, 0.2f },
        { tw::stepCurve, 0, 0.5f, 0.1f },
        { tw::stepGlide, 0, 0.5f, 0.5f }, // towards step 1's 0.2
        { tw::stepGlide, 3, 0.5f, 0.6f }, // the last step glides to step 0's 0.8
        { tw::stepGlide, 3, 0.0f, 0.4f },
    };

    for (const auto& c : cases)
    {
        // Every other step goes back to square, so only the step under test has the shape being
        // checked.
        pattern.stepShapes.fill (tw::stepSquare);
        pattern.stepShapes[(size_t) c.step] = c.shape;
        EXPECT_NEAR (tw::stepOutput (pattern, { c.step, c.fraction }), c.expected, 1.0e-6f) << "shape " << c.shape;
    }
}

TEST (Rates, TableFromOneSixtyFourthToEightBars)
{
    const double expected[] = { 0.0625, 0.125, 1.0 / 6.0, 0.25, 0.375, 1.0 / 3.0, 0.5, 0.75,
                                2.0 / 3.0, 1.0, 1.5, 2.0, 4.0, 8.0, 16.0, 32.0 };

    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ (tw::rateBeatsForChoice ((float) i), expected[i]);

    // Choices outside 0..15 stop at the ends of the table; 8.4 reads entry 8.
    EXPECT_DOUBLE_EQ (tw::rateBeatsForChoice (-3.0f), 0.0625);
    EXPECT_DOUBLE_EQ (tw::rateBeatsForChoice (8.4f), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ (tw::rateBeatsForChoice (40.0f), 32.0);
}

TEST (XySpeed, BandsChangeAtWholeFifthsOfThePad)
{
    struct Case
    {
        float x;
        double speed;
    };
    // X below 0 and above 100 falls in the end bands.
    const Case cases[] = {
        { -5.0f, 0.25 },
        { 0.0f, 0.25 },
        { 19.99f, 0.25 },
        { 20.0f, 0.5 },
        { 39.99f, 0.5 },
        { 40.0f, 1.0 },
        { 60.0f, 2.0 },
        { 79.99f, 2.0 },
        { 80.0f, 4.0 },
        { 100.0f, 4.0 },
        { 130.0f, 4.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tw::xySpeedMultiplier (c.x), c.speed) << "x " << c.x;
}

TEST (ModulatorSnapshotFill, ReadsItsOwnBlockAndClampsToLegalValues)
{
    std::vector<float> values ((size_t) tw::numParams, 0.0f);
    const auto at = [&] (int offset) -> float&
    {
        return values[(size_t) tw::modParam (2, offset)];
    };

    at (tw::modMode) = 1.0f;
    // Out-of-range values test the clamping: shape 9 comes back as 6, rate -2 as the first table
    // entry, and length 40 as 16.
    at (tw::modShape) = 9.0f;
    at (tw::modRate) = -2.0f;
    at (tw::modLength) = 40.0f;
    at (tw::modSmooth) = 25.0f;
    at (tw::modSwing) = 60.0f;
    at (tw::modPhase) = 12.5f;

    for (int step = 0; step < 16; ++step)
    {
        at (tw::modStepLevel0 + step) = (float) step * 5.0f;
        // Step shapes run from -5 to 10, and only 0..4 are kept.
        at (tw::modStepShape0 + step) = (float) step - 5.0f;
    }

    const auto s = tw::fillModulatorSnapshot (2, values.data());
    EXPECT_TRUE (s.stepsMode);
    EXPECT_EQ (s.shape, 6);
    EXPECT_DOUBLE_EQ (s.rateBeats, 0.0625);
    EXPECT_EQ (s.length, 16);
    EXPECT_EQ (s.smooth, 25.0f);
    EXPECT_EQ (s.swing, 60.0f);
    EXPECT_EQ (s.phase, 12.5f);

    for (int step = 0; step < 16; ++step)
    {
        EXPECT_FLOAT_EQ (s.levels[(size_t) step], (float) step * 0.05f);
        EXPECT_EQ (s.stepShapes[(size_t) step], std::clamp (step - 5, 0, 4));
    }

    at (tw::modLength) = 0.0f;
    // A length of 0 is raised to a single step.
    EXPECT_EQ (tw::fillModulatorSnapshot (2, values.data()).length, 1);
    // Modulator 1's block in the array is all zeros, so its mode reads as LFO.
    EXPECT_FALSE (tw::fillModulatorSnapshot (1, values.data()).stepsMode); // another modulator's block is untouched
}
