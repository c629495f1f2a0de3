#pragma once

#include "dsp/Smoothing.h"

namespace tw
{
/** State-variable filter with low-pass, high-pass and band-pass outputs; a
    change of type cross-fades the outputs over 5 ms. Audio thread only, apart
    from `prepare`.
*/
class FilterFx final
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    /** mode 0 low-pass, 1 high-pass, 2 band-pass; cutoff in Hz; resonance 0..100. */
    void process (float* const* channels, int numChannels, int numSamples,
                  int mode, float cutoffHz, float resonance) noexcept;

private:
    struct Coefficients
    {
        float damping, a1, a2, a3;
    };

    Coefficients nextCoefficients() noexcept;
    void advanceModeFade() noexcept;

    float sampleRate = 44100.0f;
    float coefficient1500us = 0.0f;
    float modeFadeStep = 0.0f;
    float weights[3] {};
    int mode = -1;
    float ic1eq[2] {}, ic2eq[2] {};
    BlockRamp cutoffRamp, dampingRamp;
    OnePoleSmoother cutoffSmoother, dampingSmoother;
};
} // namespace tw
