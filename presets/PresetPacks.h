#pragma once

#include <juce_core/juce_core.h>

namespace tw
{
/** Limits on what one pack may make the installer read. A pack is outside
    input: sizes are checked on the bytes actually read, never on what the
    archive's headers declare.
*/
struct PackLimits
{
    juce::int64 maxPresetBytes = 1024 * 1024;
    juce::int64 maxManifestBytes = 64 * 1024;
    int maxEntries = 2000;
    juce::int64 maxTotalBytes = 64 * 1024 * 1024; // unpacked, and the pack file itself
};

/** Installs the presets of a ".twpack" zip archive into
    presetsFolder/Packs/<pack name>/<category>/ and returns how many preset files
    were written. packName receives the pack's name once it is known. On 0,
    error receives the reason for the user; otherwise it is left alone.
    Nothing the pack holds is ever written anywhere else. A preset counts as
    written only when every byte of it reached the disk. Message thread.
*/
int installPresetPack (const juce::File& packFile, const juce::File& presetsFolder,
                       juce::String& packName, juce::String& error, const PackLimits& limits = {});

/** What the user is told after installing a pack: whether it worked, and the
    title and message that say so. */
struct PackInstallReport
{
    bool installed = false;
    juce::String title, message;
};

/** Installs a pack into the user's presets folder and words the outcome for
    the user. Message thread.
*/
PackInstallReport installPackIntoPresetsFolder (const juce::File& packFile);
} // namespace tw
