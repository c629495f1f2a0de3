#include "editor/ScreenRoom.h"
#include "editor/EditorScale.h"
#include "tests/support/GuiDriving.h"

#include <gtest/gtest.h>

namespace
{
juce::Rectangle<int> primaryUserArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

juce::Rectangle<int> sizeOf (juce::Rectangle<int> area) { return area.withZeroOrigin(); }

TEST (ScreenRoom, TheRoomIsTheDisplayLessTheWindowAroundTheEditor)
{
    const auto userArea = primaryUserArea();
    const auto unseen = sizeOf (tw::unseenWindowFrame.subtractedFrom (userArea));

    juce::Component editor;
    editor.setSize (800, 400);
    EXPECT_EQ (tw::findRoomForEditor (editor), unseen) << "not in a window yet";

    {
        // The standalone's kind of window: its own title bar and border, measured.
        juce::DocumentWindow window ("Room", juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setResizable (true, false);
        window.setContentNonOwned (&editor, true);
        window.setTopLeftPosition (userArea.getTopLeft() + juce::Point<int> (20, 20));
        window.setVisible (true);
        tw::test::dispatchUntil ([]
                                 {
                                     return false;
                                 },
                                 50);

        const auto frameWidth = window.getWidth() - editor.getWidth();
        const auto frameHeight = window.getHeight() - editor.getHeight();
        ASSERT_GT (frameHeight, frameWidth) << "a title bar over the editor";
        EXPECT_EQ (tw::findRoomForEditor (editor),
                   juce::Rectangle<int> (userArea.getWidth() - frameWidth, userArea.getHeight() - frameHeight));

        window.clearContentComponent();
    }

    // Alone on the desktop, as in a host's window, whose frame it cannot see.
    editor.addToDesktop (0);
    EXPECT_EQ (tw::findRoomForEditor (editor), unseen) << "in a host's window";

    // A host that shows the editor twice as large leaves it half the room in its own units.
    editor.setTransform (juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (tw::findRoomForEditor (editor), juce::Rectangle<int> (unseen.getWidth() / 2, unseen.getHeight() / 2));
    editor.removeFromDesktop();
}

TEST (ScreenRoom, NoResizeGrowsTheEditorPastItsRoom)
{
    juce::Rectangle<int> room { 1912, 1016 };
    tw::EditorSizeLimits limits ([&room]
                                 {
                                     return room;
                                 });
    juce::Component editor;
    editor.setSize (1360, 697);

    struct Case
    {
        juce::Rectangle<int> room, asked;
        int width, height;
    };

    const Case cases[] = {
        { { 2560, 1400 }, { 0, 0, 1760, 902 }, 1760, 902 },   // fits as asked
        { { 2560, 1400 }, { 0, 0, 2600, 1333 }, 2000, 1025 }, // never beyond 1.25
        { { 1912, 1016 }, { 0, 0, 2000, 1025 }, 1912, 980 },  // a 1920 x 1080 display in the standalone's frame
        { { 1280, 680 }, { 0, 0, 1600, 820 }, 1280, 656 },    // a smaller display later
        { { 800, 400 }, { 0, 0, 1000, 512 }, 960, 492 },      // never below 0.6
        { { 2560, 1400 }, { 0, 0, 500, 256 }, 960, 492 },
    };

    for (const auto& c : cases)
    {
        room = c.room;
        limits.setBoundsForComponent (&editor, c.asked, false, false, true, true);
        EXPECT_EQ (editor.getWidth(), c.width) << c.room.toString() << " " << c.asked.toString();
        EXPECT_EQ (editor.getHeight(), c.height) << c.room.toString() << " " << c.asked.toString();
    }
}
} // namespace
