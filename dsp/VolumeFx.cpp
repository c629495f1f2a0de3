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

    // The ramps and smoothers work on copies, which stay in registers (the
    // channels could alias the members as far as the compiler knows).
    auto levelNow = levelRamp, panNow = panRamp;
    auto levelSmoothed = levelSmoother, panSmoothed = panSmoother;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto lv = levelSmoothed.process (levelNow.next(), coefficient);
        const auto p = panSmoothed.process (panNow.next(), coefficient);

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

    levelRamp = levelNow;
    panRamp = panNow;
    levelSmoother = levelSmoothed;
    panSmoother = panSmoothed;
}
} // namespace tw
