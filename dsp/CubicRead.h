#pragma once

#include <cmath>
#include <vector>

namespace tw
{
/** Catmull-Rom interpolation between y0 and y1; t = 0 gives y0 exactly. */
inline float cubicInterpolate (float ym1, float y0, float y1, float y2, float t) noexcept
{
    return (((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)
             + (0.5f * (y2 - ym1) + 1.5f * (y0 - y1)) * t)
                * t
            + 0.5f * (y1 - ym1))
               * t
           + y0;
}

/** Splits a fractional position on a circular line of `size` samples into the
    integer index (0..size - 1) and the fraction.
*/
inline int splitCircularPosition (double position, int size, float& fraction) noexcept
{
    // Positions within one length of the line need no division: fmod gives
    // them back exactly, and within [size, 2 size) the subtraction is exact.
    const auto length = (double) size;
    double a = position;

    if (a < -length || a >= 2.0 * length)
    {
        a = std::fmod (a, length);

        if (a < 0.0)
            a += length;
    }
    else if (a < 0.0)
    {
        a += length;
    }
    else if (a >= length)
    {
        a -= length;
    }

    auto index = (int) a;
    fraction = (float) (a - index);
    return index;
}

/** 4-point cubic read from a circular line between the samples i and i + 1. */
inline float readCubicAt (const float* line, int size, int i, float t) noexcept
{
    if (i >= 1 && i + 2 < size)
        return cubicInterpolate (line[i - 1], line[i], line[i + 1], line[i + 2], t);

    auto at = [line, size] (int k)
    {
        return line[((k % size) + size) % size];
    };
    return cubicInterpolate (at (i - 1), at (i), at (i + 1), at (i + 2), t);
}

/** 4-point cubic read from a circular line at a fractional position. */
inline float readCubic (const float* line, int size, double position) noexcept
{
    float t;
    const auto i = splitCircularPosition (position, size, t);
    return readCubicAt (line, size, i, t);
}

inline float readCubic (const std::vector<float>& line, double position) noexcept
{
    return readCubic (line.data(), (int) line.size(), position);
}
} // namespace tw
