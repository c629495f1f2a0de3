#include "editor/WindowRepaintFallback.h"
#include "tests/support/GuiDriving.h"

#include <gtest/gtest.h>

#include <vector>

// Windows that Wine shows without vertical blanks, where JUCE's Windows
// windows would paint nothing after their first paint (and semi-transparent
// ones not even that); elsewhere the display's blanks paint them.
namespace
{
struct CountingWindow final : juce::Component
{
    CountingWindow (int x, bool opaque)
    {
        setOpaque (opaque);
        setBounds (x, 40, 120, 80);
        addToDesktop (juce::ComponentPeer::windowIsTemporary
                      | (opaque ? 0 : juce::ComponentPeer::windowIsSemiTransparent));
        setVisible (true);
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }

    int paints = 0;
};

class WindowRepaintFallbackTest : public ::testing::TestWithParam<bool>
{
};

TEST_P (WindowRepaintFallbackTest, EveryOpenWindowPaintsAndUpdates)
{
    CountingWindow editorWindow { 40, true };
    WindowRepaintFallback fallback { editorWindow };
    CountingWindow popup { 200, GetParam() };

    ASSERT_TRUE (tw::test::dispatchUntil ([&]
                                          {
                                              return popup.paints > 0;
                                          },
                                          3000))
        << "the window never painted";

    for (int update = 0; update < 3; ++update)
    {
        const auto paintsBefore = popup.paints;
        popup.repaint();
        EXPECT_TRUE (tw::test::dispatchUntil ([&]
                                              {
                                                  return popup.paints > paintsBefore;
                                              },
                                              3000))
            << "update " << update << " was never painted";
    }
}

INSTANTIATE_TEST_SUITE_P (OpaqueAndSemiTransparent, WindowRepaintFallbackTest, ::testing::Bool(),
                          [] (const auto& instance)
                          {
                              return instance.param ? "Opaque" : "SemiTransparent";
                          });
} // namespace

// The editor's refresh rides on the same clock: the window's blanks where the
// display has them (JUCE paces them on Linux), the fallback's timer where it
// has none (here a window not yet on screen).
TEST (WindowRepaintFallbackFrames, ComeEvery33MsFromTheBlanksOrWithoutThem)
{
    for (const auto onScreen : { true, false })
    {
        juce::Component watched;
        watched.setBounds (40, 40, 120, 80);

        if (onScreen)
        {
            watched.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            watched.setVisible (true);
        }

        std::vector<double> frames;
        WindowRepaintFallback clock { watched, 33.0, [&frames]
                                      {
                                          frames.push_back (juce::Time::getMillisecondCounterHiRes());
                                      } };

        tw::test::dispatchUntil ([&frames]
                                 {
                                     return frames.size() > 31;
                                 },
                                 3000);

        ASSERT_GT (frames.size(), 31u) << (onScreen ? "on screen" : "off screen");
        const auto average = (frames.back() - frames[1]) / (double) (frames.size() - 2);
        // Never faster than the cadence; slower only by what a busy machine delays a timer.
        EXPECT_GE (average, 32.0) << (onScreen ? "on screen" : "off screen");
        EXPECT_LE (average, 40.0) << (onScreen ? "on screen" : "off screen");
    }
}
