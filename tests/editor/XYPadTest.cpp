/*
 * Tests the XY pad with simulated mouse input, parameter reads and off-screen snapshots. Each test
 * uses a pad sized like the main panel's, reads X and Y in plain units and checks the host's
 * gesture counts, so every press must begin and end its own gestures. Values reach the pad only
 * after playAt plays a block, so the tests of the speed text, the zones and the trail prepare the
 * driver first.
 */
#include "editor/sections/XYPad.h"
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/Snapshot.h"

#include <gtest/gtest.h>

using namespace tw::test;

namespace
{
// A pad of the size the main panel gives it: inner width 200, plot 188 wide.
struct XYPadTest : SectionFixture<XYPad>
{
    // The frame takes 36 of the 236 pixels; the resize test relies on the same margin.
    XYPadTest()
        : SectionFixture (236, 384)
    {
    }

    float x() const { return plainValue (processor, tw::xy_x); }
    float y() const { return plainValue (processor, tw::xy_y); }

    /** Sets the pad's parameters and lets the audio thread publish them. */
    void playAt (float xValue, float yValue)
    {
        setPlain (processor, tw::xy_x, xValue);
        setPlain (processor, tw::xy_y, yValue);
        play (driver, 1, 64);
    }

    XYPad& pad = component;
};
} // namespace

TEST_F (XYPadTest, PressInsideFollowsTheMouseClampedAndReleaseOutsideEndsBothGestures)
{
    // The plot starts at x 24 with its bottom at y 210: 47 of its 188 pixels across gives X 25,
    // and 40 pixels up gives Y 25.
    mouse.press ({ 24.0f + 47.0f, 210.0f - 40.0f }); // X 25, Y 25
    EXPECT_NEAR (x(), 25.0f, 0.01f);
    EXPECT_NEAR (y(), 25.0f, 0.01f);

    // A drag far up and to the right clamps both values to 100, and the gestures stay open while
    // the button is held.
    mouse.drag ({ 600.0f, -300.0f });
    EXPECT_EQ (x(), 100.0f);
    EXPECT_EQ (y(), 100.0f);
    EXPECT_EQ (host.totalEnds(), 0);

    mouse.release ({ -500.0f, 900.0f });
    EXPECT_EQ (x(), 100.0f) << "the release does not move the point";
    EXPECT_EQ (host.beginCounts(), (std::map<int, int> { { tw::xy_x, 1 }, { tw::xy_y, 1 } }));
    EXPECT_TRUE (host.allClosed());
}

TEST_F (XYPadTest, PressesOutsideThePadChangeNothingEvenWhenDraggedOntoIt)
{
    // Every start misses the area that takes presses, so the drags onto the pad at (60, 100) begin
    // nothing and X and Y keep their defaults, 50 and 100.
    for (const auto start : { juce::Point<float> (100.0f, 20.0f),   // header
                              juce::Point<float> (120.0f, 224.0f),  // zone labels
                              juce::Point<float> (100.0f, 300.0f),  // below the pad
                              juce::Point<float> (10.0f, 100.0f) }) // left margin
    {
        mouse.press (start);
        mouse.drag ({ 60.0f, 100.0f });
        mouse.release ({ 60.0f, 100.0f });
    }

    EXPECT_EQ (x(), 50.0f);
    EXPECT_EQ (y(), 100.0f);
    EXPECT_EQ (host.totalBegins(), 0);
}

TEST_F (XYPadTest, PadEdgesGiveTheEndValuesAndDoubleClickResets)
{
    // Both clicks fall just outside the plot (x 18 is before 24, x 217 is past 212) yet still
    // count, clamping to the end values.
    mouse.click ({ 18.0f, 44.0f });
    EXPECT_EQ (x(), 0.0f);
    EXPECT_EQ (y(), 100.0f);

    mouse.click ({ 217.0f, 215.0f });
    EXPECT_EQ (x(), 100.0f);
    EXPECT_EQ (y(), 0.0f);

    mouse.doubleClick ({ 150.0f, 150.0f });
    EXPECT_EQ (x(), 50.0f);
    EXPECT_EQ (y(), 100.0f);
    EXPECT_TRUE (host.allClosed());
}

TEST_F (XYPadTest, SpeedTextAndHighlightedZoneFollowThePublishedX)
{
    driver.prepare();
    const XYPadLayout layout (pad.getWidth(), pad.getHeight());

    const struct
    {
        float x;
        const char* text;
        int zone;
    } cases[] = { { 0.0f, "/4", 0 }, { 19.9f, "/4", 0 }, { 40.0f, "x1", 2 }, { 50.0f, "x1", 2 }, { 80.0f, "x4", 4 }, { 100.0f, "x4", 4 } };

    for (const auto& c : cases)
    {
        playAt (c.x, 30.0f);
        EXPECT_EQ (XYPad::speedText (tw::getXySpeedMultiplier (processor)), c.text) << c.x;

        // Only the active zone's label is drawn in the colour of X.
        const auto image = snapshot (pad);
        for (int z = 0; z < 5; ++z)
            EXPECT_EQ (hasColourNear (image, layout.zoneLabel (z).getCentre(), tw::getModulatorColour (4), 5, 30), z == c.zone)
                << "X " << c.x << ", zone " << z;
    }

    EXPECT_EQ (XYPad::speedText (0.5), "/2");
    EXPECT_EQ (XYPad::speedText (2.0), "x2");
}

TEST_F (XYPadTest, ListsTheRoutesOfXAndYAndFollowsTheirChanges)
{
    pad.refresh();
    EXPECT_EQ (pad.getNumRouteRows(), 0);

    const auto route = processor.addRoute (4, tw::mix);
    pad.refresh();
    EXPECT_EQ (pad.getNumRouteRows(), 1);

    processor.addRoute (0, tw::filter_cutoff); // a modulator's route is not the pad's
    const auto fromModulator = processor.addRoute (1, tw::delay_mix);
    pad.refresh();
    EXPECT_EQ (pad.getNumRouteRows(), 1);

    setPlain (processor, tw::routeParam (fromModulator, tw::routeSource), 6.0f); // now from Y
    pad.refresh();
    EXPECT_EQ (pad.getNumRouteRows(), 2);

    processor.clearRoute (route);
    processor.clearRoute (fromModulator);
    pad.refresh();
    EXPECT_EQ (pad.getNumRouteRows(), 0);
}

TEST_F (XYPadTest, RowsAreRemadeAtTheNewWidthAfterAResize)
{
    processor.addRoute (5, tw::reverb_mix);
    pad.refresh();

    pad.setSize (300, 384);
    pad.refresh();

    ASSERT_EQ (pad.getNumRouteRows(), 1);
    // After the resize the list takes the new inner width, 300 less 36 = 264, and each row is 6
    // pixels narrower.
    const auto* row = pad.getChildren()[2]; // the viewport, holding the list of rows
    auto* viewport = dynamic_cast<const juce::Viewport*> (row);
    ASSERT_NE (viewport, nullptr);
    EXPECT_EQ (viewport->getWidth(), 264);
    EXPECT_EQ (viewport->getViewedComponent()->getChildComponent (0)->getWidth(), 264 - 6);
}

TEST_F (XYPadTest, AddButtonsOpenTheTargetChooser)
{
    for (const auto forY : { false, true })
    {
        pad.getAddButton (forY).onClick();
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
        juce::PopupMenu::dismissAllActiveMenus();
        // Lets the dismissed menu close, so the next pass again finds exactly one modal component.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    pad.refresh();
    EXPECT_EQ (pad.getNumRouteRows(), 0) << "a dismissed chooser adds nothing";
}

TEST_F (XYPadTest, TrailGrowsWhileThePointMovesAndShrinksAwayOnceItRests)
{
    driver.prepare();

    for (int tick = 0; tick < 30; ++tick)
    {
        playAt (10.0f + 2.5f * (float) tick, 50.0f + 1.5f * (float) tick);
        EXPECT_TRUE (pad.refresh());
    }

    EXPECT_EQ (pad.getTrailCount(), XYPad::trailSize);

    // The ring has wrapped: the trail, in the accent colour, still reaches back to
    // a point of eleven ticks ago.
    const auto earlier = XYPadLayout (pad.getWidth(), pad.getHeight()).toPlot (10.0f + 2.5f * 19.0f, 50.0f + 1.5f * 19.0f);
    // Takes the strongest red in the 5 by 5 pixels around the tick-19 point, so a trail a pixel
    // off still counts.
    const auto redNear = [&earlier] (const juce::Image& image)
    {
        auto red = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                red = juce::jmax (red, (int) image.getPixelAt ((int) earlier.x + dx, (int) earlier.y + dy).getRed());
        return red;
    };
    const auto withTrail = redNear (snapshot (pad));

    // At rest each refresh keeps or lowers the count, never raising it, until one point is left.
    while (pad.getTrailCount() > 1)
    {
        const auto before = pad.getTrailCount();
        EXPECT_TRUE (pad.refresh());
        EXPECT_LE (pad.getTrailCount(), before);
    }

    EXPECT_FALSE (pad.refresh()) << "a still pad with no trail repaints nothing";
    // The red there must fall by more than 40, showing that the old part of the trail has faded.
    EXPECT_GT (withTrail, redNear (snapshot (pad)) + 40);
}

TEST_F (XYPadTest, EndsHeldGesturesWhenDestroyed)
{
    {
        // A second pad on the same processor; leaving the block destroys it mid-press, and its
        // destructor must end both gestures.
        XYPad temporary (processor);
        temporary.setBounds (pad.getBounds());
        Mouse (temporary).press ({ 100.0f, 100.0f });
        EXPECT_EQ (host.totalBegins(), 2);
    }

    EXPECT_TRUE (host.allClosed());
}
