#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TarnwellAudioProcessor;

/**
    A combo box bound to a choice or small integer parameter. Item n (from 1)
    stands for the plain value firstValue + n - 1; a pick writes the parameter
    as one complete change gesture. Message thread only.
*/
class ParamMenu final : public juce::ComboBox
{
public:
    ParamMenu (TarnwellAudioProcessor& processor, int paramIndex, const juce::StringArray& items, int firstValue);

private:
    const int firstValue;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamMenu)
};
