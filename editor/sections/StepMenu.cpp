#include "StepMenu.h"

#include "MenuTexts.h"

namespace tw::stepMenu
{
juce::PopupMenu build (int step, const ModulatorSnapshot& snapshot)
{
    juce::PopupMenu menu, allSteps, pattern;
    menu.addSectionHeader ("STEP " + juce::String (step + 1));

    for (int shape = 0; shape < tw::numStepShapes; ++shape)
    {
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
