#include "editor/WindowRepaintFallback.h"
#include "tests/support/GuiDriving.h"

#include <gtest/gtest.h>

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
