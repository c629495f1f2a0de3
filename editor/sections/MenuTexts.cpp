/*
 * Builds menu texts from the parameter table: each choice list is split from a spec's
 * "|"-separated choices string, the two shape lists are made once and kept, and step counts run
 * from 1 to numSteps.
 */
#include "MenuTexts.h"

#include "core/Parameters.h"

namespace tw
{
juce::StringArray getChoiceNames (int paramIndex)
{
    return juce::StringArray::fromTokens (getParamSpecs()[(size_t) paramIndex].choices, "|", "");
}

const juce::StringArray& getStepShapeNames()
{
    static const auto names = getChoiceNames (modParam (0, modStepShape0));
    return names;
}

const juce::StringArray& getLfoShapeNames()
{
    static const auto names = getChoiceNames (modParam (0, modShape));
    return names;
}

juce::StringArray getStepCountNames()
{
    juce::StringArray names;

    for (int n = 1; n <= numSteps; ++n)
        names.add (juce::String (n));

    return names;
}
} // namespace tw
