#pragma once

#include "dsp/HalfBandOversampler.h"

namespace tw
{
/** The Drive's 8x oversampler together with a short memory of its input.

    The memory serves twice. While the oversampled path is not wanted,
    `delayOnly` plays the input back at the oversampler's whole-sample latency
    from it, so a signal keeps its timing whichever way it goes. And when the
    oversampled path is wanted again, its filters first run through the
    memory, so they carry on where a path that had never stopped would be
    rather than ringing in from silence.

    `prepare` designs the filters (not real-time safe); everything else is for
    the audio thread and never allocates.
*/
class WarmOversampler final
{
public:
    static constexpr int factor = HalfBandOversampler::factor;
    static constexpr int maxInputSamples = HalfBandOversampler::maxInputSamples;

    void prepare();

    /** Forgets the filters' state: the next `up` warms them from the memory first. */
    void reset() noexcept;

    /** The whole delay of `up` then `down`, and of `delayOnly`, in samples. */
    int getLatency() const noexcept { return oversampler.getLatency(); }

    /** As HalfBandOversampler::up, after a warm-up when one is due. Each
        warm-up block's down-sampled frames (two channels, at most 32 samples)
        go to afterWarmUpBlock, for filters of the caller's that follow the
        oversampler.
    */
    template <typename AfterWarmUpBlock>
    float* up (const float* const* input, int numChannels, int numSamples, AfterWarmUpBlock&& afterWarmUpBlock) noexcept
    {
        if (warmUpPending)
            warmUp (afterWarmUpBlock);

        remember (input, numChannels, numSamples);
        return oversampler.up (input, numChannels, numSamples);
    }

    float* up (const float* const* input, int numChannels, int numSamples) noexcept
    {
        return up (input, numChannels, numSamples, [] (float* const*, int) {});
    }

    void down (float* const* output, int numChannels, int numSamples) noexcept
    {
        oversampler.down (output, numChannels, numSamples);
    }

    /** As `up` of input then `down` into output, but down-sampling frames
        that another oversampler's `up` made of the same input (16-byte
        aligned): one up-sampling serves two paths of one phase.
    */
    void downFrom (const float* frames, const float* const* input, float* const* output, int numChannels,
                   int numSamples) noexcept
    {
        if (warmUpPending)
        {
            auto nothingFollows = [] (float* const*, int) {};
            warmUp (nothingFollows);
        }

        remember (input, numChannels, numSamples);
        oversampler.down (frames, output, numChannels, numSamples);
    }

    /** Delays channels 0 and 1 in place by the latency, without filtering. */
    void delayOnly (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Takes the input into the memory only, while no output is wanted. */
    void listen (const float* const* channels, int numChannels, int numSamples) noexcept;

private:
    void remember (const float* const* channels, int numChannels, int numSamples) noexcept;

    template <typename AfterWarmUpBlock>
    void warmUp (AfterWarmUpBlock& afterWarmUpBlock) noexcept
    {
        warmUpPending = false;
        oversampler.reset();
        float frames[2][maxInputSamples];
        float* pointers[] { frames[0], frames[1] };

        for (int done = 0; done < memoryFrames; done += maxInputSamples)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < maxInputSamples; ++i)
                    frames[ch][i] = memory[ch][(position + done + i) % memoryFrames];

            oversampler.up (pointers, 2, maxInputSamples);
            oversampler.down (pointers, 2, maxInputSamples);
            afterWarmUpBlock (pointers, maxInputSamples);
        }
    }

    // Long enough for the filters' memory of the past to fade far below hearing.
    static constexpr int memoryFrames = 128;
    float memory[2][memoryFrames] {};
    int position = 0;
    bool warmUpPending = true;
    HalfBandOversampler oversampler;
};
} // namespace tw
