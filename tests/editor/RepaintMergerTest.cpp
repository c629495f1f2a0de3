/*
 * Tests the repaint merger in three ways. First, its merge function on lists of rectangles: each
 * case checks the number of areas returned and that their union still contains every area asked
 * for. Second, a small nest of components whose top records the areas that reach it, both inside
 * and outside a gathered tick. Third, a pixel-by-pixel comparison of that nest painted with and
 * without the merger.
 */
#include "editor/RepaintMerger.h"
#include "tests/editor/Snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>

// A refresh tick's repaints reach the window merged where they lie close, so
// the window sends fewer rectangles to the screen; nothing asked for is lost.
namespace
{
using Areas = std::vector<juce::Rectangle<int>>;

// True when the union of the areas contains the area, even if no single rectangle does, so a
// result passes however the merge split or joined the asked areas.
bool covers (const Areas& areas, juce::Rectangle<int> area)
{
    juce::RectangleList<int> list;
    for (const auto& a : areas)
        list.add (a);
    return list.containsRectangle (area);
}

TEST (RepaintMergerTest, MergesAreasThatLieCloseAndKeepsDistantOnesApart)
{
    struct Case
    {
        const char* name;
        Areas asked;
        size_t merged;
    };

    const Case cases[] = {
        { "the same area twice", { { 594, 205, 11, 11 }, { 594, 205, 11, 11 } }, 1 },
        { "a knob's ring before and after", { { 1014, 186, 11, 11 }, { 1005, 193, 11, 11 } }, 1 },
        { "a playhead beside its trail, and its value", { { 164, 576, 440, 162 }, { 604, 556, 56, 181 }, { 660, 670, 12, 29 }, { 604, 737, 31, 1 } }, 1 },
        { "three meters a tab apart", { { 45, 532, 90, 7 }, { 45, 612, 90, 7 }, { 45, 772, 90, 7 } }, 3 },
        { "two knobs far apart", { { 594, 205, 11, 11 }, { 1206, 328, 11, 11 } }, 2 },
        { "a merge that brings an earlier area within reach", { { 0, 0, 10, 10 }, { 100, 0, 10, 10 }, { 10, 0, 90, 10 } }, 1 },
        { "nothing", {}, 0 },
    };

    for (const auto& c : cases)
    {
        const auto merged = RepaintMerger::merge (c.asked);
        EXPECT_EQ (merged.size(), c.merged) << c.name;

        // Coverage is checked for each asked area, so a merge that returns the right count but
        // drops part of an area still fails.
        for (const auto& area : c.asked)
            EXPECT_TRUE (covers (merged, area)) << c.name << ": " << area.toString() << " lost";
    }
}

/** A window-like top with a panel that has a merger and two children in it;
    the top records what reaches it. */
struct Nest
{
    Nest()
    {
        top.setBounds (0, 0, 400, 300);
        top.addAndMakeVisible (panel);
        panel.setBounds (20, 10, 360, 280);
        panel.addAndMakeVisible (near);
        panel.addAndMakeVisible (far);
        // Near's top-left lies at (30, 20) in the top's pixels: the panel's offset (20, 10) plus
        // near's (10, 10). Far's lies at (320, 210).
        near.setBounds (10, 10, 40, 40);
        far.setBounds (300, 200, 40, 40);
        RepaintMerger::install (panel);
        top.setVisible (true); // a hidden component asks for no repaints
        top.setCachedComponentImage (recorder);
        recorder->areas.clear(); // installing it repaints
    }

    // The top owns the recorder, so clearing its cached image here deletes it.
    ~Nest() { top.setCachedComponentImage (nullptr); }

    void askForRepaints()
    {
        // These two overlap inside near, so merged they make (0, 0, 18, 10); far's repaint covers
        // the whole of its 40 by 40.
        near.repaint (0, 0, 10, 10);
        near.repaint (8, 0, 10, 10);
        far.repaint();
    }

    struct Filled final : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::orange); }
    };

    juce::Component top, panel;
    Filled near, far;
    tw::test::RepaintRecorder* recorder = new tw::test::RepaintRecorder(); // owned by top
};

TEST (RepaintMergerTest, PassesATicksRepaintsOnMergedAndOthersAsTheyCome)
{
    Nest nest;

    RepaintMerger::gather (nest.panel, [&nest]
                           {
                               nest.askForRepaints();
                               EXPECT_TRUE (nest.recorder->areas.empty()) << "passed on before the tick ended";
                           });

    // Near's merged (0, 0, 18, 10) moved by (30, 20) gives the first area; far's 40 by 40 at panel
    // position (300, 200), plus the panel's (20, 10), gives the second.
    const Areas expected { { 30, 20, 18, 10 }, { 320, 210, 40, 40 } };
    EXPECT_EQ (nest.recorder->areas, expected);

    nest.recorder->areas.clear();
    // Outside gather each repaint reaches the top on its own, so the two overlapping ones stay
    // two.
    nest.askForRepaints();
    EXPECT_EQ (nest.recorder->areas.size(), 3u);
}

TEST (RepaintMergerTest, TheComponentPaintsAsWithoutIt)
{
    Nest with, without;
    // Clearing the panel's cached image leaves this nest without the merger, which makes it the
    // baseline for the comparison.
    without.panel.setCachedComponentImage (nullptr);

    const auto a = tw::test::snapshot (with.top), b = tw::test::snapshot (without.top);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;

    // (40, 30) is (10, 10) inside near, so a paint that lost the child fails here even when both
    // nests lost it alike.
    EXPECT_EQ (a.getPixelAt (40, 30), juce::Colours::orange);
}
} // namespace
