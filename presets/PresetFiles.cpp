/*
 * Turns preset names and categories into files under the presets folder and reads preset XML
 * within fixed size limits. Names pass through createLegalFileName and fitFileName, and
 * directChildOrNothing admits only a single name that stays directly inside its folder, so a saved
 * preset can only land in a category folder directly below Presets. isPortableName and
 * isWindowsDeviceName check names for separators, control characters, trailing dots or spaces and
 * reserved device names.
 */
#include "presets/PresetFiles.h"

#include "core/OutsideFile.h"
#include "core/StateProperties.h"
#include "presets/PresetNames.h"

namespace tw
{
const char* const presetFileExtension = ".twpreset";

namespace
{
    // Part of the marker's name, so a different number names a different marker file.
    constexpr int factoryInstallVersion = 4;

    // A leading "~" is the home folder to JUCE on Linux and a leading "." hides
    // the file or climbs out of the folder, so neither may start a stored name.
    bool startsWithUnsafeCharacter (const juce::String& name)
    {
        return name.startsWithChar ('~') || name.startsWithChar ('.');
    }

    juce::File directChildOrNothing (const juce::File& folder, const juce::String& childName)
    {
        // An empty folder or name, a leading ~ or dot, or any separator gives an empty file.
        if (folder == juce::File() || childName.isEmpty() || startsWithUnsafeCharacter (childName)
            || childName.containsAnyOf ("/\\"))
            return {};

        const auto child = folder.getChildFile (childName);
        // The parent check refuses any name that getChildFile resolves to somewhere other than
        // directly inside the folder.
        return child.getParentDirectory() == folder ? child : juce::File();
    }
} // namespace

juce::File getPresetsFolder()
{
    const auto programFolder = getProgramDataFolder();
    // Without an application data folder there is no presets folder, and an empty file is
    // returned.
    return programFolder == juce::File() ? juce::File() : programFolder.getChildFile ("Presets");
}

juce::String presetFileName (const juce::String& presetName)
{
    const auto legalName = juce::File::createLegalFileName (presetName);
    // createLegalFileName can leave nothing, and then an empty name is returned rather than a bare
    // extension.
    return legalName.isEmpty() ? juce::String() : fitFileName (legalName + presetFileExtension);
}

juce::File getPresetFileIn (const juce::File& folder, const juce::String& presetName)
{
    // A name with any problem gives an empty file.
    if (findNameProblem (presetName).isNotEmpty())
        return {};

    return directChildOrNothing (folder, presetFileName (presetName));
}

juce::File getPresetSaveFile (const juce::String& presetName, const juce::String& category)
{
    // Only known categories get a folder.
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
    // An empty file or folder is never inside anything.
    return file != juce::File() && folder != juce::File() && file.isAChildOf (folder);
}

XmlLimits presetXmlLimits()
{
    // Preset text is limited to 1024 * 1024 bytes.
    return XmlLimits::forFormat (1024 * 1024, 4096);
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    const auto text = readOutsideText (file, presetXmlLimits().maxBytes);
    auto xml = text.has_value() ? parsePresetXml (*text) : nullptr;

    // Only a parsed tree is adjusted; unreadable or invalid text returns null.
    if (xml != nullptr)
        holdStatePropertiesToShape (*xml);

    return xml;
}

std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::String& text)
{
    return parseOutsideXml (text, presetXmlLimits());
}

bool isWindowsDeviceName (const juce::String& fileName)
{
    static const juce::StringArray reserved { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" };
    // Compares only the part before the first dot, with trailing spaces trimmed and case ignored,
    // so "con .twpreset" gives CON and is refused.
    const auto stem = fileName.upToFirstOccurrenceOf (".", false, false).trimEnd();

    if (reserved.contains (stem, true))
        return true;

    // COM0 to COM9 and LPT0 to LPT9; Windows reads the superscript digits as digits too.
    return stem.length() == 4 && (stem.startsWithIgnoreCase ("COM") || stem.startsWithIgnoreCase ("LPT"))
           && juce::String (juce::CharPointer_UTF8 ("0123456789\xc2\xb9\xc2\xb2\xc2\xb3")).containsChar (stem[3]);
}

bool isPortableName (const juce::String& name)
{
    // The length is counted in UTF-8 bytes, so a name with multibyte letters can be too long even
    // with fewer characters than maxFileNameBytes.
    if (name.isEmpty() || name.getNumBytesAsUTF8() > (size_t) maxFileNameBytes || startsWithUnsafeCharacter (name)
        || name.containsAnyOf ("/\\:") || name.contains ("..") || name.endsWithChar ('.') || name.endsWithChar (' '))
        return false;

    // Control characters below 0x20 and DEL are refused.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;

    return ! isWindowsDeviceName (name);
}

juce::String fitFileName (const juce::String& legalName)
{
    if (legalName.getNumBytesAsUTF8() <= (size_t) maxFileNameBytes)
        return legalName;

    // A dot at index 0 counts as no extension, so the whole name is the stem.
    const auto dot = legalName.lastIndexOfChar ('.');
    const auto extension = dot > 0 ? legalName.substring (dot) : juce::String();
    auto stem = dot > 0 ? legalName.substring (0, dot) : legalName;
    // The bytes left for the stem after the extension, never below zero.
    const auto room = (size_t) maxFileNameBytes - juce::jmin ((size_t) maxFileNameBytes, extension.getNumBytesAsUTF8());

    // Drops one whole character at a time, so a multibyte character is never cut in half.
    while (stem.isNotEmpty() && stem.getNumBytesAsUTF8() > room)
        stem = stem.dropLastCharacters (1);

    // Any trailing dots and spaces the cut leaves are removed, so a stem cut to "Mix ." becomes
    // "Mix".
    return stem.trimCharactersAtEnd (". ") + extension;
}

juce::File getFactoryPresetMarker()
{
    const auto folder = getPresetsFolder();
    // With version 4 the marker is ".factory-presets-v4" inside the presets folder.
    return folder == juce::File() ? juce::File()
                                  : folder.getChildFile (".factory-presets-v" + juce::String (factoryInstallVersion));
}
} // namespace tw
