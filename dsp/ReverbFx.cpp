#include "dsp/ReverbFx.h"

namespace tw
{
void ReverbFx::prepare (double sampleRate)
{
    reverb.prepare (sampleRate);
    dcPole = (float) (1.0 - 10.0 * juce::MathConstants<double>::pi / sampleRate);
    reset();
}

void ReverbFx::reset() noexcept
{
    // The reverberator itself is cleared at the next block, together with
    // its parameters (see process).
    startPending = true;
    dc[0].reset();
    dc[1].reset();
}

void ReverbFx::process (float* const* channels, int numChannels, int numSamples,
                        float size, float damping) noexcept
{
    reverb.setParameters (juce::jlimit (0.0f, 1.0f, size * 0.01f), juce::jlimit (0.0f, 1.0f, damping * 0.01f));

    if (startPending)
    {
        // The room glides towards new parameters over 10 ms; after a reset it
        // starts from silence on the values just set.
        reverb.clear();
        startPending = false;
    }

    if (numChannels >= 2)
        reverb.processStereo (channels[0], channels[1], numSamples);
    else
        reverb.processMono (channels[0], numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] = dc[ch].process (channels[ch][i], dcPole);
}
} // namespace tw
