#pragma once

#include <juce_core/juce_core.h>

namespace tw
{
/** The extension of every preset file: ".twpreset". */
extern const char* const presetFileExtension;

/** The program's folder in the user's application data:
    <application data>/Marrowfield/Tarnwell, home of the presets, the
    favourites and the settings. Asks the system on every call and creates
    nothing.

    Returns an empty juce::File when the system names no application-data
    folder, or only one at the root of the file system. Callers must not build
    paths on that empty file (JUCE would resolve them at the root of the file
    system); the helpers below refuse it. Any thread.
*/
juce::File getProgramDataFolder();

/** The user's presets folder: getProgramDataFolder()/Presets, or an empty
    juce::File when there is no program folder. Any thread.
*/
juce::File getPresetsFolder();

/** The eight preset categories in menu order, "Gates" to "User". Any thread. */
const juce::StringArray& getPresetCategories();

/** True when the text is exactly one of getPresetCategories(). */
bool isPresetCategory (const juce::String& category);

/** The file a preset of this name is stored in inside a folder:
    folder/<createLegalFileName (name)>.twpreset.

    Names are outside input, so this returns an empty juce::File when the folder
    is empty or the name is unsafe: its legal file name is empty or starts with
    "~" or ".", or the result would lie anywhere but directly inside the folder.
*/
juce::File getPresetFileIn (const juce::File& folder, const juce::String& presetName);

/** Where a preset saved under this name and category is written:
    Presets/<category>/<legal name>.twpreset. An empty juce::File when the
    category is not one of the eight or the name is unsafe (see getPresetFileIn).
*/
juce::File getPresetSaveFile (const juce::String& presetName, const juce::String& category);

/** The child folder `name` of a folder, or an empty juce::File when the folder is
    empty or the name could lead elsewhere (empty, "~" or "." first, a separator,
    or anything that does not resolve to a direct child). For category and pack
    folder names.
*/
juce::File getSafeChildFolder (const juce::File& folder, const juce::String& name);

/** True when `file` lies somewhere below `folder` (both non-empty). */
bool isInsideFolder (const juce::File& file, const juce::File& folder);

/** Parses XML text that came from outside the program (a state chunk, a
    preset file, a pack entry); null when it is not XML or carries a document
    type declaration, whose entities JUCE's parser would expand without bound.
    Any thread.
*/
std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text);

/** Writes bytes to a hidden temporary file beside the target, checks that every
    byte reached the disk, and only then moves it over the target. Creates the
    target's parent folder. On failure the old target is left as it was and the
    result is false. Message thread (or any thread that owns the target).
*/
bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes);
bool replaceFileAtomically (const juce::File& target, const juce::String& utf8Text);

/** The marker that says the factory presets of the current install version
    have been offered once: Presets/.factory-presets-v4. Empty when the presets
    folder is.
*/
juce::File getFactoryPresetMarker();
} // namespace tw
