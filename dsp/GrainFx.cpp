#include "dsp/GrainFx.h"

#include "dsp/CubicRead.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace tw
{
namespace
{
    constexpr uint64_t generatorSeed = 24301;
    constexpr double writeClearance = 64.0; // samples between the newest audio and any grain
    constexpr double maxSpraySeconds = 1.5;
    constexpr double maxGrainSeconds = 0.5;
    constexpr double maxPitch = 24.0;
    constexpr double maxRate = 4.0; // two octaves up

    // The block-wise summing below relies on grains never reading audio of the
    // sub-block being written (the cubic read reaches 2 samples ahead).
    static_assert (writeClearance - 2.0 > GrainFx::maxBlockSize);

    /** The furthest a grain reads back is a reversed grain at the top pitch,
        size and spray: it starts spray + rate x size behind the write head and
        ends, a grain length later, another (rate + 1) x size further back than
        when it was spawned. The history holds that plus the clearance and the
        cubic read's reach, so no read wraps round to the newest audio.
    */
    double historySeconds (double sampleRate) noexcept
    {
        return maxSpraySeconds + (maxRate + 1.0) * maxGrainSeconds + (writeClearance + 8.0) / sampleRate;
    }

    /** One grain's reading over a stretch of the sub-block, with everything
        that stays the same per grain worked out once.
    */
    struct GrainRun
    {
        const float* left;
        const float* right;
        const float* window; // Hann table, one guard entry past its end
        double speed;
        double windowStep; // table entries per sample
        float gainLeft, gainRight;
    };

    double wrapOnce (double position, int length) noexcept
    {
        if (position >= length)
            return position - length;

        return position < 0.0 ? position + length : position;
    }

    /** A read at `position` needs the samples from one before to two after
        it, all inside the line without wrapping.
    */
    bool readsClear (double position, int length) noexcept
    {
        return position >= 1.0 && position < length - 2.0;
    }

    /** How many of the next `limit` reads, a step of `speed` apart, can take
        their four samples straight from the line. The positions move
        monotonically, so checking the last one clears all before it.
    */
    int clearRunLength (double position, double speed, int limit, int length) noexcept
    {
        if (! readsClear (position, length))
            return 0;

        const auto room = speed > 0.0 ? (length - 2.0 - position) / speed : (position - 1.0) / -speed;
        auto steps = (int) std::min ((double) limit, room + 1.0);

        while (steps > 0 && ! readsClear (position + (steps - 1) * speed, length))
            --steps;

        return steps;
    }

    /** What a run of up to one sub-block of reads needs, one array per
        quantity, so that the arithmetic runs across samples in vectors.
    */
    struct RunScratch
    {
        static constexpr int size = GrainFx::maxBlockSize;
        int index[size], windowIndex[size];
        float fraction[size], windowFraction[size], windowFrom[size], windowTo[size];
    };

    /** The four samples around each of four reads, tap-major: one unaligned
        load per read, transposed in registers.
    */
    struct TapQuad
    {
        __m128 ym1, y0, y1, y2;

        TapQuad (const float* line, const int* index) noexcept
            : ym1 (_mm_loadu_ps (line + index[0] - 1)), y0 (_mm_loadu_ps (line + index[1] - 1)), y1 (_mm_loadu_ps (line + index[2] - 1)), y2 (_mm_loadu_ps (line + index[3] - 1))
        {
            _MM_TRANSPOSE4_PS (ym1, y0, y1, y2);
        }

        /** cubicInterpolate on four reads, in its own order of operations. */
        __m128 interpolate (__m128 t) const noexcept
        {
            const auto half = _mm_set1_ps (0.5f);
            const auto c3 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (ym1, _mm_mul_ps (_mm_set1_ps (2.5f), y0)),
                                                    _mm_mul_ps (_mm_set1_ps (2.0f), y1)),
                                        _mm_mul_ps (half, y2));
            const auto c2 = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (y2, ym1)),
                                        _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (y0, y1)));
            const auto inner = _mm_mul_ps (_mm_add_ps (c3, _mm_mul_ps (c2, t)), t);
            return _mm_add_ps (_mm_mul_ps (_mm_add_ps (inner, _mm_mul_ps (half, _mm_sub_ps (y1, ym1))), t), y0);
        }
    };

    /** Adds `count` windowed, panned reads of a grain to the sums. Every
        position is taken from the run's start, not accumulated, so a run never
        drifts. `tap` (line, index, m) gives the sample index - 1 + m of a line;
        where every read is `clear` of the line's ends, four reads at a time
        take their samples straight from the line into registers, with the
        same operations as one read at a time.
    */
    template <bool clear, typename Tap>
    void sumRun (const GrainRun& run, double position, double age, float* left, float* right, int count, Tap tap) noexcept
    {
        RunScratch s;

        // Every line the run reads is asked for before the arithmetic below,
        // so that at high rates, where the histories outgrow the caches, the
        // misses overlap instead of each holding up the sums.
        if constexpr (clear)
        {
            const auto last = position + (count - 1) * run.speed;
            const auto low = (int) std::min (position, last) - 1;
            const auto high = (int) std::max (position, last) + 2;

            for (int k = low; k < high + 16; k += 16)
            {
                _mm_prefetch (reinterpret_cast<const char*> (run.left + std::min (k, high)), _MM_HINT_T0);
                _mm_prefetch (reinterpret_cast<const char*> (run.right + std::min (k, high)), _MM_HINT_T0);
            }
        }

        for (int j = 0; j < count; ++j)
        {
            const auto p = position + j * run.speed;
            s.index[j] = (int) p;
            s.fraction[j] = (float) (p - s.index[j]);
            const auto x = (float) ((age + j) * run.windowStep);
            s.windowIndex[j] = (int) x;
            s.windowFraction[j] = x - (float) s.windowIndex[j];
        }

        // Each window read takes its two neighbouring table entries with one
        // 64-bit load; four reads' pairs are then split into from and to.
        int k = 0;

        for (; k + 4 <= count; k += 4)
        {
            auto pairs01 = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (run.window + s.windowIndex[k]));
            pairs01 = _mm_loadh_pi (pairs01, reinterpret_cast<const __m64*> (run.window + s.windowIndex[k + 1]));
            auto pairs23 = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (run.window + s.windowIndex[k + 2]));
            pairs23 = _mm_loadh_pi (pairs23, reinterpret_cast<const __m64*> (run.window + s.windowIndex[k + 3]));
            _mm_storeu_ps (s.windowFrom + k, _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (2, 0, 2, 0)));
            _mm_storeu_ps (s.windowTo + k, _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (3, 1, 3, 1)));
        }

        for (; k < count; ++k)
        {
            s.windowFrom[k] = run.window[s.windowIndex[k]];
            s.windowTo[k] = run.window[s.windowIndex[k] + 1];
        }

        int j = 0;

        if constexpr (clear)
        {
            const auto gainLeft = _mm_set1_ps (run.gainLeft);
            const auto gainRight = _mm_set1_ps (run.gainRight);

            for (; j + 4 <= count; j += 4)
            {
                const auto from = _mm_loadu_ps (s.windowFrom + j);
                const auto w = _mm_add_ps (from, _mm_mul_ps (_mm_sub_ps (_mm_loadu_ps (s.windowTo + j), from),
                                                             _mm_loadu_ps (s.windowFraction + j)));
                const auto t = _mm_loadu_ps (s.fraction + j);
                const TapQuad l (run.left, s.index + j), r (run.right, s.index + j);
                _mm_storeu_ps (left + j, _mm_add_ps (_mm_loadu_ps (left + j), _mm_mul_ps (_mm_mul_ps (l.interpolate (t), w), gainLeft)));
                _mm_storeu_ps (right + j, _mm_add_ps (_mm_loadu_ps (right + j), _mm_mul_ps (_mm_mul_ps (r.interpolate (t), w), gainRight)));
            }
        }

        for (; j < count; ++j)
        {
            const auto w = s.windowFrom[j] + (s.windowTo[j] - s.windowFrom[j]) * s.windowFraction[j];
            const auto t = s.fraction[j];
            const auto i = s.index[j];
            left[j] += cubicInterpolate (tap (run.left, i, 0), tap (run.left, i, 1), tap (run.left, i, 2), tap (run.left, i, 3), t) * w * run.gainLeft;
            right[j] += cubicInterpolate (tap (run.right, i, 0), tap (run.right, i, 1), tap (run.right, i, 2), tap (run.right, i, 3), t) * w * run.gainRight;
        }
    }
} // namespace

void GrainFx::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    history.prepare (historySeconds (sampleRate), sampleRate, true);

    for (size_t j = 0; j < windowTable.size(); ++j)
        windowTable[j] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) j / windowTableSize));

    dcPole = (float) (1.0 - 10.0 * juce::MathConstants<double>::pi / sampleRate);
    reset();
}

void GrainFx::reset() noexcept
{
    dc[0].reset();
    dc[1].reset();

    for (auto& grain : grains)
        grain.active = false;

    generator = generatorSeed;
    feedbackMemory[0] = feedbackMemory[1] = 0.0f;
    countdown = 0.0;
}

uint32_t GrainFx::nextBits() noexcept
{
    generator = (generator * 25214903917ull + 11ull) & ((1ull << 48) - 1);
    return (uint32_t) (generator >> 16);
}

double GrainFx::nextUniform() noexcept
{
    return nextBits() * (1.0 / 4294967296.0);
}

void GrainFx::spawn (int writeIndex, const Settings& s) noexcept
{
    auto free = std::find_if (grains.begin(), grains.end(), [] (const Grain& g)
                              {
                                  return ! g.active;
                              });

    if (free == grains.end())
        return;

    const bool reversed = s.mode == reverse || (s.mode == both && (nextBits() & (1u << 30)) != 0);
    auto travel = s.grainLength * s.rate;

    if (! reversed && s.mode != freeze)
        travel = std::max ((s.rate - 1.0) * s.grainLength, 0.0);

    const auto offset = nextUniform() * s.spray * 0.01 * maxSpraySeconds * sampleRate + travel + writeClearance;

    auto& grain = *free;
    grain.active = true;
    grain.position = reversed ? writeIndex - offset + travel : writeIndex - offset;
    grain.speed = reversed ? -s.rate : s.rate;
    grain.age = 0.0;
    grain.length = s.grainLength;

    const auto u = std::min (nextUniform(), 0.9999999);
    const auto pan = (2.0 * u - 1.0) * 0.6;
    grain.gainLeft = (float) (std::sqrt ((1.0 - pan) * 0.5) * juce::MathConstants<double>::sqrt2);
    grain.gainRight = (float) (std::sqrt ((1.0 + pan) * 0.5) * juce::MathConstants<double>::sqrt2);
}

void GrainFx::addGrains (int from, int to) noexcept
{
    for (auto& grain : grains)
        if (grain.active)
            addGrain (grain, from, to);
}

void GrainFx::addGrain (Grain& grain, int from, int to) noexcept
{
    const auto length = history.getLength();
    const auto copy = HistoryBuffer::copyForSpeed (history.getCopyCount(), grain.speed);
    const GrainRun run { history.getLine (copy, 0).data(), history.getLine (copy, 1).data(), windowTable.data(),
                         grain.speed, windowTableSize / grain.length, grain.gainLeft, grain.gainRight };

    // Ages are whole numbers, so this counts the samples left before the grain ends.
    const auto count = (int) std::min ((double) (to - from), std::ceil (grain.length - grain.age));

    // The read position is wrapped once here; from then on it is only stepped,
    // and wrapped again only where a run of reads meets the ring's end.
    auto position = std::fmod (grain.position, (double) length);

    if (position < 0.0)
        position += length;

    for (int done = 0; done < count;)
    {
        const auto age = grain.age + done;
        auto steps = clearRunLength (position, grain.speed, count - done, length);

        if (steps > 0)
        {
            sumRun<true> (run, position, age, sumLeft + from + done, sumRight + from + done, steps,
                          [] (const float* line, int index, int m)
                          {
                              return line[index - 1 + m];
                          });
        }
        else
        {
            steps = 1;
            sumRun<false> (run, position, age, sumLeft + from + done, sumRight + from + done, steps,
                           [length] (const float* line, int index, int m)
                           {
                               return line[(index - 1 + m + length) % length];
                           });
        }

        position = wrapOnce (position + steps * grain.speed, length);
        done += steps;
    }

    grain.position += count * grain.speed;
    grain.age += count;
    grain.active = grain.age < grain.length;
}

void GrainFx::process (float* const* channels, int numChannels, int numSamples,
                       int mode, float sizeMs, float density, float pitch, float spray, float feedback) noexcept
{
    const auto requested = std::min ((double) sizeMs, maxGrainSeconds * 1000.0) * 0.001 * sampleRate;
    Settings settings {};
    settings.mode = mode;
    settings.grainLength = requested < 64.0 ? 64.0 : std::min (0.6 * sampleRate, requested);
    settings.rate = std::pow (2.0, std::clamp ((double) pitch, -maxPitch, maxPitch) / 12.0);
    settings.spray = std::clamp ((double) spray, 0.0, 100.0);

    const auto interval = sampleRate / std::max ((double) density, 0.5);
    const auto normaliser = (float) (1.0 / std::sqrt (std::max (settings.grainLength / interval, 1.0)));
    const auto fb = feedback * 0.01f;
    const bool stereo = numChannels >= 2;
    const bool frozen = mode == freeze;
    const auto firstWrite = history.getWriteIndex();
    jassert (numSamples <= maxBlockSize);

    std::fill (sumLeft, sumLeft + numSamples, 0.0f);
    std::fill (sumRight, sumRight + numSamples, 0.0f);

    // Every grain reads at least the write clearance (less the cubic read's
    // reach) behind the newest sample, further back than a sub-block is long:
    // nothing written in this sub-block is read in it. So the grains are
    // summed first, each over the whole stretch between two spawns, and the
    // history is written afterwards; the result is the sample-by-sample one.
    int from = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        countdown -= 1.0;

        if (countdown <= 0.0)
        {
            addGrains (from, i);
            from = i;
            countdown = interval * (0.75 + 0.5 * nextUniform()) + countdown;
            // Frozen, the grains hold on the newest audio in the history, which
            // the chain keeps current while the Grain is idle.
            spawn (frozen ? history.getNewestIndex() : (firstWrite + i) % history.getLength(), settings);
        }
    }

    addGrains (from, numSamples);

    // What each sample writes into the history depends on the output before
    // it, so the frames are gathered here and written in one go afterwards.
    float feedLeft[maxBlockSize], feedRight[maxBlockSize];

    for (int i = 0; i < numSamples; ++i)
    {
        feedLeft[i] = channels[0][i] + std::tanh (fb * feedbackMemory[0]);
        feedRight[i] = channels[stereo ? 1 : 0][i] + std::tanh (fb * feedbackMemory[1]);

        const auto yL = dc[0].process (sumLeft[i] * normaliser, dcPole);
        const auto yR = dc[1].process (sumRight[i] * normaliser, dcPole);
        feedbackMemory[0] = yL;
        feedbackMemory[1] = yR;

        if (stereo)
        {
            channels[0][i] = yL;
            channels[1][i] = yR;
        }
        else
        {
            channels[0][i] = (yL + yR) * 0.5f;
        }
    }

    if (! frozen)
        history.write (feedLeft, feedRight, numSamples);

    history.snapToZero();
}
} // namespace tw
