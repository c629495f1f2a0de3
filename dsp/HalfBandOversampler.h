#pragma once

#include <array>

namespace tw
{
/** 8x up- and down-sampling for one or two channels: three 2x stages of
    polyphase all-pass half-band filters and a first-order all-pass fractional
    delay that rounds the latency up to a whole number of samples.

    It is JUCE's polyphase IIR oversampler (maximum quality, integer latency)
    written out for this one use: the same coefficients, the same operations
    in the same order and the same denormal flushing, so the output is the
    same to the bit. What it adds is speed: the two channels and the two
    polyphase paths of each stage run side by side as four lanes that the
    SSE register: the stages pass their signals on as interleaved left/right
    frames, so a register is loaded and stored whole and never rebuilt from
    scalars.

    `prepare` designs the filters (not real-time safe); the rest is for the
    audio thread and never allocates.
*/
class HalfBandOversampler final
{
public:
    static constexpr int factor = 8;
    static constexpr int maxInputSamples = 32;

    void prepare();
    void reset() noexcept;

    /** Up-samples numSamples (<= 32) frames of one or two channels (a missing
        second channel counts as silence) into the internal buffer, and
        returns it: 8 x numSamples interleaved frames, left at even and right
        at odd indices.
    */
    float* up (const float* const* input, int numChannels, int numSamples) noexcept;

    /** Down-samples the internal buffer (after the caller has processed it in
        place) into output's numChannels channels of numSamples frames.
    */
    void down (float* const* output, int numChannels, int numSamples) noexcept;

    /** As down, of 8 x numSamples interleaved frames (16-byte aligned) that
        the caller holds instead of the internal buffer.
    */
    void down (const float* frames, float* const* output, int numChannels, int numSamples) noexcept;

    /** The whole delay through up and down, in samples at the base rate. */
    int getLatency() const noexcept { return latency; }

private:
    static constexpr int lanes = 4; // { left, right } of the direct path, then of the delayed path
    static constexpr int maxSections = 8;

    /** One 2x stage's all-pass cascades for one direction. The direct path has
        `shared` sections plus `extra` (0 or 1) of its own; the delayed path
        has the `shared` ones only.
    */
    struct Cascade
    {
        alignas (16) float alpha[maxSections][lanes] {}; // the extra section's delayed lanes stay 0
        alignas (16) float state[maxSections][lanes] {};
        int shared = 0, extra = 0;

        void snapToZero() noexcept;
    };

    struct Stage
    {
        Cascade up, down;
        alignas (16) float delayedOut[lanes] {}; // the down path's one-sample delay on the delayed branch (lanes 0, 1)
    };

    /** The fractional delay: a first-order all-pass over a short input history. */
    struct FractionalDelay
    {
        static constexpr int historySize = 16;
        float history[2][historySize] {};
        float last[2] {};
        float alpha = 0.0f;
        int whole = 0, position = 0;
        bool active = false, fractional = false;

        void process (float* const* channels, int numChannels, int numSamples) noexcept;
    };

    // Interleaved frames in, interleaved frames out.
    static void upStage (Cascade& cascade, const float* in, float* out, int numFrames) noexcept;
    static void downStage (Stage& stage, const float* in, float* out, int numFrames) noexcept;

    std::array<Stage, 3> stages;
    FractionalDelay fractionalDelay;
    int latency = 0;

    // Interleaved frames: the input, and stage k's up output (2^(k+1) x the input).
    alignas (16) float buffer1x[2 * maxInputSamples] {};
    alignas (16) float buffer2x[2 * 2 * maxInputSamples] {};
    alignas (16) float buffer4x[2 * 4 * maxInputSamples] {};
    alignas (16) float buffer8x[2 * 8 * maxInputSamples] {};
};
} // namespace tw
