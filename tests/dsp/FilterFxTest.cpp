/*
 * Checks the filter's three modes by running signals through it in blocks at 48 kHz. The cases
 * treat mode 0 as low-pass, 1 as high-pass and 2 as a band-pass with unity gain at the cutoff. The
 * checks cover steady-state gains, the clamping of the cutoff, the cross-fade on a mode change,
 * reset, and exact agreement with a per-sample reference. Each helper builds, prepares and runs
 * its own filter, so every measurement starts from fresh state.
 */
#include "KernelTestSupport.h"

#include "dsp/FilterFx.h"

namespace tw::test
{
namespace
{
    constexpr double rate = 48000.0;

    /** Steady-state gain of the filter for a sine, in dB. */
    double responseDb (int mode, float cutoff, float resonance, double frequency)
    {
        FilterFx filter;
        filter.prepare (rate);
        auto s = sine (1, 48000, frequency, rate, 0.5f);
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                     {
                         filter.process (ch, nch, n, mode, cutoff, resonance);
                     });
        // The RMS is taken over the second half (samples 24000–48000) so that the start-up
        // transient has died away. Dividing by 0.5/√2, the RMS of the 0.5-amplitude input sine,
        // turns it into a gain. For example, an RMS of 0.1768 gives 0.5, which is −6.02 dB.
        return toDecibels (rms (s[0], 24000, 48000) / (0.5 / std::sqrt (2.0)));
    }

    // Returns the whole processed copy, so that tests can compare outputs sample for sample with
    // ==.
    Signal filtered (int mode, float cutoff, float resonance, const Signal& input)
    {
        FilterFx filter;
        filter.prepare (rate);
        auto s = input;
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                     {
                         filter.process (ch, nch, n, mode, cutoff, resonance);
                     });
        return s;
    }
} // namespace

TEST (FilterFx, ResponsesAtTheCutoffAndAnOctaveAway)
{
    struct Case
    {
        int mode;
        // The expected gain at frequency in dB, with a ±0.3 dB tolerance.
        double frequency, expectedDb;
    };

    // Resonance 0 is a damping of 2: Q = 0.5.
    const Case cases[] {
        { 0, 1000.0, -6.02 },
        { 0, 2000.0, -13.98 },
        { 0, 500.0, -1.94 },
        { 1, 1000.0, -6.02 },
        { 1, 500.0, -13.98 },
        { 1, 2000.0, -1.94 },
        { 2, 1000.0, 0.0 },
        { 2, 2000.0, -1.94 },
        { 2, 500.0, -1.94 },
    };

    // With Q = 0.5 and w = f/fc, the low-pass gain is 1/√((1−w²)² + (w/Q)²). At w = 2 that is
    // 1/√(9+16) = 0.2, or −13.98 dB. At w = 0.5 it is 1/1.25 = 0.8, or −1.94 dB. At the cutoff it
    // equals Q, or −6.02 dB. The band-pass gain is (w/Q) times the same factor, giving 0.8 at
    // either octave.
    for (const auto& c : cases)
        EXPECT_NEAR (responseDb (c.mode, 1000.0f, 0.0f, c.frequency), c.expectedDb, 0.3)
            << "mode " << c.mode << " at " << c.frequency << " Hz";

    // Full resonance: a damping of 1/15 peaks the low-pass at the cutoff by Q = 15.
    EXPECT_NEAR (responseDb (0, 1000.0f, 100.0f, 1000.0), 20.0 * std::log10 (15.0), 0.5);
}

TEST (FilterFx, CutoffIsHeldBetween20HzAndTheLimitBelowNyquist)
{
    const auto noise = whiteNoise (2, 2048, 11);
    // A cutoff of 30 kHz comes out bit-identical to 21.6 kHz, so the upper limit lies at or below
    // 21.6 kHz (0.45 of 48 kHz).
    EXPECT_EQ (filtered (0, 30000.0f, 20.0f, noise).channels, filtered (0, 21600.0f, 20.0f, noise).channels);
    // The 21 kHz output differs, so the upper limit lies above 21 kHz.
    EXPECT_NE (filtered (0, 21000.0f, 20.0f, noise).channels, filtered (0, 21600.0f, 20.0f, noise).channels);
    // A 5 Hz high-pass matches a 20 Hz one, so cutoffs below 20 Hz are raised to 20 Hz.
    EXPECT_EQ (filtered (1, 5.0f, 20.0f, noise).channels, filtered (1, 20.0f, 20.0f, noise).channels);
}

TEST (FilterFx, ModeChangeCrossFadesOver5msButNotAfterAReset)
{
    FilterFx filter;
    filter.prepare (rate);
    auto s = constant (1, 9600, 1.0f);
    // Settle a low-pass on DC (output 1), then switch to high-pass (output 0).
    runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     // The mode goes to high-pass for blocks starting at offset 4800 or later. On
                     // DC the low-pass settles at 1 and the high-pass at 0.
                     filter.process (ch, nch, n, offset < 4800 ? 0 : 1, 1000.0f, 0.0f);
                 });

    EXPECT_NEAR (s[0][4799], 1.0f, 1.0e-4f);
    // 5 ms at 48 kHz is 240 samples, so sample 119 of the fade should sit near the midpoint.
    EXPECT_NEAR (s[0][4800 + 119], 0.5f, 0.01f); // halfway through the 240-sample fade
    EXPECT_NEAR (s[0][4800 + 240], 0.0f, 1.0e-3f);

    // Through the whole fade the output must not rise, apart from a 1e-6 rounding allowance.
    for (int i = 4801; i < 4800 + 240; ++i)
        ASSERT_LE (s[0][(size_t) i], s[0][(size_t) i - 1] + 1.0e-6f);

    // After reset, a freshly fed high-pass must match a newly prepared filter exactly, so no fade
    // from the earlier low-pass may remain.
    filter.reset();
    auto afterReset = constant (1, 32, 1.0f);
    runInBlocks (afterReset, [&] (float* const* ch, int nch, int n, int)
                 {
                     filter.process (ch, nch, n, 1, 1000.0f, 0.0f);
                 });
    EXPECT_EQ (afterReset.channels, filtered (1, 1000.0f, 0.0f, constant (1, 32, 1.0f)).channels);
}

TEST (FilterFx, SettledSubBlocksMatchThePerSampleComputation)
{
    // The per-block shortcut must give exactly what computing the
    // coefficients every sample gives, through a sweep, a stop and a change.
    const auto noise = whiteNoise (2, 48000, 17);
    // The cutoff sweeps from 200 Hz by one Hz per sample of block offset up to 9800 Hz at offset
    // 9600. It then holds there until offset 30000 and finally jumps to 3000 Hz.
    auto cutoffAt = [] (int offset)
    {
        return offset < 9600 ? 200.0f + offset : (offset < 30000 ? 9800.0f : 3000.0f);
    };

    FilterFx filter;
    filter.prepare (rate);
    auto fast = noise;
    runInBlocks (fast, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     filter.process (ch, nch, n, 2, cutoffAt (offset), 60.0f);
                 });

    // Reference: the state-variable filter written out per sample.
    BlockRamp cutoffRamp, dampingRamp;
    OnePoleSmoother cutoffSmoother, dampingSmoother;
    // Both smoothers use a 1.5 ms time constant.
    const auto c15 = smoothingCoefficient (rate, 0.0015);
    float ic1[2] {}, ic2[2] {};
    auto reference = noise;
    runInBlocks (reference, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     // The cutoff is ramped across each block in the log domain and then smoothed
                     // per sample.
                     cutoffRamp.setTarget (std::log (cutoffAt (offset)), n);
                     // Resonance r maps to the damping k = 1/(0.5·30^(r/100)). Resonance 0 gives k
                     // = 2, and 100 gives 1/15. At 60, 30^0.6 ≈ 7.70, so Q ≈ 3.85 and k ≈ 0.26.
                     dampingRamp.setTarget (1.0f / (0.5f * std::pow (30.0f, 60.0f * 0.01f)), n);

                     for (int i = 0; i < n; ++i)
                     {
                         const auto lc = cutoffSmoother.process (cutoffRamp.next(), c15);
                         // The integrator gain tan(π·fc/rate) is prewarped, so that the analogue
                         // response lands at fc.
                         const auto g = std::tan (3.1415927f * std::exp (lc) / (float) rate);
                         const auto k = dampingSmoother.process (dampingRamp.next(), c15);
                         const auto a1 = 1.0f / (1.0f + g * (g + k)), a2 = g * a1, a3 = g * a2;

                         for (int c = 0; c < nch; ++c)
                         {
                             // This is one step of a trapezoidal state-variable filter. ic1 and
                             // ic2 are the two integrator states, each updated as 2·output −
                             // state. The output k·bp is the unity-peak band-pass that mode 2 is
                             // expected to produce.
                             const auto d = ch[c][i] - ic2[c];
                             const auto bp = a1 * ic1[c] + a2 * d;
                             const auto lp = ic2[c] + a2 * ic1[c] + a3 * d;
                             ic1[c] = 2.0f * bp - ic1[c];
                             ic2[c] = 2.0f * lp - ic2[c];
                             ch[c][i] = k * bp;
                         }
                     }
                 });

    // ASSERT_EQ demands bit-identical floats, not a tolerance, so any reordering of the arithmetic
    // would fail.
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < fast[ch].size(); ++i)
            ASSERT_EQ (fast[ch][i], reference[ch][i]) << ch << " " << i;
}
} // namespace tw::test
