/*
 * Measures integrated loudness by K-weighting each channel into per-sample squares, averaging the
 * squares over overlapping blocks, and gating the blocks twice. Both public overloads feed
 * gatedLoudness, the mono one by passing its squares as both channels.
 */
#include "Loudness.h"

#include "Biquad.h"

#include <cmath>

namespace tw::bank
{
namespace
{
    // A sentinel for signals with no block above the absolute gate.
    constexpr double silentLufs = -200.0;

    std::vector<double> kWeightedSquares (const std::vector<float>& signal)
    {
        // The two K-weighting stages, with the coefficients BS.1770 gives for 48 kHz.
        Biquad shelf { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
        Biquad highPass { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };
        std::vector<double> squares (signal.size());

        for (size_t i = 0; i < signal.size(); ++i)
        {
            const auto y = highPass.process (shelf.process (signal[i]));
            squares[i] = y * y;
        }

        return squares;
    }

    double toLufs (double meanSquare) { return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10 (meanSquare) : silentLufs; }

    double gatedLoudness (const std::vector<double>& left, const std::vector<double>& right)
    {
        // Only whole blocks count, so a signal shorter than 19200 samples has no blocks and
        // measures silent.
        constexpr size_t blockLength = 19200, hop = 4800;
        std::vector<double> blocks;

        for (size_t start = 0; start + blockLength <= left.size(); start += hop)
        {
            double sum = 0.0;

            for (size_t i = start; i < start + blockLength; ++i)
                sum += left[i] + right[i];

            blocks.push_back (sum / (double) blockLength);
        }

        const auto meanAbove = [&blocks] (double gateLufs)
        {
            double sum = 0.0;
            int count = 0;

            for (auto z : blocks)
                if (toLufs (z) > gateLufs)
                {
                    sum += z;
                    ++count;
                }

            // When no block passes, the mean is 0, which the caller treats as silence.
            return count > 0 ? sum / count : 0.0;
        };

        const auto absolutelyGated = meanAbove (-70.0);

        if (absolutelyGated <= 0.0)
            return silentLufs;

        // The relative gate sits 10 LU below the absolutely gated loudness: at -23 LUFS, only
        // blocks above -33 LUFS are averaged.
        return toLufs (meanAbove (toLufs (absolutelyGated) - 10.0));
    }
} // namespace

double integratedLoudness (const std::vector<float>& left, const std::vector<float>& right)
{
    return gatedLoudness (kWeightedSquares (left), kWeightedSquares (right));
}

double integratedLoudness (const std::vector<float>& mono)
{
    const auto squares = kWeightedSquares (mono);
    // The same squares fill both channels, so a mono signal measures about 3 dB louder than one
    // channel on its own.
    return gatedLoudness (squares, squares);
}
} // namespace tw::bank
