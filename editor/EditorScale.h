#pragma once

#include <juce_core/juce_core.h>

namespace tw::editorScale
{
/** The main panel's own size; the editor shows it scaled. */
constexpr int logicalWidth = 1600;
constexpr int logicalHeight = 820;

constexpr float minScale = 0.6f;
constexpr float maxScale = 1.25f;
constexpr float defaultScale = 0.85f;

/** A scale the editor can show: clamped to 0.6 to 1.25; a value that is not a
    finite number (edited host state, "nan" text) gives the default scale.
*/
float sanitise (double scale);

/** The scale stored in the state (the property's value, void when absent),
    made usable as sanitise does; the default when absent.
*/
float fromStoredValue (const juce::var& stored);
} // namespace tw::editorScale
