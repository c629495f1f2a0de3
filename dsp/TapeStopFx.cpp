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

    /** The read speed (1 - progress)^exponent along a stop, sample by sample,
        with one pow per sub-block: from one sample to the next the base
        shrinks by a small ratio 1 - u, and (1 - u)^exponent comes from its
        binomial series, whose first left-out term (about u^5) stays below
        1e-15 of the speed.
    */
    class SpeedCurve
    {
    public:
        explicit SpeedCurve (double exponentToUse) noexcept
            : exponent (exponentToUse),
              c2 (exponent * (exponent - 1.0) / 2.0),
              c3 (c2 * (exponent - 2.0) / 3.0),
              c4 (c3 * (exponent - 3.0) / 4.0)
        {
        }

        double at (double base) noexcept
        {
            if (exponent == 1.0)
                return base;

            const auto u = lastBase > 0.0 ? (lastBase - base) / lastBase : -1.0;

            if (u >= 0.0 && u <= 1.0e-3)
                speed *= 1.0 - u * (exponent - u * (c2 - u * (c3 - u * c4)));
            else
                speed = std::pow (base, exponent);

            lastBase = base;
            return speed;
        }

    private:
        double exponent, c2, c3, c4;
        double lastBase = 0.0, speed = 0.0;
    };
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
                          double stopBeats, float curve, bool audible) noexcept
{
    if (audible)
        run<true> (channels, numChannels, numSamples, timing, stopBeats, curve);
    else
        run<false> (channels, numChannels, numSamples, timing, stopBeats, curve);
}

template <bool audible>
void TapeStopFx::run (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
                      double stopBeats, float curve) noexcept
{
    const auto noteLength = stopBeats * timing.samplesPerBeat;
    const auto stopLength = noteLength < minimumStopSamples ? minimumStopSamples
                                                            : std::min (0.9 * history.getLength(), noteLength);
    SpeedCurve speed (1.0 + curve * 2.0 * 0.01);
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
            if constexpr (audible)
                for (int ch = 0; ch < numChannels; ++ch)
                    channels[ch][i] = 0.0f;

            continue;
        }

        if constexpr (audible)
        {
            const auto fade = progress > 0.9 ? (float) ((1.0 - progress) / 0.1) : 1.0f;
            const auto at = std::min (readPosition, headPosition - readGuard);
            float frame[2];
            history.readBoth (at, 1.0, frame);
            channels[0][i] = frame[0] * fade;

            if (stereo)
                channels[1][i] = frame[1] * fade;
        }

        readPosition += speed.at (1.0 - progress);
        progress += 1.0 / stopLength;
    }
}
} // namespace tw
