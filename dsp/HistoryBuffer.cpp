#include "dsp/HistoryBuffer.h"

#include "dsp/CubicRead.h"

#include <cmath>

namespace tw
{
void HistoryBuffer::prepare (double seconds, double sampleRate, bool filteredCopies)
{
    length = (int) std::ceil (seconds * sampleRate) + 4;
    copyCount = filteredCopies ? maxCopies : 1;
    writeIndex = 0;

    for (int copy = 0; copy < maxCopies; ++copy)
        for (auto& line : lines[copy])
            if (copy < copyCount)
                line.assign ((size_t) length, 0.0f);
            else
                std::vector<float>().swap (line);

    if (! filteredCopies)
        return;

    const double cutoffs[] { 0.2 * sampleRate, 0.1 * sampleRate };

    for (int copy = 1; copy < maxCopies; ++copy)
    {
        for (auto& cascade : filters[copy - 1])
        {
            // Four biquads with the Butterworth Qs: an 8th-order Butterworth low-pass.
            for (size_t stage = 0; stage < cascade.size(); ++stage)
            {
                const auto q = 1.0 / (2.0 * std::cos ((2.0 * (double) stage + 1.0) * juce::MathConstants<double>::pi / 16.0));
                cascade[stage].coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (
                    sampleRate, (float) cutoffs[copy - 1], (float) q);
                cascade[stage].reset();
            }
        }
    }
}

int HistoryBuffer::push (float left, float right) noexcept
{
    const auto w = writeIndex;
    const float input[2] { left, right };

    for (int ch = 0; ch < 2; ++ch)
    {
        lines[0][ch][(size_t) w] = input[ch];

        for (int copy = 1; copy < copyCount; ++copy)
        {
            auto v = input[ch];

            for (auto& stage : filters[copy - 1][ch])
                v = stage.processSample (v);

            lines[copy][ch][(size_t) w] = v;
        }
    }

    if (++writeIndex == length)
        writeIndex = 0;

    return w;
}

void HistoryBuffer::pushBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto* right = channels[numChannels >= 2 ? 1 : 0];

    for (int i = 0; i < numSamples; ++i)
        push (channels[0][i], right[i]);

    snapToZero();
}

int HistoryBuffer::copyForSpeed (int count, double speed) noexcept
{
    const auto magnitude = std::abs (speed);

    if (count == 1 || magnitude <= 1.01)
        return 0;

    return magnitude <= 2.01 ? 1 : 2;
}

float HistoryBuffer::read (int channel, double position, double speed) const noexcept
{
    return readCubic (lines[copyForSpeed (copyCount, speed)][channel], position);
}

void HistoryBuffer::snapToZero() noexcept
{
    for (int copy = 1; copy < copyCount; ++copy)
        for (auto& cascade : filters[copy - 1])
            for (auto& stage : cascade)
                stage.snapToZero();
}

size_t HistoryBuffer::getMemoryBytes() const noexcept
{
    return (size_t) copyCount * 2 * (size_t) length * sizeof (float);
}
} // namespace tw
