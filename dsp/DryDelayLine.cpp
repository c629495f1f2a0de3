/*
 * Delays up to two channels by a whole number of samples, with one ring line per channel;
 * setLength (which allocates) and clear both restart the write index, and process does nothing
 * while the length is 0.
 */
#include "dsp/DryDelayLine.h"

#include <algorithm>
#include <utility>

namespace tw
{
void DryDelayLine::setLength (int samples)
{
    length = std::max (samples, 0);

    for (auto& line : lines)
        line.assign ((size_t) std::max (length, 1), 0.0f);

    writeIndex = 0;
}

void DryDelayLine::clear() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);

    writeIndex = 0;
}

void DryDelayLine::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (length <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            if (ch < numChannels)
                std::swap (channels[ch][i], lines[ch][(size_t) writeIndex]);
            else
                lines[ch][(size_t) writeIndex] = 0.0f;
        }

        if (++writeIndex == length)
            writeIndex = 0;
    }
}
} // namespace tw
