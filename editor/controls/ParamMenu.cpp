/*
 * Keeps a combo box and its parameter in step through a ParameterAttachment, mapping item ids to
 * plain values by firstValue.
 */
#include "ParamMenu.h"

#include "core/PluginProcessor.h"

ParamMenu::ParamMenu (TarnwellAudioProcessor& processor, int paramIndex, const juce::StringArray& items, int first)
    : firstValue (first), attachment (processor.getParameterObject (paramIndex), [this] (float value)
                                      {
                                          // With firstValue 0, a parameter at 2 selects id 3. No
                                          // notification is sent, so onChange does not write the
                                          // value back.
                                          setSelectedId (juce::roundToInt (value) - firstValue + 1, juce::dontSendNotification);
                                      })
{
    addItemList (items, 1);

    onChange = [this]
    {
        // Id 0, meaning nothing is selected, writes nothing.
        if (const auto id = getSelectedId(); id > 0)
            attachment.setValueAsCompleteGesture ((float) (firstValue + id - 1));
    };

    // Selects the item for the parameter's current value as soon as the menu is built.
    attachment.sendInitialUpdate();
}
