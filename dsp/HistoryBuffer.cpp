/*
 * Records the recent stereo input into circular lines of a fixed length and reads it back with
 * cubic interpolation. When filtered copies are on, every stretch written to the raw lines also
 * runs through HistoryLowPass, whose four lanes fill copies 1 and 2 for left and right in the same
 * pass. `write` splits each block at the end of the lines, so `writeRun` and the filter never see
 * a stretch that wraps. Reads pick a copy from the magnitude of the read speed. Only `pushBlock`
 * snaps the filter states afterwards; `push` and `write` leave that to the caller.
 */
#include "dsp/HistoryBuffer.h"

#include "dsp/CubicRead.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace tw
{
void HistoryLowPass::prepare (double sampleRate)
{
    // Indexed by copy: index 0 feeds copy 1 (lanes 0 and 1) and index 1 feeds copy 2 (lanes 2 and
    // 3).
    const double cutoffs[] { 0.2 * sampleRate, 0.1 * sampleRate };

    for (int s = 0; s < stages; ++s)
    {
        // Four biquads with the Butterworth Qs: an 8th-order Butterworth low-pass.
        const auto q = 1.0 / (2.0 * std::cos ((2.0 * (double) s + 1.0) * juce::MathConstants<double>::pi / 16.0));

        for (int copy = 0; copy < 2; ++copy)
        {
            const auto designed = juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, (float) cutoffs[copy], (float) q);
            const auto* raw = designed->getRawCoefficients(); // b0 b1 b2 a1 a2, normalised by a0

            for (int ch = 0; ch < 2; ++ch)
            {
                // Lane order { 1L, 1R, 2L, 2R } must match the out pointers that writeRun passes
                // in.
                const auto l = 2 * copy + ch;
                coefficients[(size_t) s].b0[l] = raw[0];
                coefficients[(size_t) s].b1[l] = raw[1];
                coefficients[(size_t) s].b2[l] = raw[2];
                coefficients[(size_t) s].a1[l] = raw[3];
                coefficients[(size_t) s].a2[l] = raw[4];
            }
        }
    }

    reset();
}

void HistoryLowPass::process (const float* left, const float* right, float* const* out, int numSamples) noexcept
{
    __m128 z1[stages], z2[stages];

    for (size_t s = 0; s < state.size(); ++s)
    {
        z1[s] = _mm_load_ps (state[s].z1);
        z2[s] = _mm_load_ps (state[s].z2);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto frame = _mm_unpacklo_ps (_mm_set_ss (left[i]), _mm_set_ss (right[i])); // { L, R, 0, 0 }
        // { L, R, L, R }, so both copies' cascades get the same input frame.
        auto x = _mm_movelh_ps (frame, frame);

        for (size_t s = 0; s < coefficients.size(); ++s)
        {
            const auto& c = coefficients[s];
            const auto b0 = _mm_load_ps (c.b0), b1 = _mm_load_ps (c.b1), b2 = _mm_load_ps (c.b2);
            const auto a1 = _mm_load_ps (c.a1), a2 = _mm_load_ps (c.a2);
            // Transposed direct form II: the output uses only z1; then z1 and z2 shift down one
            // step.
            const auto y = _mm_add_ps (_mm_mul_ps (b0, x), z1[s]);
            z1[s] = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), z2[s]);
            z2[s] = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
            x = y;
        }

        alignas (16) float lanesOut[lanes];
        _mm_store_ps (lanesOut, x);

        for (int l = 0; l < lanes; ++l)
            out[l][i] = lanesOut[l];
    }

    for (size_t s = 0; s < state.size(); ++s)
    {
        _mm_store_ps (state[s].z1, z1[s]);
        _mm_store_ps (state[s].z2, z2[s]);
    }
}

void HistoryLowPass::reset() noexcept
{
    state = {};
}

void HistoryLowPass::snapToZero() noexcept
{
    auto snap = [] (float& v)
    {
        v = (v < -1.0e-8f || v > 1.0e-8f) ? v : 0.0f;
    };

    for (auto& z : state)
    {
        for (auto& v : z.z1)
            snap (v);

        for (auto& v : z.z2)
            snap (v);
    }
}

//==============================================================================
void HistoryBuffer::prepare (double seconds, double sampleRate, bool filteredCopies)
{
    // Four samples beyond the requested span; for example, 2 s at 48000 Hz gives 96004.
    length = (int) std::ceil (seconds * sampleRate) + 4;
    copyCount = filteredCopies ? maxCopies : 1;
    writeIndex = 0;

    // Copies above copyCount are swapped with an empty vector, so their memory is released and not
    // just cleared.
    for (int copy = 0; copy < maxCopies; ++copy)
        for (auto& line : lines[copy])
            if (copy < copyCount)
                line.assign ((size_t) length, 0.0f);
            else
                std::vector<float>().swap (line);

    if (filteredCopies)
        lowPass.prepare (sampleRate);
}

int HistoryBuffer::push (float left, float right) noexcept
{
    const auto w = writeIndex;
    write (&left, &right, 1);
    return w;
}

void HistoryBuffer::pushBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    // In mono both pointers refer to channel 0, so right equals left.
    write (channels[0], channels[numChannels >= 2 ? 1 : 0], numSamples);
    snapToZero();
}

void HistoryBuffer::write (const float* left, const float* right, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        // For example, with length 100, writeIndex 95 and 10 samples: a run of 5, a wrap to 0,
        // then a run of 5.
        const auto run = std::min (numSamples, length - writeIndex);
        writeRun (left, right, run);
        left += run;
        right += run;
        numSamples -= run;
        writeIndex += run;

        if (writeIndex == length)
            writeIndex = 0;
    }
}

void HistoryBuffer::writeRun (const float* left, const float* right, int numSamples) noexcept
{
    const auto w = (size_t) writeIndex;
    std::copy (left, left + numSamples, lines[0][0].data() + w);
    std::copy (right, right + numSamples, lines[0][1].data() + w);

    // Without filtered copies the low-pass is never run and its state stays as it was.
    if (copyCount == 1)
        return;

    float* const out[HistoryLowPass::lanes] { lines[1][0].data() + w, lines[1][1].data() + w,
                                              lines[2][0].data() + w, lines[2][1].data() + w };
    lowPass.process (left, right, out, numSamples);
}

int HistoryBuffer::copyForSpeed (int count, double speed) noexcept
{
    const auto magnitude = std::abs (speed);

    // With a single copy every speed reads the raw input. Otherwise, speed -1.5 selects copy 1 and
    // speed 3 selects copy 2.
    if (count == 1 || magnitude <= 1.01)
        return 0;

    return magnitude <= 2.01 ? 1 : 2;
}

float HistoryBuffer::read (int channel, double position, double speed) const noexcept
{
    return readCubic (lines[copyForSpeed (copyCount, speed)][channel], position);
}

void HistoryBuffer::readBoth (double position, double speed, float (&frame)[2]) const noexcept
{
    const auto& copy = lines[copyForSpeed (copyCount, speed)];
    float t;
    // The position is split once, and both channels use the same index and fraction.
    const auto i = splitCircularPosition (position, length, t);
    frame[0] = readCubicAt (copy[0].data(), length, i, t);
    frame[1] = readCubicAt (copy[1].data(), length, i, t);
}

void HistoryBuffer::snapToZero() noexcept
{
    if (copyCount > 1)
        lowPass.snapToZero();
}

size_t HistoryBuffer::getMemoryBytes() const noexcept
{
    // Counts only the copies held, two channels each.
    return (size_t) copyCount * 2 * (size_t) length * sizeof (float);
}
} // namespace tw
