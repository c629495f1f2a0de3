#include "editor/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

// The editor refreshes every 33 ms on average whatever clock ticks under it:
// a display's blanks at its own rate, or the 60 Hz timer where there are none.
namespace
{
std::vector<double> frameTimes (tw::FramePacer& pacer, double tickMs, double fromMs, double toMs)
{
    std::vector<double> frames;

    for (auto t = fromMs; t < toMs; t += tickMs)
        if (pacer.isDue (t))
            frames.push_back (t);

    return frames;
}

TEST (FramePacerTest, KeepsTheCadenceOnAverageAtAnyTickRate)
{
    for (const auto ticksHz : { 60.0, 100.0, 144.0, 165.0, 240.0, 1000.0 / 16.0, 1000.0 / 17.0 })
    {
        tw::FramePacer pacer (33.0);
        const auto tick = 1000.0 / ticksHz;
        const auto frames = frameTimes (pacer, tick, 1000.0, 11000.0);

        ASSERT_GT (frames.size(), 2u);
        const auto average = (frames.back() - frames.front()) / (double) (frames.size() - 1);
        EXPECT_NEAR (average, 33.0, 0.5) << ticksHz << " Hz";

        for (size_t i = 1; i < frames.size(); ++i)
            ASSERT_LE (frames[i] - frames[i - 1], 33.0 + tick) << ticksHz << " Hz, frame " << i;
    }
}

TEST (FramePacerTest, TicksSlowerThanTheCadenceTakeAFrameEach)
{
    tw::FramePacer pacer (33.0);
    const auto frames = frameTimes (pacer, 50.0, 0.0, 1000.0);
    EXPECT_EQ (frames.size(), 20u);
}

TEST (FramePacerTest, StartsAfreshAfterAPauseWithoutABurst)
{
    tw::FramePacer pacer (33.0);
    frameTimes (pacer, 1000.0 / 60.0, 0.0, 500.0);

    // The clock stops for a second (a window hidden, the message thread busy).
    const auto frames = frameTimes (pacer, 1000.0 / 60.0, 1500.0, 1600.0);
    ASSERT_FALSE (frames.empty());
    EXPECT_DOUBLE_EQ (frames.front(), 1500.0);

    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT (frames[i] - frames[i - 1], 30.0);
}
} // namespace
