/*
 * Builds test signals (noise, sine, constant) as one float vector per channel, feeds them in place
 * through a processing callback in sub-blocks, and measures the results by RMS, peak, decibels and
 * a scan for non-finite or subnormal samples. Signal holds the data, the generators fill it,
 * runInBlocks hands the callback pointers into it, and the measures read single channels back.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace tw::test
{
/** A stereo (or mono) signal held as one vector per channel. */
struct Signal
{
    // Every channel starts as numSamples zeros; getNumSamples reads only channel 0, so the
    // channels are kept equal in length.
    Signal (int numChannels, int numSamples) : channels ((size_t) numChannels, std::vector<float> ((size_t) numSamples, 0.0f)) {}

    int getNumChannels() const { return (int) channels.size(); }
    int getNumSamples() const { return channels.empty() ? 0 : (int) channels[0].size(); }
    std::vector<float>& operator[] (int ch) { return channels[(size_t) ch]; }
    const std::vector<float>& operator[] (int ch) const { return channels[(size_t) ch]; }

    std::vector<std::vector<float>> channels;
};

inline Signal whiteNoise (int numChannels, int numSamples, unsigned seed = 1, float amplitude = 0.5f)
{
    Signal s (numChannels, numSamples);
    // A fixed seed gives the same noise on every run; the channels draw from one generator in
    // turn, so they differ from each other.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);

    for (auto& channel : s.channels)
        for (auto& x : channel)
            x = uniform (generator);

    return s;
}

inline Signal sine (int numChannels, int numSamples, double frequency, double sampleRate, float amplitude = 0.5f)
{
    Signal s (numChannels, numSamples);

    for (auto& channel : s.channels)
        for (int i = 0; i < numSamples; ++i)
            channel[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * frequency * i / sampleRate);

    return s;
}

inline Signal constant (int numChannels, int numSamples, float value)
{
    Signal s (numChannels, numSamples);

    for (auto& channel : s.channels)
        std::fill (channel.begin(), channel.end(), value);

    return s;
}

/** Runs `process (channels, numChannels, numSamples, offset)` over the signal in
    place, in sub-blocks of `blockSize` as the process cycle would.
*/
using BlockFunction = std::function<void (float* const*, int, int, int)>;

inline void runInBlocks (Signal& s, const BlockFunction& process, int blockSize = 32)
{
    for (int offset = 0; offset < s.getNumSamples(); offset += blockSize)
    {
        // The last block is shortened: 100 samples in blocks of 32 give 32, 32, 32, 4.
        const auto n = std::min (blockSize, s.getNumSamples() - offset);
        // Holds two channel pointers; a mono signal leaves the second null.
        float* pointers[2] {};

        for (int ch = 0; ch < s.getNumChannels(); ++ch)
            pointers[ch] = s[ch].data() + offset;

        // offset is the block's start in the whole signal, so the callback can derive its timing
        // from it.
        process (pointers, s.getNumChannels(), n, offset);
    }
}

/** RMS of one channel between two sample indices. */
inline double rms (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;

    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];

    // The floor of 1 keeps an empty range from dividing by zero; such a range gives 0.
    return std::sqrt (sum / std::max (to - from, 1));
}

inline double peak (const std::vector<float>& x, int from, int to)
{
    double p = 0.0;

    for (int i = from; i < to; ++i)
        p = std::max (p, (double) std::abs (x[(size_t) i]));

    return p;
}

// Gain is floored at 1e-12, so silence reads -240 dB rather than minus infinity.
inline double toDecibels (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-12)); }

/** First sample index that is neither finite nor normal-or-zero, or -1. */
inline int firstUncleanSample (const Signal& s)
{
    for (const auto& channel : s.channels)
        for (size_t i = 0; i < channel.size(); ++i)
            if (! std::isfinite (channel[i]) || std::fpclassify (channel[i]) == FP_SUBNORMAL)
                return (int) i;

    return -1;
}
} // namespace tw::test
