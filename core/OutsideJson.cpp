/*
 * Screens JSON text from outside the program before JUCE parses it. parseOutsideJson first bounds
 * the UTF-8 size, then runs JsonChecker. The checker walks the text once, keeping an explicit
 * stack of open brackets instead of recursing, and it counts the depth and the digits of each
 * number and checks every string escape. Only text it accepts reaches juce::JSON::parse; anything
 * else yields a void var.
 */
#include "core/OutsideJson.h"

#include <vector>

namespace tw
{
namespace
{
    /** Longest digit runs passed to JUCE, whose number reader accumulates
        them in fixed-size integers. */
    constexpr int maxIntegerDigits = 15;
    constexpr int maxFractionDigits = 40;
    constexpr int maxExponentDigits = 4;

    /** Walks a document once, without recursion, accepting only plain JSON
        that JUCE's parser reads without overflow or assertion. */
    class JsonChecker final
    {
    public:
        JsonChecker (const juce::String& text, const JsonLimits& limitsToUse)
            : p (text.getCharPointer()), limits (limitsToUse)
        {
        }

        bool isAcceptable()
        {
            skipSpace();

            // The root must be an object or an array; an empty text reads as zero here and is
            // refused too.
            if (*p != '{' && *p != '[')
                return false;

            if (! readValue())
                return false;

            // Each pass either closes the innermost container or reads one more member of it, and
            // afterValue says whether a comma must come first. For [1,2], the '[' is pushed with
            // afterValue false, 1 is read without a comma, then ',' and 2, then ']' empties the
            // stack.
            while (! open.empty())
            {
                skipSpace();
                const juce::juce_wchar closer = open.back() == '{' ? '}' : ']';

                if (*p == closer)
                {
                    ++p;
                    open.pop_back();
                    afterValue = true;
                    continue;
                }

                if (afterValue)
                {
                    // After a comma, readMember must find a value, so a trailing comma as in [1,]
                    // is refused.
                    if (*p != ',')
                        return false;

                    ++p;
                    skipSpace();
                }

                if (! readMember())
                    return false;
            }

            skipSpace();
            return p.isEmpty();
        }

    private:
        static bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

        void skipSpace() noexcept
        {
            while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
                ++p;
        }

        /** One array element or object member (name, colon, value). */
        bool readMember()
        {
            // Inside an object a member needs a non-empty quoted name and a colon; inside an array
            // it is only the value.
            if (open.back() == '{')
            {
                if (*p != '"' || ! readString (true))
                    return false;

                skipSpace();

                if (*p != ':')
                    return false;

                ++p;
                skipSpace();
            }

            return readValue();
        }

        bool readValue()
        {
            afterValue = true;
            const auto c = *p;

            if (c == '{' || c == '[')
            {
                // The root counts as level 1, so with maxDepth 32 a 33rd nested bracket is
                // refused.
                if ((int) open.size() + 1 > limits.maxDepth)
                    return false;

                open.push_back ((char) c);
                ++p;
                // A container just opened has no element yet, so its first member needs no comma.
                afterValue = false;
                return true;
            }

            if (c == '"')
                return readString (false);

            if (c == '-' || isDigit (c))
                return readNumber();

            // A bare word must match one of these exactly. What follows it is checked by the
            // caller, so truex fails when neither a comma nor a closer comes next.
            for (const auto* word : { "true", "false", "null" })
                if (readWord (word))
                    return true;

            return false;
        }

        bool readWord (const char* word)
        {
            auto q = p;

            for (; *word != 0; ++word, ++q)
                if (*q != (juce::juce_wchar) *word)
                    return false;

            p = q;
            return true;
        }

        int readDigits()
        {
            int count = 0;

            for (; isDigit (*p); ++p)
                ++count;

            return count;
        }

        bool readNumber()
        {
            if (*p == '-')
                ++p;

            const auto integerDigits = readDigits();

            // A missing integer part, as in -.5 or a lone minus, is refused, as are runs longer
            // than the caps.
            if (integerDigits == 0 || integerDigits > maxIntegerDigits)
                return false;

            if (*p == '.')
            {
                ++p;
                const auto fractionDigits = readDigits();

                if (fractionDigits == 0 || fractionDigits > maxFractionDigits)
                    return false;
            }

            if (*p == 'e' || *p == 'E')
            {
                ++p;

                if (*p == '+' || *p == '-')
                    ++p;

                const auto exponentDigits = readDigits();

                if (exponentDigits == 0 || exponentDigits > maxExponentDigits)
                    return false;
            }

            return true;
        }

        bool readString (bool isName)
        {
            ++p; // opening quote
            int length = 0;

            for (;; ++length)
            {
                const auto c = p.getAndAdvance();

                if (c == 0)
                    return false;

                // Empty strings pass as values but not as member names.
                if (c == '"')
                    return ! isName || length > 0;

                if (c != '\\')
                    continue;

                const auto escaped = p.getAndAdvance();

                if (escaped == 'u')
                {
                    uint32_t value = 0;

                    for (int i = 0; i < 4; ++i)
                    {
                        // Exactly four hex digits must follow the u; a shorter run meets a non-hex
                        // character or the end and is refused.
                        const auto digit = juce::CharacterFunctions::getHexDigitValue (p.getAndAdvance());

                        if (digit < 0)
                            return false;

                        value = (value << 4) | (uint32_t) digit;
                    }

                    // JUCE joins no surrogate pairs: each half would become malformed text.
                    if (value == 0 || (value >= 0xd800 && value <= 0xdfff))
                        return false;
                }
                else if (! juce::String ("\"\\/bfnrt").containsChar (escaped) || escaped == 0)
                {
                    // Any other escaped character, or the text ending right after the backslash,
                    // is refused.
                    return false;
                }
            }
        }

        juce::String::CharPointerType p;
        const JsonLimits& limits;
        std::vector<char> open;
        bool afterValue = false;
    };
} // namespace

juce::var parseOutsideJson (const juce::String& text, const JsonLimits& limits)
{
    // The cheap size check runs before the walk, and JUCE parses only text the checker accepted.
    if (text.getNumBytesAsUTF8() > limits.maxBytes || ! JsonChecker (text, limits).isAcceptable())
        return {};

    return juce::JSON::parse (text);
}
} // namespace tw
