/*
 * Keeps a private stereo recording of one slice in two copies (unfiltered and first low-passed)
 * and reads it back with a cubic interpolator. `prepare` sizes the lines and must come first.
 * `begin` fills a pre-roll that ends at the slice's first frame, and `append` adds one history
 * frame per written sample until capacity is reached. `readBoth` reads relative to that first
 * frame, choosing a copy from the read speed.
 */
#include "dsp/SliceRecording.h"

#include "dsp/CubicRead.h"

#include <algorithm>

namespace tw
{
void SliceRecording::prepare (int capacityFrames)
{
    // The capacity is never below four frames, even for a zero or negative request.
    capacity = std::max (capacityFrames, 4);

    for (auto& copy : lines)
        for (auto& line : copy)
            line.assign ((size_t) capacity, 0.0f);

    filled = origin = 0;
}

void SliceRecording::copyFrame (const HistoryBuffer& history, int index) noexcept
{
    const auto available = std::min (history.getCopyCount(), copies);

    for (int copy = 0; copy < copies; ++copy)
        for (int ch = 0; ch < 2; ++ch)
            lines[copy][ch][(size_t) filled] = history.getLine (std::min (copy, available - 1), ch)[(size_t) index];

    // Nothing is bounded here: `append` checks `capacity`, and `begin` clamps the pre-roll to it.
    ++filled;
}

void SliceRecording::begin (const HistoryBuffer& history, int newestIndex, int preRoll) noexcept
{
    const auto length = history.getLength();
    preRoll = std::clamp (preRoll, 1, capacity);
    filled = 0;

    // Copies the oldest frame first, so the newest lands last. For example, with preRoll 4 and
    // newest 100, frames 97..100 go into slots 0..3. The double modulo keeps a negative index in
    // range: newest 1, k 3 and length 10 give (-2 % 10 + 10) % 10 = 8.
    for (int k = preRoll - 1; k >= 0; --k)
        copyFrame (history, ((newestIndex - k) % length + length) % length);

    // Origin is the slot holding `newestIndex`, so offset 0 reads the slice's first sample and
    // negative offsets reach into the pre-roll.
    origin = preRoll - 1;
}

void SliceRecording::append (const HistoryBuffer& history, int index) noexcept
{
    if (filled < capacity)
        copyFrame (history, index);
}

void SliceRecording::readBoth (double offset, double speed, float (&frame)[2]) const noexcept
{
    // Capped at the last kept copy, because only two copies are recorded.
    const auto copy = std::min (HistoryBuffer::copyForSpeed (HistoryBuffer::maxCopies, speed), copies - 1);
    float t;
    const auto i = splitCircularPosition (origin + offset, capacity, t);
    frame[0] = readCubicAt (lines[copy][0].data(), capacity, i, t);
    frame[1] = readCubicAt (lines[copy][1].data(), capacity, i, t);
}
} // namespace tw
