#pragma once

#include "dsp/Smoothing.h"

namespace tw
{
/** Level and linear balance. Audio thread only, apart from `prepare`. */
class VolumeFx final
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    /** level 0..100 %, pan -100 (left) .. 100 (right); pan is ignored in mono. */
    void process (float* const* channels, int numChannels, int numSamples,
                  float level, float pan) noexcept;

private:
    BlockRamp levelRamp, panRamp;
    OnePoleSmoother levelSmoother, panSmoother;
    float coefficient = 1.0f;
};
} // namespace tw
