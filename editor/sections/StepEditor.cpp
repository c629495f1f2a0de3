/*
 * Edits and draws one modulator's step pattern, with every read going through the processor's
 * parameters. Mouse handlers turn positions into steps through StepEditorLayout. Level drags open
 * one host gesture per touched parameter, kept in openGestures until mouseUp or destruction.
 * advanceTrail runs each tick, records the playhead into the trail and requests targeted repaints.
 * paint then either copies the still parts from the backdrop and adds the moving parts, or paints
 * everything.
 */
#include "StepEditor.h"

#include "StepMenu.h"
#include "editor/LookAndFeel.h"

#include <algorithm>
#include <cmath>

StepEditor::StepEditor (TarnwellAudioProcessor& p, int modulator)
    : processor (p), modulatorIndex (modulator), painter (modulator)
{
}

StepEditor::~StepEditor()
{
    endLevelGestures();
}

bool StepEditor::isStepsMode() const
{
    // Values above 0.5 on the mode parameter count as Steps mode.
    return processor.getParameterValue (paramIndex (tw::modMode)) > 0.5f;
}

tw::ModulatorSnapshot StepEditor::getEditorSnapshot() const
{
    auto snapshot = tw::readModulatorSnapshot (processor, modulatorIndex);

    // With a multiplier of 2, a rate of 1 beat becomes 0.5.
    if (processor.getParameterValue (paramIndex (tw::modFollowsXy)) > 0.5f)
        snapshot.rateBeats /= tw::getXySpeedMultiplier (processor);

    return snapshot;
}

//==============================================================================
void StepEditor::setStepLevel (int step, float level)
{
    const auto index = paramIndex (tw::modStepLevel0 + step);

    // Each parameter begins its gesture only once per drag, however many writes follow; all of
    // them end together in endLevelGestures.
    if (std::find (openGestures.begin(), openGestures.end(), index) == openGestures.end())
    {
        openGestures.push_back (index);
        processor.getParameterObject (index).beginChangeGesture();
    }

    // Levels from the layout are scaled by 100 before the write: 0.25 writes 25.
    processor.setParameterValue (index, level * 100.0f);
}

void StepEditor::setStepShape (int step, int shape)
{
    // Shape writes open no host gesture.
    processor.setParameterValue (paramIndex (tw::modStepShape0 + step), (float) shape);
}

void StepEditor::endLevelGestures()
{
    for (auto index : openGestures)
        processor.getParameterObject (index).endChangeGesture();

    openGestures.clear();
}

//==============================================================================
void StepEditor::setHover (int step, bool inShapeRow)
{
    // Nothing changed, so no repaint.
    if (step == hoverStep && inShapeRow == hoverInShapeRow)
        return;

    hoverStep = step;
    hoverInShapeRow = inShapeRow;
    repaint();
}

void StepEditor::mouseMove (const juce::MouseEvent& e)
{
    if (! isStepsMode())
    {
        setHover (-1, false);
        return;
    }

    // Steps-mode layout, because only Steps mode reaches this point.
    const StepEditorLayout layout (getWidth(), getHeight(), true);
    const auto step = layout.stepAtX (e.position.x);

    if (layout.shapeRow.contains (e.position))
        setHover (step, true);
    else if (layout.bars.contains (e.position))
        setHover (step, false);
    else
        setHover (-1, false);
}

void StepEditor::mouseExit (const juce::MouseEvent&)
{
    hoverStep = -1;
    hoverInShapeRow = false;
    repaint();
}

void StepEditor::mouseDown (const juce::MouseEvent& e)
{
    if (! isStepsMode())
        return;

    const StepEditorLayout layout (getWidth(), getHeight(), true);
    const auto step = layout.stepAtX (e.position.x);

    // The popup check comes before the row checks, so a right-click anywhere opens the step menu.
    if (e.mods.isPopupMenu())
    {
        showStepMenu (step);
        return;
    }

    if (layout.shapeRow.contains (e.position))
    {
        const auto snapshot = getEditorSnapshot();
        // The shape cycles and wraps to 0 after the last one. It is kept in dragShape so the drag
        // copies this new shape.
        dragShape = (snapshot.stepShapes[(size_t) step] + 1) % tw::numStepShapes;
        setStepShape (step, dragShape);
        dragStep = step;
        repaint();
        return;
    }

    // -1 marks the drag as a level drag.
    dragShape = -1;

    // Clicks on steps past the pattern length start no drag, so dragStep stays -1 and mouseDrag
    // ignores the stroke.
    if (layout.bars.contains (e.position) && step < getEditorSnapshot().length)
    {
        setStepLevel (step, layout.levelAtY (e.position.y));
        dragStep = step;
        repaint();
    }
}

void StepEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStep < 0 || e.mods.isPopupMenu())
        return;

    const StepEditorLayout layout (getWidth(), getHeight(), true);
    const auto step = layout.stepAtX (e.position.x);

    if (dragShape >= 0)
    {
        // Fills every step between the last event and this one, in either direction.
        for (int s = juce::jmin (dragStep, step); s <= juce::jmax (dragStep, step); ++s)
            setStepShape (s, dragShape);
    }
    else
    {
        // The level goes to every step between the last event and this one, so a
        // fast stroke leaves no gaps; steps past the pattern's end stay untouched.
        const auto lastActive = getEditorSnapshot().length - 1;
        // With length 8, a previous step of 3 and a current step of 12, both are clamped to at
        // most 7, so steps 3 to 7 get the level.
        const auto current = juce::jmin (step, lastActive);
        const auto previous = juce::jmin (dragStep, lastActive);
        const auto level = layout.levelAtY (e.position.y);

        for (int s = juce::jmin (previous, current); s <= juce::jmax (previous, current); ++s)
            setStepLevel (s, level);
    }

    // The unclamped step is stored; the next event clamps it again.
    dragStep = step;
    hoverStep = step;
    repaint();
}

void StepEditor::mouseUp (const juce::MouseEvent&)
{
    // Resetting both fields ends either kind of drag.
    dragStep = -1;
    dragShape = -1;
    endLevelGestures();
}

//==============================================================================
void StepEditor::showStepMenu (int step)
{
    const auto snapshot = getEditorSnapshot();
    // The menu finishes asynchronously, so the editor may be deleted by then; the pattern is
    // copied into the callback by value.
    juce::Component::SafePointer<StepEditor> safeThis (this);

    tw::showMenuAtMouse (tw::stepMenu::build (step, snapshot), *this,
                         [safeThis, step, snapshot] (int result)
                         {
                             handleStepMenuResult (safeThis, step, snapshot, result);
                         });
}

void StepEditor::handleStepMenuResult (juce::Component::SafePointer<StepEditor> editor, int step, const tw::ModulatorSnapshot& pattern, int result)
{
    // 0 means the menu was dismissed.
    if (result == 0 || editor == nullptr)
        return;

    auto& self = *editor;

    if (const auto shape = tw::stepMenu::getStepShapeOf (result))
    {
        self.setStepShape (step, *shape);
    }
    else if (const auto shapeOfAll = tw::stepMenu::getAllStepsShapeOf (result))
    {
        // Covers all steps, including those past the pattern length.
        for (int k = 0; k < tw::numSteps; ++k)
            self.setStepShape (k, *shapeOfAll);
    }
    else if (const auto tool = tw::stepMenu::getPatternToolOf (result))
    {
        // Seeded afresh for each choice, so repeating a tool gives different levels.
        juce::Random random;
        random.setSeedRandomly();
        const auto levels = tw::stepMenu::applyPatternTool (*tool, pattern, random);

        // These writes open no gestures.
        for (int k = 0; k < tw::numSteps; ++k)
            self.processor.setParameterValue (self.paramIndex (tw::modStepLevel0 + k), levels[(size_t) k] * 100.0f);
    }

    self.repaint();
}

//==============================================================================
void StepEditor::advanceTrail()
{
    const auto position = processor.getView().getModulatorPosition (modulatorIndex);
    const auto output = processor.getView().getModulatorOutput (modulatorIndex);

    // Skips the tick when neither the position nor the output moved beyond these tolerances.
    if (std::abs (position - lastTrailPosition) <= 1.0e-6 && std::abs (output - lastTrailValue) <= 1.0e-4f)
        return;

    lastTrailPosition = position;
    lastTrailValue = output;

    const auto snapshot = getEditorSnapshot();
    trail.add ({ tw::stepMotion::getPositionAcross (snapshot, position), output });

    // The bars, curve and labels stay put while the modulator plays, so a tick
    // repaints only where the moving parts were and are; the whole editor
    // (and the section's card under it) only when what stays put changed.
    const auto still = tw::stepMotion::getStillPicture (snapshot, position, getWidth(), getHeight());
    // The trail is now non-empty, so this takes the values just stored.
    const auto moving = tw::stepMotion::getMovingArea (getLocalBounds(), snapshot, position, getShownPlayhead().second, trail);

    backdrop.follow (*this);
    tickRepaints.repaint (*this, still, moving);
}

std::pair<double, float> StepEditor::getShownPlayhead() const
{
    if (trail.size() > 0)
        return { lastTrailPosition, lastTrailValue };

    return { processor.getView().getModulatorPosition (modulatorIndex), processor.getView().getModulatorOutput (modulatorIndex) };
}

//==============================================================================
void StepEditor::paint (juce::Graphics& g)
{
    const auto snapshot = getEditorSnapshot();
    const StepEditorLayout layout (getWidth(), getHeight(), snapshot.stepsMode);
    const auto [position, output] = getShownPlayhead();
    const auto runningStep = tw::stepMotion::getRunningStep (snapshot, position);

    // A structured binding cannot be captured by a lambda before C++20, so position is copied by
    // name.
    const auto paintStillWithStepLit = [&, position = position] (juce::Graphics& still, int step)
    {
        painter.paintStill (still, getLocalBounds(), layout, snapshot, position, step, hoverStep, hoverInShapeRow);
        // The still copy gets output 0 and only the first status part; the live paint adds the
        // second part with the real output.
        painter.paintStatus (still, layout, snapshot, 0.0f, hoverStep, hoverInShapeRow, true, false);
    };

    const StepBackdrop::Key key { tw::stepMotion::getStillPicture (snapshot, position, getWidth(), getHeight()), hoverStep, hoverInShapeRow };

    // The backdrop is used only while opaque; otherwise, or when it cannot serve, everything is
    // painted directly below.
    if (isOpaque() && backdrop.draw (g, *this, key, layout, runningStep, snapshot.length, paintStillWithStepLit))
    {
        painter.paintPlayhead (g, layout, snapshot, position, output, trail);
        painter.paintStatus (g, layout, snapshot, output, hoverStep, hoverInShapeRow, false, true);
        return;
    }

    // The full paint lights the running step itself and draws both status parts at once.
    painter.paintStill (g, getLocalBounds(), layout, snapshot, position, runningStep, hoverStep, hoverInShapeRow);
    painter.paintPlayhead (g, layout, snapshot, position, output, trail);
    painter.paintStatus (g, layout, snapshot, output, hoverStep, hoverInShapeRow, true, true);
}
