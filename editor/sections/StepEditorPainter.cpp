/*
 * Draws one modulator's step editor with JUCE graphics. paintStill lays down the slot, the grid,
 * and either the step bars with their shape row or the LFO wave with quarter labels, then fills
 * and glows the output curve. paintPlayhead adds the playhead line, the trail and the value dot.
 * paintStatus writes the status and hint into the hint row. Every position comes from a
 * StepEditorLayout of the same size, and still parts are kept apart from moving ones so that a
 * playing tick can repaint only what moved.
 */
#include "StepEditorPainter.h"

#include "MenuTexts.h"
#include "core/Parameters.h"

namespace
{
// Output samples per step for the steps curve: 20 segments, so 21 points per step.
constexpr int curvePointsPerStep = 20;
// Segments across one LFO cycle; the loop in paintStill draws 321 points.
constexpr int lfoPreviewPoints = 320;
} // namespace

//==============================================================================
juce::Path makeStepShapeIcon (int shape, juce::Rectangle<float> box)
{
    const auto x = box.getX(), y = box.getY(), r = box.getRight(), b = box.getBottom();
    juce::Path path;

    // Starts a sub-path at the first point and joins the rest; every call here passes three or
    // four points.
    const auto polyline = [&path] (std::initializer_list<juce::Point<float>> points)
    {
        path.startNewSubPath (*points.begin());
        for (auto it = points.begin() + 1; it != points.end(); ++it)
            path.lineTo (*it);
    };

    switch (shape)
    {
        case tw::stepSquare:
            polyline ({ { x, b }, { x, y }, { r, y }, { r, b } });
            break;
        case tw::stepRampDown:
            polyline ({ { x, b }, { x, y }, { r, b } });
            break;
        case tw::stepRampUp:
            polyline ({ { x, b }, { r, y }, { r, b } });
            break;

        // A line up the left edge, then a quadratic to the bottom right whose control point lies
        // near the bottom left, so it drops fast and then flattens.
        case tw::stepCurve:
            path.startNewSubPath (x, b);
            path.lineTo (x, y);
            path.quadraticTo (x + 0.15f * (r - x), b, r, b);
            break;

        // Rises from 20 % above the bottom to the top right along an S-shaped cubic whose two
        // control points share the middle x.
        case tw::stepGlide:
        {
            const auto mid = x + 0.5f * (r - x);
            path.startNewSubPath (x, b - 0.2f * (b - y));
            path.cubicTo (mid, b, mid, y, r, y);
            break;
        }

        default:
            break;
    }

    return path;
}

//==============================================================================
StepEditorPainter::StepEditorPainter (int modulator)
    : modulatorIndex (modulator), colour (tw::getModulatorColour (modulator))
{
}

// In steps mode paintSteps fills `curve` with the step output, in LFO mode the loop here samples
// the wave, and the same fill and glow follow either way.
void StepEditorPainter::paintStill (juce::Graphics& g, juce::Rectangle<int> bounds, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, double position, int runningStep, int hoverStep, bool hoverInShapeRow)
{
    const auto& bars = layout.bars;

    tw::drawSlot (g, bounds.toFloat(), 7.0f);
    paintGrid (g, layout);

    juce::Path curve;
    // The still picture is what the glow below is given along with the curve.
    const auto still = tw::stepMotion::getStillPicture (snapshot, position, bounds.getWidth(), bounds.getHeight());

    if (snapshot.stepsMode)
    {
        paintSteps (g, layout, snapshot, runningStep, hoverStep, hoverInShapeRow, curve);
        paintShapeRow (g, layout, snapshot, hoverStep, hoverInShapeRow);
    }
    else
    {
        for (int i = 0; i <= lfoPreviewPoints; ++i)
        {
            const auto t = (float) i / (float) lfoPreviewPoints;
            // Clamping t just short of 1 keeps the last sample inside the cycle that lfoCycle
            // names instead of landing on the start of the next one.
            const auto v = tw::lfoShape (snapshot.shape, still.lfoCycle + juce::jmin (t, 0.99999f), modulatorIndex);
            const juce::Point<float> point (bars.getX() + t * bars.getWidth(), bars.getBottom() - v * bars.getHeight());
            i == 0 ? curve.startNewSubPath (point) : curve.lineTo (point);
        }

        paintLfoLabels (g, layout);
    }

    // Empty in steps mode when the length is 0 or less, since paintSteps then adds no points.
    if (! curve.isEmpty())
    {
        // Closes the curve down to the bars' bottom at its last x and back along the bottom to the
        // left edge, then shades it from 14 % of the colour at the top to clear at the bottom.
        auto fill = curve;
        fill.lineTo (curve.getCurrentPosition().x, bars.getBottom());
        fill.lineTo (bars.getX(), bars.getBottom());
        fill.closeSubPath();
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.14f), 0.0f, bars.getY(), colour.withAlpha (0.0f), 0.0f, bars.getBottom(), false));
        g.fillPath (fill);

        curveGlow.stroke (g, curve, still, colour, 1.5f);
    }
}

// Draws tw::numSteps + 1 vertical lines with every fourth one brighter, and five horizontal lines
// at quarter heights with the bottom and top brighter; positions are rounded to whole pixels so
// the 1-pixel lines stay sharp.
void StepEditorPainter::paintGrid (juce::Graphics& g, const StepEditorLayout& layout) const
{
    const auto& bars = layout.bars;

    for (int i = 0; i <= tw::numSteps; ++i)
    {
        g.setColour (tw::whiteWithAlpha (i % 4 == 0 ? 0.1f : 0.04f));
        g.fillRect ((float) juce::roundToInt (bars.getX() + (float) i * layout.stepWidth), bars.getY(), 1.0f, bars.getHeight());
    }

    for (int i = 0; i <= 4; ++i)
    {
        g.setColour (tw::whiteWithAlpha (i == 0 || i == 4 ? 0.1f : 0.04f));
        g.fillRect (bars.getX(), (float) juce::roundToInt (bars.getBottom() - (float) i * 0.25f * bars.getHeight()), bars.getWidth(), 1.0f);
    }
}

void StepEditorPainter::paintSteps (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, int runningStep, int hoverStep, bool hoverInShapeRow, juce::Path& curve) const
{
    const auto& bars = layout.bars;
    const auto stepW = layout.stepWidth;
    const auto n = snapshot.length;

    for (int i = 0; i < tw::numSteps; ++i)
    {
        const auto x = bars.getX() + (float) i * stepW;
        const auto beat = i % 4 == 0;
        // A step is lit only when it is the running step and lies inside the pattern length; steps
        // at or past the length are dimmed and hatched instead, and get no bar and no hover frame.
        const auto current = i == runningStep && i < n;

        g.setFont (tw::makeUiFont (beat ? tw::FontSize::status : tw::FontSize::micro));
        g.setColour (current ? colour : tw::Palette::textDim.withAlpha (beat ? 0.9f : 0.5f));
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (x, 8.0f, stepW, 12.0f), juce::Justification::centred, true);

        if (i >= n)
        {
            g.setColour (tw::blackWithAlpha (0.55f));
            g.fillRect (x, bars.getY(), stepW, bars.getHeight());
            g.setColour (tw::whiteWithAlpha (0.025f));

            // Diagonals 6 pixels apart, each rising one bar height over one bar height across;
            // starting at minus the height makes the first one end at the column's top-left
            // corner.
            for (auto d = -bars.getHeight(); d < stepW; d += 6.0f)
                g.drawLine (x + d, bars.getBottom(), x + d + bars.getHeight(), bars.getY(), 1.0f);

            continue;
        }

        if (current)
        {
            g.setColour (colour.withAlpha (0.07f));
            g.fillRect (x, bars.getY(), stepW, bars.getHeight());
        }

        if (const auto level = snapshot.levels[(size_t) i]; level > 0.0f)
        {
            // Each bar is inset by 12 % of the step width, at least 2 pixels a side: with a
            // 25-pixel step the inset is 3 and the bar is 19 wide.
            const auto inset = juce::jmax (0.12f * stepW, 2.0f);
            const juce::Rectangle<float> bar (x + inset, bars.getBottom() - level * bars.getHeight(), stepW - 2.0f * inset, level * bars.getHeight());
            g.setGradientFill (juce::ColourGradient (colour.withAlpha (current ? 0.42f : 0.28f), bar.getX(), bar.getY(), colour.withAlpha (0.03f), bar.getX(), bars.getBottom(), false));
            g.fillRect (bar);
            g.setColour (colour.withAlpha (current ? 1.0f : 0.7f));
            // A 2-pixel cap along the bar's top edge marks its level.
            g.fillRect (bar.withHeight (2.0f));
        }

        if (i == hoverStep && ! hoverInShapeRow)
        {
            g.setColour (tw::whiteWithAlpha (0.25f));
            g.drawRect (juce::Rectangle<float> (x + 1.0f, bars.getY() + 1.0f, stepW - 2.0f, bars.getHeight() - 2.0f), 1.0f);
        }
    }

    // Samples each step inside the length at 21 fractions from 0 to 1. The first sample of step j
    // shares its x with the last sample of step j - 1, so a jump in level between steps shows as a
    // vertical segment. Only the very first point starts a sub-path, so the curve is one connected
    // line.
    for (int j = 0; j < n; ++j)
    {
        for (int k = 0; k <= curvePointsPerStep; ++k)
        {
            const auto f = (float) k / (float) curvePointsPerStep;
            const auto v = tw::stepOutput (snapshot, { j, f });
            const juce::Point<float> point (bars.getX() + ((float) j + f) * stepW, bars.getBottom() - v * bars.getHeight());
            j == 0 && k == 0 ? curve.startNewSubPath (point) : curve.lineTo (point);
        }
    }
}

void StepEditorPainter::paintShapeRow (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, int hoverStep, bool hoverInShapeRow) const
{
    const auto& row = layout.shapeRow;

    for (int j = 0; j < tw::numSteps; ++j)
    {
        const auto hovered = hoverInShapeRow && j == hoverStep;
        const auto active = j < snapshot.length;
        // Cells line up with the step columns because the bars start at barsLeft, and each cell is
        // inset 1.5 pixels a side to leave a gap between neighbours.
        const juce::Rectangle<float> cell ((float) StepEditorLayout::barsLeft + (float) j * layout.stepWidth + 1.5f, row.getY(), layout.stepWidth - 3.0f, row.getHeight());

        g.setColour (tw::whiteWithAlpha (hovered ? 0.1f : 0.035f));
        g.fillRoundedRectangle (cell, 3.0f);
        g.setColour (hovered ? colour.withAlpha (0.8f) : tw::whiteWithAlpha (0.07f));
        g.drawRoundedRectangle (cell.reduced (0.5f), 3.0f, 1.0f);

        // Icons are at most 18 pixels wide and keep 4 pixels clear on each side of the cell.
        const auto iconWidth = juce::jmin (cell.getWidth() - 8.0f, 18.0f);
        const auto box = juce::Rectangle<float> (iconWidth, 11.0f).withCentre (cell.getCentre());
        // Steps past the pattern length keep their icon, but greyed.
        g.setColour (! active ? tw::Palette::textDim.withAlpha (0.25f) : colour.withAlpha (hovered ? 1.0f : 0.8f));
        g.strokePath (makeStepShapeIcon (snapshot.stepShapes[(size_t) j], box),
                      juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }
}

void StepEditorPainter::paintLfoLabels (juce::Graphics& g, const StepEditorLayout& layout) const
{
    const auto& bars = layout.bars;
    static const char* const labels[] = { "0", "1/4", "1/2", "3/4", "CYCLE" };

    g.setFont (tw::makeUiFont (tw::FontSize::micro));
    g.setColour (tw::Palette::textDim.withAlpha (0.8f));

    for (int i = 0; i <= 4; ++i)
    {
        // Labels sit at the five quarter lines of one cycle; the inner three are centred on their
        // line in a 40-pixel box.
        const auto lineX = bars.getX() + (float) i * bars.getWidth() / 4.0f;

        // The end labels sit inside the bars, against their quarter line.
        if (i == 0)
            g.drawText (labels[i], juce::Rectangle<float> (lineX + 3.0f, 8.0f, 40.0f, 12.0f), juce::Justification::centredLeft, true);
        else if (i == 4)
            g.drawText (labels[i], juce::Rectangle<float> (lineX - 43.0f, 8.0f, 40.0f, 12.0f), juce::Justification::centredRight, true);
        else
            g.drawText (labels[i], juce::Rectangle<float> (lineX - 20.0f, 8.0f, 40.0f, 12.0f), juce::Justification::centred, true);
    }
}

void StepEditorPainter::paintPlayhead (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, double position, float output, const tw::stepMotion::StepTrail& trail) const
{
    const auto& bars = layout.bars;
    const auto playheadX = tw::stepMotion::getPlayheadX (layout, snapshot, position);

    // Nothing is drawn when getPlayheadX gives no position, which in steps mode means the position
    // lies past the pattern length.
    if (! playheadX.has_value())
        return;

    const auto px = *playheadX;
    const auto toPoint = [&layout] (StepTrailPoint p)
    {
        return getTrailPoint (layout, p);
    };

    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.0f), 0.0f, bars.getY(), colour.withAlpha (0.5f), 0.0f, bars.getBottom(), false));
    g.fillRect (px - 0.5f, bars.getY(), 1.0f, bars.getHeight());

    const auto joined = tw::stepMotion::countJoinedTrailPoints (trail);

    // Index 0 is the newest point. Each segment joins a point to the next newer one, and its alpha
    // falls with age against trail.size(): at i 10 with a size of 40 it is 0.75 × 0.72 = 0.54.
    for (int i = 1; i < joined; ++i)
    {
        const auto& newer = trail[i - 1];
        const auto& older = trail[i];

        g.setColour (tw::whiteWithAlpha ((1.0f - (float) i / (float) trail.size()) * 0.72f));
        g.drawLine (juce::Line<float> (toPoint (older), toPoint (newer)), 2.0f);
    }

    const auto yv = bars.getBottom() - output * bars.getHeight();
    const juce::Point<float> dot (px, yv);
    g.setColour (colour.withAlpha (0.25f));
    // Halo, ring and white centre; the 14-pixel halo matches the box getMovingArea marks for the
    // dot, so a tick's repaint covers it.
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (dot));
    g.setColour (colour);
    g.drawEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (dot), 1.5f);
    g.setColour (tw::Palette::white);
    g.fillEllipse (juce::Rectangle<float> (3.5f, 3.5f).withCentre (dot));

    const auto labelBox = layout.getPlayheadLabelBox (dot);
    g.setFont (tw::makeUiFont (tw::FontSize::tiny));
    // The value is shown as 0..100 and justified toward the dot: right-aligned when the box lies
    // left of the dot, left-aligned otherwise.
    g.drawText (juce::String (juce::roundToInt (output * 100.0f)), labelBox,
                labelBox.getX() < px ? juce::Justification::centredRight : juce::Justification::centredLeft,
                true);
}

void StepEditorPainter::paintStatus (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, float output, int hoverStep, bool hoverInShapeRow, bool stillParts, bool movingParts) const
{
    juce::String status, hint;

    if (! snapshot.stepsMode)
    {
        // The wave's name and the output in percent: an output of 0.456 reads NOW 46 %.
        status = tw::getLfoShapeNames()[snapshot.shape].toUpperCase() + "    NOW " + juce::String (juce::roundToInt (output * 100.0f)) + " %";
        hint = "rate = one cycle   phase shifts it   smooth rounds it off";
    }
    else if (hoverStep >= 0 && hoverStep < snapshot.length)
    {
        // Reached only for a hovered step inside the pattern length; a hovered step past it falls
        // through to the general hint.
        status = "STEP " + juce::String (hoverStep + 1)
                 + "    LEVEL " + juce::String (juce::roundToInt (snapshot.levels[(size_t) hoverStep] * 100.0f))
                 + " %    SHAPE " + tw::getStepShapeNames()[snapshot.stepShapes[(size_t) hoverStep]].toUpperCase();
        hint = hoverInShapeRow ? "click: next shape   drag: copy it   right-click: all shapes"
                               : "drag: draw   right-click: shapes and pattern tools";
    }
    else
    {
        hint = "draw levels on the bars   change shapes in the row below   right-click for pattern tools";
    }

    // An LFO's status follows its output; everything else stays put.
    g.setFont (tw::makeUiFont (tw::FontSize::status));

    // A steps status describes the hover, so it is drawn with the still parts. An LFO status
    // carries the output, so it is drawn with the moving parts. The hint is drawn only with the
    // still parts.
    if (snapshot.stepsMode ? stillParts : movingParts)
    {
        g.setColour (colour.withAlpha (0.9f));
        g.drawText (status, layout.hintRow, juce::Justification::centredLeft, true);
    }

    if (stillParts)
    {
        g.setColour (tw::Palette::textDim);
        g.drawText (hint, layout.hintRow, juce::Justification::centredRight, true);
    }
}
