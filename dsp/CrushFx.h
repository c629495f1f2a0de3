#pragma once

namespace tw
{
/** Bit-depth reduction and sample-and-hold rate reduction. Audio thread only,
    apart from `prepare`.
*/
class CrushFx final
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    /** bits 1..16, rateHz 200..48000 (at or above the sample rate every sample is taken). */
    void process (float* const* channels, int numChannels, int numSamples,
                  float bits, float rateHz) noexcept;

private:
    float sampleRate = 44100.0f;
    float phase = 1.0f; // 1 after a reset, so the first sample is always taken
    float held[2] {};
};
} // namespace tw
