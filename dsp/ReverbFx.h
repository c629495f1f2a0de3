#pragma once

#include "dsp/Denormals.h"
#include "dsp/Reverberator.h"

namespace tw
{
/** Room reverb that outputs the wet signal only (the chain slot does the dry/wet
    blend), followed by a DC blocker near 5 Hz. Audio thread only, apart from
    `prepare`.
*/
class ReverbFx final
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    /** size and damping 0..100, clamped. */
    void process (float* const* channels, int numChannels, int numSamples,
                  float size, float damping) noexcept;

private:
    void fadeInInput (float* const* channels, int numChannels, int numSamples) noexcept;

    Reverberator reverb;
    DcBlocker dc[2];
    float dcPole = 0.999f;
    bool startPending = true;
    float inputLevel = 1.0f, inputFadeStep = 0.0f; // 5 ms fade-in of the room's input after a reset
};
} // namespace tw
