#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tw
{
/** True when the file is a regular file (a link is judged by what it leads
    to): named pipes, devices and folders are not, so reading one can neither
    block nor run without end. Any thread.
*/
bool isRegularFile (const juce::File& file);

/** The whole content of a file that came from outside the program (a preset,
    the favourites, the settings): nothing when it is not a regular file, is
    larger than maxBytes (judged before anything is read, and again on the
    bytes actually read) or cannot be read. Any thread.
*/
std::optional<juce::MemoryBlock> readOutsideFile (const juce::File& file, size_t maxBytes);

/** Bytes from outside as text: UTF-8 (with or without its byte-order mark) or
    UTF-16 with a byte-order mark. Nothing when the bytes are not valid in
    that encoding or hold a zero character, so no JUCE text routine ever sees
    malformed text. Any thread.
*/
std::optional<juce::String> textFromOutsideBytes (const void* data, size_t numBytes);

/** readOutsideFile, then textFromOutsideBytes. */
std::optional<juce::String> readOutsideText (const juce::File& file, size_t maxBytes);
} // namespace tw
