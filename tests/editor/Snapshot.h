#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Off-screen rendering and pixel probes shared by the editor tests.
namespace tw::test
{
inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** A folder next to the test program, for images a person looks at. */
inline juce::File galleryFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile (name);
    folder.createDirectory();
    return folder;
}

/** Writes an image as a PNG, replacing the file; true when it landed whole. */
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();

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

/** Paints into a cleared ARGB image of the given size. */
template <typename Painter>
juce::Image paintImage (int width, int height, Painter&& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

inline int brightness (juce::Colour c)
{
    return juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
}

/** The brightest pixel (by its darkest channel) within `radius` pixels of a point. */
inline int brightestNear (const juce::Image& image, juce::Point<float> point, int radius = 1)
{
    const auto cx = (int) std::floor (point.x), cy = (int) std::floor (point.y);
    auto best = 0;

    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (image.getBounds().contains (x, y))
                best = juce::jmax (best, brightness (image.getPixelAt (x, y)));

    return best;
}

/** Does any pixel within `radius` of a point look like `target` (each channel within `tolerance`)? */
inline bool hasColourNear (const juce::Image& image, juce::Point<float> point, juce::Colour target,
                           int radius = 1, int tolerance = 40)
{
    const auto cx = (int) std::floor (point.x), cy = (int) std::floor (point.y);

    for (int y = cy - radius; y <= cy + radius; ++y)
    {
        for (int x = cx - radius; x <= cx + radius; ++x)
        {
            if (! image.getBounds().contains (x, y))
                continue;

            const auto c = image.getPixelAt (x, y);
            if (std::abs (c.getRed() - target.getRed()) <= tolerance
                && std::abs (c.getGreen() - target.getGreen()) <= tolerance
                && std::abs (c.getBlue() - target.getBlue()) <= tolerance)
                return true;
        }
    }

    return false;
}
} // namespace tw::test
