#pragma once

#include <juce_core/juce_core.h>

namespace tw
{
/** Replaces a file with new bytes so that it is never left half-written: the
    bytes go to a hidden temporary file beside the target, which is flushed to
    the disk, closed and measured, and only when every byte is there does it
    replace the target. Creates the target's parent folder. On any failure
    (disk full, file-size limit, a folder in the way) the target is left as it
    was, the temporary file is removed and the result is false.
    Message thread (or any thread that owns the target).
*/
bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes);
bool replaceFileAtomically (const juce::File& target, const juce::String& utf8Text);
} // namespace tw
