/*
 * Checks the chain-order and grid helpers and how the processor keeps them: packing an order into
 * four-bit fields, validating orders, repairing orders read from text, and reading grid tokens. It
 * also checks setting, moving and parsing through the processor's state properties. The free
 * helpers are tested on their own. The fixture tests show each setter writing both the in-memory
 * value and the matching text property, while the parse methods only read the property and leave
 * its text as stored.
 */
#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Builds a ten-slot order from a short list. Slots past the list stay 0, so the result need not be
// a valid permutation, which the validity tests rely on.
tw::ChainOrder order (std::initializer_list<int> values)
{
    tw::ChainOrder result {};
    std::copy (values.begin(), values.end(), result.begin());
    return result;
}
} // namespace

TEST (ChainOrder, PacksSlotZeroIntoTheLowestBits)
{
    // Four bits per slot with slot 0 in the lowest bits. Reading the nibbles of 0x7541230986 from
    // the right gives the default order 6,8,9,0,3,2,1,4,5,7.
    EXPECT_EQ (tw::packChainOrder (tw::defaultChainOrder()), 0x7541230986ull);
    EXPECT_EQ (tw::unpackChainOrder (0x7541230986ull), tw::defaultChainOrder());
    EXPECT_EQ (tw::unpackChainOrder (0xffffff7541230986ull), tw::defaultChainOrder()); // bits 40 up are ignored
}

TEST (ChainOrder, ValidOnlyAsAPermutation)
{
    EXPECT_TRUE (tw::isValidChainOrder (tw::defaultChainOrder()));
    EXPECT_FALSE (tw::isValidChainOrder (order ({ 0, 0, 2, 3, 4, 5, 6, 7, 8, 9 })));
    EXPECT_FALSE (tw::isValidChainOrder (order ({ 10, 1, 2, 3, 4, 5, 6, 7, 8, 9 })));
    EXPECT_FALSE (tw::isValidChainOrder (order ({ -1, 1, 2, 3, 4, 5, 6, 7, 8, 9 })));
}

TEST (ChainOrder, StoredTextIsRepairedToAFullPermutation)
{
    struct Case
    {
        const char* text;
        tw::ChainOrder expected;
    };
    // Repair keeps the valid, first-seen numbers in order and fills the rest from the default
    // order. For example, "2,2,5" keeps 2 and 5, then appends 6,8,9,0,3,1,4,7. Out-of-range and
    // overflowing numbers are dropped, a non-number or a trailing empty token reads as 0, and
    // tokens past the tenth are ignored.
    const Case cases[] = {
        { "2,2,5", order ({ 2, 5, 6, 8, 9, 0, 3, 1, 4, 7 }) },
        { "", tw::defaultChainOrder() },
        { "12,-1", tw::defaultChainOrder() },
        { "x", order ({ 0, 6, 8, 9, 3, 2, 1, 4, 5, 7 }) },
        { "3,1,", order ({ 3, 1, 0, 6, 8, 9, 2, 4, 5, 7 }) },
        { " 4,99999999999999999999,9", order ({ 4, 9, 6, 8, 0, 3, 2, 1, 5, 7 }) },
        { "9,8,7,6,5,4,3,2,1,0,4", order ({ 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tw::chainOrderFromText (c.text), c.expected) << c.text;
}

TEST (Grid, StoredTextIsReadForgivingly)
{
    struct Case
    {
        const char* token;
        uint16_t mask;
        bool enabled;
    };
    // The mask keeps the low 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535. Non-numbers read
    // as 0. The flag counts only when the text after the first colon is exactly 1, so "5: 1" and
    // "5:1:0" stay off.
    const Case cases[] = {
        { "61166:1", 61166, true },
        { "5: 1", 5, false },
        { "5:1:0", 5, false },
        { "5", 5, false },
        { "70000:1", 4464, true },
        { "65536:0", 0, false },
        { "-1:1", 65535, true },
        { "abc:1", 0, true },
        { "99999999999999999999999:1", 65535, true }, // saturates instead of overflowing
    };

    for (const auto& c : cases)
    {
        const auto entries = tw::gridFromText (c.token);
        EXPECT_EQ (entries[0].mask, c.mask) << c.token;
        EXPECT_EQ (entries[0].enabled, c.enabled) << c.token;

        // Only entry 0 comes from the token; every later entry keeps the default entry.
        for (size_t i = 1; i < entries.size(); ++i)
            EXPECT_EQ (entries[i], tw::GridEntry {}) << c.token;
    }
}

class ProcessorChainState : public ::testing::Test
{
protected:
    juce::String chainProperty() { return processor.getStateProperty ("chainOrder").toString(); }

    TarnwellAudioProcessor processor;
};

TEST_F (ProcessorChainState, SetChainOrderStoresBothFormsAndIgnoresInvalidOrders)
{
    const auto reversed = order ({ 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 });
    processor.setChainOrder (reversed);
    EXPECT_EQ (processor.getChainOrder(), reversed);
    EXPECT_EQ (chainProperty(), "9,8,7,6,5,4,3,2,1,0");

    // Neither of these is a permutation, so both calls leave the order and its property at the
    // reversed order.
    processor.setChainOrder (order ({ 1, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    processor.setChainOrder (order ({ 10, 1, 2, 3, 4, 5, 6, 7, 8, 0 }));
    EXPECT_EQ (processor.getChainOrder(), reversed);
    EXPECT_EQ (chainProperty(), "9,8,7,6,5,4,3,2,1,0");
}

TEST_F (ProcessorChainState, MovesAnEffectOneSlotAndStopsAtTheEnds)
{
    processor.setChainOrder (tw::defaultChainOrder());

    // fxStutter is first in the default order, so -1 has nothing to swap with. The +1 below swaps
    // it with the effect after it.
    processor.moveEffectInChain (tw::fxStutter, -1);
    EXPECT_EQ (processor.getChainOrder(), tw::defaultChainOrder());

    processor.moveEffectInChain (tw::fxStutter, +1);
    EXPECT_EQ (processor.getChainOrder(), order ({ 8, 6, 9, 0, 3, 2, 1, 4, 5, 7 }));
    EXPECT_EQ (chainProperty(), "8,6,9,0,3,2,1,4,5,7");

    // fxTapeStop is already last and 12 names no effect, so both moves change nothing.
    processor.moveEffectInChain (tw::fxTapeStop, +1);
    processor.moveEffectInChain (12, -1);
    EXPECT_EQ (processor.getChainOrder(), order ({ 8, 6, 9, 0, 3, 2, 1, 4, 5, 7 }));
}

TEST_F (ProcessorChainState, ParseReadsThePropertyWithoutRewritingIt)
{
    processor.setStateProperty ("chainOrder", "2,2,5");
    // The order is repaired in memory while the property keeps the text as it was stored.
    processor.parseChainOrder();
    EXPECT_EQ (processor.getChainOrder(), order ({ 2, 5, 6, 8, 9, 0, 3, 1, 4, 7 }));
    EXPECT_EQ (chainProperty(), "2,2,5");
}

TEST_F (ProcessorChainState, GridEntriesRoundTripThroughTheProperty)
{
    for (int i = 0; i < tw::numEffects; ++i)
        processor.setGridEntry (i, {});

    processor.setGridEntry (tw::fxGrain, { 1, true });
    // The property lists all ten entries as mask:flag, fxFilter first and fxGrain last.
    EXPECT_EQ (processor.getStateProperty ("grid").toString(), "0:0,0:0,0:0,0:0,0:0,0:0,0:0,0:0,0:0,1:1");
    EXPECT_EQ (processor.getGridEntry (tw::fxGrain), (tw::GridEntry { 1, true }));

    // A one-token grid sets entry 0 and resets every other entry to the default entry.
    processor.setStateProperty ("grid", "61166:1");
    processor.parseGrid();
    EXPECT_EQ (processor.getGridEntry (tw::fxFilter), (tw::GridEntry { 61166, true }));

    for (int i = 1; i < tw::numEffects; ++i)
        EXPECT_EQ (processor.getGridEntry (i), tw::GridEntry {});
}
