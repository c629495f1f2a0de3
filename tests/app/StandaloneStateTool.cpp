// tarnwell_standalone_state SCALE [--no-audio-device]
// Writes the plug-in state that the standalone app restores when it starts (its
// "filterState" setting), made from a new plug-in with uiScale SCALE, into
// the settings file the app reads. With --no-audio-device the app also starts
// with no audio device, as after a user chose none in its audio settings.
// Returns 0 when the file was written.
#include "core/StateProperties.h"
#include "plugin/StandaloneSettings.h"
#include "plugin/TarnwellPlugin.h"

int main (int argc, char* argv[])
{
    const auto noAudioDevice = argc == 3 && juce::String (argv[2]) == "--no-audio-device";

    if (argc != 2 && ! noAudioDevice)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;

    juce::MemoryBlock state;
    {
        TarnwellPlugin processor;
        processor.setStateProperty (tw::presetProperty::uiScale, juce::String (argv[1]).getDoubleValue());
        processor.getStateInformation (state);
    }

    juce::PropertiesFile settings (tw::getStandaloneSettingsOptions());
    settings.setValue ("filterState", state.toBase64Encoding());

    // JUCE's device manager opens no device for a setup that names none.
    if (noAudioDevice)
    {
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("audioOutputDeviceName", juce::String());
        setup.setAttribute ("audioInputDeviceName", juce::String());
        settings.setValue ("audioSetup", &setup);
    }

    return settings.save() ? 0 : 1;
}
