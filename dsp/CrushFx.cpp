/*
 * Crushes audio in place: a phase advances by rateHz / sampleRate per sample, and only when it
 * passes 1 are new quantised values taken; otherwise the held ones repeat.
 */
#include "dsp/CrushFx.h"

#include <algorithm>
#include <cmath>

namespace tw
{
void CrushFx::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    reset();
}

void CrushFx::reset() noexcept
{
    phase = 1.0f;
    held[0] = held[1] = 0.0f;
}

void CrushFx::process (float* const* channels, int numChannels, int numSamples,
                       float bits, float rateHz) noexcept
{
    // With bits 8 there are 128 steps, so 0.3 becomes round(38.4) / 128 = 0.296875.
    const auto steps = std::exp2 (bits - 1.0f);
    const auto increment = std::min (rateHz / sampleRate, 1.0f);

    for (int i = 0; i < numSamples; ++i)
    {
        phase += increment;
        const bool take = phase >= 1.0f;

        if (take)
            phase -= 1.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (take)
                held[ch] = std::round (steps * channels[ch][i]) / steps;

            channels[ch][i] = held[ch];
        }
    }
}
} // namespace tw
