#pragma once

#include "StepEditorLayout.h"
#include "Trail.h"
#include "dsp/Modulation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/**
    What moves in a step editor while its modulator plays (the playhead, its
    dot and value, the trail and the running step's column) and what stays
    still, as pure functions of the modulator and where it stands; and what a
    playing tick repaints of them. Message thread only.
*/
namespace tw::stepMotion
{
/** The trail of a step editor: its 40 newest points. */
using StepTrail = Trail<StepTrailPoint, 40>;

/** Where across the bars (0..1) the modulator stands at a position. */
float getPositionAcross (const ModulatorSnapshot& snapshot, double position);

/** What the parts that stay still while the modulator plays are drawn from. */
struct StillPicture
{
    ModulatorSnapshot snapshot;
    double lfoCycle = 0.0;
    int width = 0, height = 0;

    bool operator== (const StillPicture&) const noexcept;
};

StillPicture getStillPicture (const ModulatorSnapshot&, double position, int width, int height);

/** The step whose column is lit (-1 in LFO mode). */
int getRunningStep (const ModulatorSnapshot&, double position);

/** Where the playhead stands across the bars; nothing past the pattern's end. */
std::optional<float> getPlayheadX (const StepEditorLayout&, const ModulatorSnapshot&, double position);

/** How many of the newest trail points are joined by lines (the trail
    stops at a wrap or a jump). */
int countJoinedTrailPoints (const StepTrail&) noexcept;

/** Where the parts that move with the playhead lie, within the bounds: its
    line, dot (at the output shown) and value and the trail's lines, the
    running step's column, and in LFO mode the status text. */
juce::RectangleList<int> getMovingArea (juce::Rectangle<int> bounds, const ModulatorSnapshot&, double position, float output, const StepTrail&);

/** Repaints what a playing tick changed: only the strips the moving parts
    covered before and cover now while the still picture stays the same, the
    whole component when it changed. */
class TickRepaints final
{
public:
    void repaint (juce::Component&, const StillPicture& still, const juce::RectangleList<int>& moving);

private:
    StillPicture stillPictureRepainted;
    juce::RectangleList<int> movingAreaRepainted;
};
} // namespace tw::stepMotion
