#include "dsp/ReverbFx.h"

#include <algorithm>

namespace tw
{
void ReverbFx::prepare (double sampleRate)
{
    reverb.prepare (sampleRate);
    dcPole = (float) (1.0 - 10.0 * juce::MathConstants<double>::pi / sampleRate);
    inputFadeStep = (float) (1.0 / (sampleRate * 0.005));
    reset();
    inputLevel = 1.0f; // nothing played before, so nothing to fade from
}

void ReverbFx::reset() noexcept
{
    // The reverberator itself is cleared at the next block, together with
    // its parameters (see process).
    startPending = true;
    inputLevel = 0.0f;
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

    if (inputLevel < 1.0f)
        fadeInInput (channels, numChannels, numSamples);

    // The blockers work on copies, which stay in registers (the channels
    // could alias the members as far as the compiler knows); both channels
    // in one loop overlap the two recurrences.
    auto left = dc[0], right = dc[1];
    auto* l = channels[0];

    if (numChannels >= 2)
    {
        auto* r = channels[1];
        reverb.processStereo (l, r, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            l[i] = left.process (l[i], dcPole);
            r[i] = right.process (r[i], dcPole);
        }
    }
    else
    {
        reverb.processMono (l, numSamples);

        for (int i = 0; i < numSamples; ++i)
            l[i] = left.process (l[i], dcPole);
    }

    dc[0] = left;
    dc[1] = right;
}
void ReverbFx::fadeInInput (float* const* channels, int numChannels, int numSamples) noexcept
{
    // A signal that enters an empty room mid-waveform would start every echo
    // of it with a step, heard as a tick each time one comes round.
    for (int i = 0; i < numSamples; ++i)
    {
        inputLevel = std::min (inputLevel + inputFadeStep, 1.0f);

        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= inputLevel;
    }
}
} // namespace tw
