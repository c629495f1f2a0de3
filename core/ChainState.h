#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace tw
{
/** The ten effect ids in processing order, slot 0 first. */
using ChainOrder = std::array<int, 10>;

/** Slot i in bits 4i to 4i + 3; bits 40 to 63 stay 0. */
uint64_t packChainOrder (const ChainOrder& order) noexcept;
ChainOrder unpackChainOrder (uint64_t bits) noexcept;

/** True for a permutation of 0 to 9. */
bool isValidChainOrder (const ChainOrder& order) noexcept;

/** Stutter, Reverse, Grain, Filter, Drive, Crush, Volume, Delay, Reverb, Tape Stop. */
ChainOrder defaultChainOrder() noexcept;

/** "6,8,9,0,3,2,1,4,5,7" */
juce::String chainOrderToText (const ChainOrder& order);

/** Reads stored chain-order text forgivingly: numbers as atoi reads them,
    repeats and values outside 0 to 9 skipped, the missing effects appended
    in default order; nothing readable gives the default order.
*/
ChainOrder chainOrderFromText (const juce::String& text);

/** One effect's FX-grid setting. */
struct GridEntry
{
    uint16_t mask = 0;    // bit s: the effect sounds on step s
    bool enabled = false; // false: the mask is ignored and the effect always sounds

    static constexpr uint32_t enabledBit = 0x10000;

    uint32_t pack() const noexcept { return (uint32_t) mask | (enabled ? enabledBit : 0u); }
    static GridEntry unpack (uint32_t bits) noexcept { return { (uint16_t) (bits & 0xffffu), bits > 0xffffu }; }

    bool operator== (const GridEntry& other) const noexcept { return mask == other.mask && enabled == other.enabled; }
    bool operator!= (const GridEntry& other) const noexcept { return ! operator== (other); }
};

using GridEntries = std::array<GridEntry, 10>;

/** "mask:1" or "mask:0" per effect, in effect-id order, joined by ",". */
juce::String gridToText (const GridEntries& entries);

/** Reads stored grid text forgivingly: unreadable masks give 0, anything but
    exactly "1" after the first ":" gives a disabled entry.
*/
GridEntries gridFromText (const juce::String& text);
} // namespace tw
