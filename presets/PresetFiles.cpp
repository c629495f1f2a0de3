#include "presets/PresetFiles.h"

namespace tw
{
const char* const presetFileExtension = ".twpreset";

namespace
{
    constexpr int factoryInstallVersion = 4;

    // A leading "~" is the home folder to JUCE on Linux and a leading "." hides
    // the file or climbs out of the folder, so neither may start a stored name.
    bool startsWithUnsafeCharacter (const juce::String& name)
    {
        return name.startsWithChar ('~') || name.startsWithChar ('.');
    }

    juce::File directChildOrNothing (const juce::File& folder, const juce::String& childName)
    {
        if (folder == juce::File() || childName.isEmpty() || startsWithUnsafeCharacter (childName)
            || childName.containsAnyOf ("/\\"))
            return {};

        const auto child = folder.getChildFile (childName);
        return child.getParentDirectory() == folder ? child : juce::File();
    }
} // namespace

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

juce::File getPresetsFolder()
{
    const auto programFolder = getProgramDataFolder();
    return programFolder == juce::File() ? juce::File() : programFolder.getChildFile ("Presets");
}

const juce::StringArray& getPresetCategories()
{
    static const juce::StringArray categories { "Gates", "Rhythmic", "Glitch", "Lo-Fi",
                                                "Space", "Textures", "Transitions", "User" };
    return categories;
}

bool isPresetCategory (const juce::String& category)
{
    return getPresetCategories().contains (category); // exact, case-sensitive
}

juce::File getPresetFileIn (const juce::File& folder, const juce::String& presetName)
{
    const auto legalName = juce::File::createLegalFileName (presetName);

    if (legalName.isEmpty())
        return {};

    return directChildOrNothing (folder, legalName + presetFileExtension);
}

juce::File getPresetSaveFile (const juce::String& presetName, const juce::String& category)
{
    if (! isPresetCategory (category))
        return {};

    return getPresetFileIn (getSafeChildFolder (getPresetsFolder(), category), presetName);
}

juce::File getSafeChildFolder (const juce::File& folder, const juce::String& name)
{
    return directChildOrNothing (folder, name);
}

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    return file != juce::File() && folder != juce::File() && file.isAChildOf (folder);
}

std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return {};

    return juce::parseXML (text);
}

bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        // replaceWithData would report success even for a write cut short
        // (disk full), so every step of the write is checked here.
        const bool written = numBytes == 0 || out.write (data, numBytes);
        out.flush();

        if (! written || out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

bool replaceFileAtomically (const juce::File& target, const juce::String& utf8Text)
{
    return replaceFileAtomically (target, utf8Text.toRawUTF8(), utf8Text.getNumBytesAsUTF8());
}

juce::File getFactoryPresetMarker()
{
    const auto folder = getPresetsFolder();
    return folder == juce::File() ? juce::File()
                                  : folder.getChildFile (".factory-presets-v" + juce::String (factoryInstallVersion));
}
} // namespace tw
