#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <xmmintrin.h>

namespace tw
{
namespace
{
    /** The all-pass coefficients of one 2x half-band filter, split into its
        two polyphase paths (the delayed path's leading pure delay left out).
    */
    struct PolyphaseDesign
    {
        juce::Array<float> direct, delayed;
    };

    PolyphaseDesign designHalfBand (float transitionWidth, float stopbandDecibels)
    {
        const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
            transitionWidth, stopbandDecibels);
        PolyphaseDesign design;

        for (int i = 0; i < structure.directPath.size(); ++i)
            design.direct.add (structure.directPath.getObjectPointer (i)->coefficients[0]);

        for (int i = 1; i < structure.delayedPath.size(); ++i)
            design.delayed.add (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

        return design;
    }

    float flushTinyState (float v) noexcept
    {
        return (v < -1.0e-8f || v > 1.0e-8f) ? v : 0.0f;
    }

    /** Runs numFrames steps of a cascade with `shared` four-lane sections
        and, when `extra`, one more on lanes 0 and 1 only. The states stay in
        registers for the whole run; load (i) gives step i's input and
        store (i, v) takes its output.
    */
    template <int shared, bool extra, typename Load, typename Store>
    void runSections (float (*alpha)[4], float (*state)[4], int numFrames, Load load, Store store) noexcept
    {
        constexpr int sections = shared + (extra ? 1 : 0);
        constexpr std::size_t slots = sections > 0 ? (std::size_t) sections : 1; // no zero-length arrays
        __m128 a[slots], z[slots];

        for (int s = 0; s < sections; ++s)
        {
            a[s] = _mm_load_ps (alpha[s]);
            z[s] = _mm_load_ps (state[s]);
        }

        for (int i = 0; i < numFrames; ++i)
        {
            auto v = load (i);

            for (int s = 0; s < shared; ++s)
            {
                const auto out = _mm_add_ps (_mm_mul_ps (a[s], v), z[s]);
                z[s] = _mm_sub_ps (v, _mm_mul_ps (a[s], out));
                v = out;
            }

            if constexpr (extra)
            {
                // Lanes 2 and 3 of this section only keep a harmless state of
                // their own: their alpha is 0 and their output is not taken.
                const auto out = _mm_add_ps (_mm_mul_ps (a[shared], v), z[shared]);
                z[shared] = _mm_sub_ps (v, _mm_mul_ps (a[shared], out));
                v = _mm_shuffle_ps (out, v, _MM_SHUFFLE (3, 2, 1, 0));
            }

            store (i, v);
        }

        for (int s = 0; s < sections; ++s)
            _mm_store_ps (state[s], z[s]);
    }

    /** Picks the run for a cascade's section counts. */
    template <int shared = 0, typename Load, typename Store>
    void runCascade (float (*alpha)[4], float (*state)[4], int sharedCount, int extraCount,
                     int numFrames, Load load, Store store) noexcept
    {
        if (sharedCount == shared)
        {
            if constexpr (shared < 8)
            {
                if (extraCount > 0)
                {
                    runSections<shared, true> (alpha, state, numFrames, load, store);
                    return;
                }
            }

            runSections<shared, false> (alpha, state, numFrames, load, store);
        }
        else if constexpr (shared < 8)
        {
            runCascade<shared + 1> (alpha, state, sharedCount, extraCount, numFrames, load, store);
        }
    }
} // namespace

void HalfBandOversampler::Cascade::snapToZero() noexcept
{
    for (auto& section : state)
        for (auto& v : section)
            v = flushTinyState (v);
}

//==============================================================================
void HalfBandOversampler::prepare()
{
    // The transition widths and stopband depths of the maximum-quality design:
    // the first stage (next to the audio band) is the steepest.
    for (size_t n = 0; n < stages.size(); ++n)
    {
        const auto widen = n == 0 ? 0.5f : 1.0f;
        const PolyphaseDesign designs[] { designHalfBand (0.10f * widen, -90.0f + 10.0f * (float) n),
                                          designHalfBand (0.12f * widen, -75.0f + 10.0f * (float) n) };
        Cascade* cascades[] { &stages[n].up, &stages[n].down };

        for (int direction = 0; direction < 2; ++direction)
        {
            const auto& design = designs[direction];
            auto& cascade = *cascades[direction];
            cascade = {};
            cascade.shared = design.delayed.size();
            cascade.extra = design.direct.size() - design.delayed.size();
            jassert (cascade.extra == 0 || cascade.extra == 1);
            jassert (design.direct.size() <= maxSections);

            for (int s = 0; s < design.direct.size(); ++s)
                cascade.alpha[s][0] = cascade.alpha[s][1] = design.direct[s];

            for (int s = 0; s < design.delayed.size(); ++s)
                cascade.alpha[s][2] = cascade.alpha[s][3] = design.delayed[s];
        }
    }

    // The three stages' group delay (JUCE's oversampler reports it without the
    // rounding delay when asked for the fractional latency) and the fractional
    // delay that rounds it up: at least 0.618 samples, where the first-order
    // all-pass is well behaved.
    juce::dsp::Oversampling<float> reference (1, 3, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    const auto groupDelay = reference.getLatencyInSamples();
    auto delay = 1.0f - (groupDelay - std::floor (groupDelay));

    if (delay == 1.0f)
        delay = 0.0f;
    else if (delay < 0.618f)
        delay += 1.0f;

    auto& fd = fractionalDelay;
    fd.active = delay > 0.0f;
    fd.whole = (int) std::floor (delay);
    auto fraction = delay - (float) fd.whole;

    if (fraction < 0.618f && fd.whole >= 1)
    {
        fraction += 1.0f;
        --fd.whole;
    }

    fd.fractional = fraction != 0.0f;
    fd.alpha = (1.0f - fraction) / (1.0f + fraction);
    latency = juce::roundToInt (groupDelay + (fd.active ? delay : 0.0f));

    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        for (auto* cascade : { &stage.up, &stage.down })
            for (auto& section : cascade->state)
                std::fill (std::begin (section), std::end (section), 0.0f);

        std::fill (std::begin (stage.delayedOut), std::end (stage.delayedOut), 0.0f);
    }

    auto& fd = fractionalDelay;

    for (auto& channel : fd.history)
        std::fill (std::begin (channel), std::end (channel), 0.0f);

    fd.last[0] = fd.last[1] = 0.0f;
    fd.position = 0;
}

void HalfBandOversampler::upStage (Cascade& cascade, const float* in, float* out, int numFrames) noexcept
{
    // A frame { L, R } feeds both paths as { L, R, L, R }; the direct path's
    // output is the even frame out, the delayed path's the odd one.
    runCascade (
        cascade.alpha, cascade.state, cascade.shared, cascade.extra, numFrames,
        [in] (int i)
        {
            const auto frame = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (in + 2 * i));
            return _mm_movelh_ps (frame, frame);
        },
        [out] (int i, __m128 v)
        {
            _mm_store_ps (out + 4 * i, v);
        });

    cascade.snapToZero();
}

void HalfBandOversampler::downStage (Stage& stage, const float* in, float* out, int numFrames) noexcept
{
    // Two frames in, { L, R } of the even one for the direct path and of the
    // odd one for the delayed path; one frame out.
    auto delayed = _mm_load_ps (stage.delayedOut);
    const auto half = _mm_set1_ps (0.5f);

    runCascade (
        stage.down.alpha, stage.down.state, stage.down.shared, stage.down.extra, numFrames,
        [in] (int i)
        {
            return _mm_load_ps (in + 4 * i);
        },
        [out, &delayed, half] (int i, __m128 v)
        {
            _mm_storel_pi (reinterpret_cast<__m64*> (out + 2 * i), _mm_mul_ps (_mm_add_ps (delayed, v), half));
            delayed = _mm_movehl_ps (delayed, v);
        });

    _mm_store_ps (stage.delayedOut, delayed);
    stage.down.snapToZero();
}

float* HalfBandOversampler::up (const float* const* input, int numChannels, int numSamples) noexcept
{
    jassert (numSamples <= maxInputSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        buffer1x[2 * i] = input[0][i];
        buffer1x[2 * i + 1] = numChannels >= 2 ? input[1][i] : 0.0f;
    }

    upStage (stages[0].up, buffer1x, buffer2x, numSamples);
    upStage (stages[1].up, buffer2x, buffer4x, 2 * numSamples);
    upStage (stages[2].up, buffer4x, buffer8x, 4 * numSamples);
    return buffer8x;
}

void HalfBandOversampler::down (float* const* output, int numChannels, int numSamples) noexcept
{
    down (buffer8x, output, numChannels, numSamples);
}

void HalfBandOversampler::down (const float* frames, float* const* output, int numChannels, int numSamples) noexcept
{
    downStage (stages[2], frames, buffer4x, 4 * numSamples);
    downStage (stages[1], buffer4x, buffer2x, 2 * numSamples);
    downStage (stages[0], buffer2x, buffer1x, numSamples);

    numChannels = std::min (numChannels, 2);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            output[ch][i] = buffer1x[2 * i + ch];

    if (fractionalDelay.active)
        fractionalDelay.process (output, numChannels, numSamples);
}

void HalfBandOversampler::FractionalDelay::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    constexpr int mask = historySize - 1;
    const auto start = position;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto p = start;
        auto* x = channels[ch];
        auto* line = history[ch];

        for (int i = 0; i < numSamples; ++i, ++p)
        {
            line[p & mask] = x[i];
            const auto newer = line[(p - whole) & mask];
            const auto older = line[(p - whole - 1) & mask];
            const auto y = fractional ? older + alpha * (newer - last[ch]) : newer;
            last[ch] = y;
            x[i] = y;
        }
    }

    position = (start + numSamples) & mask;
}
} // namespace tw
