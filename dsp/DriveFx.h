#pragma once

#include "dsp/Denormals.h"
#include "dsp/DryDelayLine.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/Smoothing.h"

namespace tw
{
/** Waveshaper run at 8x the sample rate, followed by a tone low-pass. The
    oversampling delays the signal by a whole number of samples; the kernel
    hands back a dry copy delayed by the same amount so the chain slot's blend
    lines up. `prepare` allocates; everything else is for the audio thread.
*/
class DriveFx final
{
public:
    enum Shape
    {
        soft = 0,
        hard = 1,
        fold = 2,
        tube = 3
    };

    void prepare (double sampleRate, int numChannels);
    void reset() noexcept;

    /** Shapes the channels in place (type: 0 Soft, 1 Hard, 2 Fold, 3 Tube, any
        other value Soft; amount and tone 0..100). Before that the input is
        copied to dry[0..numChannels - 1] and delayed there by the latency.
    */
    void process (float* const* channels, int numChannels, int numSamples,
                  int type, float amount, float tone, float* const* dry) noexcept;

    /** While the Drive is idle the chain keeps its latency through this. */
    void processIdle (float* const* channels, int numChannels, int numSamples) noexcept;

    /** The oversampling latency in samples: the whole processor's latency. */
    int getLatency() const noexcept { return latency; }

    /** The static curve of one shape, before the output normalisation. */
    static float shape (int type, float h) noexcept;

private:
    void applyTone (float* const* channels, int numChannels, int numSamples, int type, float tone) noexcept;

    float sampleRate = 44100.0f;
    int latency = 0;
    int preparedChannels = 2;
    DryDelayLine dryDelay;
    HalfBandOversampler oversampler;
    float lowPass[2] {};
    DcBlocker tubeDc[2];
    BlockRamp gainRamp, toneRamp;
};
} // namespace tw
