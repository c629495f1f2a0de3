#include "dsp/TapeStopFx.h"

#include <algorithm>
#include <cmath>

namespace tw
{
namespace
{
    constexpr double historySeconds = 13.0;
    constexpr double minimumStopSamples = 256.0;

    // The cubic read touches two samples after its position: staying this far
    // behind the write head keeps it on audio that has been written.
    constexpr double readGuard = 2.0;
} // namespace

void TapeStopFx::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    history.prepare (historySeconds, sampleRate, false);
    reset();
}

void TapeStopFx::reset() noexcept
{
    active = trigger = false;
}

void TapeStopFx::process (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
                          double stopBeats, float curve) noexcept
{
    const auto noteLength = stopBeats * timing.samplesPerBeat;
    const auto stopLength = noteLength < minimumStopSamples ? minimumStopSamples
                                                            : std::min (0.9 * history.getLength(), noteLength);
    const auto exponent = 1.0 + curve * 2.0 * 0.01;
    const bool stereo = numChannels >= 2;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto w = history.push (channels[0][i], channels[stereo ? 1 : 0][i]);
        headPosition += 1.0;

        if (trigger)
        {
            active = true;
            trigger = false;
            progress = 0.0;
            readPosition = headPosition = w;
        }

        if (! active)
            continue;

        if (progress >= 1.0)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = 0.0f;

            continue;
        }

        const auto fade = progress > 0.9 ? (float) ((1.0 - progress) / 0.1) : 1.0f;
        const auto at = std::min (readPosition, headPosition - readGuard);
        const auto left = history.read (0, at, 1.0);
        const auto right = history.read (1, at, 1.0);
        readPosition += std::pow (1.0 - progress, exponent);
        progress += 1.0 / stopLength;

        channels[0][i] = left * fade;

        if (stereo)
            channels[1][i] = right * fade;
    }
}
} // namespace tw
