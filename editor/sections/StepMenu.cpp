/*
 * Gives each item of a step's right-click menu an ID in one of three bands: step shapes from 1,
 * all-steps shapes from 11, and pattern tools 21 to 27. It maps a chosen ID back to its band's
 * value and computes the levels a pattern tool makes.
 */
#include "StepMenu.h"

#include "MenuTexts.h"

namespace tw::stepMenu
{
std::optional<int> getStepShapeOf (int item) noexcept
{
    // One ID per shape; an ID at shapeItem (numStepShapes) or above belongs to no shape.
    if (item >= shapeItem (0) && item < shapeItem (numStepShapes))
        return item - shapeItem (0);

    return std::nullopt;
}

std::optional<int> getAllStepsShapeOf (int item) noexcept
{
    if (item >= allStepsShapeItem (0) && item < allStepsShapeItem (numStepShapes))
        return item - allStepsShapeItem (0);

    return std::nullopt;
}

std::optional<PatternTool> getPatternToolOf (int item) noexcept
{
    if (item >= allOn && item <= shiftRight)
        return (PatternTool) item;

    return std::nullopt;
}

std::array<float, ModulatorSnapshot::maxSteps> applyPatternTool (PatternTool tool, const ModulatorSnapshot& pattern, juce::Random& random)
{
    // The length is clamped to at least 1, so the shifts' modulo never divides by zero.
    const auto n = (size_t) juce::jlimit (1, ModulatorSnapshot::maxSteps, pattern.length);
    const auto& levels = pattern.levels;
    std::array<float, ModulatorSnapshot::maxSteps> made {};

    for (size_t k = 0; k < made.size(); ++k)
    {
        switch (tool)
        {
            case allOn:
                made[k] = 1.0f;
                break;
            case allOff:
                made[k] = 0.0f;
                break;
            case invert:
                made[k] = 1.0f - levels[k];
                break;
            case randomGates:
                made[k] = random.nextFloat() < 0.5f ? 1.0f : 0.0f;
                break;
            case randomLevels:
                made[k] = random.nextFloat();
                break;
            case shiftLeft:
                // Shifts rotate within the first n steps. With n 4, shift left gives step 3 the
                // level of step 0, and step 5 takes the level of step 2.
                made[k] = levels[(k + 1) % n];
                break;
            case shiftRight:
                made[k] = levels[(k + n - 1) % n];
                break;
        }
    }

    return made;
}

juce::PopupMenu build (int step, const ModulatorSnapshot& snapshot)
{
    juce::PopupMenu menu, allSteps, pattern;
    menu.addSectionHeader ("STEP " + juce::String (step + 1));

    for (int shape = 0; shape < tw::numStepShapes; ++shape)
    {
        // Only the step's current shape is ticked; the all-steps items carry no tick.
        menu.addItem (shapeItem (shape), getStepShapeNames()[shape], true, snapshot.stepShapes[(size_t) step] == shape);
        allSteps.addItem (allStepsShapeItem (shape), getStepShapeNames()[shape]);
    }

    pattern.addItem (allOn, "All on");
    pattern.addItem (allOff, "All off");
    pattern.addItem (invert, "Invert");
    pattern.addItem (randomGates, "Random gates");
    pattern.addItem (randomLevels, "Random levels");
    pattern.addItem (shiftLeft, "Shift left");
    pattern.addItem (shiftRight, "Shift right");

    menu.addSeparator();
    menu.addSubMenu ("All steps", allSteps);
    menu.addSubMenu ("Pattern", pattern);
    return menu;
}
} // namespace tw::stepMenu
