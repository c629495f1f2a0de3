#pragma once

#include "core/ChainState.h"
#include "sections/EffectPanel.h"

#include <array>

namespace tw
{
/** Geometry of the strip of effect cards, in the strip's own pixels. */
namespace chainStrip
{
    constexpr int gap = 2;
    constexpr float maxStretch = 1.6f;
} // namespace chainStrip

/** Where the cards lie, by chain position, and how wide the strip's content is. */
struct ChainLayout
{
    std::array<int, 10> x {};
    std::array<int, 10> width {};
    int contentWidth = 0;
};

/** Places the ten cards side by side in chain order, 2 pixels apart: folded
    cards (bit e of foldedMask for effect e) are 42 wide, open ones share the
    room that is left in proportion to their natural widths, widened by at most
    1.6 and shrunk as far as needed to fit. The content is at least as wide as
    the viewport, so it scrolls only when the cards exceed it.
*/
ChainLayout layoutChainCards (const ChainOrder& order,
                              int foldedMask,
                              int viewportWidth,
                              const std::array<int, 10>& naturalWidths);

/** The chain position that a card dragged to x (in the strip's coordinates)
    moves to: before the first card whose centre lies right of x, counted with
    the dragged card taken out. Equal to its current position when the mouse
    is still within reach of its own place. centres are by chain position.
*/
int findDragTarget (const ChainOrder& order, const std::array<int, 10>& centres, int effect, int x);

/** The order with effect taken out and put back at position target, the
    others keeping their relative order.
*/
ChainOrder moveEffectToPosition (const ChainOrder& order, int effect, int target);
} // namespace tw
