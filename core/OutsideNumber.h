#pragma once

#include <juce_core/juce_core.h>

namespace tw
{
/** A number as the program reads stored text: leading blanks, an optional
    sign, then "nan", "inf" or a decimal number with an optional exponent;
    whatever follows is ignored, and text without a number reads as 0. Huge
    exponents give infinity (or 0 for tiny ones), never an overflow: JUCE's
    own reader is not used on outside text for that reason. Any thread.
*/
double readOutsideNumber (const juce::String& text);
} // namespace tw
