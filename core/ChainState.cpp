/*
 * Converts the chain order and the FX-grid settings between their arrays and their stored forms: a
 * 64-bit word of 4-bit slots, and comma-separated text. The text readers never fail. Each token is
 * read as a leading integer, bad or repeated tokens are dropped, and missing parts come from
 * defaults, so any stored text yields a full array.
 */
#include "ChainState.h"

#include <cerrno>
#include <cstdlib>

namespace tw
{
namespace
{
    // The C library's reading of a number: leading blanks, optional sign,
    // digits; anything unreadable is 0. strtoll saturates instead of
    // overflowing on absurd digit runs.
    long long readLeadingInteger (const juce::String& text)
    {
        return std::strtoll (text.toRawUTF8(), nullptr, 10);
    }

    juce::StringArray splitAtCommas (const juce::String& text)
    {
        juce::StringArray tokens;
        tokens.addTokens (text, ",", "");
        return tokens;
    }
} // namespace

uint64_t packChainOrder (const ChainOrder& order) noexcept
{
    uint64_t bits = 0;

    for (size_t slot = 0; slot < order.size(); ++slot)
        bits |= ((uint64_t) order[slot] & 0xfu) << (4 * slot);

    return bits;
}

ChainOrder unpackChainOrder (uint64_t bits) noexcept
{
    ChainOrder order {};

    for (size_t slot = 0; slot < order.size(); ++slot)
        order[slot] = (int) ((bits >> (4 * slot)) & 0xfu);

    return order;
}

bool isValidChainOrder (const ChainOrder& order) noexcept
{
    bool seen[10] = {};

    for (auto effect : order)
    {
        // The range test runs before seen[effect], so the array is never indexed out of bounds.
        if (effect < 0 || effect > 9 || seen[effect])
            return false;

        seen[effect] = true;
    }

    return true;
}

ChainOrder defaultChainOrder() noexcept
{
    return { 6, 8, 9, 0, 3, 2, 1, 4, 5, 7 };
}

juce::String chainOrderToText (const ChainOrder& order)
{
    juce::StringArray parts;

    for (auto effect : order)
        parts.add (juce::String (effect));

    return parts.joinIntoString (",");
}

ChainOrder chainOrderFromText (const juce::String& text)
{
    ChainOrder order {};
    bool present[10] = {};
    size_t accepted = 0;

    for (const auto& token : splitAtCommas (text))
    {
        const auto value = readLeadingInteger (token);

        // The accepted < size test ignores tokens after ten are taken. For example, "3,3,x,12,5"
        // accepts 3, 0 and 5: "x" reads as 0, 12 is out of range and the second 3 repeats.
        if (accepted < order.size() && value >= 0 && value <= 9 && ! present[value])
        {
            present[value] = true;
            order[accepted++] = (int) value;
        }
    }

    if (accepted == 0)
        return defaultChainOrder();

    // Each effect not yet present is appended in default order. Continuing the example,
    // 6,8,9,2,1,4,7 follow, giving 3,0,5,6,8,9,2,1,4,7.
    for (auto effect : defaultChainOrder())
        if (! present[effect])
            order[accepted++] = effect;

    return order;
}

juce::String gridToText (const GridEntries& entries)
{
    juce::StringArray parts;

    for (const auto& entry : entries)
        parts.add (juce::String (entry.mask) + ":" + (entry.enabled ? "1" : "0"));

    return parts.joinIntoString (",");
}

GridEntries gridFromText (const juce::String& text)
{
    const auto tokens = splitAtCommas (text);
    GridEntries entries {};

    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto token = tokens[i]; // empty past the last token
        const int colon = token.indexOfChar (':');
        const auto maskText = colon < 0 ? token : token.substring (0, colon);

        // Masking cuts the reading to 16 bits, so 65537 gives mask 1 and -1 wraps to 0xffff.
        entries[(size_t) i].mask = (uint16_t) ((unsigned long long) readLeadingInteger (maskText) & 0xffffu);
        // An entry is enabled only when the text right after the first colon is exactly "1". A
        // token with no colon, including a missing one, stays disabled.
        entries[(size_t) i].enabled = colon >= 0 && token.substring (colon + 1) == "1";
    }

    return entries;
}
} // namespace tw
