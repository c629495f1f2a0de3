#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tw
{
namespace fastmath
{
    inline int32_t bitsOf (float x) noexcept
    {
        int32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    inline float floatOf (int32_t bits) noexcept
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        return x;
    }

    /** min (a, limit) for a >= 0 (a NaN gives the limit), done on the bit
        patterns, which order non-negative floats as their values. A plain
        `a < limit ? a : limit` here lets the optimiser split the loop into a
        branch for the constant, and the loop no longer vectorises.
    */
    inline float clampMagnitude (float a, float limit) noexcept
    {
        const auto excess = bitsOf (a) - bitsOf (limit);
        return floatOf (bitsOf (a) - (excess & ~(excess >> 31)));
    }
} // namespace fastmath

/** tanh in single precision without a library call and without branches, so
    that a loop over it vectorises. Within two units in the last place of
    std::tanh everywhere (relative error below 2e-7, far below audibility even
    after the Drive's gain); infinities give +-1, a NaN gives +-1.

    tanh |x| = -m / (2 + m) with m = expm1 (-2 |x|). The exponent is split
    into k ln 2 + r with |r| <= ln 2 / 2; expm1 (r) comes from its series (the
    terms past r^7 are below 1e-8) and 2^-k is built in the exponent bits, so
    small inputs keep their full relative precision.
*/
inline float fastTanh (float x) noexcept
{
    using namespace fastmath;
    constexpr float twoOverLn2 = 2.8853900817779268f; // 2 / ln 2
    constexpr float ln2High = 0.693145751953125f;     // ln 2 split so that k ln2High is exact
    constexpr float ln2Low = 1.428606765330187e-06f;
    constexpr float roundingShift = 12582912.0f; // 1.5 x 2^23: adding it rounds to a whole
                                                 // number, which then sits in the low mantissa bits

    const auto a = clampMagnitude (std::abs (x), 9.0f); // tanh 9 rounds to 1

    // k = round (2a / ln 2), 0..26, without a float-to-int conversion.
    const auto shifted = a * twoOverLn2 + roundingShift;
    const auto kf = shifted - roundingShift;
    const auto k = bitsOf (shifted) - bitsOf (roundingShift);
    const auto r = (kf * ln2High - 2.0f * a) + kf * ln2Low;

    const auto q = r + r * r * (0.5f + r * (1.0f / 6.0f + r * (1.0f / 24.0f + r * (1.0f / 120.0f + r * (1.0f / 720.0f + r * (1.0f / 5040.0f))))));

    const auto scale = floatOf ((127 - k) << 23); // 2^-k
    const auto m = scale * q + (scale - 1.0f);
    return std::copysign (-m / (2.0f + m), x);
}
} // namespace tw
