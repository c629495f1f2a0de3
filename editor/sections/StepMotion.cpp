#include "StepMotion.h"

#include "core/Parameters.h"

#include <cmath>

namespace tw::stepMotion
{
namespace
{
    float fractionalPart (double cycles)
    {
        return (float) (cycles - std::floor (cycles));
    }

    /** How far through its cycles an LFO stands: position over rate plus phase. */
    double lfoCyclePosition (const ModulatorSnapshot& snapshot, double position)
    {
        return position / snapshot.rateBeats + (double) snapshot.phase * 0.01;
    }
} // namespace

float getPositionAcross (const ModulatorSnapshot& snapshot, double position)
{
    if (snapshot.stepsMode)
    {
        const auto now = tw::stepPosition (snapshot, position);
        return ((float) now.step + now.fraction) / (float) tw::numSteps;
    }

    return fractionalPart (lfoCyclePosition (snapshot, position));
}

bool StillPicture::operator== (const StillPicture& other) const noexcept
{
    const auto& a = snapshot;
    const auto& b = other.snapshot;
    return a.stepsMode == b.stepsMode && a.shape == b.shape && a.rateBeats == b.rateBeats && a.length == b.length
           && a.smooth == b.smooth && a.swing == b.swing && a.phase == b.phase && a.levels == b.levels
           && a.stepShapes == b.stepShapes && lfoCycle == other.lfoCycle && width == other.width && height == other.height;
}

StillPicture getStillPicture (const ModulatorSnapshot& snapshot, double position, int width, int height)
{
    // A random LFO wave draws the cycle it is in; the other waves repeat every cycle.
    const auto random = ! snapshot.stepsMode && (snapshot.shape == tw::lfoRandom || snapshot.shape == tw::lfoSmoothRandom);
    const auto cycle = random ? std::floor (lfoCyclePosition (snapshot, position)) : 0.0;
    return { snapshot, cycle, width, height };
}

int getRunningStep (const ModulatorSnapshot& snapshot, double position)
{
    return snapshot.stepsMode ? tw::stepPosition (snapshot, position).step : -1;
}

std::optional<float> getPlayheadX (const StepEditorLayout& layout, const ModulatorSnapshot& snapshot, double position)
{
    const auto& bars = layout.bars;

    if (! snapshot.stepsMode)
        return bars.getX() + fractionalPart (lfoCyclePosition (snapshot, position)) * bars.getWidth();

    if (const auto now = tw::stepPosition (snapshot, position); now.step < snapshot.length)
        return bars.getX() + ((float) now.step + now.fraction) / (float) tw::numSteps * bars.getWidth();

    return std::nullopt;
}

int countJoinedTrailPoints (const StepTrail& trail) noexcept
{
    for (int i = 1; i < trail.size(); ++i)
    {
        const auto& newer = trail[i - 1];
        const auto& older = trail[i];

        // Stop at a wrap (the transport looped or the cycle restarted) or a jump:
        // what lies before it is an earlier pass over the bars, and drawn over
        // this one it would show values the curve no longer has.
        if (older.position > newer.position || newer.position - older.position > 0.25f)
            return i;
    }

    return trail.size();
}

juce::RectangleList<int> getMovingArea (juce::Rectangle<int> bounds, const ModulatorSnapshot& snapshot, double position, float output, const StepTrail& trail)
{
    const StepEditorLayout layout (bounds.getWidth(), bounds.getHeight(), snapshot.stepsMode);
    const auto& bars = layout.bars;
    constexpr auto margin = 3.0f;
    juce::RectangleList<int> area;

    const auto add = [&area] (juce::Rectangle<float> r)
    {
        area.add (r.expanded (margin).getSmallestIntegerContainer());
    };

    if (snapshot.stepsMode)
    {
        if (const auto step = getRunningStep (snapshot, position); step < snapshot.length)
        {
            // The running step's number, tint and bar are lit.
            add ({ bars.getX() + (float) step * layout.stepWidth, 0.0f, layout.stepWidth, bars.getBottom() });
        }
    }

    if (const auto playheadX = getPlayheadX (layout, snapshot, position); playheadX.has_value())
    {
        const auto px = *playheadX;
        const auto dotY = getTrailPoint (layout, { 0.0f, output }).y;

        // The dot and its value, then one strip over the line and the trail
        // (a simple clip keeps the trail's many lines cheap).
        add (juce::Rectangle<float> (14.0f, 14.0f).withCentre ({ px, dotY }));
        add (layout.getPlayheadLabelBox ({ px, dotY }));
        auto left = px - 0.5f, right = px + 0.5f;

        for (int age = 0; age < countJoinedTrailPoints (trail); ++age)
        {
            const auto x = getTrailPoint (layout, trail[age]).x;
            left = juce::jmin (left, x - 1.0f);
            right = juce::jmax (right, x + 1.0f);
        }

        add (juce::Rectangle<float>::leftTopRightBottom (left, bars.getY() - 1.0f, right, bars.getBottom() + 1.0f));
    }

    if (! snapshot.stepsMode)
        add (layout.hintRow); // "NOW" follows the output

    area.clipTo (bounds);
    return area;
}

void TickRepaints::repaint (juce::Component& component, const StillPicture& still, const juce::RectangleList<int>& moving)
{
    if (still == stillPictureRepainted)
    {
        for (const auto& strip : movingAreaRepainted)
            component.repaint (strip);

        for (const auto& strip : moving)
            component.repaint (strip);
    }
    else
    {
        stillPictureRepainted = still;
        component.repaint();
    }

    movingAreaRepainted = moving;
}
} // namespace tw::stepMotion
