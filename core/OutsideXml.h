#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tw
{
/** What one outside XML document may hold. JUCE's parser and XmlElement's
    destructor recurse once per nesting level, and its trees cost memory and
    time per element, so all three are bounded before JUCE sees the text.
*/
struct XmlLimits
{
    int maxDepth = 16;             // elements nested inside each other, the root counting 1
    int maxElements = 65536;       // elements in the whole document
    int maxAttributes = 1024;      // attributes of one element
    size_t maxBytes = 1024 * 1024; // the text as UTF-8

    /** The limits of one of the program's own formats: shallow (its documents
        are two levels deep; 8 leaves room), with these bytes and elements. */
    static XmlLimits forFormat (size_t maxBytes, int maxElements)
    {
        XmlLimits limits;
        limits.maxDepth = 8;
        limits.maxElements = maxElements;
        limits.maxBytes = maxBytes;
        return limits;
    }
};

/** Parses XML that came from outside the program (a state chunk, a preset, a
    pack entry, the favourites, the settings). Null unless the text is one
    complete, well-formed document within the limits: a document type
    declaration (whose entities JUCE would expand without bound), a document
    cut short, a malformed name, an unknown entity or a character reference
    to no character are all refused. Any thread.
*/
std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text, const XmlLimits& limits = {});

/** True when parseOutsideXml would take the text, judged in one pass without
    building the document: a writer checks what it is about to write, so that
    it never writes a file its own reader refuses. Any thread.
*/
bool isAcceptableOutsideXml (const juce::String& text, const XmlLimits& limits = {});
} // namespace tw
