/*
 * Runs one sub-block of the effect chain in three passes. planSlot turns each effect's on switch,
 * mix and grid gate into a plan: idle, a silent gated run, or a blend with a wet level for every
 * sample. smoothRampingWets then fills in the per-sample wet of the slots whose level is changing,
 * and runSlot runs the slots in the given order, mixing each kernel's output with a dry copy in
 * slotDry. The slots keep fades, wet level, idle flag and smoother between calls, while the plans
 * are rebuilt every call and must be complete before any slot runs. prepare has to come before
 * process.
 */
#include "ChainSlot.h"

#include <algorithm>

namespace tw
{
namespace
{
    // Below these the wet level counts as silent: the slot may go idle, and a
    // triggered effect rising above it starts a fresh slice, stop or segment.
    constexpr float idleWet = 1.0e-5f;
    // A triggered effect arms only when its wet level crosses armWet upwards between two
    // sub-blocks. idleWet is the smoother level below which a switched-off slot may go idle.
    constexpr float armWet = 1.0e-4f;

    bool isTriggeredEffect (int effect) noexcept
    {
        return effect == fxStutter || effect == fxTapeStop || effect == fxReverse;
    }

    // Choice parameters are stored as floats and rounded to an index here, so 1.6 selects choice
    // 2.
    int choiceOf (const float* values, int index) noexcept
    {
        return juce::roundToInt (values[index]);
    }

    /** Moves value towards target by at most step, without overshooting. */
    float approach (float value, float target, float step) noexcept
    {
        // For example, approach (0.9, 1, 0.3) gives 1.0 rather than 1.2, and approach (0.2, 0,
        // 0.3) gives 0.
        return value < target ? std::min (value + step, target) : std::max (value - step, target);
    }
} // namespace

void EffectChain::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate;
    // The coefficient is computed once per sample rate and used by every wet smoother in
    // smoothRampingWets.
    wetCoefficient = smoothingCoefficient (sampleRate, 0.0015);

    filter.prepare (sampleRate);
    volume.prepare (sampleRate);
    crush.prepare (sampleRate);
    drive.prepare (sampleRate, numChannels);
    delay.prepare (sampleRate);
    reverb.prepare (sampleRate);
    stutter.prepare (sampleRate);
    tapeStop.prepare (sampleRate);
    reverse.prepare (sampleRate);
    grain.prepare (sampleRate);

    // slotDry is only reallocated when its shape changes. Its length bounds the numSamples that
    // process can blend, since runSlot copies numSamples into it.
    if (slotDry.getNumChannels() != numChannels || slotDry.getNumSamples() != maxSubBlock)
        slotDry.setSize (numChannels, maxSubBlock);
}

void EffectChain::resetKernels() noexcept
{
    for (int effect = 0; effect < numEffects; ++effect)
        resetKernel (effect);
}

void EffectChain::listen (const float* const* channels, int numChannels, int numSamples) noexcept
{
    // Only the Drive and the four history buffers are fed here, and the channels are only read.
    drive.listen (channels, numChannels, numSamples);

    stutter.getHistory().pushBlock (channels, numChannels, numSamples);
    tapeStop.getHistory().pushBlock (channels, numChannels, numSamples);
    reverse.getHistory().pushBlock (channels, numChannels, numSamples);
    grain.getHistory().pushBlock (channels, numChannels, numSamples);
}

void EffectChain::reinit (const float* values) noexcept
{
    // Puts every slot straight into its settled state, with no fade. Triggered effects start at
    // wet 0, so the next planSlot sees the previous level at or below armWet and arms any that are
    // on. The disarmed smoother makes that next plan ramp.
    for (int effect = 0; effect < numEffects; ++effect)
    {
        auto& slot = slots[(size_t) effect];
        const auto& controls = effectSwitchTable[(size_t) effect];
        const auto on = values[controls.onParam] > 0.5f;

        slot.gridFade = 1.0f;
        slot.onFade = on ? 1.0f : 0.0f;
        slot.idle = ! on;
        slot.wetSmoother.disarm();

        if (isTriggeredEffect (effect))
            slot.wet = 0.0f;
        else if (controls.mixParam == noMixParam)
            slot.wet = slot.onFade;
        else
            slot.wet = values[controls.mixParam] * 0.01f * slot.onFade;
    }
}

void EffectChain::process (const ChainOrder& order, float* const* channels, int numChannels, int numSamples,
                           const BlockTiming& timing, const float* values,
                           const std::array<GridEntry, numEffects>& grids, int gridStep) noexcept
{
    // All slots are planned before any runs, so that smoothRampingWets can interleave the
    // smoothers of every ramping slot.
    for (int effect = 0; effect < numEffects; ++effect)
        planSlot (effect, numSamples, values, grids[(size_t) effect], gridStep);

    smoothRampingWets (numSamples);

    for (const auto effect : order)
        runSlot (effect, channels, numChannels, numSamples, timing, values);
}

void EffectChain::planSlot (int effect, int numSamples, const float* values, GridEntry grid, int gridStep) noexcept
{
    auto& slot = slots[(size_t) effect];
    auto& plan = plans[(size_t) effect];
    const auto& controls = effectSwitchTable[(size_t) effect];

    const auto on = values[controls.onParam] > 0.5f;
    // The on/off fade takes 10 ms. With 32 samples at 48 kHz the step is 32 / 480 ≈ 0.067, so a
    // full fade spans 15 sub-blocks.
    slot.onFade = approach (slot.onFade, on ? 1.0f : 0.0f, (float) (numSamples / (sampleRate * 0.01)));

    // gridStep selects one bit of the mask, and a disabled grid always counts as open.
    const auto gateOpen = ! grid.enabled || ((grid.mask >> gridStep) & 1) != 0;
    // The grid fade takes 3 ms. With 32 samples at 48 kHz the step is 32 / 144 ≈ 0.22, so a full
    // fade takes 5 sub-blocks.
    slot.gridFade = approach (slot.gridFade, gateOpen ? 1.0f : 0.0f, (float) (numSamples / (sampleRate * 0.003)));

    const auto mix = controls.mixParam == noMixParam ? 1.0f : values[controls.mixParam] * 0.01f;
    const auto previous = slot.wet;
    slot.wet = slot.onFade * mix * slot.gridFade;

    // A disarmed smoother (after a re-seed) has no sound in it yet.
    const auto smootherSilent = ! slot.wetSmoother.isArmed() || slot.wetSmoother.getValue() <= idleWet;
    plan.ramp = false;

    // A slot goes idle only once its switch is off, its fade has finished and its smoother is
    // quiet. A switched-off effect that is still fading keeps blending.
    if (! on && slot.onFade <= 0.0f && smootherSilent)
    {
        slot.idle = true;
        slot.wetSmoother.disarm();
        plan.action = SlotPlan::Action::idle;
        return;
    }

    // A wake is flagged on the first active sub-block after idling, so that runSlot resets the
    // kernel before it is used.
    plan.wake = slot.idle;
    slot.idle = false;
    // For example, a previous level of 0 rising to 0.067 as the fade starts arms the effect once.
    // Later sub-blocks above armWet do not arm it again.
    plan.arm = isTriggeredEffect (effect) && previous <= armWet && slot.wet > armWet;
    plan.action = SlotPlan::Action::blend;

    // A linear ramp from the last sub-block's wet to this one's, smoothed on top.
    const auto wetChange = slot.wet - previous;

    // A settled slot needs an armed smoother that has reached the wet level. After a disarm, at
    // least one sub-block therefore always ramps.
    if (wetChange == 0.0f && slot.wetSmoother.isArmed() && slot.wetSmoother.getValue() == slot.wet)
    {
        // Settled: every sample would come out at the same wet level.
        if (slot.wet == 0.0f && isTriggeredEffect (effect))
        {
            // Gated to silence, the blend gives the dry input back exactly:
            // the effect only moves on, so it stands where it would have when
            // the gate opens.
            plan.action = SlotPlan::Action::silentGate;
            return;
        }

        std::fill (plan.wetPerSample, plan.wetPerSample + numSamples, slot.wet);
        // allWet lets runSlot skip both the dry copy and the blend.
        plan.allWet = slot.wet >= 1.0f;
        return;
    }

    // wetPerSample is filled later by smoothRampingWets. allWet starts true and is cleared by any
    // smoothed sample below 1.
    plan.ramp = true;
    plan.previous = previous;
    plan.wetChange = wetChange;
    plan.allWet = true;
}

void EffectChain::smoothRampingWets (int numSamples) noexcept
{
    int ramping[numEffects];
    auto count = 0;

    for (int effect = 0; effect < numEffects; ++effect)
        if (plans[(size_t) effect].ramp)
            ramping[count++] = effect;

    // Sample by sample across the slots: each smoother takes its own steps in
    // its own order, and the independent steps of different slots overlap.
    for (int k = 0; k < numSamples; ++k)
    {
        for (int r = 0; r < count; ++r)
        {
            auto& plan = plans[(size_t) ramping[r]];
            // The target rises linearly and reaches slot.wet on the last sample. With a previous
            // level of 0, a change of 0.5 and 32 samples, the targets run from 0.0156 at k = 0 to
            // 0.5 at k = 31.
            const auto w = slots[(size_t) ramping[r]].wetSmoother.process (
                plan.previous + (float) (k + 1) * plan.wetChange / (float) numSamples, wetCoefficient);
            plan.wetPerSample[k] = w;
            plan.allWet = plan.allWet && w >= 1.0f;
        }
    }
}

void EffectChain::runSlot (int effect, float* const* channels, int numChannels, int numSamples,
                           const BlockTiming& timing, const float* values) noexcept
{
    const auto& plan = plans[(size_t) effect];

    if (plan.action == SlotPlan::Action::idle)
    {
        // An idle slot leaves the audio untouched and only keeps the kernel's state current.
        keepIdleKernelAlive (effect, channels, numChannels, numSamples);
        return;
    }

    // The reset comes before the arm, so an effect that wakes and arms in the same sub-block arms
    // on a cleared kernel.
    if (plan.wake)
        resetKernel (effect);

    if (plan.arm)
        armKernel (effect);

    if (plan.action == SlotPlan::Action::silentGate)
    {
        // This runs with audible set to false and no blend, since at a wet level of 0 the blend
        // would return the dry input unchanged.
        runKernel (effect, channels, numChannels, numSamples, timing, values, false);
        return;
    }

    const auto* wetPerSample = plan.wetPerSample;
    const auto allWet = plan.allWet;

    if (effect == fxDrive)
    {
        // The Drive blends with a dry part of its own, on its shaped part's phase.
        drive.process (channels, numChannels, numSamples, choiceOf (values, drive_type), values[drive_amount],
                       values[drive_tone], allWet ? nullptr : wetPerSample);
        return;
    }

    // The dry input is saved only when at least one sample needs blending.
    if (! allWet)
        for (int ch = 0; ch < numChannels; ++ch)
            slotDry.copyFrom (ch, 0, channels[ch], numSamples);

    runKernel (effect, channels, numChannels, numSamples, timing, values);

    if (allWet)
        return;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* x = channels[ch];
        const auto* dry = slotDry.getReadPointer (ch);

        for (int k = 0; k < numSamples; ++k)
            x[k] = dry[k] + wetPerSample[k] * (x[k] - dry[k]);
    }
}

void EffectChain::runKernel (int effect, float* const* channels, int numChannels, int numSamples,
                             const BlockTiming& timing, const float* values, bool audible) noexcept
{
    // Only the triggered effects receive audible. An effect index with no case here is left
    // unprocessed.
    switch (effect)
    {
        case fxFilter:
            filter.process (channels, numChannels, numSamples,
                            choiceOf (values, filter_type), values[filter_cutoff], values[filter_resonance]);
            break;

        case fxVolume:
            volume.process (channels, numChannels, numSamples, values[volume_level], values[volume_pan]);
            break;

        case fxCrush:
            crush.process (channels, numChannels, numSamples, values[crush_bits], values[crush_rate]);
            break;

        case fxDelay:
            delay.process (channels, numChannels, numSamples, timing.bpm, choiceOf (values, delay_time),
                           values[delay_feedback], values[delay_pingpong], values[delay_tone]);
            break;

        case fxReverb:
            reverb.process (channels, numChannels, numSamples, values[reverb_size], values[reverb_damping]);
            break;

        case fxStutter:
            stutter.process (channels, numChannels, numSamples, timing,
                             beatsOfChoice (stutterLengthBeats, values[stutter_length]),
                             beatsOfChoice (stutterRepeatBeats, values[stutter_hold]),
                             values[stutter_decay], values[stutter_pitch], audible);
            break;

        case fxTapeStop:
            tapeStop.process (channels, numChannels, numSamples, timing,
                              beatsOfChoice (tapeStopBeats, values[tapestop_time]), values[tapestop_curve], audible);
            break;

        case fxReverse:
            reverse.process (channels, numChannels, numSamples, timing,
                             beatsOfChoice (reverseLengthBeats, values[reverse_length]), audible);
            break;

        case fxGrain:
            grain.process (channels, numChannels, numSamples, choiceOf (values, grain_mode), values[grain_size],
                           values[grain_density], values[grain_pitch], values[grain_spray], values[grain_feedback]);
            break;

        default:
            break;
    }
}

void EffectChain::keepIdleKernelAlive (int effect, float* const* channels, int numChannels, int numSamples) noexcept
{
    // The Drive keeps its latency so the chain's is the same with it off; the
    // time effects keep recording so their history is current when they wake.
    switch (effect)
    {
        case fxDrive:
            drive.processIdle (channels, numChannels, numSamples);
            break;
        case fxStutter:
            stutter.getHistory().pushBlock (channels, numChannels, numSamples);
            break;
        case fxTapeStop:
            tapeStop.getHistory().pushBlock (channels, numChannels, numSamples);
            break;
        case fxReverse:
            reverse.getHistory().pushBlock (channels, numChannels, numSamples);
            break;
        case fxGrain:
            grain.getHistory().pushBlock (channels, numChannels, numSamples);
            break;
        default:
            break;
    }
}

void EffectChain::resetKernel (int effect) noexcept
{
    // Clears one kernel's state. It is used on a wake in runSlot and for every effect by
    // resetKernels.
    switch (effect)
    {
        case fxFilter:
            filter.reset();
            break;
        case fxVolume:
            volume.reset();
            break;
        case fxCrush:
            crush.reset();
            break;
        case fxDrive:
            drive.reset();
            break;
        case fxDelay:
            delay.reset();
            break;
        case fxReverb:
            reverb.reset();
            break;
        case fxStutter:
            stutter.reset();
            break;
        case fxTapeStop:
            tapeStop.reset();
            break;
        case fxReverse:
            reverse.reset();
            break;
        case fxGrain:
            grain.reset();
            break;
        default:
            break;
    }
}

void EffectChain::armKernel (int effect) noexcept
{
    // Only the triggered effects have an arm step, and other indices are ignored.
    switch (effect)
    {
        case fxStutter:
            stutter.arm();
            break;
        case fxTapeStop:
            tapeStop.arm();
            break;
        case fxReverse:
            reverse.arm();
            break;
        default:
            break;
    }
}
} // namespace tw
