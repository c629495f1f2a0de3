#include "presets/PresetNames.h"

#include "presets/PresetFiles.h"

#include <algorithm>
#include <utility>

namespace tw
{
namespace
{
    using Range = std::pair<juce::juce_wchar, juce::juce_wchar>;

    template <size_t size>
    bool isIn (const Range (&ranges)[size], juce::juce_wchar c) noexcept
    {
        return std::any_of (std::begin (ranges), std::end (ranges), [c] (const Range& range)
                            {
                                return c >= range.first && c <= range.second;
                            });
    }

    bool isControl (juce::juce_wchar c) noexcept
    {
        // C0, DEL and C1 (NEL among them), and the line and paragraph separators.
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
    }

    /** Marks, embeddings, overrides and isolates: any of them can make a name display reversed. */
    bool isDirectionControl (juce::juce_wchar c) noexcept
    {
        static constexpr Range ranges[] = { { 0x061c, 0x061c }, { 0x200e, 0x200f }, { 0x202a, 0x202e }, { 0x2066, 0x2069 } };
        return isIn (ranges, c);
    }

    /** Unicode's other format characters: invisible, so two names that read
        alike could differ. The zero-width joiner (U+200D) is left out: emoji
        sequences such as a family or a rainbow flag are built with it. */
    bool isInvisibleFormatting (juce::juce_wchar c) noexcept
    {
        static constexpr Range ranges[] = {
            { 0x00ad, 0x00ad },
            { 0x0600, 0x0605 },
            { 0x06dd, 0x06dd },
            { 0x070f, 0x070f },
            { 0x0890, 0x0891 },
            { 0x08e2, 0x08e2 },
            { 0x180e, 0x180e },
            { 0x200b, 0x200c },
            { 0x2060, 0x2064 },
            { 0x206a, 0x206f },
            { 0xfeff, 0xfeff },
            { 0xfff9, 0xfffb },
            { 0x110bd, 0x110bd },
            { 0x110cd, 0x110cd },
            { 0x13430, 0x1343f },
            { 0x1bca0, 0x1bca3 },
            { 0x1d173, 0x1d17a },
            { 0xe0001, 0xe0001 },
            { 0xe0020, 0xe007f },
        };
        return isIn (ranges, c);
    }

    /** The space separators: blank however they are drawn. */
    bool isBlank (juce::juce_wchar c) noexcept
    {
        static constexpr Range ranges[] = { { 0x0020, 0x0020 }, { 0x00a0, 0x00a0 }, { 0x1680, 0x1680 }, { 0x2000, 0x200a }, { 0x202f, 0x202f }, { 0x205f, 0x205f }, { 0x3000, 0x3000 } };
        return isIn (ranges, c);
    }

    template <typename Test>
    bool containsAny (const juce::String& name, Test test)
    {
        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
            if (test (*p))
                return true;

        return false;
    }

    bool isVisible (juce::juce_wchar c) noexcept
    {
        return ! (isBlank (c) || isControl (c) || isDirectionControl (c) || isInvisibleFormatting (c) || c == 0x200d);
    }
} // namespace

juce::String findNameProblem (const juce::String& name)
{
    if (name.length() > maxNameLength)
        return "The name is longer than " + juce::String (maxNameLength) + " characters.";

    if (containsAny (name, isControl))
        return "The name holds a control character, such as a tab or a line break.";

    if (containsAny (name, isDirectionControl))
        return "The name holds a character that changes the direction of the text.";

    if (containsAny (name, isInvisibleFormatting))
        return "The name holds an invisible formatting character.";

    if (! containsAny (name, isVisible))
        return "The name needs at least one visible character.";

    const auto fileName = juce::File::createLegalFileName (name);

    if (fileName.isEmpty())
        return "The name needs a character a file name can hold, not only \" # @ , ; : < > * ^ | ? \\ or /.";

    if (fileName.startsWithChar ('.') || fileName.startsWithChar ('~'))
        return "The name can't begin with \".\" or \"~\".";

    if (isWindowsDeviceName (fileName))
        return "Windows keeps this name for a device, as it does CON, NUL, COM1 or LPT1.";

    return {};
}
} // namespace tw
