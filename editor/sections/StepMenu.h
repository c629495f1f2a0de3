#pragma once

#include "dsp/Modulation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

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

/** The shape an item gives the menu's step; nothing for any other item. */
std::optional<int> getStepShapeOf (int item) noexcept;

/** The shape an item gives every step; nothing for any other item. */
std::optional<int> getAllStepsShapeOf (int item) noexcept;

/** The pattern tool of an item; nothing for any other item. */
std::optional<PatternTool> getPatternToolOf (int item) noexcept;

/** The levels (0..1) of all 16 steps that a pattern tool makes of a pattern.
    They derive only from the pattern as given (its levels and its length),
    so a shift never reads a level it has already written; steps at or beyond
    the length get values too. The random tools draw from `random` once per
    step, in step order. */
std::array<float, ModulatorSnapshot::maxSteps> applyPatternTool (PatternTool, const ModulatorSnapshot& pattern, juce::Random& random);

/** The menu of one step (0..15) of the snapshot's pattern, with the step's shape ticked. */
juce::PopupMenu build (int step, const ModulatorSnapshot& snapshot);
} // namespace tw::stepMenu
