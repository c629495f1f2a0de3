#pragma once

#include <juce_core/juce_core.h>

namespace tw
{
/** The program's folder in the user's application data:
    <application data>/Marrowfield/Tarnwell, home of the presets, the
    favourites and the settings. Asks the system on every call and creates
    nothing.

    Returns an empty juce::File when the system names no application-data
    folder, or only one at the root of the file system. Callers must not build
    paths on that empty file (JUCE would resolve them at the root of the file
    system). Any thread.
*/
juce::File getProgramDataFolder();

/** A file directly inside the program's folder, or an empty juce::File when
    there is no program folder. Any thread.
*/
juce::File getProgramDataFile (const char* fileName);
} // namespace tw
