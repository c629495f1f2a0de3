#pragma once

#include "dsp/Denormals.h"
#include "dsp/Smoothing.h"
#include "dsp/WarmOversampler.h"

namespace tw
{
/** Waveshaper run at 8x the sample rate, followed by a tone low-pass (and,
    for the Tube, a DC blocker). A dry/wet blend is made at the oversampled
    rate, before the one shared down-sampling, so the dry part goes through
    the same filters as the shaped part and the two never cancel near the top
    of the band. The dry part is kept out of the tone and the DC blocker:
    like the idle path it carries neither, so the Drive goes idle and wakes
    without a step.
    `prepare` allocates; everything else is for the audio thread.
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
        other value Soft; amount and tone 0..100). wet holds the dry/wet blend
        of each sample (0 dry, 1 shaped), or is nullptr when fully shaped. A
        change of type cross-fades the shapes over 5 ms; after a reset the
        type is taken at once.
    */
    void process (float* const* channels, int numChannels, int numSamples,
                  int type, float amount, float tone, const float* wet) noexcept;

    /** While the Drive is idle the chain keeps its latency through this: the
        input, delayed by the latency and nothing else. It plays from the same
        recent input the oversampler follows, so a switch between the two
        paths never falls into a gap.
    */
    void processIdle (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Keeps the recent input current while nothing of the Drive is heard
        (the host's bypass), so that it wakes in step with the signal.
    */
    void listen (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** The pole of the Tube's DC blocker: the cut-off in hertz that 0.995 gives at 44.1 kHz. */
    static float tubeDcPole (double sampleRate) noexcept;

    /** The oversampling latency in samples: the whole processor's latency. */
    int getLatency() const noexcept { return latency; }

    /** The static curve of one shape, before the output normalisation. */
    static float shape (int type, float h) noexcept;

private:
    static constexpr int numShapes = 4;
    static constexpr float toneOpen = 99.9f; // from here up the tone filter lets everything through

    /** Whether the tone filter or the Tube's DC blocker acts on this sub-block. */
    bool toneOrTubeActs (int type, float tone) const noexcept;

    /** Takes the type at once when no shape sounds yet (after a reset). */
    void startShapesIfReset (int type) noexcept;
    /** Shapes the oversampled frames while the shapes' shares move towards
        type, and gives each base-rate sample the Tube's part in the result.
    */
    void shapeCrossFading (float* up, int numFrames, int type) noexcept;
    /** tubeWeight: per sample, how much of the Tube's DC blocker applies. */
    void applyTone (float* const* channels, int numChannels, int numSamples, float tone,
                    const float* tubeWeight) noexcept;

    float sampleRate = 44100.0f;
    float dcPole = 0.995f;
    int latency = 0;
    int preparedChannels = 2;
    // After a reset the filters start from the recent input, not from
    // silence, so the dry part of a blend carries on without a gap.
    WarmOversampler oversampler;
    alignas (16) float dryOversampled[2 * WarmOversampler::factor * WarmOversampler::maxInputSamples] {};
    // The dry part of a blend down-sampled on its own, while the tone or the
    // DC blocker acts: what is taken out of the blend before them and put
    // back after.
    WarmOversampler dryPath;
    float dry[2][WarmOversampler::maxInputSamples] {};
    float lowPass[2] {};
    DcBlocker tubeDc[2];
    BlockRamp gainRamp, toneRamp;
    float shapeShares[numShapes] {}; // each shape's way through its fade; all 0 after a reset
    float shapeFadeStep = 1.0f;      // per oversampled frame
    float tubeWeights[WarmOversampler::maxInputSamples] {};
};
} // namespace tw
