#include "core/ProgramDataFolder.h"

namespace tw
{
juce::File getProgramDataFolder()
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    // An empty answer would put every path at the root of the file system, and
    // on Linux an empty HOME turns the folder into "/.config": neither is a
    // user's folder, so both mean there is none.
    if (appData == juce::File() || appData.isRoot() || appData.getParentDirectory().isRoot())
        return {};

    return appData.getChildFile ("Marrowfield").getChildFile ("Tarnwell");
}

juce::File getProgramDataFile (const char* fileName)
{
    const auto folder = getProgramDataFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile (fileName);
}
} // namespace tw
