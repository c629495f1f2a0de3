#include "dsp/VolumeFx.h"

namespace tw
{
void VolumeFx::prepare (double sampleRate)
{
    coefficient = smoothingCoefficient (sampleRate, 0.001);
    reset();
}

void VolumeFx::reset() noexcept
{
    levelRamp.disarm();
    panRamp.disarm();
    levelSmoother.disarm();
    panSmoother.disarm();
}

void VolumeFx::process (float* const* channels, int numChannels, int numSamples,
                        float level, float pan) noexcept
{
    levelRamp.setTarget (level * 0.01f, numSamples);
    panRamp.setTarget (pan * 0.01f, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto lv = levelSmoother.process (levelRamp.next(), coefficient);
        const auto p = panSmoother.process (panRamp.next(), coefficient);

        if (numChannels >= 2)
        {
            channels[0][i] *= lv * (p > 0.0f ? 1.0f - p : 1.0f);
            channels[1][i] *= lv * (p < 0.0f ? 1.0f + p : 1.0f);
        }
        else
        {
            channels[0][i] *= lv;
        }
    }
}
} // namespace tw
