#include "MenuTexts.h"

#include "core/Parameters.h"

namespace tw
{
juce::StringArray getChoiceNames (int paramIndex)
{
    return juce::StringArray::fromTokens (getParamSpecs()[(size_t) paramIndex].choices, "|", "");
}

juce::StringArray getStepCountNames()
{
    juce::StringArray names;

    for (int n = 1; n <= numSteps; ++n)
        names.add (juce::String (n));

    return names;
}
} // namespace tw
