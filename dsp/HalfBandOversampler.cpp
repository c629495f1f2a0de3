#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <iterator>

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
} // namespace

void HalfBandOversampler::Cascade::run (float (&x)[lanes]) noexcept
{
    // Worked on a local copy: the compiler then knows that x and the states
    // do not overlap, and runs the four lanes as one vector.
    float v[lanes];
    std::copy (std::begin (x), std::end (x), v);

    for (int s = 0; s < shared; ++s)
    {
        for (int l = 0; l < lanes; ++l)
        {
            const auto out = alpha[s][l] * v[l] + state[s][l];
            state[s][l] = v[l] - alpha[s][l] * out;
            v[l] = out;
        }
    }

    if (extra > 0)
    {
        for (int l = 0; l < 2; ++l)
        {
            const auto out = alpha[shared][l] * v[l] + state[shared][l];
            state[shared][l] = v[l] - alpha[shared][l] * out;
            v[l] = out;
        }
    }

    std::copy (std::begin (v), std::end (v), x);
}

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

        stage.delayedOut[0] = stage.delayedOut[1] = 0.0f;
    }

    auto& fd = fractionalDelay;

    for (auto& channel : fd.history)
        std::fill (std::begin (channel), std::end (channel), 0.0f);

    fd.last[0] = fd.last[1] = 0.0f;
    fd.position = 0;
}

void HalfBandOversampler::upStage (Cascade& cascade, const float* const* in, float* const* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float x[lanes] { in[0][i], in[1][i], in[0][i], in[1][i] };
        cascade.run (x);
        out[0][2 * i] = x[0];
        out[1][2 * i] = x[1];
        out[0][2 * i + 1] = x[2];
        out[1][2 * i + 1] = x[3];
    }

    cascade.snapToZero();
}

void HalfBandOversampler::downStage (Stage& stage, const float* const* in, float* const* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float x[lanes] { in[0][2 * i], in[1][2 * i], in[0][2 * i + 1], in[1][2 * i + 1] };
        stage.down.run (x);

        for (int ch = 0; ch < 2; ++ch)
        {
            out[ch][i] = (stage.delayedOut[ch] + x[ch]) * 0.5f;
            stage.delayedOut[ch] = x[2 + ch];
        }
    }

    stage.down.snapToZero();
}

std::array<float*, 2> HalfBandOversampler::up (const float* const* input, int numChannels, int numSamples) noexcept
{
    jassert (numSamples <= maxInputSamples);

    if (numChannels < 2)
        std::fill (spareChannel, spareChannel + numSamples, 0.0f);

    const float* in[] { input[0], numChannels >= 2 ? input[1] : spareChannel };
    float* x2[] { buffer2x[0], buffer2x[1] };
    float* x4[] { buffer4x[0], buffer4x[1] };
    float* x8[] { buffer8x[0], buffer8x[1] };

    upStage (stages[0].up, in, x2, numSamples);
    upStage (stages[1].up, x2, x4, 2 * numSamples);
    upStage (stages[2].up, x4, x8, 4 * numSamples);

    return { buffer8x[0], buffer8x[1] };
}

void HalfBandOversampler::down (float* const* output, int numChannels, int numSamples) noexcept
{
    float* x2[] { buffer2x[0], buffer2x[1] };
    float* x4[] { buffer4x[0], buffer4x[1] };
    float* x8[] { buffer8x[0], buffer8x[1] };
    float* out[] { output[0], numChannels >= 2 ? output[1] : spareChannel };

    downStage (stages[2], x8, x4, 4 * numSamples);
    downStage (stages[1], x4, x2, 2 * numSamples);
    downStage (stages[0], x2, out, numSamples);

    if (fractionalDelay.active)
        fractionalDelay.process (out, 2, numSamples);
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
