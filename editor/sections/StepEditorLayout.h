#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the parts of a step editor of a given size lie, in its own pixels. */
struct StepEditorLayout
{
    StepEditorLayout (int width, int height, bool stepsMode);

    /** The step (0..15) under an x position. */
    int stepAtX (float x) const noexcept;

    /** The level (0..1) at a y position over the bars; snaps to 0 and 1 within
        3 % of the bottom and the top. */
    float levelAtY (float y) const noexcept;

    /** The box of the playhead's value beside its dot (the playhead over the
        bars at the output shown): above the dot, or below it where the bars
        leave no room above, and on its left near the bars' right end. It
        stays inside the bars whenever they can hold it. */
    juce::Rectangle<float> getPlayheadLabelBox (juce::Point<float> dot) const noexcept;

    /** The left edge of the bars, the step numbers and the shape row. */
    static constexpr int barsLeft = 12;

    juce::Rectangle<float> bars, shapeRow, hintRow;
    float stepWidth = 0.0f;
};

/** One point of a step editor's trail: where the modulator stood and what it gave. */
struct StepTrailPoint
{
    float position = 0.0f; // 0..1 across the bars
    float value = 0.0f;    // 0..1
};

/** Where a trail point lies over the bars. */
juce::Point<float> getTrailPoint (const StepEditorLayout&, StepTrailPoint);
