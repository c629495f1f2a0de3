#pragma once

#include "dsp/BlockTiming.h"
#include "dsp/HistoryBuffer.h"

#include <cstdint>

namespace tw
{
/** One reversed segment: it plays the audio before its start backwards. */
struct ReverseSegment
{
    bool active = false;
    double start = 0.0; // history index of the sample at which the segment began
    double age = 0.0;   // samples since it began
};

/** Plays the input backwards in tempo-synced segments, starting a new segment
    at every grid boundary with an equal-power cross-fade. `prepare` allocates;
    the rest is for the audio thread.
*/
class ReverseFx final
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    /** Starts a segment at the next sample, faded in from the dry input. */
    void arm() noexcept { armed = fresh = true; }

    /** With audible false the effect moves on exactly as it would have and
        leaves the channels as they came: the chain uses it while the grid
        holds the wet level at 0.
    */
    void process (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
                  double lengthBeats,
                  bool audible = true) noexcept;

    HistoryBuffer& getHistory() noexcept { return history; }
    size_t getMemoryBytes() const noexcept { return history.getMemoryBytes(); }

private:
    template <bool audible>
    void run (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
              double lengthBeats) noexcept;
    /** Both channels of the segment at its current age. */
    void readSegment (const ReverseSegment& segment, double maximumAge, float (&frame)[2]) const noexcept;

    double sampleRate = 44100.0;
    double fadeLength = 220.5;
    double crossFadeCounter = 0.0;
    HistoryBuffer history;
    ReverseSegment current, previous;
    bool armed = false;
    bool fresh = false;
    int64_t lastGridIndex = 0;
};
} // namespace tw
