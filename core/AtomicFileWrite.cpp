#include "core/AtomicFileWrite.h"

namespace tw
{
namespace
{
    /** JUCE's stream neither reports a short write of its buffer nor, on its
        own, whether the flush reached the disk: the status after the flush
        and the file's final size are the proof. */
    bool writeWholeFile (const juce::File& file, const void* data, size_t numBytes)
    {
        {
            juce::FileOutputStream out (file);

            if (! out.openedOk())
                return false;

            const bool written = numBytes == 0 || out.write (data, numBytes);
            out.flush();

            if (! written || out.getStatus().failed())
                return false;
        }

        return file.getSize() == (juce::int64) numBytes;
    }
} // namespace

bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;

    // A short hidden name of its own: one derived from a long target name
    // could pass the file system's name limit even where the target fits.
    const auto temporaryName = ".tarnwell-" + juce::String::toHexString (juce::Random().nextInt64()) + ".tmp";
    juce::TemporaryFile temporary (target, target.getSiblingFile (temporaryName));

    return writeWholeFile (temporary.getFile(), data, numBytes) && temporary.overwriteTargetFileWithTemporary();
}

bool replaceFileAtomically (const juce::File& target, const juce::String& utf8Text)
{
    return replaceFileAtomically (target, utf8Text.toRawUTF8(), utf8Text.getNumBytesAsUTF8());
}
} // namespace tw
