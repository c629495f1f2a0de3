#pragma once

#include "dsp/BlockTiming.h"
#include "dsp/HistoryBuffer.h"

namespace tw
{
/** Slows the audio to a halt over a tempo-synced time, like a tape machine
    losing power, then stays silent until armed again. `prepare` allocates; the
    rest is for the audio thread.
*/
class TapeStopFx final
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    /** Starts a stop at the next sample. */
    void arm() noexcept { trigger = true; }

    /** stopBeats: duration of the stop; curve 0..100 (how late the slow-down
        bites). With audible false the effect moves on exactly as it would have
        and leaves the channels as they came: the chain uses it while the grid
        holds the wet level at 0.
    */
    void process (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
                  double stopBeats, float curve, bool audible = true) noexcept;

    HistoryBuffer& getHistory() noexcept { return history; }
    size_t getMemoryBytes() const noexcept { return history.getMemoryBytes(); }

private:
    template <bool audible>
    void run (float* const* channels, int numChannels, int numSamples, const BlockTiming& timing,
              double stopBeats, float curve) noexcept;

    double sampleRate = 44100.0;
    double readPosition = 0.0;
    double progress = 0.0;
    double headPosition = 0.0; // the write head in the same unwrapped count as the read position
    HistoryBuffer history;
    bool active = false;
    bool trigger = false;
};
} // namespace tw
