#pragma once

namespace tw
{
/**
    Picks, from a stream of clock ticks (a display's vertical blanks or a
    timer), the ones on which a frame of a slower, fixed cadence falls: on
    average one every `intervalMs`, whatever the ticks' rate, each on the
    first tick at or just before the frame's time.
*/
class FramePacer
{
public:
    explicit FramePacer (double intervalMs) noexcept : interval (intervalMs) {}

    /** Is a frame due at this tick? */
    bool isDue (double nowMs) noexcept
    {
        if (nowMs + tickJitterMs < nextFrameMs)
            return false;

        // After a pause (no ticks for a while) the cadence starts afresh
        // rather than catching up with frames in a burst.
        nextFrameMs = nowMs >= nextFrameMs + interval ? nowMs + interval : nextFrameMs + interval;
        return true;
    }

    /** How early a tick may come and still take its frame: the jitter of a
        blank or a timer around a whole period. */
    static constexpr double tickJitterMs = 4.0;

private:
    double interval;
    double nextFrameMs = 0.0;
};
} // namespace tw
