// The history's filtered copies and paired reads against the plain computation:
// one JUCE biquad object per stage, per channel and per copy, fed sample by
// sample, and one read per channel.
#include "KernelTestSupport.h"

#include "dsp/HistoryBuffer.h"

#include <juce_dsp/juce_dsp.h>

namespace tw::test
{
namespace
{
    /** The 8th-order Butterworth cascades written the plain way. */
    struct ReferenceCopies
    {
        ReferenceCopies (double rate, int length) : size (length)
        {
            const double cutoffs[] { 0.2 * rate, 0.1 * rate };

            for (int copy = 0; copy < 2; ++copy)
                for (int ch = 0; ch < 2; ++ch)
                {
                    lines[copy][ch].assign ((size_t) length, 0.0f);

                    for (int s = 0; s < 4; ++s)
                    {
                        const auto q = 1.0 / (2.0 * std::cos ((2.0 * s + 1.0) * M_PI / 16.0));
                        filters[copy][ch][(size_t) s].coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, (float) cutoffs[copy], (float) q);
                    }
                }
        }

        void push (float left, float right)
        {
            const float in[2] { left, right };

            for (int copy = 0; copy < 2; ++copy)
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto v = in[ch];

                    for (auto& f : filters[copy][ch])
                        v = f.processSample (v);

                    lines[copy][ch][(size_t) w] = v;
                }

            w = (w + 1) % size;
        }

        void snapToZero()
        {
            for (auto& copy : filters)
                for (auto& cascade : copy)
                    for (auto& f : cascade)
                        f.snapToZero();
        }

        int size, w = 0;
        std::vector<float> lines[2][2];
        std::array<juce::dsp::IIR::Filter<float>, 4> filters[2][2];
    };
} // namespace

TEST (HistoryBuffer, FilteredCopiesMatchPlainBiquadsToTheBit)
{
    for (const auto rate : { 22050.0, 48000.0, 192000.0 })
    {
        // A short line so that the writes wrap many times; noise, then a
        // stretch of silence that the denormal snap acts on, then noise again.
        HistoryBuffer history;
        history.prepare (0.01, rate, true);
        ReferenceCopies reference (rate, history.getLength());

        auto input = whiteNoise (2, 40000, 12, 0.9f);

        for (int ch = 0; ch < 2; ++ch)
            std::fill (input[ch].begin() + 10000, input[ch].begin() + 30000, 0.0f);

        auto blockSize = 1;

        for (int offset = 0; offset < input.getNumSamples(); offset += blockSize, blockSize = blockSize % 32 + 1)
        {
            const auto n = std::min (blockSize, input.getNumSamples() - offset);
            const float* channels[] { input[0].data() + offset, input[1].data() + offset };
            history.pushBlock (channels, 2, n);

            for (int i = 0; i < n; ++i)
                reference.push (channels[0][i], channels[1][i]);

            reference.snapToZero();

            for (int copy = 1; copy < 3; ++copy)
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ (history.getLine (copy, ch), reference.lines[copy - 1][ch])
                        << rate << " Hz, copy " << copy << ", channel " << ch << ", at " << offset;
        }

        EXPECT_EQ (history.getWriteIndex(), reference.w);
    }
}

TEST (HistoryBuffer, PushAndWriteAgreeWithPushBlock)
{
    // The single-frame path the time effects use and the block path the idle
    // feed uses give the same lines; mono pushes the left channel twice.
    HistoryBuffer a, b;
    a.prepare (0.005, 44100.0, true);
    b.prepare (0.005, 44100.0, true);
    const auto input = whiteNoise (1, 3000, 4);

    for (int offset = 0; offset < 3000; offset += 30)
    {
        const float* mono[] { input[0].data() + offset };
        a.pushBlock (mono, 1, 30);

        for (int i = 0; i < 30; ++i)
            EXPECT_EQ (b.push (mono[0][i], mono[0][i]), (a.getWriteIndex() - 30 + i + a.getLength()) % a.getLength());

        b.snapToZero();
    }

    for (int copy = 0; copy < 3; ++copy)
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (a.getLine (copy, ch), b.getLine (copy, ch));
}

TEST (HistoryBuffer, PairedReadsMatchOneReadPerChannelToTheBit)
{
    // The time effects read both channels at one position: each copy, wraps
    // either way and positions far outside the line.
    HistoryBuffer history;
    history.prepare (0.01, 48000.0, true);
    const auto input = whiteNoise (2, 1500, 9, 0.9f);
    const float* channels[] { input[0].data(), input[1].data() };
    history.pushBlock (channels, 2, 1500);
    const auto length = (double) history.getLength();

    for (const auto speed : { 1.0, -1.0, 1.5, 3.0 })
    {
        for (const auto position : { 0.0, 0.5, 1.25, length - 1.5, length - 0.25, length + 2.75,
                                     -0.5, -length - 3.5, 7.0 * length + 0.125 })
        {
            float frame[2];
            history.readBoth (position, speed, frame);
            EXPECT_EQ (frame[0], history.read (0, position, speed)) << position << " at " << speed;
            EXPECT_EQ (frame[1], history.read (1, position, speed)) << position << " at " << speed;
        }
    }
}
} // namespace tw::test
