#include "dsp/ReverseFx.h"

#include "dsp/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace tw
{
namespace
{
    // A segment is read backwards from where it began while the recording runs
    // on, so audio twice its age must still be there: 1 Bar at 40 bpm (6 s)
    // needs 12 s plus the end fade within the usable share below.
    constexpr double historySeconds = 14.0;
    constexpr double maxAgeShare = 0.45; // of the history
    constexpr float halfPi = 1.5707964f;
} // namespace

void ReverseFx::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    history.prepare (historySeconds, sampleRate, false);
    fadeLength = 0.005 * sampleRate;
    reset();
}

void ReverseFx::reset() noexcept
{
    crossFadeCounter = 0.0;
    current = previous = {};
    armed = fresh = false;
}

void ReverseFx::readSegment (const ReverseSegment& segment, double maximumAge, float (&frame)[2]) const noexcept
{
    // Fades out as the segment nears the oldest audio it may reach.
    const auto envelope = std::clamp ((float) ((maximumAge - segment.age) / fadeLength), 0.0f, 1.0f);

    if (envelope > 0.0f)
    {
        history.readBoth (segment.start - segment.age, 1.0, frame);
        frame[0] *= envelope;
        frame[1] *= envelope;
    }
    else
    {
        frame[0] = frame[1] = 0.0f;
    }
}

void ReverseFx::process (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
                         double lengthBeats, bool audible) noexcept
{
    if (audible)
        run<true> (channels, numChannels, numSamples, timing, lengthBeats);
    else
        run<false> (channels, numChannels, numSamples, timing, lengthBeats);
}

template <bool audible>
void ReverseFx::run (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
                     double lengthBeats) noexcept
{
    const auto maximumAge = maxAgeShare * history.getLength();
    const bool stereo = numChannels >= 2;

    for (int k = 0; k < numSamples; ++k)
    {
        [[maybe_unused]] const float input[2] { channels[0][k], channels[stereo ? 1 : 0][k] };
        const auto w = history.push (input[0], input[1]);

        const auto index = (int64_t) std::floor ((k / timing.samplesPerBeat + timing.ppq) / lengthBeats);
        const bool boundary = index != lastGridIndex && current.age >= fadeLength;

        if (armed || boundary || ! current.active)
        {
            if ((armed && fresh) || ! current.active)
                previous = {};
            else
                previous = current;

            armed = fresh = false;
            current = { true, (double) w, 0.0 };
            crossFadeCounter = fadeLength;
        }

        lastGridIndex = index;

        if constexpr (audible)
        {
            // Equal power between two reversed segments; from the dry input
            // along an S-curve, whose ends put no corner into the waveform.
            const auto fading = crossFadeCounter > 0.0;
            const auto x = (float) (crossFadeCounter / fadeLength);
            const auto oldWeight = ! fading ? 0.0f : previous.active ? std::sin (x * halfPi)
                                                                     : fadeCurve (x);
            const auto newWeight = ! fading ? 1.0f : previous.active ? std::cos (x * halfPi)
                                                                     : 1.0f - fadeCurve (x);

            float s[2], old[2] { input[0], input[1] };
            readSegment (current, maximumAge, s);

            if (fading && previous.active)
                readSegment (previous, maximumAge, old);

            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][k] = fading ? old[ch] * oldWeight + s[ch] * newWeight : s[ch];
        }

        current.age += 1.0;

        if (crossFadeCounter > 0.0)
        {
            crossFadeCounter -= 1.0;
            previous.age += 1.0;
        }
    }
}
} // namespace tw
