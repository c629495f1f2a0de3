#include "plugin/TarnwellPlugin.h"

#include "editor/PluginEditor.h"
#include "presets/FactoryPresets.h"

TarnwellPlugin::TarnwellPlugin()
{
    // A new instance starts with the default factory preset's sound.
    tw::applyDefaultPreset (*this);
}

juce::AudioProcessorEditor* TarnwellPlugin::createEditor()
{
    return new TarnwellAudioProcessorEditor (*this, updateChecker);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnwellPlugin();
}
