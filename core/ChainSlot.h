#pragma once

#include "core/ChainState.h"
#include "core/Parameters.h"
#include "dsp/BlockTiming.h"
#include "dsp/CrushFx.h"
#include "dsp/DelayFx.h"
#include "dsp/DriveFx.h"
#include "dsp/FilterFx.h"
#include "dsp/GrainFx.h"
#include "dsp/ReverbFx.h"
#include "dsp/ReverseFx.h"
#include "dsp/Smoothing.h"
#include "dsp/StutterFx.h"
#include "dsp/TapeStopFx.h"
#include "dsp/VolumeFx.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace tw
{
/** The parameters that switch an effect on and set its dry/wet mix. */
struct EffectSwitch
{
    int onParam;
    int mixParam;
};

/** Stands in for the mix of an effect that has none (it always runs fully
    wet): one past the last base parameter.
*/
constexpr int noMixParam = numBaseParams;

/** Indexed by EffectId. The FX grid editor shares the on-switch column. */
constexpr std::array<EffectSwitch, numEffects> effectSwitchTable { {
    { filter_on, filter_mix },
    { volume_on, noMixParam },
    { crush_on, crush_mix },
    { drive_on, drive_mix },
    { delay_on, delay_mix },
    { reverb_on, reverb_mix },
    { stutter_on, stutter_mix },
    { tapestop_on, tapestop_mix },
    { reverse_on, reverse_mix },
    { grain_on, grain_mix },
} };

// Note lengths of the time effects' choices, in beats.
constexpr std::array<double, 6> stutterLengthBeats { 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0 };
constexpr std::array<double, 6> stutterRepeatBeats { 0.25, 0.5, 1.0, 2.0, 4.0, -1.0 }; // -1: "Free", never retriggers
constexpr std::array<double, 6> tapeStopBeats { 0.25, 0.5, 1.0, 2.0, 4.0, 8.0 };
constexpr std::array<double, 5> reverseLengthBeats { 0.25, 0.5, 1.0, 2.0, 4.0 };

/** The entry of a choice value (modulation may leave fractions), rounded and
    held inside the table.
*/
template <size_t size>
double beatsOfChoice (const std::array<double, size>& table, float choice) noexcept
{
    return table[(size_t) juce::jlimit (0, (int) size - 1, juce::roundToInt (choice))];
}

/** What the chain keeps of one effect from one sub-block to the next. */
struct ChainSlotState
{
    float onFade = 0.0f;         // follows the on switch over 10 ms
    float gridFade = 1.0f;       // follows the FX-grid gate over 3 ms
    float wet = 0.0f;            // onFade x mix x gridFade of the last sub-block
    bool idle = true;            // skipped in the last sub-block
    OnePoleSmoother wetSmoother; // per-sample wet, 1.5 ms
};

//==============================================================================
/** The ten effect kernels and everything that sits between each of them and
    the chain: the on/off and grid fades, the per-effect dry/wet blend, the idle
    state that skips a switched-off effect while keeping its delay lines fed,
    the reset of an effect that wakes, and the arming of the triggered time
    effects.

    `prepare` allocates and runs before playback; everything else belongs to
    the audio thread and neither allocates nor locks.
*/
class EffectChain final
{
public:
    EffectChain() = default;

    /** Prepares every kernel for the rate and channel count (1 or 2). */
    void prepare (double sampleRate, int numChannels);

    /** Clears every kernel's memory, in effect-id order. The Drive's recent
        input and the history recordings keep their contents.
    */
    void resetKernels() noexcept;

    /** While the host bypasses the engine: the Drive and the time effects'
        recordings keep hearing the input, so that they wake in step with it.
    */
    void listen (const float* const* channels, int numChannels, int numSamples) noexcept;

    /** Whether the last sub-block's signal went through the Drive's
        oversampler (the Drive ran) or only through its plain delay (idle).
    */
    bool isDriveOversampling() const noexcept { return plans[(size_t) fxDrive].action != SlotPlan::Action::idle; }

    /** Seeds the fades, wets and idle flags from plain parameter values (indexed
        by `tw::P`): a switched-on effect sounds at once, a switched-off one is
        idle, and the triggered time effects start at wet 0 so that they arm on
        their first active sub-block.
    */
    void reinit (const float* values) noexcept;

    /** Runs every effect, in `order`, on one sub-block (at most 32 samples) in
        place. values are the sub-block's modulated plain parameter values;
        grids holds each effect's FX-grid entry and gridStep is the sub-block's step.
    */
    void process (const ChainOrder& order, float* const* channels, int numChannels, int numSamples,
                  const BlockTiming& timing, const float* values, const std::array<GridEntry, numEffects>& grids,
                  int gridStep) noexcept;

    /** The Drive's oversampling delay: the whole chain's latency, whatever is on. */
    int getLatency() const noexcept { return drive.getLatency(); }

    const ChainSlotState& getSlot (int effect) const noexcept { return slots[(size_t) effect]; }

    static constexpr int maxSubBlock = 32;

private:
    /** What a slot does in the current sub-block. Every slot's plan is made
        before any slot runs: the plans depend on nothing but the slot's own
        state and the parameter values, and the slots' per-sample wet
        smoothers, each a chain of dependent steps, then run side by side.
    */
    struct SlotPlan
    {
        enum class Action
        {
            idle,       // switched off and silent: only kept alive
            silentGate, // a triggered effect gated to wet 0: moves on without output
            blend       // runs and is blended with its dry input at wetPerSample
        };

        Action action = Action::idle;
        bool wake = false, arm = false;
        bool ramp = false; // the wet is smoothed sample by sample from previous by wetChange
        float previous = 0.0f, wetChange = 0.0f;
        bool allWet = true;
        float wetPerSample[maxSubBlock] {};
    };

    void planSlot (int effect, int numSamples, const float* values, GridEntry grid, int gridStep) noexcept;
    void smoothRampingWets (int numSamples) noexcept;
    void runSlot (int effect, float* const* channels, int numChannels, int numSamples,
                  const BlockTiming& timing, const float* values) noexcept;
    void resetKernel (int effect) noexcept;
    void armKernel (int effect) noexcept;
    void keepIdleKernelAlive (int effect, float* const* channels, int numChannels, int numSamples) noexcept;
    /** audible false (time effects only): the kernel moves on without output. */
    void runKernel (int effect, float* const* channels, int numChannels, int numSamples,
                    const BlockTiming& timing, const float* values, bool audible = true) noexcept;

    FilterFx filter;
    VolumeFx volume;
    CrushFx crush;
    DriveFx drive;
    DelayFx delay;
    ReverbFx reverb;
    StutterFx stutter;
    TapeStopFx tapeStop;
    ReverseFx reverse;
    GrainFx grain;

    std::array<ChainSlotState, numEffects> slots;
    std::array<SlotPlan, numEffects> plans;
    juce::AudioBuffer<float> slotDry; // channels x 32: one slot's dry copy
    double sampleRate = 44100.0;
    float wetCoefficient = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectChain)
};
} // namespace tw
