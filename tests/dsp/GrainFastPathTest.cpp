/*
 * Compares the grain kernel's block-wise processing with ReferenceGrain, a sample-by-sample
 * version of the same algorithm. The reference mixes each input frame with tanh-limited feedback
 * of its own last output and pushes the result into a history buffer. It schedules grains on a
 * jittered countdown driven by a 48-bit linear congruential generator and sums Hann-windowed reads
 * from up to 48 grains. The sum is normalised for overlap and DC-blocked. The test feeds both the
 * same noise in 29-sample blocks and requires them to agree to within −100 dB of the reference's
 * peak.
 */
#include "KernelTestSupport.h"

#include "dsp/GrainFx.h"

namespace tw::test
{
namespace
{
    /** The Grain written out sample by sample, grain by grain, with the window
        computed by cos: the plain form the kernel's block-wise one must match.
    */
    class ReferenceGrain
    {
    public:
        explicit ReferenceGrain (double rate) : sampleRate (rate)
        {
            // The 1.5 s term matches the furthest spray reach in spawn, since spray 100 places a
            // grain up to 1.5 × rate samples back.
            history.prepare (1.5 + 5.0 * 0.5 + 72.0 / rate, rate, true);
            // A one-pole DC blocker pole. At 44.1 kHz it is 1 − 31.416/44100 ≈ 0.99929.
            dcPole = (float) (1.0 - 10.0 * M_PI / rate);
        }

        void process (float* const* ch, int nch, int n, int mode, float sizeMs, float density, float pitch, float spray, float feedback)
        {
            // The grain length in samples: the request is capped at 500 ms, and anything under 64
            // samples becomes 64. For example, 90 ms at 44.1 kHz gives 3969.
            const auto requested = std::min ((double) sizeMs, 500.0) * 0.001 * sampleRate;
            const auto m = requested < 64.0 ? 64.0 : std::min (0.6 * sampleRate, requested);
            // The pitch ratio: ±24 semitones clamps r to the range 0.25 to 4.
            const auto r = std::pow (2.0, std::clamp ((double) pitch, -24.0, 24.0) / 12.0);
            // The mean hop between grains in samples. Density is floored at 0.5, so the hop is at
            // most two seconds.
            const auto h = sampleRate / std::max ((double) density, 0.5);
            // The overlap is m/h, floored at 1, and the sum is scaled by 1/√overlap. For example,
            // 3969/2756.25 ≈ 1.44 gives about 0.833.
            const auto normaliser = (float) (1.0 / std::sqrt (std::max (m / h, 1.0)));

            for (int i = 0; i < n; ++i)
            {
                int w = history.getNewestIndex();

                // Mode 3 pushes nothing, so the history freezes and w stays at the newest written
                // index.
                if (mode != 3)
                    w = history.push (ch[0][i] + std::tanh (feedback * 0.01f * memory[0]),
                                      ch[nch - 1][i] + std::tanh (feedback * 0.01f * memory[1]));

                if ((countdown -= 1.0) <= 0.0)
                {
                    // Adding the overshoot (countdown ≤ 0) keeps the mean spacing at exactly h,
                    // jittered between 0.75h and 1.25h.
                    countdown = h * (0.75 + 0.5 * uniform()) + countdown;
                    spawn (w, m, r, spray, mode);
                }

                float sumL = 0.0f, sumR = 0.0f;

                for (auto& g : grains)
                {
                    if (! g.active)
                        continue;

                    // A Hann window running from 0 at age 0 up to 1 at mid-grain.
                    const auto window = (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * g.age / g.length));
                    sumL += history.read (0, g.position, g.speed) * window * g.gainLeft;
                    sumR += history.read (1, g.position, g.speed) * window * g.gainRight;
                    g.position += g.speed;
                    g.age += 1.0;
                    // A grain frees its slot once it has played length samples.
                    g.active = g.age < g.length;
                }

                const auto yL = dc[0].process (sumL * normaliser, dcPole);
                const auto yR = dc[1].process (sumR * normaliser, dcPole);
                memory[0] = yL;
                memory[1] = yR;

                // Mono output averages the two summed channels.
                if (nch == 2)
                {
                    ch[0][i] = yL;
                    ch[1][i] = yR;
                }
                else
                {
                    ch[0][i] = (yL + yR) * 0.5f;
                }
            }
        }

    private:
        uint32_t bits()
        {
            // A 48-bit linear congruential step. The top 32 of the 48 bits are returned.
            state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1);
            return (uint32_t) (state >> 16);
        }

        // Uniform in [0, 1), since the largest value is (2³²−1)/2³².
        double uniform() { return bits() * (1.0 / 4294967296.0); }

        void spawn (int w, double m, double r, float spray, int mode)
        {
            auto slot = std::find_if (grains.begin(), grains.end(), [] (const Grain& g)
                                      {
                                          return ! g.active;
                                      });

            // When all 48 slots are busy, the new grain is dropped and the countdown still
            // restarts.
            if (slot == grains.end())
                return;

            // Mode 1 always plays reversed. Mode 2 reverses when bit 30 of a fresh draw is set,
            // which happens for about half the grains.
            const bool reversed = mode == 1 || (mode == 2 && (bits() & (1u << 30)) != 0);
            // A reversed grain starts e = m·r ahead of its offset and reads back through it. A
            // forward grain with r > 1 covers (r−1)·m samples more than real time passes, so it
            // starts that far back to keep behind the write index. With r ≤ 1 this margin is 0. In
            // mode 3 the history is frozen and e stays at m·r.
            auto e = m * r;

            if (! reversed && mode != 3)
                e = std::max ((r - 1.0) * m, 0.0);

            // The distance back from w: the spray jitter plus e plus a fixed 64-sample margin.
            const auto offset = uniform() * spray * 0.01 * 1.5 * sampleRate + e + 64.0;
            const auto u = std::min (uniform(), 0.9999999);
            // Pan p lies in [−0.6, 0.6). The gains √((1∓p)/2)·√2 keep equal power, and both are 1
            // at p = 0.
            const auto p = (2.0 * u - 1.0) * 0.6;
            *slot = { true, reversed ? w - offset + e : w - offset, reversed ? -r : r, 0.0, m,
                      (float) (std::sqrt ((1.0 - p) / 2.0) * std::sqrt (2.0)), (float) (std::sqrt ((1.0 + p) / 2.0) * std::sqrt (2.0)) };
        }

        double sampleRate;
        HistoryBuffer history;
        std::array<Grain, 48> grains {};
        uint64_t state = 24301;
        double countdown = 0.0;
        float memory[2] {};
        DcBlocker dc[2];
        float dcPole;
    };
} // namespace

TEST (GrainFx, BlockWiseGrainsMatchThePlainComputation)
{
    struct Case
    {
        int mode;
        float size, density, pitch, spray, feedback;
    };

    // The cases cover every mode, the clamps at size 500 and 10 ms, pitch ±24, full spray, and
    // high feedback.
    const Case cases[] { { 0, 90.0f, 16.0f, 0.0f, 30.0f, 0.0f }, { 2, 500.0f, 60.0f, 7.0f, 60.0f, 60.0f }, { 1, 40.0f, 40.0f, 24.0f, 100.0f, 0.0f }, { 0, 10.0f, 60.0f, -24.0f, 0.0f, 90.0f }, { 3, 200.0f, 30.0f, -5.0f, 50.0f, 0.0f } };

    for (const auto& c : cases)
    {
        GrainFx fast;
        fast.prepare (44100.0);
        ReferenceGrain reference (44100.0);
        const auto input = whiteNoise (2, 3 * 44100, 95);
        auto a = input, b = input;

        // Play forward first so that a frozen case has audio to hold.
        runInBlocks (
            a, [&] (float* const* ch, int nch, int n, int offset)
            {
                // The first 44100 samples always run in mode 0, so that mode 3 freezes a filled
                // history.
                fast.process (ch, nch, n, offset < 44100 ? 0 : c.mode, c.size, c.density, c.pitch, c.spray, c.feedback);
            },
            29);
        runInBlocks (
            b, [&] (float* const* ch, int nch, int n, int offset)
            {
                reference.process (ch, nch, n, offset < 44100 ? 0 : c.mode, c.size, c.density, c.pitch, c.spray, c.feedback);
            },
            29);

        double residual = 0.0;

        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < a[ch].size(); ++i)
                residual = std::max (residual, (double) std::abs (a[ch][i] - b[ch][i]));

        // The largest sample difference, relative to the reference's peak (floored at 1e-3), must
        // stay below −100 dB, which is a ratio of 1e-5.
        EXPECT_LT (toDecibels (residual / std::max (peak (b[0], 0, (int) b[0].size()), 1.0e-3)), -100.0)
            << "mode " << c.mode << " size " << c.size;
        // Guards against a pass where both outputs are near silence after the first second.
        EXPECT_GT (rms (b[0], 44100, 3 * 44100), 1.0e-3);
    }
}
} // namespace tw::test
