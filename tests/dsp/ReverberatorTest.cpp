// The block-wise reverberator against juce::Reverb run side by side, driven
// the way the Reverb effect drives them, compared sample by sample to the bit.
#include "KernelTestSupport.h"

#include "dsp/Reverberator.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tw::test
{
namespace
{
    /** juce::Reverb at the effect's fixed settings; setting the rate again is
        how it clears the lines and settles the glides.
    */
    struct JuceRoom
    {
        explicit JuceRoom (double sampleRate) : rate (sampleRate) { reverb.setSampleRate (rate); }

        void setParameters (float size, float damping)
        {
            juce::Reverb::Parameters p;
            p.roomSize = size;
            p.damping = damping;
            p.wetLevel = 0.5f;
            p.dryLevel = 0.0f;
            p.width = 1.0f;
            p.freezeMode = 0.0f;
            reverb.setParameters (p);
        }

        void clear() { reverb.setSampleRate (rate); }

        double rate;
        juce::Reverb reverb;
    };

    uint32_t bitsOf (float x)
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    /** Index of the first sample whose bits differ, or -1. */
    int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            if (bitsOf (a[i]) != bitsOf (b[i]))
                return (int) i;

        return -1;
    }

    enum class Channels
    {
        mono,
        stereo,
        inTurn // stereo and mono blocks in turn: mono runs on the left lines alone
    };
} // namespace

TEST (Reverberator, MatchesJucesReverbToTheBit)
{
    // Block sizes 1 to 32 in turn, then odd ones longer than a stretch.
    std::vector<int> blockSizes;

    for (int n = 1; n <= 32; ++n)
        blockSizes.push_back (n);

    for (const int n : { 37, 63, 100, 257 })
        blockSizes.push_back (n);

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto channels : { Channels::mono, Channels::stereo, Channels::inTurn })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, channels " << (int) channels);

            // Silence, loud noise, then silence long enough for the lines to
            // fall to a few steps of 0.1's last bit, where the undenormalising
            // steps round every value (and hold the tail in a faint cycle).
            const auto start = (int) (0.05 * rate), loudEnd = start + (int) (0.5 * rate);
            const auto total = loudEnd + (int) (2.0 * rate);
            auto expected = whiteNoise (2, total, 17, 1.0f);

            for (auto& channel : expected.channels)
            {
                std::fill (channel.begin(), channel.begin() + start, 0.0f);
                std::fill (channel.begin() + loudEnd, channel.end(), 0.0f);
            }

            auto actual = expected;
            JuceRoom juceRoom (rate);
            Reverberator room;
            room.prepare (rate);
            int block = 0;

            for (int offset = 0; offset < total; ++block)
            {
                const auto n = std::min (blockSizes[(size_t) block % blockSizes.size()], total - offset);

                // Both parameters move every block (the glides restart before
                // they end) except in every third stretch of 60 blocks, where
                // they hold and the glides settle; the ends 0 and 1 are reached.
                // In the last silence the room is small, so that it dies out.
                const auto moving = (block / 60) % 3 != 2 ? block : block - block % 60;
                auto size = juce::jlimit (0.0f, 1.0f, 0.5f + 0.6f * (float) std::sin (0.37 * moving));
                const auto damping = juce::jlimit (0.0f, 1.0f, 0.5f + 0.6f * (float) std::sin (0.23 * moving + 1.0));

                if (offset >= loudEnd)
                    size *= 0.3f;

                juceRoom.setParameters (size, damping);
                room.setParameters (size, damping);

                // Resets the way the effect resets (new parameters, then a
                // clear): at the start, as after the effect's prepare, and
                // twice during the noise.
                const auto third = (loudEnd - start) / 3;

                if (block == 0 || (offset <= start + third && start + third < offset + n)
                    || (offset <= loudEnd - third && loudEnd - third < offset + n))
                {
                    juceRoom.clear();
                    room.clear();
                }

                const bool stereo = channels == Channels::stereo || (channels == Channels::inTurn && block % 5 < 3);

                if (stereo)
                {
                    juceRoom.reverb.processStereo (expected[0].data() + offset, expected[1].data() + offset, n);
                    room.processStereo (actual[0].data() + offset, actual[1].data() + offset, n);
                }
                else
                {
                    juceRoom.reverb.processMono (expected[0].data() + offset, n);
                    room.processMono (actual[0].data() + offset, n);
                }

                offset += n;
            }

            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ (firstDifference (expected[ch], actual[ch]), -1) << "channel " << ch;

            EXPECT_GT (peak (expected[0], start, loudEnd), 0.1) << "the room sounds";
            EXPECT_LT (peak (expected[0], total - (int) (0.2 * rate), total), 1.0e-5)
                << "the tail ends where the undenormalising steps round every value";
        }
}
} // namespace tw::test
