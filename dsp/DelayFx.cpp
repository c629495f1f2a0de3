/*
 * Runs a tempo-synced stereo echo. Each sample, process reads both lines at the write index minus
 * a smoothed delay time and low-passes that read for the feedback path. It then writes the input
 * plus the soft-limited, ping-pong-mixed feedback into the lines. prepare must run first, since it
 * sizes the lines and derives the coefficients.
 */
#include "dsp/DelayFx.h"

#include "dsp/CubicRead.h"
#include "dsp/Denormals.h"

#include <algorithm>
#include <cmath>

namespace tw
{
// At 120 bpm the entry 0.5 lasts a quarter second; process clamps the index to 0..12.
const std::array<double, 13> delayTimeBeats { 0.125, 1.0 / 6.0, 0.25, 0.375, 1.0 / 3.0, 0.5,
                                              0.75, 2.0 / 3.0, 1.0, 1.5, 2.0, 3.0, 4.0 };

namespace
{
    /** Soft limit of the fed-back signal above 0.8, so high feedback saturates
        instead of running away.
    */
    float limitFeedback (float v) noexcept
    {
        constexpr float knee = 0.8f;
        constexpr float room = 1.0f - knee;
        const auto a = std::abs (v);
        // Example: v = 1.0 gives 0.8 + 0.2 * tanh(1) ≈ 0.952; the magnitude stays below 1 however
        // large v grows.
        return a <= knee ? v : std::copysign (knee + room * std::tanh ((a - knee) / room), v);
    }
} // namespace

void DelayFx::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    // At 48000 Hz this is 297600 + 4 = 297604 slots; process caps the delay at length - 3.
    length = (int) std::ceil (newSampleRate * 6.2) + 4;

    for (auto& line : lines)
        line.assign ((size_t) length, 0.0f);

    timeCoefficient = 1.0f - std::exp (-1.0f / (sampleRate * 0.04f));
    // At 48000 Hz the fade takes 240 samples, rising by 1/240 each.
    inputFadeStep = 1.0f / (sampleRate * 0.005f);
    reset();
    inputLevel = 1.0f; // nothing played before, so nothing to fade from
}

void DelayFx::reset() noexcept
{
    samplesWritten = 0;
    writeIndex = 0;
    inputLevel = 0.0f;
    toneState[0] = toneState[1] = 0.0f;
    feedbackRamp.disarm();
    pingPongRamp.disarm();
    toneRamp.disarm();
    // A negative stage2 tells the next process to jump both smoothers straight to the target, so a
    // reset never glides from the old time.
    stage2 = -1.0f;
}

void DelayFx::readLines (double position, float& left, float& right) const noexcept
{
    float t;
    const auto i = splitCircularPosition (position, length, t);

    if (samplesWritten >= length)
    {
        left = readCubicAt (lines[0].data(), length, i, t);
        right = readCubicAt (lines[1].data(), length, i, t);
        return;
    }

    left = readLineAt (lines[0], i, t);
    right = readLineAt (lines[1], i, t);
}

float DelayFx::readLineAt (const std::vector<float>& line, int i, float t) const noexcept
{
    // Since the reset only the slots 0..samplesWritten - 1 hold audio; the rest
    // counts as the silence a cleared line would give.
    if (i >= 1 && i + 2 < samplesWritten)
        return cubicInterpolate (line[(size_t) i - 1], line[(size_t) i], line[(size_t) i + 1], line[(size_t) i + 2], t);

    auto at = [&] (int k)
    {
        k = ((k % length) + length) % length;
        return k < samplesWritten ? line[(size_t) k] : 0.0f;
    };
    return cubicInterpolate (at (i - 1), at (i), at (i + 1), at (i + 2), t);
}

void DelayFx::process (float* const* channels, int numChannels, int numSamples,
                       double bpm, int timeIndex, float feedback, float pingPong, float tone) noexcept
{
    constexpr float twoPi = 6.2831855f;
    const auto beats = delayTimeBeats[(size_t) std::clamp (timeIndex, 0, 12)];
    const auto samples = (float) (beats * 60.0 / bpm) * sampleRate;
    // Example: 0.25 beats at 120 bpm and 48000 Hz is 0.125 s, so 6000 samples; the result is held
    // to 1..length - 3.
    const auto target = samples < 1.0f ? 1.0f : std::min (samples, (float) (length - 3));

    if (stage2 < 0.0f)
        stage1 = stage2 = target;

    const bool stereo = numChannels >= 2;
    feedbackRamp.setTarget (feedback * 0.01f, numSamples);
    pingPongRamp.setTarget (stereo ? pingPong * 0.01f : 0.0f, numSamples);
    // The one-pole cutoff is 800 Hz times 25 to the power of the tone fraction: 800 Hz at 0 and
    // 4000 Hz at 50. From 99.9 up the coefficient is 1 and the read passes unfiltered.
    toneRamp.setTarget (tone >= 99.9f ? 1.0f
                                      : 1.0f - std::exp (-twoPi * 800.0f * std::pow (25.0f, tone * 0.01f) / sampleRate),
                        numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // The cascaded smoothers make a time change glide instead of jumping the read position.
        stage1 += (target - stage1) * timeCoefficient;
        stage2 += (stage1 - stage2) * timeCoefficient;

        const auto fb = feedbackRamp.next();
        const auto pp = pingPongRamp.next();
        const auto c = toneRamp.next();

        const auto position = writeIndex - (double) stage2;
        float rawL, rawR;
        readLines (position, rawL, rawR);
        toneState[0] = flushTiny (toneState[0] + (rawL - toneState[0]) * c);
        toneState[1] = flushTiny (toneState[1] + (rawR - toneState[1]) * c);
        const auto toneL = toneState[0], toneR = toneState[1];

        // What enters the lines fades in after a reset, so the first echo does
        // not start mid-waveform.
        if (inputLevel < 1.0f)
            inputLevel = std::min (inputLevel + inputFadeStep, 1.0f);

        const auto inL = channels[0][i] * inputLevel;
        const auto inR = (stereo ? channels[1][i] : channels[0][i]) * inputLevel;

        // At pp = 0 each line gets its own filtered feedback and its own input. At pp = 1 the left
        // line takes the right's feedback plus the mean of both inputs, and the right line takes
        // only the left's feedback, so echoes alternate sides.
        lines[0][(size_t) writeIndex] = flushTiny (limitFeedback (((toneR - toneL) * pp + toneL) * fb)
                                                   + inL + pp * ((inL + inR) * 0.5f - inL));
        lines[1][(size_t) writeIndex] = flushTiny (limitFeedback (((toneL - toneR) * pp + toneR) * fb)
                                                   + inR * (1.0f - pp));

        if (++writeIndex == length)
            writeIndex = 0;

        samplesWritten = std::min (samplesWritten + 1, length);

        // Only the raw read goes out, with no dry signal, so the tone filter shapes the later
        // repeats but not the first echo.
        channels[0][i] = rawL;

        if (stereo)
            channels[1][i] = rawR;
    }
}
} // namespace tw
