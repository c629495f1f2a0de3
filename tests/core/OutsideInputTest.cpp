/*
 * Checks the gates between outside data and the program: the XML and JSON parsers must accept only
 * complete, plain documents within depth, count and size limits; the number reader must turn any
 * text into a double without failing; raw bytes become text only when they are well-formed
 * Unicode; file reads must refuse anything but a regular file within its cap; and atomic
 * replacement must leave either the whole new file or the old one, with no extra entry beside it.
 * Each test builds its own inputs and files, so no test depends on another's state.
 */
#include "core/AtomicFileWrite.h"
#include "core/OutsideFile.h"
#include "core/OutsideJson.h"
#include "core/OutsideNumber.h"
#include "core/OutsideXml.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds depth copies of open followed by depth copies of close, so nested ("<a>", "</a>", 2)
// gives "<a><a></a></a>"; an empty close leaves every level unclosed, as in a document cut short.
juce::String nested (const char* open, const char* close, int depth)
{
    return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
}

// Hands the raw bytes to the outside-text decoder and maps a refusal to the marker "<refused>", so
// every case can be compared as one string whatever the outcome.
juce::String fromBytes (std::initializer_list<int> bytes)
{
    std::string text;

    // Each int is narrowed to one char, so the list is meant to hold byte values 0..255.
    for (auto b : bytes)
        text += (char) b;

    const auto result = tw::textFromOutsideBytes (text.data(), text.size());
    return result.has_value() ? *result : juce::String ("<refused>");
}

/** One document and whether the gate lets it through. */
struct AcceptanceCase
{
    // Label printed beside a failing expectation, since the cases run in one loop.
    const char* what;
    juce::String text;
    // Whether the gate must let the text through.
    bool accepted;
};

//==============================================================================
TEST (OutsideXml, AcceptsCompleteDocumentsOnly)
{
    // Each refused case carries one flaw: text cut short or never closed, extra roots or trailing
    // text, document types and entities, references to no character or out of range, bad names and
    // quoting, a declared foreign encoding, or a processing instruction inside the root.
    const AcceptanceCase cases[] = {
        { "plain", "<a x=\"1\" y='2'><b/><!-- note --><c>text &amp; &#233; &#x1F600;</c><![CDATA[<raw>]]></a>", true },
        { "declaration and trailing comment", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>\r\n<!-- end -->\r\n", true },
        { "control character as written by JUCE", "<a name=\"Bell&#7;\"/>", true },
        { "empty", "", false },
        { "cut inside the root's start tag", "<Tarnwell presetName=\"A\"", false },
        { "cut at an attribute boundary", "<Tarnwell presetName=\"A\" ", false },
        { "root never closed", "<a><b/>", false },
        { "wrong closing tag", "<a><b></c></a>", false },
        { "two roots", "<a/><b/>", false },
        { "text after the root", "<a/>junk", false },
        { "document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false },
        { "document type after a comment", "<!-- c --><!DOCTYPE a><a/>", false },
        { "unknown entity", "<a>&nbsp;</a>", false },
        { "reference to no character", "<a v=\"&#0;\"/>", false },
        { "reference to a surrogate", "<a v=\"&#xD800;\"/>", false },
        { "reference too long", "<a v=\"&#99999999999;\"/>", false },
        { "name starting with a digit", "<1a/>", false },
        { "attribute name starting with a dot", "<a .b=\"1\"/>", false },
        { "unquoted attribute", "<a b=1/>", false },
        { "raw < in an attribute", "<a b=\"<\"/>", false },
        { "foreign encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", false },
        { "unclosed comment", "<a/><!-- open", false },
        { "processing instruction inside", "<a><?pi x?></a>", false },
    };

    for (const auto& c : cases)
    {
        // The parser and the yes/no check are held to the same expectation, so the check can never
        // accept what parsing refuses or the reverse.
        EXPECT_EQ (tw::parseOutsideXml (c.text) != nullptr, c.accepted) << c.what;
        EXPECT_EQ (tw::isAcceptableOutsideXml (c.text), c.accepted) << c.what;
    }
}

TEST (OutsideXml, NestingElementsAndSizeAreBounded)
{
    // Small limits make each bound reachable with short inputs; each refused line below overshoots
    // exactly one of them.
    tw::XmlLimits limits;
    limits.maxDepth = 4;
    limits.maxElements = 10;
    limits.maxAttributes = 3;
    limits.maxBytes = 200;

    // Depth 4 equals maxDepth and still parses while depth 5 fails, so the depth limit is
    // inclusive.
    EXPECT_NE (tw::parseOutsideXml (nested ("<a>", "</a>", 4), limits), nullptr);
    EXPECT_EQ (tw::parseOutsideXml (nested ("<a>", "</a>", 5), limits), nullptr);
    // The root plus ten children is 11 elements, one past maxElements of 10.
    EXPECT_EQ (tw::parseOutsideXml ("<a>" + juce::String::repeatedString ("<b/>", 10) + "</a>", limits), nullptr);
    // Four attributes against a cap of 3.
    EXPECT_EQ (tw::parseOutsideXml ("<a p=\"1\" q=\"2\" r=\"3\" s=\"4\"/>", limits), nullptr);
    // The 200-character value alone reaches maxBytes before the surrounding tag text is counted.
    EXPECT_EQ (tw::parseOutsideXml ("<a v=\"" + juce::String::repeatedString ("x", 200) + "\"/>", limits), nullptr);

    // Deep enough to overflow the stack of JUCE's recursive parser and destructor.
    EXPECT_EQ (tw::parseOutsideXml (nested ("<a>", "</a>", 100000)), nullptr);
    // 300000 open tags with no closings must be refused as well, so depth is bounded even when the
    // document would fail anyway for being cut short.
    EXPECT_EQ (tw::parseOutsideXml (nested ("<a>", "", 300000)), nullptr);
}

//==============================================================================
TEST (OutsideJson, AcceptsPlainCompleteJsonOnly)
{
    // Only an object or array may be the root; a scalar root, cut or padded text, non-JSON
    // quoting, an empty member name, zero or surrogate escapes, overlong numbers and very deep
    // nesting are all refused.
    const AcceptanceCase cases[] = {
        { "object", "{\"a\": [1, -2.5e3, true, false, null, \"x\\n\\u00e9\"], \"b\": {}}", true },
        { "array", " [ ] ", true },
        { "scalar root", "\"text\"", false },
        { "cut short", "{\"a\": [1, 2", false },
        { "trailing comma", "[1,]", false },
        { "text after the root", "{} x", false },
        { "single quotes", "{'a': 1}", false },
        { "empty member name", "{\"\": 1}", false },
        { "escaped zero", "[\"\\u0000\"]", false },
        { "escaped surrogate", "[\"\\ud83d\\ude00\"]", false },
        { "integer too long for JUCE", "[99999999999999999999]", false },
        { "long integer part before a fraction", "{\"version\": 99999999999999999999.1}", false },
        { "exponent too long", "[1e99999999999]", false },
        { "deep arrays", nested ("[", "]", 100000), false },
        { "deep arrays left open", nested ("[", "", 100000), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (! tw::parseOutsideJson (c.text).isVoid(), c.accepted) << c.what;

    // With maxDepth 3, three nested arrays parse and four do not, so each array counts as one
    // level and the limit is inclusive.
    tw::JsonLimits shallow;
    shallow.maxDepth = 3;
    EXPECT_FALSE (tw::parseOutsideJson (nested ("[", "]", 3), shallow).isVoid());
    EXPECT_TRUE (tw::parseOutsideJson (nested ("[", "]", 4), shallow).isVoid());
}

//==============================================================================
TEST (OutsideNumber, ReadsForgivinglyWithoutOverflow)
{
    // Reading skips leading spaces, stops at the first character that cannot continue a number and
    // keeps what it has: "  -2e3xyz" gives -2000, "1e" keeps 1 because the exponent has no digits,
    // and text with no number gives 0. An exponent far below range gives 0, and a 30-digit integer
    // rounds to the nearest double.
    const std::pair<const char*, double> cases[] = {
        { "1.5", 1.5 },
        { "  -2e3xyz", -2000.0 },
        { "+.5", 0.5 },
        { "7.", 7.0 },
        { "1e", 1.0 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "-", 0.0 },
        { "1e-99999999999", 0.0 },
        { "123456789012345678901234567890", 1.2345678901234568e29 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ (tw::readOutsideNumber (text), expected) << text;

    // Overflow gives infinity rather than an error or a wrapped value; 400 nines lie beyond the
    // largest double, about 1.8e308, so they read as infinity too.
    EXPECT_TRUE (std::isinf (tw::readOutsideNumber ("1e99999999999")));
    EXPECT_TRUE (std::isinf (tw::readOutsideNumber ("-INF")));
    EXPECT_TRUE (std::isnan (tw::readOutsideNumber ("nan")));
    EXPECT_TRUE (std::isinf (tw::readOutsideNumber (juce::String::repeatedString ("9", 400))));
}

//==============================================================================
TEST (OutsideText, OnlyWellFormedUnicodeBecomesText)
{
    // Each accepted sequence must decode to exactly the shown text, with no leading mark kept in
    // it.
    EXPECT_EQ (fromBytes ({ 'a', 0xc3, 0xa9 }), juce::String (juce::CharPointer_UTF8 ("a\xc3\xa9")));
    EXPECT_EQ (fromBytes ({ 0xef, 0xbb, 0xbf, 'a' }), "a");
    EXPECT_EQ (fromBytes ({ 0xff, 0xfe, 'a', 0, 0x3d, 0xd8, 0x00, 0xde }), juce::String (juce::CharPointer_UTF8 ("a\xf0\x9f\x98\x80")));
    EXPECT_EQ (fromBytes ({ 0xfe, 0xff, 0, 'b' }), "b");

    // Every malformed sequence is refused as a whole rather than repaired or cut at the fault,
    // including a zero byte inside otherwise valid text.
    for (const auto& bad : { fromBytes ({ 'a', 0xc3 }),              // cut inside a character
                             fromBytes ({ 0xc0, 0xaf }),             // overlong
                             fromBytes ({ 0xed, 0xa0, 0x80 }),       // surrogate
                             fromBytes ({ 0xf4, 0x90, 0x80, 0x80 }), // past U+10FFFF
                             fromBytes ({ 'a', 0, 'b' }),            // zero
                             fromBytes ({ 0xff }),
                             fromBytes ({ 0xff, 0xfe, 0x00, 0xd8 }) }) // lone surrogate in UTF-16
        EXPECT_EQ (bad, "<refused>");
}

//==============================================================================
TEST (OutsideFile, ReadsOnlyRegularFilesWithinTheirCap)
{
    tw::test::TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("a.xml");
    // Ten bytes of content, so a cap of 10 admits the file and a cap of 9 refuses it: the cap is
    // inclusive.
    ASSERT_TRUE (file.replaceWithText ("0123456789"));

    EXPECT_EQ (tw::readOutsideText (file, 10), juce::String ("0123456789"));
    EXPECT_FALSE (tw::readOutsideFile (file, 9).has_value());
    // A folder, a missing path and a default-constructed File are all refused rather than read as
    // empty text.
    EXPECT_FALSE (tw::readOutsideFile (home.getFolder(), 1000).has_value());
    EXPECT_FALSE (tw::readOutsideFile (home.getFolder().getChildFile ("missing"), 1000).has_value());
    EXPECT_FALSE (tw::readOutsideFile (juce::File(), 1000).has_value());

#if JUCE_LINUX
    // A named pipe is not a regular file.
    const auto pipe = home.getFolder().getChildFile ("pipe.xml");
    ASSERT_TRUE (tw::test::makeNamedPipe (pipe));
    EXPECT_FALSE (tw::readOutsideFile (pipe, 1000).has_value()); // returns at once instead of blocking

    const auto zeros = home.getFolder().getChildFile ("zeros.xml");
    // A link to an endless device is refused while a link to a regular file is followed and read,
    // so the check applies to what a link points at, not to the link itself.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zeros, true));
    EXPECT_FALSE (tw::readOutsideFile (zeros, 1000).has_value());

    const auto linked = home.getFolder().getChildFile ("linked.xml");
    ASSERT_TRUE (file.createSymbolicLink (linked, true));
    EXPECT_TRUE (tw::readOutsideFile (linked, 1000).has_value());
#endif
}

//==============================================================================
#if ! JUCE_WINDOWS // there, the whole path's 260-character limit comes first
TEST (AtomicFileWrite, ReplacesWholeFilesEvenUnderLongNames)
{
    tw::test::TemporaryHome home;

    // The longest name most file systems take: a temporary name derived from
    // it would be too long.
    const auto target = home.getFolder().getChildFile (juce::String::repeatedString ("n", 250) + ".xml");
    // Writing twice covers both creating and overwriting; the single entry left in the folder
    // shows neither write leaves a temporary file behind.
    ASSERT_TRUE (tw::replaceFileAtomically (target, "first"));
    ASSERT_TRUE (tw::replaceFileAtomically (target, "second"));
    EXPECT_EQ (target.loadFileAsString(), "second");
    EXPECT_EQ (home.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
#endif

#if JUCE_LINUX
TEST (AtomicFileWrite, AWriteCutShortFailsAndLeavesTheOldFile)
{
    tw::test::TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("settings.xml");
    ASSERT_TRUE (tw::replaceFileAtomically (target, "old"));

    // Both a small write (held in JUCE's buffer until the flush) and a large one.
    for (const auto size : { 3000, 100000 })
    {
        // Starts true so that a write that never ran cannot pass as a failed one.
        bool written = true;
        {
            // Both sizes exceed the 2048-byte limit, so each write must fail; the inner scope
            // lifts the limit before the old contents are read back and the folder is counted.
            tw::test::ScopedFileSizeLimit limit (2048);
            ASSERT_TRUE (limit.isApplied());
            written = tw::replaceFileAtomically (target, juce::String::repeatedString ("x", size));
        }

        EXPECT_FALSE (written) << size;
        EXPECT_EQ (target.loadFileAsString(), "old") << size;
        EXPECT_EQ (home.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << size;
    }
}
#endif
} // namespace
