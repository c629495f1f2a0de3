/*
 * Clamps and converts the editor's display scale between a stored or requested value and a pixel
 * size. Every scale these functions return lies from minScale to maxScale, with defaultScale for
 * missing or non-finite input.
 */
#include "EditorScale.h"

#include <cmath>

namespace tw::editorScale
{
float sanitise (double scale)
{
    // This check comes first because jlimit does not reliably clamp a NaN.
    if (! std::isfinite (scale))
        return defaultScale;

    return juce::jlimit (minScale, maxScale, (float) scale);
}

float fromStoredValue (const juce::var& stored)
{
    return stored.isVoid() ? defaultScale : sanitise ((double) stored);
}

juce::Rectangle<int> sizeAt (float scale)
{
    return { juce::roundToInt ((float) logicalWidth * scale), juce::roundToInt ((float) logicalHeight * scale) };
}

bool fitsWithin (float scale, juce::Rectangle<int> room)
{
    const auto size = sizeAt (scale);
    return size.getWidth() <= room.getWidth() && size.getHeight() <= room.getHeight();
}

float largestScaleWithin (juce::Rectangle<int> room)
{
    const auto widest = (float) room.getWidth() / (float) logicalWidth;
    const auto tallest = (float) room.getHeight() / (float) logicalHeight;
    // The tighter axis wins. For example, a 1200 by 900 room gives 0.75 for width and about 1.10
    // for height, so the result is 0.75.
    return juce::jlimit (minScale, maxScale, juce::jmin (widest, tallest));
}
} // namespace tw::editorScale
