/*
 * Turns a component's size into the pixel rectangles of the bars, the shape row and the hint row,
 * and maps positions over the bars to steps, levels and trail points.
 */
#include "StepEditorLayout.h"

#include "core/Parameters.h"

StepEditorLayout::StepEditorLayout (int width, int height, bool stepsMode)
{
    const auto w = (float) juce::jmax (0, width - 24);
    const auto a = (float) juce::jmax (0, height - 16);
    const auto hintH = juce::jmin (a, 14.0f);
    hintRow = { 12.0f, 8.0f + a - hintH, w, hintH };

    const auto r = juce::jmax (0.0f, a - 18.0f);
    const auto rowH = juce::jmin (r, 22.0f);
    shapeRow = { 12.0f, 8.0f + r - rowH, w, rowH };

    // With a 424 by 216 component, a is 200, the hint row sits at y 194 and the shape row at 168,
    // and the bars run from y 24 with height 166, or 138 in steps mode.
    auto barsH = juce::jmax (0.0f, juce::jmax (0.0f, a - 16.0f) - 18.0f);

    if (stepsMode)
        barsH -= juce::jmin (barsH, 28.0f);

    bars = { (float) barsLeft, 24.0f, w, barsH };
    stepWidth = w / (float) tw::numSteps;
}

int StepEditorLayout::stepAtX (float x) const noexcept
{
    if (bars.getWidth() <= 0.0f)
        return 0;

    // Truncation and the clamp send any x left of the bars to step 0 and any x past them to the
    // last step.
    const auto step = (int) ((x - bars.getX()) / bars.getWidth() * (float) tw::numSteps);
    return juce::jlimit (0, tw::numSteps - 1, step);
}

float StepEditorLayout::levelAtY (float y) const noexcept
{
    if (bars.getHeight() <= 0.0f)
        return 0.0f;

    const auto v = juce::jlimit (0.0f, 1.0f, (bars.getBottom() - y) / bars.getHeight());

    if (v < 0.03f)
        return 0.0f;

    return v > 0.97f ? 1.0f : v;
}

juce::Rectangle<float> StepEditorLayout::getPlayheadLabelBox (juce::Point<float> dot) const noexcept
{
    constexpr float width = 30.0f, height = 10.0f, gapToDot = 5.0f, sideOffset = 8.0f;

    const auto nearRightEnd = dot.x > bars.getRight() - 40.0f;
    const auto x = nearRightEnd ? dot.x - sideOffset - width : dot.x + sideOffset;
    const auto above = dot.y - gapToDot - height;
    // The box goes above the dot when that stays below the bars' top, otherwise below it; the
    // clamp then keeps it within the bars' height.
    const auto y = above >= bars.getY() ? above : dot.y + gapToDot;

    return { x, juce::jmax (bars.getY(), juce::jmin (y, bars.getBottom() - height)), width, height };
}

juce::Point<float> getTrailPoint (const StepEditorLayout& layout, StepTrailPoint point)
{
    const auto& bars = layout.bars;
    return { bars.getX() + point.position * bars.getWidth(), bars.getBottom() - point.value * bars.getHeight() };
}
