#pragma once

namespace tw
{
/** The tempo and position of one sub-block, as the process cycle hands them to
    the effect slots. Plain values, filled on the audio thread per sub-block.
*/
struct BlockTiming
{
    double bpm = 120.0;              // host tempo, already clamped to a usable range
    double ppq = 0.0;                // beat position of the sub-block's first sample
    double samplesPerBeat = 24000.0; // sampleRate * 60 / bpm
};
} // namespace tw
