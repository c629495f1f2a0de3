#pragma once

#include "dsp/BlockTiming.h"
#include "dsp/HistoryBuffer.h"
#include "dsp/SliceRecording.h"

#include <cstdint>

namespace tw
{
/** One captured stutter slice and where its playback stands. */
struct StutterSlice
{
    bool active = false;
    double position = 0.0; // play position inside the slice, in samples
    int repeats = 0;       // completed passes
    float targetGain = 1.0f;
    float gain = 1.0f;
    int recording = 0; // which of the kernel's slice recordings holds its audio,
                       // from the slice's first sample on
};

/** Captures a tempo-synced slice of the input and repeats it, optionally pitched
    and decaying per pass, re-capturing on a beat grid. `prepare` allocates;
    the rest is for the audio thread.
*/
class StutterFx final
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    /** Captures a fresh slice at the next sample, without a cross-fade from an
        earlier one (the chain slot calls this when the effect comes in from silence).
    */
    void arm() noexcept;

    /** lengthBeats: slice length; repeatBeats: re-capture grid (<= 0: never);
        decay 0..100 (100 halves each pass); pitch -12..12 semitones from the second pass.
        With audible false the effect moves on exactly as it would have and
        leaves the channels as they came: the chain uses it while the grid
        holds the wet level at 0.
    */
    void process (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
                  double lengthBeats, double repeatBeats, float decay, float pitch,
                  bool audible = true) noexcept;

    HistoryBuffer& getHistory() noexcept { return history; }

    size_t getMemoryBytes() const noexcept
    {
        return history.getMemoryBytes() + recordings[0].getMemoryBytes() + recordings[1].getMemoryBytes();
    }

private:
    template <bool audible>
    void run (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
              double lengthBeats, double repeatBeats, float decay, float pitch) noexcept;
    void readSlice (const StutterSlice& slice, double sliceLength, double pitchRate, float (&frame)[2]) const noexcept;
    void advanceSlice (StutterSlice& slice, double sliceLength, double pitchRate, float decayFactor) const noexcept;
    void capture (int newestIndex) noexcept;

    double sampleRate = 44100.0;
    double fadeLength = 220.5;
    double crossFadeCounter = 0.0;
    float gainCoefficient = 0.0f;
    HistoryBuffer history;
    SliceRecording recordings[2];
    StutterSlice current, previous;
    bool retrigger = false;
    bool fresh = false;
    int64_t lastRepeatIndex = 0;
};
} // namespace tw
