#include "dsp/ReverbFx.h"

namespace tw
{
void ReverbFx::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    reverb.setSampleRate (sampleRate);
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
    juce::Reverb::Parameters parameters;
    parameters.roomSize = juce::jlimit (0.0f, 1.0f, size * 0.01f);
    parameters.damping = juce::jlimit (0.0f, 1.0f, damping * 0.01f);
    parameters.wetLevel = 0.5f;
    parameters.dryLevel = 0.0f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    reverb.setParameters (parameters);

    if (startPending)
    {
        // juce::Reverb glides its gains towards new parameters over 10 ms, and
        // from its own defaults (a dry level among them) after a reset. Setting
        // the rate again clears the lines and makes the gains start on the
        // values just set (no allocation: the line sizes stay the same).
        reverb.setSampleRate (sampleRate);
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
