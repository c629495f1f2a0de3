/*
 * Reads a number from outside text by copying its digits, point and exponent into a plain ASCII
 * string and converting that with std::from_chars. The sign is applied afterwards, and the words
 * for not-a-number and infinity match in any case.
 */
#include "core/OutsideNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tw
{
namespace
{
    bool startsWithWord (juce::String::CharPointerType p, const char* word)
    {
        for (; *word != 0; ++word, ++p)
            if (juce::CharacterFunctions::toLowerCase (*p) != (juce::juce_wchar) *word)
                return false;

        return true;
    }

    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

    /** Appends the run of ASCII digits at p to out and moves p past it. */
    int copyDigits (juce::String::CharPointerType& p, std::string& out)
    {
        int count = 0;

        for (; isDigit (*p); ++p, ++count)
            out += (char) *p;

        return count;
    }
} // namespace

double readOutsideNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    const auto sign = negative ? -1.0 : 1.0;

    // The words match as prefixes, so NaN and Infinity both count; a NaN takes no sign.
    if (startsWithWord (p, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (startsWithWord (p, "inf"))
        return sign * std::numeric_limits<double>::infinity();

    std::string number;
    auto digits = copyDigits (p, number);

    if (*p == '.')
    {
        number += '.';
        ++p;
        digits += copyDigits (p, number);
    }

    // Text with no digits, such as a lone point or sign, reads as 0.
    if (digits == 0)
        return 0.0;

    // An exponent counts only with digits after it, as the C library reads it.
    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;
        std::string exponentText ("e");

        if (*exponent == '-' || *exponent == '+')
            exponentText += (char) exponent.getAndAdvance();

        // 1e reads as 1, since an exponent without digits is left off the string.
        if (copyDigits (exponent, exponentText) > 0)
            number += exponentText;
    }

    double value = 0.0;
    const auto result = std::from_chars (number.data(), number.data() + number.size(), value);

    // When from_chars reports the value out of range, a string holding a negative exponent gives a
    // signed 0 and any other gives a signed infinity: 1e-999 gives 0 and 1e999 gives infinity.
    if (result.ec == std::errc::result_out_of_range)
        return number.find ("e-") != std::string::npos ? sign * 0.0 : sign * std::numeric_limits<double>::infinity();

    // For -1.5e3x the string is 1.5e3, giving -1500; any other conversion error reads as 0.
    return result.ec == std::errc() ? sign * value : 0.0;
}
} // namespace tw
