#pragma once

#include "dsp/Smoothing.h"

#include <array>
#include <vector>

namespace tw
{
/** The Delay's note lengths in beats, indexed by the delay time choice. */
extern const std::array<double, 13> delayTimeBeats;

/** Tempo-synced stereo delay with ping-pong, a low-pass in the feedback path and
    a soft limit on what is fed back. `prepare` allocates the 6.2 s lines;
    everything else is for the audio thread.
*/
class DelayFx final
{
public:
    void prepare (double sampleRate);

    /** Starts from silent lines without touching their memory: the samples
        written since the reset are tracked, and reads of older ones give
        silence until every slot has been rewritten. A reset thus costs the same
        at any sample rate and sounds exactly like zero-filled lines. What
        enters the lines then fades in over 5 ms, so the first echo of a signal
        already playing starts smoothly.
    */
    void reset() noexcept;

    /** feedback 0..95, pingPong 0..100 (ignored in mono), tone 0..100. */
    void process (float* const* channels, int numChannels, int numSamples,
                  double bpm, int timeIndex, float feedback, float pingPong, float tone) noexcept;

    int getLineLength() const noexcept { return length; }
    size_t getMemoryBytes() const noexcept { return 2 * (size_t) length * sizeof (float); }

private:
    /** Both lines read at one position: they share its split into index and fraction. */
    void readLines (double position, float& left, float& right) const noexcept;
    /** A line's read while it is not yet full since the reset. */
    float readLineAt (const std::vector<float>& line, int i, float t) const noexcept;

    float sampleRate = 44100.0f;
    float stage1 = 0.0f, stage2 = -1.0f; // delay time in samples, two cascaded smoothers
    float timeCoefficient = 0.0f;
    int length = 0;
    int writeIndex = 0;
    int samplesWritten = 0;                        // since the last reset, up to the length
    float inputLevel = 1.0f, inputFadeStep = 0.0f; // 5 ms fade-in of the lines' input after a reset
    std::vector<float> lines[2];
    float toneState[2] {};
    BlockRamp feedbackRamp, pingPongRamp, toneRamp;
};
} // namespace tw
