#include "plugin/StandaloneSettings.h"

#include "core/OutsideFile.h"
#include "core/OutsideXml.h"

namespace tw
{
namespace
{
    /** Far more than the program writes (a device set-up and one state of a
        few kilobytes), with room for a state as large as a host may hand over
        (1 MiB, in base 64). */
    XmlLimits standaloneSettingsLimits() { return XmlLimits::forFormat (2 * 1024 * 1024, 4096); }

    bool isReadable (const juce::File& settingsFile)
    {
        const auto limits = standaloneSettingsLimits();
        const auto text = readOutsideText (settingsFile, limits.maxBytes);
        const auto xml = text.has_value() ? parseOutsideXml (*text, limits) : nullptr;
        return xml != nullptr && xml->getTagName() == "PROPERTIES";
    }
} // namespace

juce::PropertiesFile::Options getStandaloneSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tarnwell";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#endif
    return options;
}

bool setAsideUnreadableStandaloneSettings (const juce::File& settingsFile)
{
    if (! settingsFile.exists() || isReadable (settingsFile))
        return true;

    auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".refused");

    if (aside.exists())
        aside = aside.getNonexistentSibling (true);

    return settingsFile.moveFileTo (aside);
}
} // namespace tw
