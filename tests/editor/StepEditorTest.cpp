/*
 * Tests the step editor of modulator 1 through SectionFixture, which supplies the processor, its
 * driver, a mouse aimed at the editor and a host that counts gesture begins and ends per
 * parameter. The fixture switches the modulator to Steps mode with 16 steps at level 50 and shape
 * Square. onBar and onShapeCell turn a step and a height into points through StepEditorLayout, so
 * the tests follow the editor's own geometry. The tests cover mouse editing and its gestures, the
 * step menu and its pattern tools, and the trail and playhead during playback. They also check
 * that a playing tick repaints only the areas that change.
 */
#include "editor/sections/StepEditor.h"
#include "editor/sections/StepEditorPainter.h"
#include "editor/sections/StepMenu.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/Snapshot.h"

#include <gtest/gtest.h>

#include <set>

using namespace tw::test;

namespace
{
// Every test here works on modulator index 1.
constexpr int modulator = 1;

// Level and shape parameters of one step of that modulator.
int levelParam (int step) { return tw::modParam (modulator, tw::modStepLevel0 + step); }
int shapeParam (int step) { return tw::modParam (modulator, tw::modStepShape0 + step); }

// One step editor of the size the modulator section gives it, in Steps mode
// over a known pattern: 16 steps, all levels 50, all shapes Square.
struct StepEditorTest : SectionFixture<StepEditor>
{
    // The same size the gallery uses for a step editor.
    StepEditorTest()
        : SectionFixture (806, 232, modulator)
    {
        // Mode 1 is Steps; the LFO test writes 0.
        setPlain (processor, tw::modParam (modulator, tw::modMode), 1.0f);
        setPlain (processor, tw::modParam (modulator, tw::modLength), 16.0f);

        for (int s = 0; s < tw::numSteps; ++s)
        {
            setPlain (processor, levelParam (s), 50.0f);
            // Shape 0 is Square, the first item of the step menu.
            setPlain (processor, shapeParam (s), 0.0f);
        }
    }

    // The last argument true asks for the Steps-mode layout; the LFO test builds one with false.
    StepEditorLayout layout() const { return { editor.getWidth(), editor.getHeight(), true }; }

    juce::Point<float> onBar (int step, float level) const
    {
        const auto l = layout();
        // The centre of the step's column, with level 0 at the bottom of the bars and 1 at the
        // top; for step 3, x is bars.x + 3.5 step widths.
        return { l.bars.getX() + ((float) step + 0.5f) * l.stepWidth, l.bars.getBottom() - level * l.bars.getHeight() };
    }

    juce::Point<float> onShapeCell (int step) const
    {
        const auto l = layout();
        return { l.bars.getX() + ((float) step + 0.5f) * l.stepWidth, l.shapeRow.getCentreY() };
    }

    float level (int step) const { return plainValue (processor, levelParam (step)); }
    // Rounded, because shapes are stored as floats.
    int shape (int step) const { return juce::roundToInt (plainValue (processor, shapeParam (step))); }

    StepEditor& editor = component;
};
} // namespace

TEST_F (StepEditorTest, PressSetsTheLevelSnappingNearTheTopAndBottom)
{
    // 0.98 snaps to 100 and 0.02 to 0, while 0.9 gives 90 unsnapped, so the snap zones are
    // narrower than a tenth of the bar height.
    const struct
    {
        float heightOnBars, expected;
    } cases[] = { { 0.98f, 100.0f }, { 0.02f, 0.0f }, { 0.5f, 50.0f }, { 0.9f, 90.0f } };

    for (const auto& c : cases)
    {
        // Reset each round, so a press that wrote nothing would leave 50 and fail.
        setPlain (processor, levelParam (3), 50.0f);
        const auto p = onBar (3, c.heightOnBars);
        mouse.press (p);
        mouse.release (p);
        EXPECT_NEAR (level (3), c.expected, 0.5f) << c.heightOnBars;
    }
}

TEST_F (StepEditorTest, LevelDragFillsTheStepsItCrossesInsideTheLengthAndOpensOneGesturePerStep)
{
    // Length 8: only steps 0 to 7 may be drawn.
    setPlain (processor, tw::modParam (modulator, tw::modLength), 8.0f);

    mouse.press (onBar (5, 0.8f));
    // Step 12 lies past the length, so the fill stops at step 7.
    mouse.drag (onBar (12, 0.8f));
    // Still past the length at step 13, so step 7 is written again, now at 0.2.
    mouse.drag (onBar (13, 0.2f));

    EXPECT_EQ (host.totalEnds(), 0) << "gestures stay open until the release";
    mouse.release (onBar (13, 0.2f));

    for (int s = 0; s < tw::numSteps; ++s)
    {
        // Trace: steps 5 and 6 keep 80, step 7 ends at 20, and every other step keeps the
        // fixture's 50.
        const auto expected = s < 5 || s > 7 ? 50.0f : (s == 7 ? 20.0f : 80.0f);
        EXPECT_NEAR (level (s), expected, 0.6f) << "step " << s;
    }

    // The second drag event wrote step 7 again: still one gesture for it.
    EXPECT_EQ (host.beginCounts(), (std::map<int, int> { { levelParam (5), 1 }, { levelParam (6), 1 }, { levelParam (7), 1 } }));
    // Each begin got its end on release.
    EXPECT_TRUE (host.allClosed());
}

TEST_F (StepEditorTest, PressOutsideTheLengthOrBelowTheBarsStartsNothing)
{
    setPlain (processor, tw::modParam (modulator, tw::modLength), 4.0f);

    // Step 9 is outside length 4, so the press starts nothing, and the drag into step 1 writes
    // nothing either.
    mouse.press (onBar (9, 0.9f));
    mouse.drag (onBar (1, 0.9f));
    mouse.release (onBar (1, 0.9f));
    // The hint row lies below the bars.
    mouse.click ({ 300.0f, layout().hintRow.getCentreY() });

    for (int s = 0; s < tw::numSteps; ++s)
        EXPECT_EQ (level (s), 50.0f) << "step " << s;

    EXPECT_EQ (host.totalBegins(), 0);
}

TEST_F (StepEditorTest, ShapeClicksCycleAndShapeDragsCopyWithoutGestures)
{
    // Five clicks walk through all five shapes and back to Square.
    for (int expected : { 1, 2, 3, 4, 0 })
    {
        mouse.click (onShapeCell (6));
        EXPECT_EQ (shape (6), expected);
    }

    setPlain (processor, tw::modParam (modulator, tw::modLength), 8.0f);
    mouse.press (onShapeCell (2)); // Square becomes Ramp Down, then is copied
    // Shape drags ignore the length: steps 9 and 14, past length 8, get Ramp Down too.
    mouse.drag (onShapeCell (9));
    mouse.drag (onShapeCell (14));
    mouse.release (onShapeCell (14));

    for (int s = 0; s < tw::numSteps; ++s)
        EXPECT_EQ (shape (s), s >= 2 && s <= 14 ? 1 : 0) << "step " << s;

    // Shape edits write values without opening gestures.
    EXPECT_EQ (host.totalBegins(), 0);
    EXPECT_EQ (host.totalEnds(), 0);
}

TEST_F (StepEditorTest, LfoModeIgnoresClicksAndShowsNoHover)
{
    // Mode 0 is LFO.
    setPlain (processor, tw::modParam (modulator, tw::modMode), 0.0f);
    const StepEditorLayout lfo (editor.getWidth(), editor.getHeight(), false);
    const juce::Point<float> middle (lfo.bars.getCentreX(), lfo.bars.getCentreY());

    mouse.move (middle);
    mouse.click (middle);
    // The true argument is a right-click, which in Steps mode opens the step menu.
    mouse.click (middle, true);
    mouse.press (onShapeCell (3));
    mouse.drag (onShapeCell (9));
    mouse.release (onShapeCell (9));

    // A modal component here would be an opened menu.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "no menu opened";
    EXPECT_EQ (host.totalBegins(), 0);

    for (int s = 0; s < tw::numSteps; ++s)
    {
        EXPECT_EQ (level (s), 50.0f);
        EXPECT_EQ (shape (s), 0);
    }

    // The hover outline would brighten the step's column next to the mouse.
    setPlain (processor, tw::modParam (modulator, tw::modMode), 1.0f);
    // One pixel inside step 7's column, using the LFO layout's bar start and the Steps layout's
    // step width.
    const auto column = lfo.bars.getX() + 7.0f * layout().stepWidth + 1.0f;
    // Back in Steps mode the mouse still rests at the middle; if a hover had been stored in LFO
    // mode, leaving would change this pixel.
    const auto withoutHover = snapshot (editor).getPixelAt ((int) column, 100);
    mouse.exit ({ -5.0f, -5.0f });
    EXPECT_EQ (snapshot (editor).getPixelAt ((int) column, 100), withoutHover);
}

TEST_F (StepEditorTest, EndsAnOpenLevelGestureWhenDestroyed)
{
    {
        // A second editor on the same processor, so that destroying it has to close the gesture
        // its press opened.
        StepEditor temporary (processor, modulator);
        temporary.setBounds (editor.getBounds());
        // A mouse aimed at the temporary editor, not the fixture's.
        Mouse (temporary).press (onBar (2, 0.3f));
        EXPECT_EQ (host.totalBegins(), 1);
    }

    EXPECT_EQ (host.totalEnds(), 1);
    EXPECT_TRUE (host.allClosed());
}

//==============================================================================
TEST_F (StepEditorTest, StepMenuHasTheStepsShapeTickedAndOpensOnRightClick)
{
    setPlain (processor, shapeParam (2), (float) tw::stepCurve);
    // The menu takes a 0-based step; its header shows it 1-based, as STEP 3.
    const auto menu = tw::stepMenu::build (2, editor.getEditorSnapshot());

    juce::StringArray texts;
    juce::Array<int> ticked;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        texts.add (it.getItem().text);
        if (it.getItem().isTicked)
            ticked.add (it.getItem().itemID);
    }

    EXPECT_EQ (texts[0], "STEP 3");
    // The empty entry is the separator; without the recursive flag, "All steps" and "Pattern"
    // appear once each, as submenus.
    EXPECT_EQ (texts.joinIntoString ("|"), "STEP 3|Square|Ramp Down|Ramp Up|Curve|Glide||All steps|Pattern");
    EXPECT_EQ (ticked, juce::Array<int> { tw::stepMenu::shapeItem (tw::stepCurve) });

    // A right press opens exactly one modal menu.
    mouse.press (onBar (2, 0.5f), true);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the dismissal run before the level is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (level (2), 50.0f) << "a right-click draws nothing";
}

TEST (StepPatternTools, MakeAllSixteenLevelsFromThePatternAndItsLengthAlone)
{
    tw::ModulatorSnapshot pattern;
    // Length 4 with levels 0.1 to 0.4; steps beyond it hold 0.7.
    pattern.length = 4;
    for (int s = 0; s < tw::numSteps; ++s)
        pattern.levels[(size_t) s] = s < 4 ? 0.1f * (float) (s + 1) : 0.7f;

    using namespace tw::stepMenu;
    const struct
    {
        PatternTool tool;
        // Invert flips each of the sixteen stored levels, so steps 4 to 7 get 1 - 0.7 = 0.3; the
        // shifts rotate the first four and repeat them.
        std::array<float, 8> expected; // steps 0..7; the pattern of 4 repeats beyond it
    } cases[] = {
        { allOn, { 1, 1, 1, 1, 1, 1, 1, 1 } },
        { allOff, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { invert, { 0.9f, 0.8f, 0.7f, 0.6f, 0.3f, 0.3f, 0.3f, 0.3f } },
        { shiftLeft, { 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f } },
        { shiftRight, { 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f } },
    };

    // A fixed seed keeps the random tools reproducible.
    juce::Random random (1);

    for (const auto& c : cases)
    {
        const auto levels = applyPatternTool (c.tool, pattern, random);

        for (int s = 0; s < 8; ++s)
            EXPECT_NEAR (levels[(size_t) s], c.expected[(size_t) s], 1.0e-6f) << "tool " << c.tool << " step " << s;

        // Step 15 is compared with step 7 of the expected values, because 15 % 8 = 7 and both
        // repeats line up there.
        EXPECT_NEAR (levels[15], c.expected[15 % 8], 1.0e-6f) << "tool " << c.tool;
    }

    for (const auto level : applyPatternTool (randomGates, pattern, random))
        EXPECT_TRUE (level == 0.0f || level == 1.0f) << "random gates";

    const auto randomLevels = applyPatternTool (PatternTool::randomLevels, pattern, random);
    // More than 8 distinct values among 16 shows the levels are not drawn from a few choices.
    EXPECT_GT (std::set<float> (randomLevels.begin(), randomLevels.end()).size(), 8u) << "random levels";
}

TEST (StepPatternTools, MenuItemsDecodeToTheirChoiceAndNothingElse)
{
    using namespace tw::stepMenu;

    // Each of these ids lies just outside the range of one item kind, or is 0.
    for (const auto item : { 0, shapeItem (-1), shapeItem (tw::numStepShapes), allStepsShapeItem (tw::numStepShapes), allOn - 1, shiftRight + 1 })
    {
        EXPECT_FALSE (getStepShapeOf (item).has_value()) << item;
        EXPECT_FALSE (getAllStepsShapeOf (item).has_value()) << item;
        EXPECT_FALSE (getPatternToolOf (item).has_value()) << item;
    }

    EXPECT_EQ (getStepShapeOf (shapeItem (tw::stepGlide)), tw::stepGlide);
    EXPECT_EQ (getAllStepsShapeOf (allStepsShapeItem (tw::stepSquare)), tw::stepSquare);
    EXPECT_EQ (getPatternToolOf (shiftRight), shiftRight);
    // A shape item never decodes as a pattern tool.
    EXPECT_FALSE (getPatternToolOf (shapeItem (tw::stepGlide)).has_value());
}

TEST_F (StepEditorTest, PatternToolsWriteEveryStepFromThePatternAsItWasWhenTheMenuOpened)
{
    setPlain (processor, tw::modParam (modulator, tw::modLength), 4.0f);
    for (int s = 0; s < tw::numSteps; ++s)
        setPlain (processor, levelParam (s), s < 4 ? 10.0f * (float) (s + 1) : 70.0f);

    // Stands for the state when the menu opened; both results below read from it.
    const auto opened = editor.getEditorSnapshot();
    const juce::Component::SafePointer<StepEditor> safe (&editor);

    // "All off" first: the shift that follows still reads the levels of the opened menu.
    StepEditor::handleStepMenuResult (safe, 0, opened, tw::stepMenu::allOff);
    // Shifts the opened levels 10 to 40, not the zeroes All off wrote: step s gets 10*((s+1)%4+1),
    // so step 0 gets 20 and step 3 gets 10.
    StepEditor::handleStepMenuResult (safe, 0, opened, tw::stepMenu::shiftLeft);

    for (int s = 0; s < tw::numSteps; ++s)
        EXPECT_NEAR (level (s), 10.0f * (float) ((s + 1) % 4 + 1), 0.01f) << "step " << s;

    // Menu results are written without opening gestures.
    EXPECT_EQ (host.totalBegins(), 0) << "menu writes send no gestures";
}

TEST_F (StepEditorTest, ShapeItemsSetOneOrAllStepsAndAStaleMenuDoesNothing)
{
    const auto opened = editor.getEditorSnapshot();
    juce::Component::SafePointer<StepEditor> safe (&editor);

    // Only step 5 changes.
    StepEditor::handleStepMenuResult (safe, 5, opened, tw::stepMenu::shapeItem (tw::stepGlide));
    EXPECT_EQ (shape (5), tw::stepGlide);
    EXPECT_EQ (shape (4), 0);

    StepEditor::handleStepMenuResult (safe, 5, opened, tw::stepMenu::allStepsShapeItem (tw::stepRampUp));
    for (int s = 0; s < tw::numSteps; ++s)
        EXPECT_EQ (shape (s), tw::stepRampUp);

    // Result 0 means nothing was chosen, so step 5 keeps the shape All steps wrote.
    StepEditor::handleStepMenuResult (safe, 5, opened, 0);
    EXPECT_EQ (shape (5), 2);

    auto stale = std::make_unique<StepEditor> (processor, modulator);
    juce::Component::SafePointer<StepEditor> stalePointer (stale.get());
    // Destroying the editor leaves stalePointer null.
    stale.reset();
    // A result for a destroyed editor must not write anything.
    StepEditor::handleStepMenuResult (stalePointer, 5, opened, tw::stepMenu::allOff);
    EXPECT_EQ (level (5), 50.0f);
}

//==============================================================================
TEST_F (StepEditorTest, TrailFollowsThePlayingModulatorInsideTheBars)
{
    // An LFO of one beat whose phase pushes the whole phase past one cycle.
    setPlain (processor, tw::modParam (modulator, tw::modMode), 0.0f);
    setPlain (processor, tw::modParam (modulator, tw::modRate), 9.0f);
    // The phase of 70 shifts the reading by 0.7 of a cycle, as used in the check below.
    setPlain (processor, tw::modParam (modulator, tw::modPhase), 70.0f);
    setPlain (processor, tw::modParam (modulator, tw::modFollowsXy), 0.0f);
    driver.prepare();

    for (int tick = 0; tick < 50; ++tick)
    {
        play (driver, 3);
        editor.advanceTrail();
    }

    const auto trail = editor.getTrail();
    // After 50 ticks the trail is full.
    ASSERT_EQ ((int) trail.size(), StepEditor::trailSize);

    for (const auto& point : trail)
    {
        EXPECT_GE (point.position, 0.0f);
        EXPECT_LT (point.position, 1.0f);
    }

    const auto position = processor.getView().getModulatorPosition (modulator);
    const auto cycles = position + 0.7;
    // The expected front is the fractional part of position + 0.7; a position of 0.6 gives 1.3, so
    // 0.3.
    EXPECT_NEAR (trail.front().position, cycles - std::floor (cycles), 1.0e-5);
    EXPECT_EQ (trail.front().value, processor.getView().getModulatorOutput (modulator));

    // Nothing moved: no new point.
    editor.advanceTrail();
    // No playback between the two calls, so the front point keeps its position.
    EXPECT_NEAR (editor.getTrail().front().position, trail.front().position, 1.0e-6);
}

TEST_F (StepEditorTest, StepsModeTrailAndPlayheadStandAtTheRunningStep)
{
    setPlain (processor, tw::modParam (modulator, tw::modFollowsXy), 1.0f);
    // With the pad at 90 the rate runs four times faster, which is checked as rateBeats 0.25 / 4.
    setPlain (processor, tw::modParam (modulator, tw::modRate), 3.0f); // 1/16
    setPlain (processor, tw::xy_x, 90.0f);                             // four times faster
    driver.prepare();
    play (driver, 20);
    editor.advanceTrail();

    auto snapshotForDrawing = editor.getEditorSnapshot();
    EXPECT_DOUBLE_EQ (snapshotForDrawing.rateBeats, 0.25 / 4.0);

    // Step and fraction from the pattern; the trail maps them over 16 steps, so step 5 at fraction
    // 0.5 lands at 5.5 / 16.
    const auto now = tw::stepPosition (snapshotForDrawing, processor.getView().getModulatorPosition (modulator));
    EXPECT_NEAR (editor.getTrail().front().position, ((float) now.step + now.fraction) / 16.0f, 1.0e-6);
}

TEST_F (StepEditorTest, APlayingTickRepaintsOnlyWhatMovedUnlessThePictureChanged)
{
    struct Case
    {
        const char* name;
        float mode, rate;
        int changedParam;
        float changedValue;
    };

    // Steps at 1/8 and an LFO of two bars: the trail covers part of the bars.
    for (const auto& c : { Case { "steps", 1.0f, 6.0f, levelParam (3), 90.0f },
                           Case { "lfo", 0.0f, 13.0f, tw::modParam (modulator, tw::modShape), 2.0f } })
    {
        setPlain (processor, tw::modParam (modulator, tw::modMode), c.mode);
        setPlain (processor, tw::modParam (modulator, tw::modRate), c.rate);
        setPlain (processor, tw::modParam (modulator, tw::modFollowsXy), 0.0f);
        driver.prepare();
        // recordRepaints needs a visible component to receive repaint requests.
        editor.setVisible (true);

        const auto tick = [this]
        {
            play (driver, 3);
            editor.advanceTrail();
        };

        // The first tick fills the trail, so the measured ticks only move it.
        tick();
        int narrowTicks = 0;

        for (int t = 0; t < 40; ++t)
        {
            const auto before = snapshot (editor);
            const auto areas = recordRepaints (editor, tick);
            // Every pixel that changed must lie inside an area the tick asked to repaint.
            EXPECT_EQ (countChangesOutside (before, snapshot (editor), areas), 0) << c.name << ", tick " << t;

            juce::RectangleList<int> repainted;
            // Clipped to the editor, because invalidateAll records a huge square.
            for (const auto& area : areas)
                repainted.add (area.getIntersection (editor.getLocalBounds()));

            int repaintedPixels = 0;
            for (const auto& area : repainted)
                repaintedPixels += area.getWidth() * area.getHeight();

            // A tick counts as narrow if it repainted something and covered less than half the
            // editor.
            if (! areas.empty() && repaintedPixels < editor.getWidth() * editor.getHeight() / 2)
                ++narrowTicks;
        }

        // More than 30 of 40 ticks must be narrow.
        EXPECT_GT (narrowTicks, 30) << c.name;

        // A value the static picture shows must make the next tick repaint the whole editor in its
        // first area.
        setPlain (processor, c.changedParam, c.changedValue);
        const auto areas = recordRepaints (editor, tick);
        ASSERT_FALSE (areas.empty()) << c.name;
        EXPECT_TRUE (areas.front().contains (editor.getLocalBounds())) << c.name << ": what stays put changed";
    }
}

TEST_F (StepEditorTest, PlayheadValueStaysInsideTheBarsAtEveryOutput)
{
    const auto l = layout();
    const auto pattern = editor.getEditorSnapshot();
    // Sixteen steps of rateBeats beats each.
    const auto patternBeats = 16.0 * pattern.rateBeats;

    // The playhead at the pattern's start, middle and last step.
    for (const auto along : { 0.0, 0.5, 0.99 })
    {
        const auto position = along * patternBeats;
        const auto px = tw::stepMotion::getPlayheadX (l, pattern, position);
        ASSERT_TRUE (px.has_value());

        for (int percent = 0; percent <= 100; ++percent)
        {
            const auto output = (float) percent / 100.0f;
            // The trail point puts the playhead at its share of the bar width and at the output
            // height; its label box must stay inside the bars.
            const auto box = l.getPlayheadLabelBox (getTrailPoint (l, { (*px - l.bars.getX()) / l.bars.getWidth(), output }));
            EXPECT_TRUE (l.bars.contains (box)) << along << ", " << percent << " %";

            // What a playing tick repaints covers the value wherever it stands.
            const auto moving = tw::stepMotion::getMovingArea (editor.getLocalBounds(), pattern, position, output, {});
            // A playing tick's moving area must cover the label at any output.
            EXPECT_TRUE (moving.containsRectangle (box.getSmallestIntegerContainer())) << along << ", " << percent << " %";
        }
    }

    // At 100 % nothing of the playhead reaches the step numbers, above its dot's glow.
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (image);
        // The playhead is painted alone, at mid-pattern and an output of 1.0.
        StepEditorPainter (modulator).paintPlayhead (g, l, pattern, 0.5 * patternBeats, 1.0f, {});
    }

    // The dot's glow may reach up to 7 pixels above the bars; everything above that must stay
    // fully transparent.
    const auto dotGlowTop = (int) l.bars.getY() - 7;
    for (int y = 0; y < dotGlowTop; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "at " << x << ", " << y;
}
