#pragma once

#include <cmath>

namespace tw
{
/** Coefficient of a one-pole smoother with time constant `seconds`: computed in
    double so that long time constants at high rates keep their precision.
*/
inline float smoothingCoefficient (double sampleRate, double seconds) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (sampleRate * seconds)));
}

/** The gain of a fade that has come `progress` (0..1) of its way: an S-curve
    that leaves and reaches its ends with no slope, so the fade puts no corner
    into the waveform (a corner on a low tone is heard as a click).
*/
inline float fadeCurve (float progress) noexcept
{
    const auto x = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
    return x * x * (3.0f - 2.0f * x);
}

/** A linear ramp from the last sub-block's value to this one's target, so that
    a parameter read once per sub-block moves without steps.

    The first target after construction or `disarm` is taken at once, so a
    reset never glides from a stale value. Audio thread only.
*/
class BlockRamp final
{
public:
    void setTarget (float newTarget, int numSamples) noexcept
    {
        if (! armed)
        {
            current = newTarget;
            armed = true;
        }

        target = newTarget;
        remaining = numSamples;
        step = (newTarget - current) / (float) numSamples;
    }

    /** Advances one sample. The last of the sub-block's samples lands exactly on
        the target (not a float-rounded neighbour), so a parameter that stops
        moving settles and the kernels can take their per-block fast paths.
    */
    float next() noexcept
    {
        if (remaining > 0 && --remaining == 0)
        {
            current = target;
            step = 0.0f;
        }
        else
        {
            current += step;
        }

        return current;
    }

    /** Jumps to the end of the sub-block: the same state as calling `next` for
        every remaining sample of a ramp whose step is zero.
    */
    void finish() noexcept
    {
        current = target;
        remaining = 0;
        step = 0.0f;
    }

    void disarm() noexcept
    {
        armed = false;
        step = 0.0f;
        remaining = 0;
    }

    bool isArmed() const noexcept { return armed; }
    bool isSettled() const noexcept { return step == 0.0f; }
    float getCurrent() const noexcept { return current; }

private:
    float current = 0.0f, step = 0.0f, target = 0.0f;
    int remaining = 0;
    bool armed = false;
};

/** A one-pole low-pass for parameter values that snaps onto its input once it
    is within 1e-6, so a settled value is exact. Audio thread only.

    Near 1.0 a step of (x - value) * c can round to nothing while the value is
    still a few 1e-6 short; without the second snap the value would stall
    there for good and a full mix would leak the dry signal forever.
*/
class OnePoleSmoother final
{
public:
    float process (float x, float coefficient) noexcept
    {
        if (! armed)
        {
            value = x;
            armed = true;
        }

        const auto previous = value;
        value += (x - value) * coefficient;

        if (value == previous || std::abs (x - value) < 1.0e-6f)
            value = x;

        return value;
    }

    /** True when `process (x, c)` would return x for any coefficient. */
    bool isSettledAt (float x) const noexcept { return ! armed || value == x; }

    void disarm() noexcept { armed = false; }
    bool isArmed() const noexcept { return armed; }
    float getValue() const noexcept { return value; }

private:
    float value = 0.0f;
    bool armed = false;
};
} // namespace tw
