/*
 * Exercises the grid section through its fixture: mouse presses, drags and releases go straight to
 * the view, and the results are read back from the processor's grid entries, effect switches and
 * stored state. Hit positions come from a GridViewLayout built at the view's current size, so the
 * tests follow the layout rather than fixed pixels. Later tests check when refreshGridStep reports
 * a change, and read from snapshots how the cells are shaded.
 */
#include "editor/sections/GridView.h"
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/Snapshot.h"

#include <gtest/gtest.h>

using namespace tw::test;

namespace
{
// A grid view of the size the main panel gives it, over a clean patch in the
// default chain order (row 0 Stutter, row 3 Filter).
struct GridViewTest : SectionFixture<GridView>
{
    // 1224 by 384 are the bounds the main panel gives the grid (see the panel layout test), so
    // positions match those in the editor.
    GridViewTest()
        : SectionFixture (1224, 384)
    {
    }

    GridViewLayout layout() const { return { view.getWidth(), view.getHeight() }; }
    // Centres, so a press lands inside a cell however the edges of the cell round.
    juce::Point<float> cell (int row, int column) const { return layout().cellArea (row, column).getCentre(); }
    juce::Point<float> gridSwitch (int row) const { return layout().switchArea (row).toFloat().getCentre(); }

    // Rows follow the chain order, not effect ids, so a row's entry is looked up through the
    // order.
    int effectInRow (int row) const { return processor.getChainOrder()[(size_t) row]; }
    tw::GridEntry entryOfRow (int row) const { return processor.getGridEntry (effectInRow (row)); }
    // A switch reads as on when its plain value is above 0.5.
    bool isOn (int effect) const { return plainValue (processor, tw::effectSwitchTable[(size_t) effect].onParam) > 0.5f; }

    juce::TextButton& clearButton()
    {
        for (auto* child : view.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "CLEAR")
                return *button;

        // Throwing ends the test with an error instead of returning a reference to nothing.
        throw std::runtime_error ("no CLEAR button");
    }

    GridView& view = component;
};

// Builds a mask with bits first to last set, one per column; columns (4, 12) gives 0x1FF0.
uint16_t columns (int first, int last)
{
    uint16_t mask = 0;
    for (int c = first; c <= last; ++c)
        mask = (uint16_t) (mask | (1u << c));
    return mask;
}
} // namespace

TEST_F (GridViewTest, PaintingADragSetsTheCellsItCrossesAndSwitchesTheRowAndEffectOn)
{
    mouse.press (cell (3, 2));
    // The drag wanders down to row 7, which must stay empty: a stroke keeps to the row it began
    // in.
    mouse.drag ({ cell (3, 9).x, cell (7, 9).y }); // the drag stays in its row
    mouse.release (cell (3, 9));

    EXPECT_EQ (entryOfRow (3), (tw::GridEntry { columns (2, 9), true }));
    EXPECT_TRUE (isOn (effectInRow (3)));
    EXPECT_EQ (entryOfRow (7), tw::GridEntry {});
    // Columns 2 to 9 make 4 + 8 + ... + 512 = 1020, and the expected text pairs that mask with 1
    // for the row's switch being on.
    EXPECT_EQ (processor.getStateProperty ("grid").toString().upToFirstOccurrenceOf (",", false, false), "1020:1")
        << "the stored grid follows";
    EXPECT_GT (host.stateChanges(), 0) << "the host hears of a change it cannot see as a parameter";
}

TEST_F (GridViewTest, ErasingADragClearsCellsAndLeavesTheSwitches)
{
    // Every column starts set, so a press on a set cell makes this drag erase.
    processor.setGridEntry (effectInRow (1), { 0xffff, false });

    mouse.press (cell (1, 12));
    // Dragging back from column 12 to column 4 clears every column it crosses, so the expected
    // mask is 0xffff & ~0x1FF0 = 0xE00F.
    mouse.drag (cell (1, 10));
    mouse.drag (cell (1, 4));
    mouse.release (cell (1, 4));

    EXPECT_EQ (entryOfRow (1), (tw::GridEntry { (uint16_t) (0xffff & ~columns (4, 12)), false }));
    EXPECT_FALSE (isOn (effectInRow (1)));
}

TEST_F (GridViewTest, GridSwitchTogglesAndItsDragNeverPaints)
{
    setPlain (processor, tw::effectSwitchTable[(size_t) effectInRow (5)].onParam, 1.0f);

    // A press on the row's switch followed by a drag into the cells must only toggle the switch
    // and paint nothing.
    mouse.press (gridSwitch (5));
    mouse.drag (cell (5, 8));
    mouse.release (cell (5, 8));
    EXPECT_EQ (entryOfRow (5), (tw::GridEntry { 0, true }));

    mouse.click (gridSwitch (5));
    EXPECT_EQ (entryOfRow (5), tw::GridEntry {});
    EXPECT_TRUE (isOn (effectInRow (5))) << "the row's switch never turns the effect off";
}

TEST_F (GridViewTest, ClearEmptiesEveryRowWithoutTouchingTheEffects)
{
    for (int e = 0; e < tw::numEffects; ++e)
        processor.setGridEntry (e, { (uint16_t) (0x1111 << (e % 4)), e % 2 == 0 });
    // Filter is on and Delay is left off, so the test can show that CLEAR leaves both as they
    // were.
    setPlain (processor, tw::filter_on, 1.0f);

    clearButton().onClick();

    for (int e = 0; e < tw::numEffects; ++e)
        EXPECT_EQ (processor.getGridEntry (e), tw::GridEntry {}) << "effect " << e;
    EXPECT_TRUE (isOn (tw::fxFilter));
    EXPECT_FALSE (isOn (tw::fxDelay));
}

TEST_F (GridViewTest, NothingCanBeHitWithoutRoomForRowsOrCells)
{
    // The first size leaves no room for rows and the second no room for cells; the presses sweep
    // from x 170 to x 900 along the top edge of each row.
    for (const auto& [width, height] : { std::pair { 1224, 72 }, std::pair { 184, 384 } })
    {
        view.setSize (width, height);
        const GridViewLayout small (width, height);

        for (int row = 0; row < tw::numEffects; ++row)
        {
            mouse.press ({ 170.0f, (float) small.rowTop (row) });
            mouse.drag ({ 900.0f, (float) small.rowTop (row) });
            mouse.release ({ 900.0f, (float) small.rowTop (row) });
        }

        for (int e = 0; e < tw::numEffects; ++e)
            EXPECT_EQ (processor.getGridEntry (e), tw::GridEntry {}) << width << " x " << height;
    }
}

TEST_F (GridViewTest, RepaintsWhenAnythingShownChangesEvenWithoutAudio)
{
    // The first call reports a change because nothing has been shown yet; the second finds nothing
    // new.
    EXPECT_TRUE (view.refreshGridStep());
    EXPECT_FALSE (view.refreshGridStep()) << "nothing changed";

    const std::function<void()> changes[] = {
        [&]
        {
            processor.setGridEntry (tw::fxDelay, { 3, true });
        },
        [&]
        {
            processor.moveEffectInChain (tw::fxStutter, 1);
        },
        [&]
        {
            setPlain (processor, tw::reverb_on, 1.0f);
        },
        [&]
        {
            setPlain (processor, tw::grid_length, 7.0f);
        },
    };

    // Each change must make exactly one refresh report true, and the refresh after it must report
    // false.
    for (const auto& change : changes)
    {
        change();
        EXPECT_TRUE (view.refreshGridStep());
        EXPECT_FALSE (view.refreshGridStep());
    }
}

TEST_F (GridViewTest, FollowsTheRunningStepWhilePlaying)
{
    setPlain (processor, tw::grid_rate, 3.0f); // 1/16: a step every 0.125 s at 120 bpm
    driver.prepare();
    view.refreshGridStep();

    juce::SortedSet<int> seen;
    for (int tick = 0; tick < 48; ++tick) // 1.5 s: twelve steps
    {
        play (driver, 3);
        // Distinct steps are collected, so a step counts once however many refreshes report it.
        if (view.refreshGridStep())
            seen.add (processor.getView().getGridStep());
    }

    // Eleven of the twelve steps leaves room for the step that was already shown before the loop
    // began.
    EXPECT_GE (seen.size(), 11) << "the view repainted for every new step";
}

TEST_F (GridViewTest, CellsPastTheLengthAndOfASwitchedOffRowAreDimmed)
{
    // Filter (row 3): every cell set and its grid on; Delay (row 7): every cell set, grid off.
    processor.setGridEntry (tw::fxFilter, { 0xffff, true });
    processor.setGridEntry (tw::fxDelay, { 0xffff, false });
    // With a length of 12, columns 12 to 15 lie past it; columns 13 and 14 are both past it and
    // neither is lit, so their pixels must match exactly.
    setPlain (processor, tw::grid_length, 12.0f);
    processor.getViewForTesting().publishGridStep (13); // past the length: no step is highlighted

    auto image = snapshot (view);
    const auto at = [&] (int row, int column)
    {
        // Samples the pixel at the centre of a cell.
        return image.getPixelAt ((int) cell (row, column).x, (int) cell (row, column).y);
    };

    EXPECT_GT (at (3, 5).getBrightness(), at (3, 13).getBrightness() + 0.2f) << "dimmed past the length";
    EXPECT_GT (at (3, 5).getBrightness(), at (7, 5).getBrightness() + 0.2f) << "dimmed while the row's grid is off";
    EXPECT_EQ (at (3, 13), at (3, 14)) << "the step past the length is not highlighted";

    processor.getViewForTesting().publishGridStep (5);
    image = snapshot (view);
    EXPECT_GT (at (3, 5).getBrightness(), at (3, 6).getBrightness()) << "the running step stands out";
}
