// The standalone app: JUCE's standalone window, started as JUCE's own
// standalone app starts it, once the app's settings file has been checked.
// JUCE's app would parse that file before any code of the program runs; the
// build selects this class instead (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP).

#include "plugin/StandaloneSettings.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
class TarnwellStandaloneApp final : public juce::JUCEApplication
{
public:
    TarnwellStandaloneApp() { appProperties.setStorageParameters (tw::getStandaloneSettingsOptions()); }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // A settings file that could not be moved aside must never be opened:
        // the app then keeps its settings for this run only.
        const auto settingsFile = tw::getStandaloneSettingsOptions().getDefaultFile();
        auto* settings = tw::setAsideUnreadableStandaloneSettings (settingsFile)
                             ? static_cast<juce::PropertySet*> (appProperties.getUserSettings())
                             : &settingsForThisRunOnly;

        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings, false);

        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            // Modal windows close asynchronously: ask again once they have.
            juce::Timer::callAfterDelay (100, []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties appProperties;
    juce::PropertySet settingsForThisRunOnly;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new TarnwellStandaloneApp();
}
