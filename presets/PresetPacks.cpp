#include "presets/PresetPacks.h"

#include "core/OutsideFile.h"
#include "presets/PresetFiles.h"
#include "presets/PresetNames.h"

#include <optional>

namespace tw
{
namespace
{
    const char* const notAPackError = "This file isn't a Tarnwell preset pack (.twpack).";
    const char* const noUsableNameError = "The pack has no usable name.";
    const char* const noPresetsError = "It contains no Tarnwell presets.";
    const char* const tooLargeError = "The pack is too large to install.";

    bool isSymbolicLinkOnTheWay (const juce::File& file, const juce::File& root)
    {
        for (auto f = file; f != root && f != f.getParentDirectory(); f = f.getParentDirectory())
            if (f.isSymbolicLink())
                return true;

        return false;
    }

    /** What one installation may still read: the whole archive together is
        held to a fixed number of unpacked bytes, so a pack of many small bombs
        stops as surely as one big bomb.
    */
    struct ReadBudget
    {
        juce::int64 bytesLeft;
        bool exhausted = false;
    };

    /** The entry's bytes, or nothing when it cannot be read or holds more than
        `limit` bytes. At most limit + 1 bytes are ever unpacked, whatever size
        the archive claims for the entry.
    */
    std::optional<juce::MemoryBlock> readEntryBytes (juce::ZipFile& zip, int index, juce::int64 limit, ReadBudget& budget)
    {
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));

        if (in == nullptr)
            return std::nullopt;

        juce::MemoryOutputStream out;
        char chunk[16384];

        for (;;)
        {
            const auto wanted = (int) juce::jmin ((juce::int64) sizeof (chunk), limit + 1 - (juce::int64) out.getDataSize());
            const auto got = wanted > 0 ? in->read (chunk, wanted) : 0;

            if (got <= 0)
                break;

            out.write (chunk, (size_t) got);
            budget.bytesLeft -= got;

            if (budget.bytesLeft < 0)
            {
                budget.exhausted = true;
                return std::nullopt;
            }
        }

        if ((juce::int64) out.getDataSize() > limit)
            return std::nullopt;

        return out.getMemoryBlock();
    }

    /** The entry's text when it is XML with the given root tag (in any case). */
    std::optional<juce::String> readXmlEntry (juce::ZipFile& zip, int index, juce::int64 limit,
                                              const juce::String& rootTag, ReadBudget& budget)
    {
        const auto bytes = readEntryBytes (zip, index, limit, budget);

        if (! bytes.has_value())
            return std::nullopt;

        auto text = textFromOutsideBytes (bytes->getData(), bytes->getSize());

        if (! text.has_value())
            return std::nullopt;

        const auto xml = parsePresetXml (*text);

        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootTag))
            return std::nullopt;

        return text;
    }

    /** Trims the ASCII spaces only: String::trim asks the C library, whose
        idea of a space (an ideographic one, say) differs between systems, so
        a name would be judged one way on Linux and another on Windows. */
    juce::String trimSpaces (const juce::String& name)
    {
        constexpr auto spaces = " \t\r\n";
        return name.trimCharactersAtStart (spaces).trimCharactersAtEnd (spaces);
    }

    juce::String readPackName (juce::ZipFile& zip, const juce::File& packFile, const PackLimits& limits,
                               ReadBudget& budget)
    {
        auto name = packFile.getFileNameWithoutExtension();
        const auto manifestIndex = zip.getIndexOfFileName ("Pack.xml");

        if (manifestIndex >= 0)
            if (const auto text = readXmlEntry (zip, manifestIndex, limits.maxManifestBytes, "TARNWELL_PACK", budget))
                if (const auto manifest = parsePresetXml (*text))
                    if (const auto named = trimSpaces (manifest->getStringAttribute ("name")); named.isNotEmpty())
                        name = named;

        return trimSpaces (juce::File::createLegalFileName (name));
    }

    /** Where a preset entry belongs inside the pack folder, or an empty file for
        entries the installer skips: wrong depth, unknown category, not a preset
        name, too large by its header, or a name that could reach elsewhere.
    */
    juce::File targetForEntry (const juce::ZipFile::ZipEntry& entry, const juce::File& packFolder, const PackLimits& limits)
    {
        const auto tokens = juce::StringArray::fromTokens (entry.filename.replaceCharacter ('\\', '/'), "/", "");

        if (tokens.size() != 2 || entry.isSymbolicLink)
            return {};

        const auto& category = tokens[0];
        const auto& fileName = tokens[1];

        if (! fileName.endsWithIgnoreCase (presetFileExtension) || ! isPresetCategory (category)
            || fileName.startsWithChar ('.') || entry.uncompressedSize > limits.maxPresetBytes)
            return {};

        const auto legalName = fitFileName (juce::File::createLegalFileName (fileName));

        if (! isPortableName (legalName))
            return {};

        const auto target = getSafeChildFolder (getSafeChildFolder (packFolder, category), legalName);

        // Judge where the path really leads, not how its text reads.
        if (target == juce::File() || target.getParentDirectory().getParentDirectory() != packFolder
            || isSymbolicLinkOnTheWay (target.getParentDirectory(), packFolder.getParentDirectory()))
            return {};

        return target;
    }

    /** True when the entries the installer would read claim more than the
        budget: an honest pack that large is refused before anything is written. */
    bool declaresTooMuch (const juce::ZipFile& zip, const PackLimits& limits)
    {
        juce::int64 declared = 0;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (const auto size = zip.getEntry (i)->uncompressedSize; size <= limits.maxPresetBytes)
                declared += size;

        return declared > limits.maxTotalBytes;
    }

    /** The name rule, then what a folder name needs besides. */
    juce::String findPackNameProblem (const juce::String& name)
    {
        if (const auto problem = findNameProblem (name); problem.isNotEmpty())
            return problem;

        if (name.getNumBytesAsUTF8() > (size_t) maxFileNameBytes)
            return "The name is too long for a folder name.";

        return isPortableName (name) ? juce::String() : "The name can't end with \".\" or hold \"..\".";
    }

    juce::String successMessage (const juce::String& packName, int count)
    {
        return packName + ": " + juce::String (count) + " presets.\n\n"
               + "You'll find them in the preset menu, under PRESET PACKS.";
    }

    juce::String failureMessage (const juce::File& packFile, const juce::String& error)
    {
        return "Tarnwell could not install " + packFile.getFileName() + ".\n\n" + error;
    }
} // namespace

//==============================================================================
int installPresetPack (const juce::File& packFile, const juce::File& presetsFolder,
                       juce::String& packName, juce::String& error, const PackLimits& limits)
{
    // A named pipe or a device would block or never end: only regular files are opened.
    if (! isRegularFile (packFile))
    {
        error = notAPackError;
        return 0;
    }

    // JUCE reads a whole non-zip file into memory while looking for the archive's
    // directory, so the size is bounded before the archive is opened.
    if (packFile.getSize() > limits.maxTotalBytes)
    {
        error = tooLargeError;
        return 0;
    }

    juce::ZipFile zip (packFile);

    if (zip.getNumEntries() == 0)
    {
        error = notAPackError;
        return 0;
    }

    if (zip.getNumEntries() > limits.maxEntries || declaresTooMuch (zip, limits))
    {
        error = tooLargeError;
        return 0;
    }

    ReadBudget budget { limits.maxTotalBytes };
    packName = readPackName (zip, packFile, limits, budget);

    if (const auto problem = findPackNameProblem (packName); problem.isNotEmpty())
    {
        error = juce::String (noUsableNameError) + " " + problem;
        return 0;
    }

    // Empty only when the system names no application-data folder: nowhere to write.
    const auto packFolder = getSafeChildFolder (getSafeChildFolder (presetsFolder, "Packs"), packName);

    juce::Array<juce::File> written;

    for (int i = 0; i < zip.getNumEntries() && packFolder != juce::File() && ! budget.exhausted; ++i)
    {
        const auto target = targetForEntry (*zip.getEntry (i), packFolder, limits);

        if (target == juce::File())
            continue;

        if (const auto text = readXmlEntry (zip, i, limits.maxPresetBytes, "Tarnwell", budget))
            if (replaceFileAtomically (target, text->removeCharacters ("\r")))
                written.addIfNotAlreadyThere (target);
    }

    if (budget.exhausted)
    {
        error = tooLargeError;
        return 0;
    }

    if (written.isEmpty())
    {
        error = noPresetsError;
        return 0;
    }

    return written.size();
}

PackInstallReport installPackIntoPresetsFolder (const juce::File& packFile)
{
    juce::String packName, error;
    const int count = installPresetPack (packFile, getPresetsFolder(), packName, error);

    if (count > 0)
        return { true, "Preset pack installed", successMessage (packName, count) };

    return { false, "Install preset pack", failureMessage (packFile, error) };
}
} // namespace tw
