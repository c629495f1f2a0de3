/*
 * Keeps one pre-rendered card image and renders it again only when the size, area, accent, accent
 * bar, screws, corner size or the context's physical pixel scale differ from the last render.
 * Otherwise the stored image is just scaled back onto the component.
 */
#include "CardCache.h"

#include "editor/Theme.h"

bool CardCache::Key::operator== (const Key& other) const noexcept
{
    return size == other.size && area == other.area && accent == other.accent && accentBar == other.accentBar
           && screws == other.screws && cornerSize == other.cornerSize && scale == other.scale;
}

void CardCache::draw (juce::Graphics& g, juce::Rectangle<int> size, juce::Rectangle<float> area, juce::Colour accent, bool accentBar, bool screws, float cornerSize)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const Key key { size, area, accent, accentBar, screws, cornerSize, scale };

    // On the first call the image is null, so the card is rendered even though the default key may
    // match.
    if (image.isNull() || ! (key == drawn))
    {
        // The image is rendered at physical resolution. For a 200×100 component at scale 2 it is
        // 400×200, and the transform below scales it by 0.5 back to logical size. The jmax (1, …)
        // keeps a zero-sized component from asking for an empty image.
        image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) size.getWidth() * scale)), juce::jmax (1, juce::roundToInt ((float) size.getHeight() * scale)), true);
        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale (scale));
        tw::drawCard (imageGraphics, area, accent, accentBar, screws, cornerSize);
        drawn = key;
    }

    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) size.getWidth() / (float) image.getWidth(), (float) size.getHeight() / (float) image.getHeight()));
}
