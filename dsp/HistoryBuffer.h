#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace tw
{
/** The low-pass cascades behind the history's two filtered copies, for both
    channels: four independent 8th-order Butterworth cascades (copy 1 left and
    right, copy 2 left and right) stepped side by side. The four lanes do the
    same arithmetic on different data in one SSE register; each lane computes exactly what a transposed direct form
    II biquad cascade computes, operation for operation, so the copies are the
    same to the bit as with one filter object per cascade. Audio thread only,
    except `prepare`.
*/
class HistoryLowPass final
{
public:
    static constexpr int lanes = 4;
    static constexpr int stages = 4;

    /** Designs copy 1's cascades at 0.2 and copy 2's at 0.1 of the rate. */
    void prepare (double sampleRate);
    void reset() noexcept;

    /** numSamples frames of left and right through every lane, into the
        four outputs { 1L, 1R, 2L, 2R }. The states stay in SSE registers for
        the whole run.
    */
    void process (const float* left, const float* right, float* const* out, int numSamples) noexcept;

    /** Flushes states that have decayed to inaudibility, so they never turn denormal. */
    void snapToZero() noexcept;

private:
    struct alignas (16) Biquad
    {
        float b0[lanes], b1[lanes], b2[lanes], a1[lanes], a2[lanes];
    };

    struct alignas (16) State
    {
        float z1[lanes], z2[lanes];
    };

    std::array<Biquad, stages> coefficients {};
    std::array<State, stages> state {};
};

/** A circular recording of the recent stereo input for the time effects, with
    optional low-passed copies (at 0.2 and 0.1 of the sample rate) that reads
    faster than normal speed use so that they do not alias.

    `prepare` allocates; `push`, `pushBlock` and `read` are for the audio
    thread. Nothing but `prepare` clears the lines: an effect's reset starts its
    playback over on the audio it has already heard.
*/
class HistoryBuffer final
{
public:
    static constexpr int maxCopies = 3;

    void prepare (double seconds, double sampleRate, bool filteredCopies);

    /** Writes one frame into every copy and returns the index written. */
    int push (float left, float right) noexcept;

    /** Pushes every frame of a sub-block (right := left in mono). */
    void pushBlock (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Writes numSamples frames, as many `push` calls would; no denormal snap. */
    void write (const float* left, const float* right, int numSamples) noexcept;

    /** Cubic read of the copy that suits the read speed. */
    float read (int channel, double position, double speed) const noexcept;

    /** Both channels read at one position, as two `read` calls give them. */
    void readBoth (double position, double speed, float (&frame)[2]) const noexcept;

    /** The copy a read at `speed` uses: the input up to 1.01x, then the copy
        low-passed at 0.2 of the rate up to 2.01x, then the one at 0.1.
    */
    static int copyForSpeed (int copyCount, double speed) noexcept;

    /** Keeps the low-pass states out of the denormal range after silence;
        call once per sub-block.
    */
    void snapToZero() noexcept;

    int getLength() const noexcept { return length; }
    int getCopyCount() const noexcept { return copyCount; }
    int getWriteIndex() const noexcept { return writeIndex; }
    int getNewestIndex() const noexcept { return writeIndex == 0 ? length - 1 : writeIndex - 1; }
    const std::vector<float>& getLine (int copy, int channel) const noexcept { return lines[copy][channel]; }

    /** Memory held by the lines, in bytes. */
    size_t getMemoryBytes() const noexcept;

private:
    /** Writes a stretch that does not cross the end of the lines. */
    void writeRun (const float* left, const float* right, int numSamples) noexcept;

    std::vector<float> lines[maxCopies][2];
    HistoryLowPass lowPass;
    int length = 0;
    int writeIndex = 0;
    int copyCount = 1;
};
} // namespace tw
