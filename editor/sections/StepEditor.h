#pragma once

#include "core/PluginProcessor.h"
#include "editor/ScreenBackdrop.h"
#include "editor/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

/** A step shape's icon: the outline of one step of that shape drawn in the box
    (an empty path for a shape outside 0..4).
*/
juce::Path makeStepShapeIcon (int shape, juce::Rectangle<float> box);

/** Where the parts of a step editor of a given size lie, in its own pixels. */
struct StepEditorLayout
{
    StepEditorLayout (int width, int height, bool stepsMode);

    /** The step (0..15) under an x position. */
    int stepAtX (float x) const noexcept;

    /** The level (0..1) at a y position over the bars; snaps to 0 and 1 within
        3 % of the bottom and the top. */
    float levelAtY (float y) const noexcept;

    juce::Rectangle<float> bars, shapeRow, hintRow;
    float stepWidth = 0.0f;
};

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

    /** The right-click menu of one step: its shape, all shapes, pattern tools. */
    static juce::PopupMenu buildStepMenu (int step, const tw::ModulatorSnapshot& snapshot);

    int getModulatorIndex() const noexcept { return modulatorIndex; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    struct TrailPoint
    {
        float position = 0.0f; // 0..1 across the bars
        float value = 0.0f;    // 0..1
    };

    /** The trail's points, newest first. */
    std::vector<TrailPoint> getTrail() const;

    static constexpr int trailSize = 40;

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

    /** Where a trail point lies over the bars. */
    static juce::Point<float> getTrailPoint (const StepEditorLayout&, TrailPoint);

    /** How many of the newest trail points are joined by lines (the trail
        stops at a wrap or a jump). */
    int countJoinedTrailPoints() const noexcept;

    /** Where the parts that move with the playhead lie: its line, dot, value
        and the trail's lines, the running step's column, and in LFO mode the
        status text. */
    juce::RectangleList<int> getMovingArea (const tw::ModulatorSnapshot&, double position) const;

    /** What the parts that stay still while the modulator plays are drawn from. */
    struct StillPicture
    {
        tw::ModulatorSnapshot snapshot;
        double lfoCycle = 0.0;
        int width = 0, height = 0;

        bool operator== (const StillPicture&) const noexcept;
    };

    StillPicture getStillPicture (const tw::ModulatorSnapshot&, double position) const;

    /** The step whose column is lit (-1 in LFO mode). */
    int getRunningStep (const tw::ModulatorSnapshot&, double position) const;

    /** Where the playhead stands across the bars; nothing past the pattern's end. */
    std::optional<float> getPlayheadX (const StepEditorLayout&, const tw::ModulatorSnapshot&, double position) const;

    /** Everything under the playhead and the status text, with one step's column lit (or none: -1). */
    void paintStill (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&, double position, int runningStep);

    /** Copies the still parts from the screen backdrop, made again when they
        changed; false when the editor is not on screen or the backdrop cannot
        be used. */
    bool drawStillFromBackdrop (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&, double position);

    void paintGrid (juce::Graphics&, const StepEditorLayout&) const;
    void paintSteps (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&, int runningStep, juce::Path& curve) const;
    void paintShapeRow (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&) const;
    void paintLfoLabels (juce::Graphics&, const StepEditorLayout&) const;
    void paintPlayhead (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&, double position, float output) const;
    void paintStatus (juce::Graphics&, const StepEditorLayout&, const tw::ModulatorSnapshot&, float output, bool stillParts, bool movingParts) const;

    TarnwellAudioProcessor& processor;
    const int modulatorIndex;
    const juce::Colour colour;

    int dragStep = -1;
    int hoverStep = -1;
    int dragShape = -1;
    bool hoverInShapeRow = false;
    std::vector<int> openGestures;

    double lastTrailPosition = -1.0;
    float lastTrailValue = -1.0f;
    std::array<TrailPoint, trailSize> trail {};
    int trailWrite = 0;
    int trailCount = 0;

    StillPicture stillPictureRepainted;
    juce::RectangleList<int> movingAreaRepainted;

    // The curve's glow outlines, built again only when the curve or the pixel scale changes.
    tw::GlowStrokeOutlines curveGlow;
    StillPicture curveGlowPicture;
    float curveGlowScale = 0.0f;

    // The screen backdrop: the still parts with no step lit, and each step's column lit.
    struct BackdropKey
    {
        StillPicture still;
        int hoverStep = -1;
        bool hoverInShapeRow = false;

        bool operator== (const BackdropKey& other) const noexcept
        {
            return still == other.still && hoverStep == other.hoverStep && hoverInShapeRow == other.hoverInShapeRow;
        }
    };

    struct LitColumn
    {
        juce::Rectangle<int> pixels;
        juce::Image image;
        int backdropRender = -1;
    };

    tw::screenBackdrop::Backdrop<BackdropKey> backdrop;
    std::array<LitColumn, tw::numSteps> litColumns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepEditor)
};
