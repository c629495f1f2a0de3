// tarnwell_standalone_state SCALE
// Writes the plug-in state that the standalone app restores when it starts (its
// "filterState" setting), made from a new processor with uiScale SCALE, into
// the settings file the app reads. Returns 0 when the file was written.
#include "core/PluginProcessor.h"
#include "plugin/StandaloneSettings.h"
#include "presets/PresetApply.h"

int main (int argc, char* argv[])
{
    if (argc != 2)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;

    juce::MemoryBlock state;
    {
        TarnwellAudioProcessor processor;
        processor.setStateProperty (tw::presetProperty::uiScale, juce::String (argv[1]).getDoubleValue());
        processor.getStateInformation (state);
    }

    juce::PropertiesFile settings (tw::getStandaloneSettingsOptions());
    settings.setValue ("filterState", state.toBase64Encoding());
    return settings.save() ? 0 : 1;
}
