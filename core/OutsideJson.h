#pragma once

#include <juce_core/juce_core.h>

namespace tw
{
/** What one outside JSON document may hold. JUCE's parser and var's
    destructor recurse once per nesting level, so the depth is bounded before
    JUCE sees the text.
*/
struct JsonLimits
{
    int maxDepth = 32;            // objects and arrays inside each other, the root counting 1
    size_t maxBytes = 256 * 1024; // the text as UTF-8
};

/** Parses JSON that came from outside the program (the update service's
    answer). A void var unless the text is one complete object or array in
    plain JSON within the limits: single quotes, an empty member name, an
    escape naming no character, and numbers with more digits than JUCE reads
    without overflowing are refused. Any thread.
*/
juce::var parseOutsideJson (const juce::String& text, const JsonLimits& limits = {});
} // namespace tw
