/*
 * Lays out the chain's cards in a horizontal strip. Folded cards take a fixed width, cards no
 * wider than that keep their natural width, and wider cards share one stretch factor, capped at
 * `maxStretch`, so the strip fills the viewport. `findDragTarget` turns a drop x into a position
 * counted without the dragged card, and `moveEffectToPosition` uses it to rebuild the order.
 */
#include "ChainLayout.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace tw
{
namespace
{
    bool isFolded (int mask, int effect) { return ((mask >> effect) & 1) != 0; }

    int positionOf (const ChainOrder& order, int effect)
    {
        return (int) std::distance (order.begin(), std::find (order.begin(), order.end(), effect));
    }
} // namespace

ChainLayout layoutChainCards (const ChainOrder& order,
                              int foldedMask,
                              int viewportWidth,
                              const std::array<int, 10>& naturalWidths)
{
    using namespace chainStrip;

    // The sums run over all ten natural widths, each with its gap.
    int fixed = 0, stretchable = 0;

    for (int effect = 0; effect < (int) naturalWidths.size(); ++effect)
    {
        const auto natural = naturalWidths[(size_t) effect];

        if (isFolded (foldedMask, effect))
        {
            fixed += foldedEffectPanelWidth + gap;
        }
        else
        {
            fixed += natural + gap;

            // Only cards wider than a folded card stretch. For example, stretchable 600 and fixed
            // 900 in a 1200 viewport give 900 / 600 = 1.5 before the cap, while an 800 viewport
            // gives 500 / 600, about 0.83, a shrink.
            if (natural > foldedEffectPanelWidth)
                stretchable += natural;
        }
    }

    // No lower bound: open cards that do not fit at their natural widths shrink.
    const auto stretch = stretchable < 1 ? 1.0f
                                         : std::min (maxStretch, (float) (stretchable + viewportWidth - fixed) / (float) stretchable);

    ChainLayout layout;
    int x = 0;

    for (size_t position = 0; position < order.size(); ++position)
    {
        const auto effect = order[position];
        const auto natural = naturalWidths[(size_t) effect];
        const auto width = isFolded (foldedMask, effect)       ? foldedEffectPanelWidth
                           : natural <= foldedEffectPanelWidth ? natural
                                                               : juce::roundToInt ((float) natural * stretch);

        layout.x[position] = x;
        layout.width[position] = width;
        x += width + gap;
    }

    // `x` ends with a trailing gap; the content is never narrower than the viewport.
    layout.contentWidth = std::max (x, viewportWidth);
    return layout;
}

int findDragTarget (const ChainOrder& order, const std::array<int, 10>& centres, int effect, int x)
{
    // Finds the first centre to the right of x; if there is none, the target is 10.
    const auto found = std::find_if (centres.begin(), centres.end(), [x] (int centre)
                                     {
                                         return centre > x;
                                     });
    auto target = (int) std::distance (centres.begin(), found);
    const auto current = positionOf (order, effect);

    // For example, a card at position 2 dropped right of centre 5 finds centre 6, giving target 5.
    if (target > current)
        --target; // counted after the dragged card is taken out

    return target;
}

ChainOrder moveEffectToPosition (const ChainOrder& order, int effect, int target)
{
    ChainOrder moved {};
    size_t next = 0;

    for (const auto other : order)
    {
        if (other == effect)
            continue;

        // The dragged effect goes in just before the card that would otherwise take the target
        // slot.
        if ((int) next == target)
            moved[next++] = effect;

        moved[next++] = other;
    }

    // A target at or past the end leaves the dragged effect in the last slot.
    if (next < moved.size())
        moved[next] = effect;

    return moved;
}
} // namespace tw
