/*
 * Turns files that come from outside the program into bytes and then into text, refusing anything
 * that is not a regular file, is over a byte cap, or is not well-formed Unicode. readOutsideText
 * chains readOutsideFile, which checks the file kind and size before and after reading, with
 * textFromOutsideBytes, which picks UTF-16 or UTF-8 from a byte-order mark and checks every
 * character before any JUCE string is built. A failure at any step gives an empty optional rather
 * than partial text.
 */
#include "core/OutsideFile.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    #include <sys/stat.h>
#endif

namespace tw
{
namespace
{
    /** The code point of one well-formed UTF-8 sequence at bytes[i], moving i
        past it; -1 for anything malformed, overlong, a surrogate or beyond
        U+10FFFF.
    */
    int64_t readUtf8CodePoint (const uint8_t* bytes, size_t numBytes, size_t& i)
    {
        const auto lead = bytes[i++];

        if (lead < 0x80)
            return lead;

        int extra = 0;
        uint32_t codePoint = 0, minimum = 0;

        // The lead byte's high bits give the number of continuation bytes and the payload bits it
        // keeps. Bytes 0x80 to 0xBF (a stray continuation) and 0xF8 upward fall to the final else.
        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            codePoint = lead & 0x1fu;
            minimum = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            codePoint = lead & 0x0fu;
            minimum = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            codePoint = lead & 0x07u;
            minimum = 0x10000;
        }
        else
            return -1;

        // i already points past the lead, so this refuses a sequence cut off by the end of the
        // buffer before any continuation byte is read.
        if (numBytes - i < (size_t) extra)
            return -1;

        for (int k = 0; k < extra; ++k)
        {
            const auto next = bytes[i++];

            if ((next & 0xc0) != 0x80)
                return -1;

            // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        // Overlong forms are refused by comparing with the smallest value their length may carry:
        // C0 80 decodes to 0, below 0x80, so it gives -1.
        if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return -1;

        return codePoint;
    }

    std::optional<juce::String> textFromUtf8 (const uint8_t* bytes, size_t numBytes)
    {
        for (size_t i = 0; i < numBytes;)
        {
            const auto codePoint = readUtf8CodePoint (bytes, numBytes, i);

            // A zero result counts as a failure alongside -1, so a text holding a zero character
            // is refused rather than cut short.
            if (codePoint <= 0)
                return std::nullopt;
        }

        return juce::String (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes)),
                             juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + numBytes)));
    }

    std::optional<juce::String> textFromUtf16 (const uint8_t* bytes, size_t numBytes, bool bigEndian)
    {
        if (numBytes % 2 != 0)
            return std::nullopt;

        const auto unitAt = [&] (size_t index)
        {
            const auto first = bytes[2 * index], second = bytes[2 * index + 1];
            return (uint32_t) (bigEndian ? (first << 8) | second : (second << 8) | first);
        };

        std::vector<juce::juce_wchar> codePoints;
        const auto numUnits = numBytes / 2;
        codePoints.reserve (numUnits + 1);

        for (size_t i = 0; i < numUnits; ++i)
        {
            auto unit = unitAt (i);

            if (unit >= 0xdc00 && unit <= 0xdfff)
                return std::nullopt;

            if (unit >= 0xd800 && unit <= 0xdbff)
            {
                // A high surrogate as the last unit gets 0 as its partner, which fails the range
                // check below.
                const auto low = i + 1 < numUnits ? unitAt (i + 1) : 0u;

                if (low < 0xdc00 || low > 0xdfff)
                    return std::nullopt;

                // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; i then
                // skips the low half already used.
                unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                ++i;
            }

            // Zero is refused because the terminator pushed after the loop marks where
            // CharPointer_UTF32 stops reading.
            if (unit == 0)
                return std::nullopt;

            codePoints.push_back ((juce::juce_wchar) unit);
        }

        codePoints.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
    }
} // namespace

bool isRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info
    {
    };
    // stat follows symbolic links, so a link counts by what it leads to; a missing path, folder,
    // pipe or device gives false.
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#else
    // Windows has no named pipes or devices among ordinary paths; device names
    // are refused where names are made, and reading is bounded below.
    return file.existsAsFile();
#endif
}

std::optional<juce::MemoryBlock> readOutsideFile (const juce::File& file, size_t maxBytes)
{
    if (! isRegularFile (file) || file.getSize() > (juce::int64) maxBytes)
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    // The file may have grown since it was measured: never read past the cap.
    juce::MemoryBlock bytes;
    // Asking for one byte over the cap shows whether the file grew. With maxBytes 1000 and a file
    // now 1500 bytes long, 1001 bytes come back and the check below refuses them.
    const auto read = in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);

    if (read > maxBytes || in.getStatus().failed())
        return std::nullopt;

    return bytes;
}

std::optional<juce::String> textFromOutsideBytes (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const uint8_t*> (data);

    if (numBytes == 0)
        return juce::String();

    if (numBytes >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
        return textFromUtf16 (bytes + 2, numBytes - 2, true);

    if (numBytes >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
        return textFromUtf16 (bytes + 2, numBytes - 2, false);

    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return textFromUtf8 (bytes + 3, numBytes - 3);

    return textFromUtf8 (bytes, numBytes);
}

std::optional<juce::String> readOutsideText (const juce::File& file, size_t maxBytes)
{
    if (const auto bytes = readOutsideFile (file, maxBytes))
        return textFromOutsideBytes (bytes->getData(), bytes->getSize());

    return std::nullopt;
}
} // namespace tw
