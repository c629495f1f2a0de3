/*
 * Runs in a temporary home and checks setAsideUnreadableStandaloneSettings. With no file it
 * reports true and creates nothing. A file saved through JUCE's PropertiesFile from the largest
 * state stays untouched. Each refused text ends up, byte for byte, in a sibling file named
 * Tarnwell.settings.refused, and the settings file is gone. A later refusal gets a numbered name
 * rather than replacing the earlier one. On Linux, a named pipe in the settings file's place is
 * also removed.
 */
#include "plugin/StandaloneSettings.h"
#include "core/AtomicFileWrite.h"
#include "core/PluginProcessor.h"
#include "core/StateProperties.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
juce::File settingsFile()
{
    return tw::getStandaloneSettingsOptions().getDefaultFile();
}

juce::File refusedFile (const char* name = "Tarnwell.settings.refused")
{
    return settingsFile().getSiblingFile (name);
}

/** Saves the settings as the app does, holding the state of a processor
    whose every property is as long as it can be. */
void saveSettingsWithTheLargestState()
{
    TarnwellAudioProcessor processor;
    processor.setStateProperty (tw::presetProperty::name, juce::String::repeatedString ("\"", 64));
    processor.setStateProperty (tw::presetProperty::pack, juce::String::repeatedString ("&", 64));

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    juce::PropertiesFile settings (tw::getStandaloneSettingsOptions());
    settings.setValue ("filterState", state.toBase64Encoding());
    juce::XmlElement audioSetup ("DEVICESETUP");
    audioSetup.setAttribute ("deviceType", "ALSA");
    settings.setValue ("audioSetup", &audioSetup);
    ASSERT_TRUE (settings.save());
}

TEST (StandaloneSettings, OnlyFilesJuceReadsSafelyAreLeftInPlace)
{
    tw::test::TemporaryHome home;
    ASSERT_TRUE (settingsFile().isAChildOf (home.getFolder()));

    // Nothing exists yet, so true here means "nothing to set aside", and no file may appear.
    EXPECT_TRUE (tw::setAsideUnreadableStandaloneSettings (settingsFile())) << "no file";
    EXPECT_FALSE (settingsFile().exists());

    // This real save must stay, while the 3 MiB case below must be refused, so any size limit has
    // to fall between the two.
    saveSettingsWithTheLargestState();
    const auto saved = settingsFile().loadFileAsString();
    EXPECT_TRUE (tw::setAsideUnreadableStandaloneSettings (settingsFile()));
    EXPECT_EQ (settingsFile().loadFileAsString(), saved) << "what the app writes stays";
    EXPECT_FALSE (refusedFile().exists());

    // what labels each failing expectation, so the case that broke is named in the output.
    struct Case
    {
        const char* what;
        juce::String text;
    };

    const Case refused[] = {
        { "nested 300,000 deep", "<PROPERTIES>" + juce::String::repeatedString ("<a>", 300000) + "</PROPERTIES>" },
        { "left open", "<PROPERTIES><VALUE name=\"x\" val=\"1\"/>" },
        { "another root", "<SETTINGS/>" },
        { "empty", "" },
        { "JUCE's binary form", "PROP" + juce::String::repeatedString ("\x7f", 16) },
        { "larger than any the app writes", "<PROPERTIES><VALUE name=\"x\" val=\"" + juce::String::repeatedString ("x", 3 * 1024 * 1024) + "\"/></PROPERTIES>" },
    };

    for (const auto& c : refused)
    {
        // Each case must land on the plain name that the check below reads; a leftover file would
        // push it to a numbered name.
        refusedFile().deleteFile();
        // The whole text is on disk before the check runs.
        ASSERT_TRUE (tw::replaceFileAtomically (settingsFile(), c.text));

        EXPECT_TRUE (tw::setAsideUnreadableStandaloneSettings (settingsFile())) << c.what;
        EXPECT_FALSE (settingsFile().exists()) << c.what;
        EXPECT_EQ (refusedFile().loadFileAsString(), c.text) << c.what;
    }

    // A file set aside earlier stays; the next one gets a name of its own.
    ASSERT_TRUE (tw::replaceFileAtomically (settingsFile(), "not xml"));
    EXPECT_TRUE (tw::setAsideUnreadableStandaloneSettings (settingsFile()));
    EXPECT_TRUE (refusedFile().exists());
    EXPECT_EQ (refusedFile ("Tarnwell.settings(2).refused").loadFileAsString(), "not xml");

#if JUCE_LINUX
    // A named pipe would block JUCE's reading for ever.
    ASSERT_TRUE (tw::test::makeNamedPipe (settingsFile()));
    // The pipe is never opened for reading; the call returns and the path is cleared.
    EXPECT_TRUE (tw::setAsideUnreadableStandaloneSettings (settingsFile()));
    EXPECT_FALSE (settingsFile().exists());
#endif
}
} // namespace
