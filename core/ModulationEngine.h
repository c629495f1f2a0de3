#pragma once

#include "core/ChainState.h"
#include "core/Parameters.h"
#include "dsp/Modulation.h"

#include <array>
#include <cstdint>

class TarnwellAudioProcessor;

namespace tw
{
/** Modulator m's settings from a full set of plain parameter values indexed by
    `tw::P`. The one place that knows how a modulator's parameters become a
    snapshot; the engine and the editor both come through here. Any thread.
*/
ModulatorSnapshot fillModulatorSnapshot (int modulator, const float* values) noexcept;

/** Modulator m's settings as its parameters stand now, without the XY pad's
    speed. For the editor's drawing; any thread.
*/
ModulatorSnapshot readModulatorSnapshot (const TarnwellAudioProcessor& processor, int modulator) noexcept;

/** The speed factor of the pad's X position as the audio thread last
    published it (0.25, 0.5, 1, 2 or 4). Any thread.
*/
double getXySpeedMultiplier (const TarnwellAudioProcessor& processor) noexcept;

//==============================================================================
/** Turns the four modulators, the XY pad and the 16 routes into the modulated
    parameter values of each sub-block, and publishes what the editor shows.

    Everything here belongs to the audio thread, except prepare() and reset(),
    which the processor also calls from prepareToPlay. It reads the other
    threads' data only through the processor's parameter and grid atomics, and
    allocates nothing.
*/
class ModulationEngine final
{
public:
    explicit ModulationEngine (TarnwellAudioProcessor& owner) noexcept;

    /** Before playback, with no audio running. */
    void prepare (double newSampleRate) noexcept;

    /** Re-seeds everything from the current parameters and grid. The modulator
        outputs and the XY sources restart at 0 and glide up with their usual
        time constants. Audio thread, or before playback.
    */
    void reset() noexcept;

    /** Evaluates one sub-block: ppqEnd is the beat position at its end,
        numSamples its length. With holdSnapshot set, the parameter and grid
        values of the last refresh stay in use (the process cycle holds them
        still while it fades out before a state reset). Audio thread.
    */
    void update (double ppqEnd, int numSamples, bool holdSnapshot) noexcept;

    /** The current sub-block's plain parameter values after modulation. */
    float getWorkingValue (int index) const noexcept { return workingValues[(size_t) index]; }
    const std::array<float, numParams>& getWorkingValues() const noexcept { return workingValues; }

    /** An effect's grid entry as read at the last refresh. */
    GridEntry getGridSnapshot (int effect) const noexcept { return GridEntry::unpack (snapshot().grid[(size_t) effect]); }

private:
    void refreshSnapshot() noexcept;
    void advanceModulator (int modulator, double ppqEnd, int numSamples, double speed) noexcept;
    void advanceXySources (int numSamples) noexcept;
    void sumRoutes() noexcept;
    void applyRouteOffsets() noexcept;
    float smoothingCoefficient (int numSamples, double timeConstantSeconds) const noexcept;

    /** The parameters and grid as read at one refresh. */
    struct Snapshot
    {
        std::array<float, numParams> values {};
        std::array<uint32_t, numEffects> grid {};

        // A route whose source changed while the snapshot was being taken may
        // have been caught half-written (its target or depth from before the
        // change), so it sits out that sub-block.
        std::array<bool, numRoutes> routeSettled {};
    };

    const Snapshot& snapshot() const noexcept { return snapshots[(size_t) current]; }

    TarnwellAudioProcessor& processor;
    double sampleRate = 44100.0;

    // A refresh reads into the spare snapshot and takes it only when no state
    // change (preset, host state) was being written meanwhile, so a sub-block
    // never mixes two patches.
    std::array<Snapshot, 2> snapshots {};
    int current = 0;
    std::array<float, numParams> workingValues {};

    std::array<float, numBaseParams> routeOffsets {};
    std::array<bool, numBaseParams> routeTouched {};
    std::array<bool, numModulators> followsXy {};
    std::array<float, numModulators> smoothedModulators {};
    std::array<float, 2> smoothedXY {};
    std::array<float, 2> lastXY {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationEngine)
};
} // namespace tw
