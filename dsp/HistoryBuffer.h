#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace tw
{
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

    /** Cubic read of the copy that suits the read speed. */
    float read (int channel, double position, double speed) const noexcept;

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
    using Cascade = std::array<juce::dsp::IIR::Filter<float>, 4>;

    std::vector<float> lines[maxCopies][2];
    Cascade filters[maxCopies - 1][2]; // [copy - 1][channel]
    int length = 0;
    int writeIndex = 0;
    int copyCount = 1;
};
} // namespace tw
