#pragma once

#include <algorithm>
#include <cstddef>

namespace tw
{
/** Gathers host blocks of any size into whole sub-blocks of a fixed length, so
    the engine is cut at the same places of the audio stream whatever block
    size the host uses. The price is one sub-block of latency: each sample
    comes out exactly `size` samples after it went in.

    The engine sees only whole sub-blocks; which host block completes one makes
    no difference to the sound. Audio thread only; no allocation.
*/
template <int size>
class SubBlockQueue final
{
public:
    static constexpr int length = size;

    /** Empties the queue: the next `size` samples out are silence. */
    void clear() noexcept
    {
        for (auto& channel : input)
            std::fill (std::begin (channel), std::end (channel), 0.0f);

        for (auto& channel : output)
            std::fill (std::begin (channel), std::end (channel), 0.0f);

        filled = 0;
    }

    /** Passes numSamples of channels (one or two) through the queue in place.
        Whenever a sub-block is complete, processSubBlock (float* const* subBlock,
        int offset) runs on it in place; offset is where in this host block the
        sub-block's first sample stood (negative when it began in an earlier block).
    */
    template <typename Processor>
    void process (float* const* channels, int numChannels, int numSamples, Processor&& processSubBlock)
    {
        for (int position = 0; position < numSamples;)
        {
            const auto chunk = std::min (numSamples - position, size - filled);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                std::copy (channels[ch] + position, channels[ch] + position + chunk, input[ch] + filled);
                std::copy (output[ch] + filled, output[ch] + filled + chunk, channels[ch] + position);
            }

            filled += chunk;
            position += chunk;

            if (filled == size)
            {
                float* subBlock[2] = { input[0], input[numChannels - 1] };
                processSubBlock (subBlock, position - size);

                for (int ch = 0; ch < numChannels; ++ch)
                    std::copy (input[ch], input[ch] + size, output[ch]);

                filled = 0;
            }
        }
    }

private:
    float input[2][(size_t) size] {};
    float output[2][(size_t) size] {};
    int filled = 0;
};
} // namespace tw
