/*
 * Checks how ten effect cards share a strip of fixed width and how a dragged card picks its new
 * chain position. Each test lays the cards out with layoutChainCards and maps the per-position
 * results back to effects through the chain order, so expected widths read in effect order. The
 * drag tests rebuild card centres from that same open layout and pass them to findDragTarget and
 * moveEffectToPosition.
 */
#include "editor/ChainLayout.h"

#include <gtest/gtest.h>

namespace tw
{
namespace
{
    // The cards' natural widths, Filter to Grain.
    const std::array<int, 10> natural { 150, 136, 150, 150, 158, 150, 158, 146, 136, 220 };
    const ChainOrder defaultOrder { 6, 8, 9, 0, 3, 2, 1, 4, 5, 7 };
    constexpr int stripWidth = 1568;

    // Layout results are indexed by chain position, and this inverts them so widths[e] belongs to
    // effect e; for example, layout.width[0] lands in widths[6].
    std::array<int, 10> widthsByEffect (const ChainOrder& order, const ChainLayout& layout)
    {
        std::array<int, 10> widths {};
        for (size_t p = 0; p < order.size(); ++p)
            widths[(size_t) order[p]] = layout.width[p];
        return widths;
    }

    TEST (ChainLayout, CardsFillTheStripInChainOrder)
    {
        const auto layout = layoutChainCards (defaultOrder, 0, stripWidth, natural);

        EXPECT_EQ (widthsByEffect (defaultOrder, layout), (std::array<int, 10> { 149, 135, 149, 149, 157, 149, 157, 145, 135, 219 }));
        // Each x is the previous x plus that card's width plus a 2-pixel gap: 0 + 157 + 2 = 159,
        // then 159 + 135 + 2 = 296.
        EXPECT_EQ (layout.x, (std::array<int, 10> { 0, 159, 296, 517, 668, 819, 970, 1107, 1266, 1417 }));
        EXPECT_EQ (layout.contentWidth, stripWidth);
    }

    TEST (ChainLayout, FoldedCardsGiveTheirRoomToTheOthers)
    {
        struct Case
        {
            const char* what;
            int mask;
            float stretch; // of every open card
        };

        // 1334 is the sum of the nine open naturals (1554 minus Grain's 220). 0x3fe sets bits 1 to
        // 9, leaving only Filter open, and its stretch stops at 1.6, so it is 240 wide rather than
        // filling the strip.
        const Case cases[] = {
            { "Grain folded", 1 << 9, 1506.0f / 1334.0f },
            { "all but Filter folded", 0x3fe, 1.6f }, // capped
        };

        for (const auto& c : cases)
        {
            const auto layout = layoutChainCards (defaultOrder, c.mask, stripWidth, natural);
            const auto widths = widthsByEffect (defaultOrder, layout);

            for (int e = 0; e < 10; ++e)
            {
                // Folded cards come out 42 wide whatever their natural width, and open ones come
                // out at natural width times the case's stretch, rounded.
                const auto expected = ((c.mask >> e) & 1) ? 42 : juce::roundToInt ((float) natural[(size_t) e] * c.stretch);
                EXPECT_EQ (widths[(size_t) e], expected) << c.what << ", effect " << e;
            }

            EXPECT_EQ (layout.contentWidth, stripWidth) << c.what;
            EXPECT_LE (layout.x[9] + layout.width[9], stripWidth) << c.what;
        }

        // With every bit set the cards sit 44 apart (42 plus the gap), so they end at 9 * 44 + 42
        // = 438.
        const auto allFolded = layoutChainCards (defaultOrder, 0x3ff, stripWidth, natural);
        for (int p = 0; p < 10; ++p)
        {
            EXPECT_EQ (allFolded.width[(size_t) p], 42);
            EXPECT_EQ (allFolded.x[(size_t) p], 44 * p);
        }
        EXPECT_EQ (allFolded.x[9] + allFolded.width[9], 438);
        EXPECT_EQ (allFolded.contentWidth, stripWidth) << "nothing scrolls";

        // Bits above the ten effects are ignored.
        EXPECT_EQ (layoutChainCards (defaultOrder, 0x3ff | (1 << 12), stripWidth, natural).x, allFolded.x);
    }

    TEST (ChainLayout, ANarrowStripShrinksTheCards)
    {
        const auto layout = layoutChainCards (defaultOrder, 0, 1000, natural);
        // When the cards don't fit, the content width is the last card's right end plus 2.
        // Position 0 holds effect 6, so its width is compared with natural[6].
        EXPECT_EQ (layout.contentWidth, layout.x[9] + layout.width[9] + 2);
        EXPECT_NEAR (layout.contentWidth, 1000, 5); // ten cards' rounding
        EXPECT_LT (layout.width[0], natural[6]);
    }

    //==============================================================================
    /** Drags a card to x with the layout the strip shows for the order. */
    ChainOrder dragTo (const ChainOrder& order, int effect, int x)
    {
        // Centres come from the unfolded layout of the order being dragged in, so a second drag
        // sees the positions left by the first.
        const auto layout = layoutChainCards (order, 0, stripWidth, natural);
        std::array<int, 10> centres {};
        for (size_t p = 0; p < 10; ++p)
            centres[p] = layout.x[p] + layout.width[p] / 2;

        return moveEffectToPosition (order, effect, findDragTarget (order, centres, effect, x));
    }

    TEST (ChainDrag, TheCardFollowsTheMouseThroughTheChain)
    {
        // With integer division, 159 + 67 = 226, which is Reverse's centre at position 1, and the
        // card must pass it by a pixel to swap.
        const auto reverseCentre = 159 + 135 / 2;
        const auto afterReverse = dragTo (defaultOrder, 6, reverseCentre + 1);
        EXPECT_EQ (afterReverse, (ChainOrder { 8, 6, 9, 0, 3, 2, 1, 4, 5, 7 }));

        // After the swap, Reverse (135) and the dragged card (157) still bring Grain to x 296, so
        // its centre is 296 + 109 = 405.
        const auto grainCentre = 296 + 219 / 2;
        EXPECT_EQ (dragTo (afterReverse, 6, grainCentre + 1), (ChainOrder { 8, 9, 6, 0, 3, 2, 1, 4, 5, 7 }));

        // Short of the centre the card stays.
        EXPECT_EQ (dragTo (defaultOrder, 6, reverseCentre - 1), defaultOrder);
    }

    TEST (ChainDrag, EndsAndPlainClicks)
    {
        struct Case
        {
            const char* what;
            int effect;
            int x;
            ChainOrder expected;
        };

        // Effect 0 spans x 517 to 665 at position 3, so both edge clicks land on the card itself.
        // Positions past the last centre or before the first clamp to the ends.
        const Case cases[] = {
            { "first card past the last centre", 6, 1560, { 8, 9, 0, 3, 2, 1, 4, 5, 7, 6 } },
            { "a middle card far right", 3, 5000, { 6, 8, 9, 0, 2, 1, 4, 5, 7, 3 } },
            { "last card left of the first centre", 7, 10, { 7, 6, 8, 9, 0, 3, 2, 1, 4, 5 } },
            { "last card far left", 7, -300, { 7, 6, 8, 9, 0, 3, 2, 1, 4, 5 } },
            { "a click on the card's own left edge", 0, 517, defaultOrder },
            { "a click on the card's own right edge", 0, 665, defaultOrder },
            { "a click on the first card", 6, 3, defaultOrder },
            { "a click on the last card", 7, 1560, defaultOrder },
        };

        for (const auto& c : cases)
            EXPECT_EQ (dragTo (defaultOrder, c.effect, c.x), c.expected) << c.what;
    }
} // namespace
} // namespace tw
