#pragma once

#include "dsp/Denormals.h"
#include "dsp/HistoryBuffer.h"

#include <array>
#include <cstdint>

namespace tw
{
/** One grain: a windowed read of the history at its own position and speed. */
struct Grain
{
    bool active = false;
    double position = 0.0; // history read position
    double speed = 1.0;    // signed read increment per sample
    double age = 0.0;      // samples played
    double length = 0.0;   // samples in total
    float gainLeft = 1.0f, gainRight = 1.0f;
};

/** Granular cloud drawn from the recent input: up to 48 overlapping Hann-windowed
    grains, pitched, sprayed back in time, panned, optionally reversed, with
    soft-limited feedback and a Freeze mode that stops recording. A reset
    restarts the seeded generator, so the pattern after a reset is always the
    same. `prepare` allocates; the rest is for the audio thread.
*/
class GrainFx final
{
public:
    enum Mode
    {
        forward = 0,
        reverse = 1,
        both = 2,
        freeze = 3
    };

    static constexpr int numGrains = 48;

    void prepare (double sampleRate);
    void reset() noexcept;

    /** mode: 0 Forward, 1 Reverse, 2 Both, 3 Freeze (others play forward);
        sizeMs 10..500; density 1..60 grains per second; pitch -24..24
        semitones; spray 0..100; feedback 0..90.
    */
    void process (float* const* channels, int numChannels, int numSamples /* 1..32 */,
                  int mode, float sizeMs, float density, float pitch, float spray, float feedback) noexcept;

    static constexpr int maxBlockSize = 32;

    HistoryBuffer& getHistory() noexcept { return history; }
    const HistoryBuffer& getHistory() const noexcept { return history; }
    size_t getMemoryBytes() const noexcept { return history.getMemoryBytes(); }
    const std::array<Grain, numGrains>& getGrains() const noexcept { return grains; }

private:
    struct Settings
    {
        int mode;
        double grainLength, rate, spray;
    };

    void spawn (int writeIndex, const Settings& settings) noexcept;
    void addGrains (int from, int to) noexcept;
    void addGrain (Grain& grain, int from, int to) noexcept;
    uint32_t nextBits() noexcept;

    /** The generator's next uniform value in [0, 1) (a 48-bit linear congruential sequence). */
    double nextUniform() noexcept;

    double sampleRate = 44100.0;
    double countdown = 0.0;
    HistoryBuffer history;
    std::array<Grain, numGrains> grains;
    uint64_t generator = 24301;
    static constexpr int windowTableSize = 2048;
    std::array<float, windowTableSize + 2> windowTable {};
    float sumLeft[maxBlockSize] {}, sumRight[maxBlockSize] {};
    float feedbackMemory[2] {};
    DcBlocker dc[2];
    float dcPole = 0.999f;
};
} // namespace tw
