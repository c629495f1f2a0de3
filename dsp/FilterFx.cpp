/*
 * State-variable filter with low-pass, high-pass and band-pass outputs, processed per sample. The
 * cutoff and damping targets are ramped across each block and then smoothed over 1.5 ms before the
 * coefficients are computed. A change of mode cross-fades the three outputs by weights that
 * advance once per sample.
 */
#include "dsp/FilterFx.h"

#include "dsp/Denormals.h"

#include <algorithm>
#include <cmath>

namespace tw
{
void FilterFx::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    coefficient1500us = smoothingCoefficient (newSampleRate, 0.0015);
    modeFadeStep = (float) (1.0 / (newSampleRate * 0.005));
    reset();
}

void FilterFx::reset() noexcept
{
    // A mode of -1 makes the next process take its mode at full weight, with no fade.
    mode = -1;

    for (int ch = 0; ch < 2; ++ch)
        ic1eq[ch] = ic2eq[ch] = 0.0f;

    cutoffRamp.disarm();
    dampingRamp.disarm();
    cutoffSmoother.disarm();
    dampingSmoother.disarm();
}

FilterFx::Coefficients FilterFx::nextCoefficients() noexcept
{
    constexpr float pi = 3.1415927f;
    const auto logCutoff = cutoffSmoother.process (cutoffRamp.next(), coefficient1500us);
    // The cutoff is ramped and smoothed as a logarithm, so it moves evenly in pitch; g is the
    // prewarped gain tan (pi fc / fs).
    const auto g = std::tan (pi * std::exp (logCutoff) / sampleRate);
    const auto k = dampingSmoother.process (dampingRamp.next(), coefficient1500us);
    const auto a1 = 1.0f / (1.0f + g * (g + k));
    const auto a2 = g * a1;
    return { k, a1, a2, g * a2 };
}

void FilterFx::advanceModeFade() noexcept
{
    for (int i = 0; i < 3; ++i)
        weights[i] = i == mode ? std::min (weights[i] + modeFadeStep, 1.0f)
                               : std::max (weights[i] - modeFadeStep, 0.0f);
}

void FilterFx::process (float* const* channels, int numChannels, int numSamples,
                        int newMode, float cutoffHz, float resonance) noexcept
{
    newMode = std::clamp (newMode, 0, 2);

    if (mode < 0)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[newMode] = 1.0f;
    }

    mode = newMode;

    // The cutoff is kept between 20 Hz and 0.45 of the sample rate, which keeps tan's argument
    // below 0.45 pi.
    const auto cutoff = cutoffHz < 20.0f ? 20.0f : std::min (cutoffHz, 0.45f * sampleRate);
    cutoffRamp.setTarget (std::log (cutoff), numSamples);
    // The damping k is 1/Q: resonance 0 gives k = 2 (Q 0.5), and resonance 100 gives k = 1/15 (Q
    // 15).
    dampingRamp.setTarget (1.0f / (0.5f * std::pow (30.0f, resonance * 0.01f)), numSamples);

    // With both parameters settled every sample would compute the same
    // coefficients: compute them once (same result, no tan/exp per sample).
    const bool settled = cutoffRamp.isSettled() && dampingRamp.isSettled()
                         && cutoffSmoother.isSettledAt (cutoffRamp.getCurrent())
                         && dampingSmoother.isSettledAt (dampingRamp.getCurrent());
    Coefficients co {};

    if (settled)
    {
        co = nextCoefficients();
        cutoffRamp.finish();
        dampingRamp.finish();
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (! settled)
            co = nextCoefficients();

        // This is checked per sample because advanceModeFade changes the weights within the block.
        const bool single = weights[mode] >= 1.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& x = channels[ch][i];
            const auto d = x - ic2eq[ch];
            const auto bp = co.a1 * ic1eq[ch] + co.a2 * d;
            const auto lp = ic2eq[ch] + co.a2 * ic1eq[ch] + co.a3 * d;
            ic1eq[ch] = flushTiny (2.0f * bp - ic1eq[ch]);
            ic2eq[ch] = flushTiny (2.0f * lp - ic2eq[ch]);

            const auto low = lp;
            const auto band = co.damping * bp;
            // The high-pass output is what remains of the input after the band part and the low
            // part are taken out.
            const auto high = x - band - low;

            if (single)
                x = mode == 0 ? low : (mode == 1 ? high : band);
            else
                x = low * weights[0] + high * weights[1] + band * weights[2];
        }

        if (! single)
            advanceModeFade();
    }
}
} // namespace tw
