#pragma once

#include <vector>

namespace tw
{
/** Whole-sample delay for the dry paths, so that they line up with the Drive's
    oversampled (and therefore delayed) wet signal.

    `setLength` allocates (call it from prepareToPlay); `process` and `clear`
    run on the audio thread.
*/
class DryDelayLine final
{
public:
    void setLength (int samples);
    void clear() noexcept;

    /** Delays channels 0 and 1 in place by the length; a missing channel 1
        (mono) feeds silence into its line.
    */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    int getLength() const noexcept { return length; }

private:
    std::vector<float> lines[2];
    int length = 0;
    int writeIndex = 0;
};
} // namespace tw
