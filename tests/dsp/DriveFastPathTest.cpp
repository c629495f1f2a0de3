// The Drive's fast paths against the plain computation: the hand-written
// oversampler against JUCE's, the fast tanh against the library's, and the
// whole kernel at full drive against a plain rendering of it.
#include "KernelTestSupport.h"

#include "dsp/DriveFx.h"
#include "dsp/FastTanh.h"
#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

namespace tw::test
{
namespace
{
    using JuceOversampling = juce::dsp::Oversampling<float>;

    // Three stages give 2^3 = 8 times oversampling, with the polyphase IIR half-band filters,
    // maximum quality and integer latency. initProcessing(32) sizes the oversampler for blocks of
    // at most 32 samples.
    std::unique_ptr<JuceOversampling> makeJuceOversampling (int numChannels)
    {
        auto oversampling = std::make_unique<JuceOversampling> ((size_t) numChannels, 3, JuceOversampling::filterHalfBandPolyphaseIIR, true, true);
        oversampling->initProcessing (32);
        return oversampling;
    }

    /** Something for the oversampled signal to go through between up and down. */
    void bend (float* x, int n)
    {
        // A gentle cubic, x − 0.3x³, so that downsampling is tested on changed content and not
        // only on a round trip.
        for (int i = 0; i < n; ++i)
            x[i] = x[i] - 0.3f * x[i] * x[i] * x[i];
    }

    /** The Drive the plain way: JUCE's oversampler, the library's tanh, and a
        type switch and a gain per sample.
    */
    class ReferenceDrive
    {
    public:
        ReferenceDrive (double rate, int channels) : sampleRate ((float) rate), oversampling (makeJuceOversampling (channels)) {}

        void process (float* const* ch, int nch, int n, int type, float amount, float tone)
        {
            juce::dsp::AudioBlock<float> block (ch, (size_t) nch, (size_t) n);
            auto up = oversampling->processSamplesUp (block);
            // Amount 0 to 100 maps to 0 to 36 dB of gain. Amount 100 gives 10^1.8 ≈ 63.1.
            const auto gain = std::pow (10.0f, amount * 0.36f * 0.05f);
            // Scales the output so that, for the tanh shape, an input of 0.35 comes out as 0.35
            // whatever the gain.
            const auto norm = 0.35f / std::tanh (0.35f * gain);

            for (size_t c = 0; c < up.getNumChannels(); ++c)
                for (size_t i = 0; i < up.getNumSamples(); ++i)
                {
                    auto& x = up.getChannelPointer (c)[i];
                    const auto h = gain * x;
                    // Tube biases tanh by 0.3 and subtracts tanh(0.3) ≈ 0.2913126, so zero input
                    // still gives zero. Types 1 and 2 use DriveFx::shape, just as the kernel does.
                    x = (type == 3 ? std::tanh (h + 0.3f) - 0.2913126f : type == 0 ? std::tanh (h)
                                                                                   : DriveFx::shape (type, h))
                        * norm;
                }

            oversampling->processSamplesDown (block);
            // At tone 99.9 or above the low-pass is bypassed. Otherwise the cut-off is 1000 ·
            // 20^(tone/100) Hz, so tone 70 gives about 8.1 kHz, and c is the one-pole coefficient
            // 1 − e^(−2π·fc/rate).
            const auto c = tone >= 99.9f ? 1.0f : 1.0f - std::exp (-6.2831855f * 1000.0f * std::pow (20.0f, tone * 0.01f) / sampleRate);

            for (int i = 0; i < n; ++i)
                for (int k = 0; k < nch; ++k)
                {
                    auto x = ch[k][i];

                    if (type == 3)
                        x = dc[k].process (x, DriveFx::tubeDcPole (sampleRate));

                    lowPass[k] = flushTiny (lowPass[k] + (x - lowPass[k]) * c);
                    ch[k][i] = lowPass[k];
                }
        }

    private:
        float sampleRate;
        std::unique_ptr<JuceOversampling> oversampling;
        // Low-pass and DC state for up to two channels.
        float lowPass[2] {};
        DcBlocker dc[2];
    };
} // namespace

TEST (HalfBandOversampler, MatchesJucesOversamplerToTheBit)
{
    for (const auto channels : { 1, 2 })
    {
        HalfBandOversampler fast;
        fast.prepare();
        auto reference = makeJuceOversampling (channels);
        // The fast oversampler must report the same latency as JUCE's, 6 samples at the base rate.
        EXPECT_EQ (fast.getLatency(), juce::roundToInt (reference->getLatencyInSamples()));
        EXPECT_EQ (fast.getLatency(), 6);

        // Noise, a long silence for the denormal flushing, a reset, noise again,
        // in blocks of every size from 1 to 32.
        auto input = whiteNoise (channels, 30000, 8, 0.9f);

        for (int ch = 0; ch < channels; ++ch)
            std::fill (input[ch].begin() + 8000, input[ch].begin() + 20000, 0.0f);

        auto a = input, b = input;
        auto blockSize = 1;

        // The block size cycles 1, 2, … 32, 1, … through blockSize % 32 + 1, so every length up to
        // the prepared maximum is used.
        for (int offset = 0; offset < input.getNumSamples(); offset += blockSize, blockSize = blockSize % 32 + 1)
        {
            const auto n = std::min (blockSize, input.getNumSamples() - offset);

            // Both are reset exactly once, in the block that crosses sample 25000.
            if (offset >= 25000 && offset - blockSize < 25000)
            {
                fast.reset();
                reference->reset();
            }

            // For mono, both entries point at channel 0 and only the first is used.
            float* pa[] { a[0].data() + offset, a[channels - 1].data() + offset };
            float* pb[] { b[0].data() + offset, b[channels - 1].data() + offset };
            juce::dsp::AudioBlock<float> block (pb, (size_t) channels, (size_t) n);
            // The fast upsampler returns samples interleaved in pairs: channel ch's i-th sample is
            // at 2i + ch, even for mono, with 8 samples per input sample.
            const auto up = fast.up (pa, channels, n);
            auto upJuce = reference->processSamplesUp (block);

            for (int ch = 0; ch < channels; ++ch)
            {
                for (int i = 0; i < n * 8; ++i)
                    ASSERT_EQ (up[2 * i + ch], upJuce.getChannelPointer ((size_t) ch)[i]) << "up, at " << offset + i / 8;

                bend (upJuce.getChannelPointer ((size_t) ch), n * 8);
            }

            // Bends both interleaved lanes, 2 · n · 8 values, matching the layout that up returns.
            bend (up, 2 * n * 8);

            fast.down (pa, channels, n);
            reference->processSamplesDown (block);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (pa[ch][i], pb[ch][i]) << channels << " channels, at " << offset + i;
        }
    }
}

TEST (FastTanh, StaysWithinTwoUlpsOfTheLibrary)
{
    auto worst = 0.0;

    // x grows by 0.01 % each step from 1e-30 to 30 and is tested with both signs. The error is
    // taken relative to |tanh(x)|, and 2.5e-7 is about two steps of float's 2^-23 ≈ 1.19e-7
    // relative spacing.
    for (auto x = 1.0e-30f; x < 30.0f; x *= 1.0001f)
        for (const auto v : { x, -x })
            worst = std::max (worst, std::abs ((double) fastTanh (v) - std::tanh ((double) v)) / std::tanh ((double) x));

    EXPECT_LT (worst, 2.5e-7);
    EXPECT_EQ (fastTanh (0.0f), 0.0f);
    EXPECT_EQ (fastTanh (1.0e6f), 1.0f);
    EXPECT_EQ (fastTanh (-std::numeric_limits<float>::infinity()), -1.0f);
    // A NaN input must still give a finite output.
    EXPECT_TRUE (std::isfinite (fastTanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (DriveFx, FullDriveMatchesThePlainRenderingBelowMinus100Decibels)
{
    // At full drive (+36 dB into the shaper) any error in the shapes comes out
    // at full level; Hard and Fold share the plain code and must be exact.
    for (const auto type : { 0, 1, 2, 3 })
    {
        for (const auto channels : { 1, 2 })
        {
            DriveFx fast;
            fast.prepare (48000.0, channels);
            ReferenceDrive reference (48000.0, channels);

            // Noise at 0.7 fills the first half. A 0.02 sine replaces the second half.
            auto input = whiteNoise (channels, 24000, 3, 0.7f);
            const auto tone = sine (channels, 24000, 110.0, 48000.0, 0.02f);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 12000; i < 24000; ++i)
                    input[ch][(size_t) i] = tone[ch][(size_t) i]; // a quiet stretch, where the small-signal slope counts

            auto a = input, b = input;
            // Both renders use blocks of 27 samples, so block boundaries fall at the same places
            // in each.
            runInBlocks (
                a, [&] (float* const* ch, int nch, int n, int)
                {
                    // Passing nullptr as the wet buffer renders the fully shaped signal.
                    fast.process (ch, nch, n, type, 100.0f, 70.0f, nullptr);
                },
                27);
            runInBlocks (
                b, [&] (float* const* ch, int nch, int n, int)
                {
                    reference.process (ch, nch, n, type, 100.0f, 70.0f);
                },
                27);

            for (const auto& [from, to] : { std::pair { 0, 12000 }, std::pair { 12000, 24000 } })
            {
                double residual = 0.0, level = 0.0;

                for (int ch = 0; ch < channels; ++ch)
                {
                    for (int i = from; i < to; ++i)
                        residual = std::max (residual, (double) std::abs (a[ch][(size_t) i] - b[ch][(size_t) i]));

                    level = std::max (level, rms (b[ch], from, to));
                }

                // Hard and fold must match exactly. Soft and tube must have a peak error more than
                // 100 dB below the reference's RMS in each half.
                if (type == 1 || type == 2)
                    EXPECT_EQ (residual, 0.0) << "type " << type;
                else
                    EXPECT_LT (toDecibels (residual / level), -100.0) << "type " << type << ", " << channels << " channels, from " << from;
            }
        }
    }
}
} // namespace tw::test
