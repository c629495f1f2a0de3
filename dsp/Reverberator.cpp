#include "dsp/Reverberator.h"

#include <algorithm>
#include <emmintrin.h>
#include <limits>

namespace tw
{
namespace
{
    // The reverberator's fixed settings, as juce::Reverb derives them: input
    // gain 0.015 (no freeze), wet 0.5 * 3 spread over width 1, dry level 0.
    constexpr float inputGain = 0.015f;
    constexpr float wet1 = 1.5f;
    constexpr float wet2 = 0.0f;
    constexpr float dry = 0.0f;

    /** The combs' damping, 1 - damping and feedback at one sample. */
    struct Glide
    {
        __m128 damp, undamp, feedback;
    };

    /** juce::Reverb's JUCE_UNDENORMALISE: rounds to a step of 0.1's last bit, so tiny values become 0. */
    inline __m128 undenormalise (__m128 v) noexcept
    {
        const auto tenth = _mm_set1_ps (0.1f);
        return _mm_sub_ps (_mm_add_ps (v, tenth), tenth);
    }
} // namespace

inline void Reverberator::Line::advance (int n, int repeated) noexcept
{
    const auto end = position + n;

    if (end > length) // wrote the repeated start: copy it to the start
        std::copy (data + length, data + end, data);
    else if (position < repeated) // wrote the start: repeat it
        std::copy (data + position, data + std::min (end, repeated), data + length + position);

    position = end < length ? end : end - length;
}

void Reverberator::prepare (double sampleRate)
{
    // juce::Reverb's tunings at 44.1 kHz; the right channel's lines are 23 samples longer.
    static constexpr int tunings[numCombs + numAllPasses] { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617,
                                                            556, 441, 341, 225 };
    constexpr int stereoSpread = 23;
    const auto rate = (int) sampleRate;
    auto shortest = std::numeric_limits<int>::max();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numCombs + numAllPasses; ++i)
        {
            // At least 2 samples, so that a stretch of 1 fits twice even at absurd rates.
            lines[ch][i].length = std::max (2, (rate * (tunings[i] + ch * stereoSpread)) / 44100);
            shortest = std::min (shortest, lines[ch][i].length);
        }

    // No stretch longer than half a line: a stretch then never writes both
    // the repeated start and the start itself.
    stretch = juce::jlimit (1, maxStretch, shortest / 2);
    size_t total = 0;

    for (auto& channelLines : lines)
        for (auto& line : channelLines)
            total += (size_t) (line.length + stretch + 3); // loads of four may reach 3 past a stretch

    storage.assign (total, 0.0f);
    auto* next = storage.data();

    for (auto& channelLines : lines)
        for (auto& line : channelLines)
        {
            line.data = next;
            next += line.length + stretch + 3;
        }

    damping.reset (sampleRate, 0.01);
    feedback.reset (sampleRate, 0.01);
    clear();
}

void Reverberator::setParameters (float roomSize, float dampingAmount) noexcept
{
    damping.setTargetValue (dampingAmount * 0.4f);
    feedback.setTargetValue (roomSize * 0.28f + 0.7f);
}

void Reverberator::clear() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);

    for (auto& channelLines : lines)
        for (auto& line : channelLines)
            line.position = 0;

    std::fill (&combMemory[0][0], &combMemory[0][0] + 2 * numCombs, 0.0f);
    damping.setCurrentAndTargetValue (damping.getTargetValue());
    feedback.setCurrentAndTargetValue (feedback.getTargetValue());
}

void Reverberator::processStereo (float* left, float* right, int numSamples) noexcept
{
    for (int done = 0; done < numSamples; done += stretch)
    {
        float* const channels[] { left + done, right + done };
        processStretch<2> (channels, std::min (stretch, numSamples - done));
    }
}

void Reverberator::processMono (float* samples, int numSamples) noexcept
{
    for (int done = 0; done < numSamples; done += stretch)
    {
        float* const channels[] { samples + done };
        processStretch<1> (channels, std::min (stretch, numSamples - done));
    }
}

template <int numChannels>
void Reverberator::processStretch (float* const* channels, int n) noexcept
{
    constexpr size_t numGroups = 2 * numChannels; // four combs of one channel each
    alignas (16) float input[maxStretch], damp[maxStretch], undamp[maxStretch], feedbackLevel[maxStretch];
    alignas (16) float wet[(size_t) numChannels][maxStretch];
    alignas (16) float lanes[numGroups][maxStretch][4]; // per sample the four combs' values

    for (int k = 0; k < n; ++k)
    {
        if constexpr (numChannels == 2)
            input[k] = (channels[0][k] + channels[1][k]) * inputGain;
        else
            input[k] = channels[0][k] * inputGain;
    }

    const bool gliding = damping.isSmoothing() || feedback.isSmoothing();

    if (gliding)
        for (int k = 0; k < n; ++k)
        {
            damp[k] = damping.getNextValue();
            undamp[k] = 1.0f - damp[k];
            feedbackLevel[k] = feedback.getNextValue();
        }

    // The combs' outputs over the stretch are what they wrote a line ago. Their
    // sums start from 0 and add the combs in order, as a sample-wise loop
    // does. Samples past n (up to the next four) are read, carried and written
    // back unchanged.
    for (int k = 0; k < n; k += 4)
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto sum = _mm_setzero_ps();

            for (int half = 0; half < 2; ++half)
            {
                const auto* comb = lines[ch] + 4 * half;
                auto c0 = _mm_loadu_ps (comb[0].at() + k);
                auto c1 = _mm_loadu_ps (comb[1].at() + k);
                auto c2 = _mm_loadu_ps (comb[2].at() + k);
                auto c3 = _mm_loadu_ps (comb[3].at() + k);
                sum = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (sum, c0), c1), c2), c3);
                _MM_TRANSPOSE4_PS (c0, c1, c2, c3);
                auto* group = lanes[2 * ch + half] + k;
                _mm_store_ps (group[0], c0);
                _mm_store_ps (group[1], c1);
                _mm_store_ps (group[2], c2);
                _mm_store_ps (group[3], c3);
            }

            _mm_store_ps (wet[ch] + k, sum);
        }

    // The recurrences, four combs to a register; the groups are independent
    // chains, which hides each one's latency.
    __m128 last[numGroups];

    for (size_t g = 0; g < numGroups; ++g)
        last[g] = _mm_load_ps (combMemory[g / 2] + 4 * (g % 2));

    // Settled glides give the same damping and feedback at every sample.
    const auto runCombs = [&lanes, &last, &input, n] (auto&& glideAt)
    {
        for (int k = 0; k < n; ++k)
        {
            const Glide glide = glideAt (k);
            const auto x = _mm_set1_ps (input[k]);

            for (size_t g = 0; g < numGroups; ++g)
            {
                last[g] = undenormalise (_mm_add_ps (_mm_mul_ps (_mm_load_ps (lanes[g][k]), glide.undamp),
                                                     _mm_mul_ps (last[g], glide.damp)));
                _mm_store_ps (lanes[g][k], undenormalise (_mm_add_ps (x, _mm_mul_ps (last[g], glide.feedback))));
            }
        }
    };

    if (gliding)
    {
        runCombs ([&] (int k)
                  {
                      return Glide { _mm_set1_ps (damp[k]), _mm_set1_ps (undamp[k]), _mm_set1_ps (feedbackLevel[k]) };
                  });
    }
    else
    {
        const auto d = damping.getTargetValue();
        const Glide settled { _mm_set1_ps (d), _mm_set1_ps (1.0f - d), _mm_set1_ps (feedback.getTargetValue()) };
        runCombs ([&settled] (int)
                  {
                      return settled;
                  });
    }

    for (size_t g = 0; g < numGroups; ++g)
    {
        _mm_store_ps (combMemory[g / 2] + 4 * (g % 2), last[g]);
        const auto* comb = lines[g / 2] + 4 * (g % 2);

        for (int k = 0; k < n; k += 4)
        {
            auto w0 = _mm_load_ps (lanes[g][k]);
            auto w1 = _mm_load_ps (lanes[g][k + 1]);
            auto w2 = _mm_load_ps (lanes[g][k + 2]);
            auto w3 = _mm_load_ps (lanes[g][k + 3]);
            _MM_TRANSPOSE4_PS (w0, w1, w2, w3);
            _mm_storeu_ps (comb[0].at() + k, w0);
            _mm_storeu_ps (comb[1].at() + k, w1);
            _mm_storeu_ps (comb[2].at() + k, w2);
            _mm_storeu_ps (comb[3].at() + k, w3);
        }
    }

    // The all-passes in series, four samples at a time; a lane past n writes
    // back what it read.
    const auto half = _mm_set1_ps (0.5f);
    const auto laneIndex = _mm_setr_epi32 (0, 1, 2, 3);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int k = 0; k < n; k += 4)
        {
            const auto inside = _mm_castsi128_ps (_mm_cmplt_epi32 (laneIndex, _mm_set1_epi32 (n - k)));
            auto x = _mm_load_ps (wet[ch] + k);

            for (int a = numCombs; a < numCombs + numAllPasses; ++a)
            {
                auto* at = lines[ch][a].at() + k;
                const auto buffered = _mm_loadu_ps (at);
                const auto written = undenormalise (_mm_add_ps (x, _mm_mul_ps (buffered, half)));
                _mm_storeu_ps (at, _mm_or_ps (_mm_and_ps (inside, written), _mm_andnot_ps (inside, buffered)));
                x = _mm_sub_ps (buffered, x);
            }

            _mm_store_ps (wet[ch] + k, x);
        }

    // The products by 0 stay, as in juce::Reverb: an infinite input turns the output to NaN at once.
    for (int k = 0; k < n; ++k)
    {
        if constexpr (numChannels == 2)
        {
            const auto outL = wet[0][k], outR = wet[1][k];
            channels[0][k] = outL * wet1 + outR * wet2 + channels[0][k] * dry;
            channels[1][k] = outR * wet1 + outL * wet2 + channels[1][k] * dry;
        }
        else
        {
            channels[0][k] = wet[0][k] * wet1 + channels[0][k] * dry;
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
        for (auto& line : lines[ch])
            line.advance (n, stretch);
}
} // namespace tw
