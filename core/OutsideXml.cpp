/*
 * Screens XML text from outside the program so that JUCE's parser only ever sees documents it
 * reads as written. isAcceptableOutsideXml checks the UTF-8 size and then runs XmlChecker. The
 * checker walks the text once, using a stack of open element names in place of recursion, through
 * the prolog, the root start tag, then content until every element is closed, then any trailing
 * comments and processing instructions. XmlLimits bounds the element count, the depth and the
 * attributes per element. parseOutsideXml hands only accepted text to juce::parseXML and returns
 * null otherwise.
 */
#include "core/OutsideXml.h"

#include <cstring>
#include <vector>

namespace tw
{
namespace
{
    /** Walks a document once, without recursion, and accepts only what JUCE's
        parser reads the same way: one root element, closed, with names,
        attributes, text, comments and CDATA sections in their plain form.
        Anything JUCE would read differently, or only with an assertion, is
        refused.
    */
    class XmlChecker final
    {
    public:
        XmlChecker (const juce::String& text, const XmlLimits& limitsToUse)
            : p (text.getCharPointer()), limits (limitsToUse)
        {
        }

        bool isAcceptable()
        {
            // A root that closes itself, as in <a/>, leaves the stack empty and goes straight to
            // the trailing part.
            if (! skipProlog() || ! readStartTag())
                return false;

            while (! open.empty())
                if (! readContent())
                    return false;

            return skipMiscellany() && p.isEmpty();
        }

    private:
        using Pointer = juce::String::CharPointerType;

        static bool isSpace (juce::juce_wchar c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        /** The characters JUCE's parser takes into a name. */
        static bool isNameCharacter (juce::juce_wchar c) noexcept
        {
            // Below 160 only ASCII letters, digits and _ - : . count; above it, JUCE's
            // letter-or-digit test decides.
            if (c < 160)
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                       || c == '_' || c == '-' || c == ':' || c == '.';

            return juce::CharacterFunctions::isLetterOrDigit (c);
        }

        /** Any Unicode scalar value but zero: JUCE writes control characters as
            references and must read its own files back. */
        static bool isCharacter (uint32_t c) noexcept
        {
            return c != 0 && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
        }

        bool startsWith (const char* literal) const noexcept
        {
            auto q = p;

            for (; *literal != 0; ++literal, ++q)
                if (*q != (juce::juce_wchar) *literal)
                    return false;

            return true;
        }

        void skip (int numCharacters) noexcept { p += numCharacters; }

        void skipSpace() noexcept
        {
            while (isSpace (*p))
                ++p;
        }

        /** Moves past the next occurrence of the terminator; false at the end of the text. */
        bool skipPast (const char* terminator)
        {
            const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));

            if (index < 0)
                return false;

            p += index + (int) std::strlen (terminator);
            return true;
        }

        juce::String readName()
        {
            const auto start = p;

            while (isNameCharacter (*p))
                ++p;

            const juce::String name (start, p);
            // The run must also pass JUCE's own name check; an empty result tells every caller to
            // refuse.
            return juce::XmlElement::isValidXmlName (name) ? name : juce::String();
        }

        /** The declaration may only name a Unicode encoding: JUCE reads every
            text as Unicode and asserts on any other name. */
        bool readDeclaration()
        {
            const auto start = p;

            if (! skipPast ("?>"))
                return false;

            const juce::String declaration (start, p);
            // The declaration runs from <?xml to past ?>, and the text after its first encoding
            // (in any case) and equals sign is read as a quoted value. For encoding="UTF-8" the
            // value starts with utf- and passes; encoding="ISO-8859-1" is refused.
            const auto afterName = declaration.fromFirstOccurrenceOf ("encoding", false, true)
                                       .fromFirstOccurrenceOf ("=", false, false)
                                       .trimStart();

            // With no value found, the declaration passes only if it names no encoding at all.
            if (afterName.isEmpty())
                return ! declaration.containsIgnoreCase ("encoding");

            const auto quote = afterName[0];

            if (quote != '"' && quote != '\'')
                return false;

            return afterName.substring (1).upToFirstOccurrenceOf (juce::String::charToString (quote), false, false).trim().startsWithIgnoreCase ("utf-");
        }

        /** Comments and processing instructions around the root; false on one left open. */
        bool skipMiscellany()
        {
            for (;;)
            {
                skipSpace();

                // A second <?xml is not skipped as a processing instruction, so it ends the loop
                // and the caller's next step refuses it. A DOCTYPE also ends the loop and then
                // fails as a start tag with an empty name.
                if (startsWith ("<!--"))
                {
                    skip (4);

                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<?") && ! startsWith ("<?xml"))
                {
                    skip (2);

                    if (! skipPast ("?>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        bool skipProlog()
        {
            skipSpace();
            return (! startsWith ("<?xml") || readDeclaration()) && skipMiscellany();
        }

        /** &name; or &#digits; or &#xhex; naming a character XML allows. */
        bool readReference()
        {
            ++p; // '&'

            for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                if (startsWith (name))
                {
                    skip ((int) std::strlen (name));
                    return true;
                }
            }

            if (*p != '#')
                return false;

            ++p;
            // Only a lowercase x marks hex; &#X41; reads no decimal digit and is refused.
            const bool hex = *p == 'x';

            if (hex)
                ++p;

            uint32_t value = 0;
            int digits = 0;

            for (;; ++p, ++digits)
            {
                const auto c = *p;
                const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue (c) : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);

                // At most seven digits are read, so the value cannot overflow; an eighth digit
                // leaves p on a digit instead of ';' and is refused.
                if (digit < 0 || digits >= 7)
                    break;

                value = value * (hex ? 16u : 10u) + (uint32_t) digit;
            }

            // &#x1F600; passes, while &#0; and &#xD800; name no character and fail.
            if (digits == 0 || *p != ';' || ! isCharacter (value))
                return false;

            ++p;
            return true;
        }

        /** Characters up to the terminator (not consumed): references are checked, '<' is refused. */
        bool readCharacters (juce::juce_wchar terminator)
        {
            for (;;)
            {
                const auto c = *p;

                // Reaching the end of the text first is a failure, so an unclosed attribute value
                // or element is refused.
                if (c == terminator || c == 0)
                    return c == terminator;

                // With '<' as the terminator it returns above, so this refuses '<' only inside
                // attribute values.
                if (c == '<' || ! isCharacter ((uint32_t) c))
                    return false;

                if (c == '&')
                {
                    if (! readReference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }
        }

        bool readAttributes()
        {
            int count = 0;

            for (;;)
            {
                // Each attribute must follow whitespace, so <a x="1"y="2"> is refused.
                const bool spaced = isSpace (*p);
                skipSpace();

                // The closing > or /> is left for readStartTag.
                if (*p == '>' || startsWith ("/>"))
                    return true;

                if (! spaced || ++count > limits.maxAttributes || readName().isEmpty())
                    return false;

                skipSpace();

                if (*p != '=')
                    return false;

                ++p;
                skipSpace();
                const auto quote = *p;

                if (quote != '"' && quote != '\'')
                    return false;

                ++p;

                if (! readCharacters (quote))
                    return false;

                ++p;
            }
        }

        bool readStartTag()
        {
            if (*p != '<')
                return false;

            ++p;
            const auto name = readName();

            // Self-closing elements count toward maxElements and the depth test as well.
            if (name.isEmpty() || ++elements > limits.maxElements || (int) open.size() + 1 > limits.maxDepth)
                return false;

            if (! readAttributes())
                return false;

            // Only an element left open is pushed. For /> the first increment passes the slash and
            // the shared one below passes the >.
            if (*p == '>')
                open.push_back (name);
            else
                ++p; // "/>"

            ++p;
            return true;
        }

        bool readEndTag()
        {
            skip (2); // "</"

            // The name must match the innermost open element; whitespace may come before the >.
            if (readName() != open.back())
                return false;

            skipSpace();

            if (*p != '>')
                return false;

            ++p;
            open.pop_back();
            return true;
        }

        bool readContent()
        {
            // Comments and CDATA sections are skipped to their terminator without checking what
            // they hold.
            if (startsWith ("<!--"))
            {
                skip (4);
                return skipPast ("-->");
            }

            if (startsWith ("<![CDATA["))
            {
                skip (9);
                return skipPast ("]]>");
            }

            if (startsWith ("</"))
                return readEndTag();

            if (*p == '<')
                return readStartTag();

            // Anything else is character data up to the next <, which is left for the next call.
            return readCharacters ('<');
        }

        Pointer p;
        const XmlLimits& limits;
        std::vector<juce::String> open;
        int elements = 0;
    };
} // namespace

std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text, const XmlLimits& limits)
{
    if (! isAcceptableOutsideXml (text, limits))
        return {};

    return juce::parseXML (text);
}

bool isAcceptableOutsideXml (const juce::String& text, const XmlLimits& limits)
{
    // The size is checked first, so the walk only runs on text within the byte cap.
    return text.getNumBytesAsUTF8() <= limits.maxBytes && XmlChecker (text, limits).isAcceptable();
}
} // namespace tw
