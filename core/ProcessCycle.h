#pragma once

#include "dsp/DryDelayLine.h"
#include "dsp/Smoothing.h"
#include "dsp/WarmOversampler.h"

namespace tw
{
/** A value read once per sub-block and turned into a per-sample one: a linear
    ramp across the sub-block with a one-pole smoother on top, so that gains
    and the master mix move without steps at block boundaries.

    Once it has settled it reports itself steady, and the caller may use the
    target as a constant for the whole sub-block. Audio thread only.
*/
class RampedValue final
{
public:
    /** Starts a sub-block of numSamples heading for newTarget. */
    void setTarget (float newTarget, int numSamples) noexcept
    {
        target = newTarget;
        ramp.setTarget (newTarget, numSamples);
    }

    /** The next sample's value. */
    float next (float coefficient) noexcept { return smoother.process (ramp.next(), coefficient); }

    /** True when every `next` of this sub-block would return the target. */
    bool isSteady() const noexcept { return ramp.getCurrent() == target && smoother.isSettledAt (target); }

    /** Leaves the value as a whole sub-block of `next` calls would, for a
        steady value.
    */
    void skipSteadySubBlock (float coefficient) noexcept
    {
        ramp.finish();
        smoother.process (target, coefficient);
    }

    /** A disarmed smoother starts at the target instead of at the ramp's first step. */
    void armAtTarget() noexcept
    {
        if (! smoother.isArmed())
            smoother.process (target, 1.0f);
    }

    float getTarget() const noexcept { return target; }
    float getRampValue() const noexcept { return ramp.getCurrent(); }
    float getSmoothedValue() const noexcept { return smoother.getValue(); }

    /** The next sub-block starts at its target, without gliding from a stale value. */
    void disarm() noexcept
    {
        ramp.disarm();
        smoother.disarm();
    }

private:
    BlockRamp ramp;
    OnePoleSmoother smoother;
    float target = 0.0f;
};
} // namespace tw
