#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw::test
{
/** Writes an image as a PNG, replacing the file; true when it landed whole. */
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    // A stream opened on a file that is still there would write after its end.
    if (! file.deleteFile())
        return false;

    {
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return juce::ImageFileFormat::loadFrom (file).getBounds() == image.getBounds();
}
} // namespace tw::test
