#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tw
{
/** The Reverb effect's room: per channel eight parallel combs feeding four
    all-passes in series, with the tunings, glides and arithmetic of
    juce::Reverb at wet level 0.5, dry level 0, width 1 and no freeze, whose
    output it reproduces to the bit.

    It runs in stretches of up to 32 samples instead of sample by sample: a
    line's reads within a stretch shorter than the line were all written
    before the stretch, so each comb's outputs are loaded four samples at a
    time, the combs' recurrences run four combs to an SSE register, and the
    all-passes run four samples at a time. Each line keeps a copy of its start
    behind its end, so a stretch reads and writes every line without wrapping.

    Audio thread only, apart from prepare.
*/
class Reverberator final
{
public:
    /** Starts on juce::Reverb's default room size and damping, 0.5 each. */
    Reverberator() noexcept { setParameters (0.5f, 0.5f); }

    /** Sizes the lines for the rate and clears everything. Allocates. */
    void prepare (double sampleRate);

    /** Room size and damping (0..1) to glide to over 10 ms. */
    void setParameters (float roomSize, float damping) noexcept;

    /** Clears the lines and puts the glides at their targets. */
    void clear() noexcept;

    /** Replaces both channels with the wet reverberation of their sum. */
    void processStereo (float* left, float* right, int numSamples) noexcept;

    /** Replaces the channel with its wet reverberation, on the left lines. */
    void processMono (float* samples, int numSamples) noexcept;

    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;
    static constexpr int maxStretch = 32;

private:
    /** A circular line whose first `stretch` samples are repeated behind its end. */
    struct Line
    {
        float* at() const noexcept { return data + position; }

        /** Moves on after `n` samples were read and written from at(), keeping
            the repeated start (the first `repeated` samples) equal to the start.
        */
        void advance (int n, int repeated) noexcept;

        float* data = nullptr;
        int length = 1;
        int position = 0;
    };

    template <int numChannels>
    void processStretch (float* const* channels, int n) noexcept;

    std::vector<float> storage;
    Line lines[2][numCombs + numAllPasses];        // per channel the combs, then the all-passes
    alignas (16) float combMemory[2][numCombs] {}; // each comb's damped last output
    juce::SmoothedValue<float> damping, feedback;
    int stretch = 1;
};
} // namespace tw
