#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace tw::bank
{
/** A second-order filter in transposed direct form II, in double precision,
    for the test signals and the measures (not the audio path). */
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    double process (double x) noexcept
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    /** A band-pass with 0 dB at its centre (the cookbook's constant peak gain form). */
    static Biquad bandPass (double centreHz, double q, double sampleRate)
    {
        const auto w = juce::MathConstants<double>::twoPi * centreHz / sampleRate;
        const auto alpha = std::sin (w) / (2.0 * q);
        const auto a0 = 1.0 + alpha;
        return { alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha) / a0 };
    }

    /** A Butterworth high-pass. */
    static Biquad highPass (double cutoffHz, double sampleRate)
    {
        const auto w = juce::MathConstants<double>::twoPi * cutoffHz / sampleRate;
        const auto alpha = std::sin (w) / juce::MathConstants<double>::sqrt2;
        const auto a0 = 1.0 + alpha;
        const auto b = (1.0 + std::cos (w)) / (2.0 * a0);
        return { b, -2.0 * b, b, -2.0 * std::cos (w) / a0, (1.0 - alpha) / a0 };
    }
};
} // namespace tw::bank
