#pragma once

#include "dsp/Modulation.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The right-click menu of one step of a step editor: the step's shape, one
    shape for all steps, and the pattern tools. */
namespace tw::stepMenu
{
/** The item that gives the menu's step `shape`. */
constexpr int shapeItem (int shape) noexcept { return 1 + shape; }

/** The item that gives every step `shape`. */
constexpr int allStepsShapeItem (int shape) noexcept { return 11 + shape; }

/** The pattern tools' items. */
enum PatternTool : int
{
    allOn = 21,
    allOff,
    invert,
    randomGates,
    randomLevels,
    shiftLeft,
    shiftRight
};

/** The menu of one step (0..15) of the snapshot's pattern, with the step's shape ticked. */
juce::PopupMenu build (int step, const ModulatorSnapshot& snapshot);
} // namespace tw::stepMenu
