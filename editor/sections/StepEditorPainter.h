#pragma once

#include "StepEditorLayout.h"
#include "StepMotion.h"
#include "editor/Theme.h"

/** A step shape's icon: the outline of one step of that shape drawn in the box
    (an empty path for a shape outside 0..4).
*/
juce::Path makeStepShapeIcon (int shape, juce::Rectangle<float> box);

/**
    Paints one modulator's step editor: the still parts (slot, grid, bars or
    wave, shape row, curve), the playhead with its trail, and the status line.
    It keeps the curve's glow between paints. Message thread only.
*/
class StepEditorPainter final
{
public:
    explicit StepEditorPainter (int modulatorIndex);

    /** Everything under the playhead and the status text, with one step's
        column lit (or none: -1), in a component of the given bounds. */
    void paintStill (juce::Graphics&, juce::Rectangle<int> bounds, const StepEditorLayout&, const tw::ModulatorSnapshot&, double position, int runningStep, int hoverStep, bool hoverInShapeRow);

    /** The playhead's line, the trail, the dot and its value. */
    void paintPlayhead (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&, double position, float output, const tw::stepMotion::StepTrail&) const;

    /** The status (what the mouse is over, or the LFO's output) and the hint;
        an LFO's status moves with its output, the rest stays still. */
    void paintStatus (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&, float output, int hoverStep, bool hoverInShapeRow, bool stillParts, bool movingParts) const;

private:
    void paintGrid (juce::Graphics&, const StepEditorLayout&) const;
    void paintSteps (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&, int runningStep, int hoverStep, bool hoverInShapeRow, juce::Path& curve) const;
    void paintShapeRow (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&, int hoverStep, bool hoverInShapeRow) const;
    void paintLfoLabels (juce::Graphics&, const StepEditorLayout&) const;

    const int modulatorIndex;
    const juce::Colour colour;

    // The curve's glow outlines, built again only when the curve or the pixel scale changes.
    tw::GlowStrokeCache<tw::stepMotion::StillPicture> curveGlow;

    JUCE_DECLARE_NON_COPYABLE (StepEditorPainter)
};
