#pragma once

#include "dsp/HistoryBuffer.h"

#include <vector>

namespace tw
{
/** A private copy of one stutter slice, taken from the history as it is
    written, so that a slice repeats the audio it captured for as long as it
    plays: the history keeps recording underneath and, left alone, would
    overtake a long or free-running slice and swap in newer audio.

    It keeps the unfiltered copy and the first low-passed copy (reads up to
    2x). `prepare` allocates; the rest is for the audio thread.
*/
class SliceRecording final
{
public:
    void prepare (int capacityFrames);

    /** Starts a recording whose origin is the history frame `newestIndex` (the
        slice's first sample), keeping `preRoll` frames of the audio before it.
    */
    void begin (const HistoryBuffer& history, int newestIndex, int preRoll) noexcept;

    /** Appends the history frame `index` (the one just written) while room is left. */
    void append (const HistoryBuffer& history, int index) noexcept;

    /** Cubic read of both channels at `offset` samples from the slice's first sample. */
    void readBoth (double offset, double speed, float (&frame)[2]) const noexcept;

    size_t getMemoryBytes() const noexcept { return copies * 2 * (size_t) capacity * sizeof (float); }

private:
    void copyFrame (const HistoryBuffer& history, int index) noexcept;

    static constexpr int copies = 2;
    std::vector<float> lines[copies][2];
    int capacity = 0;
    int filled = 0;
    int origin = 0;
};
} // namespace tw
