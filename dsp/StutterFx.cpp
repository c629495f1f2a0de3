/*
 * Loops a captured slice of the input, with decay per pass and pitch from the second pass. Every
 * block is written into a history buffer, and each slice copies its audio into one of two
 * SliceRecordings. A capture, from `arm` or from a boundary of the repeat grid, moves `current`
 * into `previous` and gives the new slice the other recording. It then cross-fades at equal power
 * from the old slice to the new one over `fadeLength` samples, while both keep advancing.
 * `process` either writes the output or only advances the same state.
 */
#include "dsp/StutterFx.h"

#include "dsp/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace tw
{
namespace
{
    constexpr double historySeconds = 4.5;
    constexpr double maxSliceShare = 0.45; // of the history
    constexpr float halfPi = 1.5707964f;

    StutterSlice clearedSlice (int recording) noexcept
    {
        StutterSlice slice;
        slice.recording = recording;
        return slice;
    }

    // For example, a fade of 220.5 samples gives ceil 221 + 3 = 224 frames of pre-roll.
    int preRollFrames (double fadeLength) noexcept
    {
        // The wrap cross-fade reads up to one fade length before the slice's
        // first sample, and the cubic read one more.
        return (int) std::ceil (fadeLength) + 3;
    }
} // namespace

void StutterFx::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    history.prepare (historySeconds, sampleRate, true);
    fadeLength = 0.005 * sampleRate;
    gainCoefficient = smoothingCoefficient (sampleRate, 0.002);

    // Room for the pre-roll plus the longest slice `run` allows (45% of the history), with a few
    // frames to spare.
    const auto capacity = preRollFrames (fadeLength) + (int) std::ceil (maxSliceShare * history.getLength()) + 8;

    for (auto& recording : recordings)
        recording.prepare (capacity);

    reset();
}

void StutterFx::reset() noexcept
{
    crossFadeCounter = 0.0;
    retrigger = fresh = false;
    // The two slices start on different recordings, so the first capture takes recording 1 and
    // leaves `previous` its own.
    current = clearedSlice (0);
    previous = clearedSlice (1);
}

void StutterFx::arm() noexcept
{
    retrigger = fresh = true;
}

void StutterFx::capture (int newestIndex) noexcept
{
    retrigger = false;
    // Cross-fades only when a slice was already playing and the capture did not come from `arm`. A
    // fresh capture cuts straight in.
    crossFadeCounter = current.active && ! fresh ? fadeLength : 0.0;
    previous = current;
    fresh = false;

    // Alternating recordings keeps the outgoing slice's audio intact while it fades out.
    current = clearedSlice (1 - previous.recording);
    current.active = true;
    recordings[current.recording].begin (history, newestIndex, preRollFrames (fadeLength));
}

void StutterFx::readSlice (const StutterSlice& slice, double sliceLength, double pitchRate,
                           float (&frame)[2]) const noexcept
{
    // The first pass plays at speed 1. The recording grows one frame per sample, so a faster read
    // would run past what has been copied.
    const auto rate = slice.repeats > 0 ? pitchRate : 1.0;
    const auto& recording = recordings[slice.recording];
    recording.readBoth (slice.position, rate, frame);

    // In the last fade length of a pass, blends towards the audio just before the slice start. For
    // example, with length 1000, fade 220.5 and position 900, t is about 0.45 and `before` is read
    // at offset -100 in the pre-roll. At the wrap, t reaches 0 and the read continues at offset 0.
    if (slice.position > sliceLength - fadeLength)
    {
        // Joins the slice end to the audio just before its start, so the wrap is seamless.
        float before[2];
        recording.readBoth (slice.position - sliceLength, rate, before);
        const auto t = (float) ((sliceLength - slice.position) / fadeLength);

        for (int ch = 0; ch < 2; ++ch)
            frame[ch] = before[ch] * (1.0f - t) + frame[ch] * t;
    }

    for (auto& y : frame)
        y *= slice.gain;
}

void StutterFx::advanceSlice (StutterSlice& slice, double sliceLength, double pitchRate, float decayFactor) const noexcept
{
    // The gain glides to its target with a 2 ms one-pole, so a decay step does not click.
    slice.gain += (slice.targetGain - slice.gain) * gainCoefficient;
    slice.position += slice.repeats > 0 ? pitchRate : 1.0;

    if (slice.position >= sliceLength)
    {
        // Keeps the overshoot so a pitched read stays in phase. For example, length 1000 and
        // position 1000.7 wrap to 0.7.
        slice.position = std::fmod (slice.position - sliceLength, sliceLength);
        ++slice.repeats;
        slice.targetGain *= decayFactor;
    }
}

void StutterFx::process (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
                         double lengthBeats, double repeatBeats, float decay, float pitch, bool audible) noexcept
{
    if (audible)
        run<true> (channels, numChannels, numSamples, timing, lengthBeats, repeatBeats, decay, pitch);
    else
        run<false> (channels, numChannels, numSamples, timing, lengthBeats, repeatBeats, decay, pitch);
}

template <bool audible>
void StutterFx::run (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
                     double lengthBeats, double repeatBeats, float decay, float pitch) noexcept
{
    const auto noteLength = lengthBeats * timing.samplesPerBeat;
    // A slice is at least four fade lengths long, so the wrap blend fits. It is at most 45% of the
    // history, the share the recordings were sized for.
    const auto sliceLength = 4.0 * fadeLength > noteLength
                                 ? 4.0 * fadeLength
                                 : std::min (maxSliceShare * history.getLength(), noteLength);
    // The recordings keep the copies for reads up to 2x: one octave up.
    const auto pitchRate = std::pow (2.0, std::clamp ((double) pitch, -12.0, 12.0) / 12.0);
    // Decay 100 gives 0.5, halving each pass; decay 0 gives 1.
    const auto decayFactor = 1.0f - decay * 0.005f;
    const bool stereo = numChannels >= 2;

    // The whole sub-block goes into the history first (the filtered copies run
    // faster that way); the slices only ever copy frames up to the one of the
    // current sample, so nothing below sees audio from later in the block.
    const auto length = history.getLength();
    auto w = history.getWriteIndex();
    history.write (channels[0], channels[stereo ? 1 : 0], numSamples);

    // `w` tracks the history frame of sample k, wrapping at the history length.
    for (int k = 0; k < numSamples; ++k, w = w + 1 == length ? 0 : w + 1)
    {
        [[maybe_unused]] const float input[2] { channels[0][k], channels[stereo ? 1 : 0][k] };

        if (current.active)
            recordings[current.recording].append (history, w);

        // The outgoing slice may still be in its first pass, reading frames as they are copied.
        if (crossFadeCounter > 0.0 && previous.active)
            recordings[previous.recording].append (history, w);

        if (repeatBeats > 0.0)
        {
            // The grid cell of this sample. For example, ppq 3.9 with repeatBeats 1 gives cell 3,
            // and crossing 4.0 gives cell 4, which triggers.
            const auto index = (int64_t) std::floor ((k / timing.samplesPerBeat + timing.ppq) / repeatBeats);

            // Ignores a boundary within the first fade length of a slice, so a new capture never
            // cuts into a cross-fade that is still running.
            if (current.active && index != lastRepeatIndex
                && (current.repeats > 0 || current.position >= fadeLength))
                retrigger = true;

            // Updated even while idle, so the next boundary counts only from a change of cell.
            lastRepeatIndex = index;
        }

        if (retrigger)
            capture (w);

        if (! current.active)
            continue;

        if constexpr (audible)
        {
            const auto fading = crossFadeCounter > 0.0;
            // theta falls from halfPi to 0, so the old weight (sin) goes from 1 to 0 and the new
            // one (cos) from 0 to 1, at constant power.
            const auto theta = fading ? (float) (crossFadeCounter / fadeLength) * halfPi : 0.0f;
            const auto oldWeight = fading ? std::sin (theta) : 0.0f;
            const auto newWeight = fading ? std::cos (theta) : 1.0f;

            float y[2], old[2] { input[0], input[1] };
            readSlice (current, sliceLength, pitchRate, y);

            if (fading && previous.active)
                readSlice (previous, sliceLength, pitchRate, old);

            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][k] = fading ? y[ch] * newWeight + old[ch] * oldWeight : y[ch];
        }

        advanceSlice (current, sliceLength, pitchRate, decayFactor);

        if (crossFadeCounter > 0.0)
        {
            if (previous.active)
                advanceSlice (previous, sliceLength, pitchRate, decayFactor);

            crossFadeCounter -= 1.0;
        }
    }

    history.snapToZero();
}
} // namespace tw
