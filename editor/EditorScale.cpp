#include "EditorScale.h"

#include <cmath>

namespace tw::editorScale
{
float sanitise (double scale)
{
    if (! std::isfinite (scale))
        return defaultScale;

    return juce::jlimit (minScale, maxScale, (float) scale);
}

float fromStoredValue (const juce::var& stored)
{
    return stored.isVoid() ? defaultScale : sanitise ((double) stored);
}
} // namespace tw::editorScale
