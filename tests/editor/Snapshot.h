#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

// Off-screen rendering and pixel probes shared by the editor tests and the
// editor's gallery.
namespace tw::test
{
inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** Paints what a window on the desktop paints when it repaints some of its
    pixels into an image the size of their bounds. */
inline void paintWindowPixels (juce::Component& window, const juce::RectangleList<int>& pixels, juce::Image& image)
{
    const auto origin = pixels.getBounds().getPosition();
    auto list = pixels;
    list.offsetAll (-origin);

    juce::LowLevelGraphicsSoftwareRenderer context (image, -origin, list);
    context.addTransform (juce::AffineTransform::scale ((float) window.getPeer()->getPlatformScaleFactor()));
    window.getPeer()->handlePaint (context);
}

/** What a window on the desktop paints when it repaints some of its pixels. */
inline juce::Image paintWindowPixels (juce::Component& window, const juce::RectangleList<int>& pixels)
{
    juce::Image image (juce::Image::ARGB, pixels.getBounds().getWidth(), pixels.getBounds().getHeight(), true);
    paintWindowPixels (window, pixels, image);
    return image;
}

/** A component of a given size in the editor's look, for as long as it lives. */
template <typename ComponentType>
struct Themed
{
    template <typename... Args>
    Themed (juce::LookAndFeel& look, int width, int height, Args&&... args)
        : component (std::forward<Args> (args)...)
    {
        component.setLookAndFeel (&look);
        component.setBounds (0, 0, width, height);
    }

    ~Themed() { component.setLookAndFeel (nullptr); }

    ComponentType component;
};

/** Records every area a component and its children ask to repaint, and paints nothing. */
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back ({ 0, 0, 1 << 16, 1 << 16 });
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;
};

/** The areas a visible component (or one of its children) asks to repaint while `change` runs. */
template <typename Change>
std::vector<juce::Rectangle<int>> recordRepaints (juce::Component& component, Change&& change)
{
    auto* recorder = new RepaintRecorder();
    component.setCachedComponentImage (recorder); // owned by the component from here
    recorder->areas.clear();                      // installing it repaints
    change();
    auto areas = recorder->areas;
    component.setCachedComponentImage (nullptr);
    return areas;
}

/** How many pixels differ between two images of one size and lie outside all the areas. */
inline int countChangesOutside (const juce::Image& before, const juce::Image& after, const std::vector<juce::Rectangle<int>>& areas)
{
    int count = 0;

    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y)
                && std::none_of (areas.begin(), areas.end(), [x, y] (const auto& area)
                                 {
                                     return area.contains (x, y);
                                 }))
                ++count;

    return count;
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
