#pragma once

#include "core/AtomicFileWrite.h"
#include "core/OutsideXml.h"
#include "core/ProgramDataFolder.h"
#include "core/StateProperties.h"

#include <juce_core/juce_core.h>

namespace tw
{
/** The extension of every preset file: ".twpreset". */
extern const char* const presetFileExtension;

/** The user's presets folder: getProgramDataFolder()/Presets, or an empty
    juce::File when there is no program folder. Any thread.
*/
juce::File getPresetsFolder();

/** The file name a preset of this name is stored under: its legal file name
    (JUCE's createLegalFileName) and ".twpreset", shortened to fit
    maxFileNameBytes. Saving and every lookup of the current preset use it, so
    a preset is found again under whatever name it was saved with. Empty when
    no legal character is left. Any thread.
*/
juce::String presetFileName (const juce::String& presetName);

/** The file a preset of this name is stored in inside a folder:
    folder/presetFileName (name).

    Names are outside input, so this returns an empty juce::File when the
    folder is empty, the name breaks the name rule (findNameProblem), or the
    result would lie anywhere but directly inside the folder.
*/
juce::File getPresetFileIn (const juce::File& folder, const juce::String& presetName);

/** Where a preset saved under this name and category is written:
    Presets/<category>/<presetFileName (name)>. An empty juce::File when the
    category is not one of the eight or the name is refused (see getPresetFileIn).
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

/** What a preset file may hold: a preset is about 11 KB, so these leave room
    for any hand-made one and keep hostile ones cheap. */
XmlLimits presetXmlLimits();

/** Reads and parses a preset file, or a preset's text: null when it is not a
    regular file within the size limit, not valid text, or not one complete
    XML document within presetXmlLimits(). The root tag is not checked. A file
    read has its state properties held to the shapes the program writes
    (holdStatePropertiesToShape), so a preset cannot grow the state.
    Message thread.
*/
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);
std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::String& text);

/** The longest file or folder name, in bytes of UTF-8, that every file system
    the program runs on accepts. */
constexpr int maxFileNameBytes = 255;

/** True when a name can serve as one folder or file name on every system the
    program runs on and cannot reach past its folder: not empty, no more than
    maxFileNameBytes, no leading "." or "~", no separator, ":" or "..", no
    control character, no trailing "." or blank, and no Windows device name
    (whatever extension follows it, with the digits Windows also reads in
    superscript).
*/
bool isPortableName (const juce::String& name);

/** True when Windows would open a device for this file name: CON, PRN, AUX,
    NUL, CONIN$, CONOUT$, or COM and LPT with one digit (also the superscript
    digits 1 to 3), in any letter case, whatever extension follows.
*/
bool isWindowsDeviceName (const juce::String& fileName);

/** A legal file name made to fit maxFileNameBytes: the part before the
    extension is shortened (never inside a character) and loses trailing
    blanks and dots. The extension is the text from the last "." on.
*/
juce::String fitFileName (const juce::String& legalName);

/** The marker that says the factory presets of the current install version
    have been offered once: Presets/.factory-presets-v4. Empty when the presets
    folder is.
*/
juce::File getFactoryPresetMarker();
} // namespace tw
