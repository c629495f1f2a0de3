#pragma once

#include <juce_core/juce_core.h>

// Texts the sections' menus and labels share with the parameter table.
namespace tw
{
/** The choice names of a choice parameter, in value order. Any thread. */
juce::StringArray getChoiceNames (int paramIndex);

/** "Square" to "Glide": the step shapes' names in value order, made on the first call. Any thread. */
const juce::StringArray& getStepShapeNames();

/** "Sine" to "Smooth Random": the LFO waves' names in value order, made on the first call. Any thread. */
const juce::StringArray& getLfoShapeNames();

/** "1" to "16": the items of a step-count menu. Any thread. */
juce::StringArray getStepCountNames();
} // namespace tw
