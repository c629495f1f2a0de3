#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tw
{
/** Where and how the standalone app keeps its own settings (the audio device
    set-up and the last state): JUCE's properties file "Tarnwell.settings" in
    the user's application-data folder, named as JUCE's standalone app names it.
*/
juce::PropertiesFile::Options getStandaloneSettingsOptions();

/** JUCE reads the settings file with a parser that recurses once per nesting
    level, without bound, before any code of the program runs: so the file is
    checked first. A file that is not one checked XML document (see
    parseOutsideXml) of bounded size, depth and elements with the root
    PROPERTIES is moved aside, beside it as "<name>.refused" (numbered when
    that is taken): the app starts with its defaults and the user keeps the
    file. A missing file is fine.

    Returns false when a refused file is still in place because it could not
    be moved: JUCE must not read it then. Message thread, before the settings
    are opened.
*/
bool setAsideUnreadableStandaloneSettings (const juce::File& settingsFile);
} // namespace tw
