#pragma once

#include "StepBackdrop.h"
#include "StepEditorLayout.h"
#include "StepEditorPainter.h"
#include "StepMotion.h"
#include "core/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

//==============================================================================
/**
    The drawing surface of one modulator. In Steps mode it shows the 16 step
    levels as bars, with the step shapes in a row of icons below them: drawing
    on the bars sets levels, clicking an icon cycles that step's shape, dragging
    from an icon copies its shape, and a right-click opens shapes and pattern
    tools. In LFO mode it draws one cycle of the wave. Both modes draw the
    output curve, the playhead and a fading trail of the recent output.

    It keeps no copy of the pattern: every paint and every handler reads the
    parameters afresh, and every edit is a parameter write. On screen it is
    opaque and paints what stays put from a screen backdrop, so a playing tick
    repaints only the moving parts. Message thread only.
*/
class StepEditor final : public juce::Component
{
public:
    StepEditor (TarnwellAudioProcessor& processor, int modulatorIndex);

    /** Ends the host gestures of a level drag still in progress. */
    ~StepEditor() override;

    /** Takes the modulator's published position and output into the trail.
        When only they moved, repaints just the strips the playhead and the
        trail covered before and cover now; when what the bars show changed,
        repaints everything. Called on every refresh tick; it also makes the
        editor opaque while it is on screen. */
    void advanceTrail();

    /** The modulator as this editor draws it: its parameters, with the rate
        sped up or slowed down by the XY pad when the modulator follows it. */
    tw::ModulatorSnapshot getEditorSnapshot() const;

    /** Acts on a step-menu choice, computing every value from the pattern
        copied when the menu opened. Does nothing for 0 or a deleted editor. */
    static void handleStepMenuResult (juce::Component::SafePointer<StepEditor> editor, int step, const tw::ModulatorSnapshot& patternWhenOpened, int result);

    int getModulatorIndex() const noexcept { return modulatorIndex; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The trail's points, newest first. */
    std::vector<StepTrailPoint> getTrail() const { return trail.newestFirst(); }

    static constexpr int trailSize = tw::stepMotion::StepTrail::maxSize;

private:
    bool isStepsMode() const;
    int paramIndex (int offset) const noexcept { return tw::modParam (modulatorIndex, offset); }

    void setHover (int step, bool inShapeRow);
    void setStepLevel (int step, float level);
    void setStepShape (int step, int shape);
    void endLevelGestures();
    void showStepMenu (int step);

    /** The position and output the playhead stands at: the last ones taken
        into the trail, so a paint draws what the repainted strips were
        computed from; the processor's before the first tick. */
    std::pair<double, float> getShownPlayhead() const;

    TarnwellAudioProcessor& processor;
    const int modulatorIndex;

    int dragStep = -1;
    int hoverStep = -1;
    int dragShape = -1;
    bool hoverInShapeRow = false;
    std::vector<int> openGestures;

    double lastTrailPosition = -1.0;
    float lastTrailValue = -1.0f;
    tw::stepMotion::StepTrail trail;
    tw::stepMotion::TickRepaints tickRepaints;

    StepEditorPainter painter;
    StepBackdrop backdrop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepEditor)
};
