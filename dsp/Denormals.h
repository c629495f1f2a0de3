#pragma once

#include <cmath>

namespace tw
{
/** Recursive states that decay towards zero are flushed once they are far
    below audibility (-300 dB), so that they never become denormal and stall
    the CPU, even where the host leaves flush-to-zero off.
*/
inline float flushTiny (float v) noexcept
{
    return std::abs (v) < 1.0e-15f ? 0.0f : v;
}

/** First-order DC blocker: y = x - x[n-1] + pole * y[n-1]. */
struct DcBlocker
{
    float process (float x, float pole) noexcept
    {
        const auto y = x - in + pole * out;
        in = x;
        out = flushTiny (y);
        return y;
    }

    void reset() noexcept { in = out = 0.0f; }

    float in = 0.0f, out = 0.0f;
};
} // namespace tw
