/*
 * Pairs the oversampler with a 128-frame stereo ring of recent input. `remember`, `listen` and
 * `delayOnly` write the ring. `reset`, `listen` and `delayOnly` set `warmUpPending`, and the next
 * `up` or `downFrom` then replays the ring through freshly reset filters before the new block.
 * `delayOnly` reads the ring at the latency, so `prepare` checks that the latency fits inside it.
 */
#include "dsp/WarmOversampler.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <iterator>

namespace tw
{
void WarmOversampler::prepare()
{
    oversampler.prepare();
    // `delayOnly` reads `latency` frames back in the ring, so the latency must stay below its
    // length.
    jassert (getLatency() < memoryFrames);

    for (auto& channel : memory)
        std::fill (std::begin (channel), std::end (channel), 0.0f);

    position = 0;
    reset();
}

void WarmOversampler::reset() noexcept
{
    warmUpPending = true;
}

void WarmOversampler::remember (const float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        memory[0][position] = channels[0][i];
        // Mono input stores zero in the second channel.
        memory[1][position] = numChannels >= 2 ? channels[1][i] : 0.0f;
        position = (position + 1) % memoryFrames;
    }
}

void WarmOversampler::listen (const float* const* channels, int numChannels, int numSamples) noexcept
{
    remember (channels, numChannels, numSamples);
    warmUpPending = true;
}

void WarmOversampler::delayOnly (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto latency = getLatency();

    for (int i = 0; i < numSamples; ++i)
    {
        memory[0][position] = channels[0][i];
        memory[1][position] = numChannels >= 2 ? channels[1][i] : 0.0f;
        // For example, position 3 and latency 10 read frame (3 + 128 - 10) % 128 = 121. The write
        // comes first, so a latency of 0 returns the input itself.
        const auto read = (position + memoryFrames - latency) % memoryFrames;

        for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
            channels[ch][i] = memory[ch][read];

        position = (position + 1) % memoryFrames;
    }

    warmUpPending = true;
}
} // namespace tw
