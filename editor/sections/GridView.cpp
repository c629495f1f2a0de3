/*
 * Shows the step grid: one row per chain position, in the processor's chain order. Each row has
 * the effect's name, a GRID switch for the entry's enabled flag, and numSteps cells whose bits
 * form the entry's mask. GridViewLayout turns the component size into the geometry that both
 * painting and hit-testing use. A press on a cell chooses paint or erase from that cell's current
 * bit, and dragging applies the same value along the row. Every change goes through setEntry,
 * which tells the host only when the entry differs. refreshGridStep compares a snapshot of
 * everything painted with the last one and repaints only on a difference.
 */
#include "GridView.h"

#include "MenuTexts.h"
#include "editor/EffectNames.h"
#include "editor/Theme.h"

namespace
{
constexpr int switchLeft = 116, switchWidth = 40;
// Hit-testing and columnAtX count from bandLeft, while cellArea draws the cells 2 px to its right.
constexpr int bandLeft = 166;

// An effect's on-switch parameter index comes from effectSwitchTable.
int onSwitchOf (int effectId) { return tw::effectSwitchTable[(size_t) effectId].onParam; }
} // namespace

//==============================================================================
GridViewLayout::GridViewLayout (int width, int height)
    : rowHeight (juce::jmax (0, (height - 72) / 10)), bandWidth (juce::jmax (0, width - 184)), columnWidth ((float) bandWidth / (float) tw::numSteps)
{
}

juce::Rectangle<int> GridViewLayout::nameArea (int row) const
{
    return { 22, rowTop (row), 88, rowHeight };
}

juce::Rectangle<int> GridViewLayout::switchArea (int row) const
{
    // The GRID pill is inset 5 px from the top and bottom of its row.
    return { switchLeft, rowTop (row) + 5, switchWidth, juce::jmax (0, rowHeight - 10) };
}

juce::Rectangle<float> GridViewLayout::cellArea (int row, int column) const
{
    // Cells start at 168 + column × columnWidth and leave 4 px between neighbours.
    return { 168.0f + (float) column * columnWidth, (float) rowTop (row) + 3.0f, juce::jmax (0.0f, columnWidth - 4.0f), (float) juce::jmax (0, rowHeight - 6) };
}

int GridViewLayout::columnAtX (int x) const noexcept
{
    // The x position is mapped to a column by integer proportion across the band and clamped, so
    // points past either edge give the first or last column. jmax (1, …) avoids dividing by zero
    // on an empty band. With bandWidth 416, x = 166 + 208 gives column numSteps / 2.
    return juce::jlimit (0, tw::numSteps - 1, ((x - bandLeft) * tw::numSteps) / juce::jmax (1, bandWidth));
}

//==============================================================================
bool GridView::ShownState::operator== (const ShownState& other) const noexcept
{
    // The snapshot holds every input that paint depends on, so equality means a repaint would draw
    // the same picture.
    return step == other.step && length == other.length && order == other.order
           && entries == other.entries && onSwitches == other.onSwitches;
}

GridView::GridView (TarnwellAudioProcessor& p)
    : processor (p), rateMenu (p, tw::grid_rate, tw::getChoiceNames (tw::grid_rate), 0), stepsMenu (p, tw::grid_length, tw::getStepCountNames(), 1)
{
    rateMenu.setTooltip ("The length of one grid cell");
    stepsMenu.setTooltip ("How many cells before the grid repeats");

    for (auto [label, text] : { std::pair { &rateLabel, "RATE" }, std::pair { &stepsLabel, "STEPS" } })
    {
        label->setFont (tw::makeUiFont (tw::FontSize::label));
        label->setColour (juce::Label::textColourId, tw::Palette::textDim);
        label->setJustificationType (juce::Justification::centredRight);
        label->setText (text, juce::dontSendNotification);
        addAndMakeVisible (*label);
    }

    addAndMakeVisible (rateMenu);
    addAndMakeVisible (stepsMenu);

    clearButton.setTooltip ("Clear the whole grid");
    clearButton.onClick = [this]
    {
        clearGrid();
    };
    addAndMakeVisible (clearButton);
}

//==============================================================================
bool GridView::isEffectOn (int effectId) const
{
    // An on switch counts as on above 0.5.
    return processor.rawParameterValues[(size_t) onSwitchOf (effectId)]->load() > 0.5f;
}

GridView::ShownState GridView::readShownState() const
{
    ShownState state;
    state.step = processor.currentGridStep.load();
    // The length is rounded and clamped to 1..numSteps, the same way paint does it.
    state.length = juce::jlimit (1, tw::numSteps, juce::roundToInt (processor.rawParameterValues[tw::grid_length]->load()));
    state.order = processor.getChainOrder();

    for (int e = 0; e < tw::numEffects; ++e)
    {
        state.entries[(size_t) e] = processor.getGridEntry (e).pack();
        // Bit e is set for effect e, by effect id rather than by row.
        state.onSwitches |= isEffectOn (e) ? (1 << e) : 0;
    }

    return state;
}

bool GridView::refreshGridStep()
{
    const auto shown = readShownState();

    // Returns whether it repainted; nothing shown changed here.
    if (shown == lastDrawn)
        return false;

    lastDrawn = shown;
    repaint();
    return true;
}

//==============================================================================
void GridView::setEntry (int effectId, tw::GridEntry entry)
{
    // An unchanged entry returns early, so the host is not notified for no-ops.
    if (processor.getGridEntry (effectId) == entry)
        return;

    processor.setGridEntry (effectId, entry);
    processor.notifyNonParameterStateChanged();
}

void GridView::applyCell (int row, int column)
{
    // The row is a chain position; the chain order maps it to the effect.
    const auto effectId = processor.getChainOrder()[(size_t) row];
    auto entry = processor.getGridEntry (effectId);
    // The mask is 16 bits wide, one per column.
    const auto bit = (uint16_t) (1u << column);

    // Painting sets the bit and also enables the entry, so painted cells take effect. Erasing
    // clears the bit but leaves the enabled flag alone.
    if (paintValue)
    {
        entry.mask = (uint16_t) (entry.mask | bit);
        entry.enabled = true;
    }
    else
    {
        entry.mask = (uint16_t) (entry.mask & ~bit);
    }

    setEntry (effectId, entry);

    // Painting a cell of an effect that is switched off also switches it on.
    if (paintValue && ! isEffectOn (effectId))
        processor.setParameterValue (onSwitchOf (effectId), 1.0f);

    repaint();
}

void GridView::clearGrid()
{
    // Every entry is reset to a default GridEntry; setEntry skips those that already match.
    for (int e = 0; e < tw::numEffects; ++e)
        setEntry (e, {});

    repaint();
}

void GridView::mouseDown (const juce::MouseEvent& e)
{
    const GridViewLayout layout (getWidth(), getHeight());
    const auto p = e.getPosition();
    const auto order = processor.getChainOrder();

    for (int row = 0; row < tw::numEffects; ++row)
    {
        const auto top = layout.rowTop (row);

        // Switch areas are tested before cells. Toggling a switch cancels any painting in
        // progress.
        if (layout.switchArea (row).contains (p))
        {
            const auto effectId = order[(size_t) row];
            auto entry = processor.getGridEntry (effectId);
            entry.enabled = ! entry.enabled;
            setEntry (effectId, entry);
            painting = false;
            repaint();
            return;
        }

        // Cells are hit-tested over the full band width and row height, a little larger than the
        // drawn cells.
        if (p.x >= bandLeft && p.x < bandLeft + layout.bandWidth && p.y >= top && p.y < top + layout.rowHeight)
        {
            const auto column = layout.columnAtX (p.x);
            // Pressing an empty cell paints and pressing a filled one erases, and that choice
            // holds for the whole drag.
            paintValue = (processor.getGridEntry (order[(size_t) row]).mask & (1u << column)) == 0;
            painting = true;
            dragRow = row;
            lastColumn = column;
            applyCell (row, column);
            return;
        }
    }

    // A press outside every switch and band stops painting, so later drags do nothing.
    painting = false;
}

void GridView::mouseDrag (const juce::MouseEvent& e)
{
    const GridViewLayout layout (getWidth(), getHeight());

    if (! painting || layout.bandWidth <= 0)
        return;

    const auto column = layout.columnAtX (e.getPosition().x);

    if (column == lastColumn)
        return;

    // A fast drag skips columns between two events: fill them too.
    for (int c = juce::jmin (column, lastColumn); c <= juce::jmax (column, lastColumn); ++c)
        applyCell (dragRow, c);

    lastColumn = column;
}

//==============================================================================
void GridView::resized()
{
    const auto h = getHeight();
    // The strip runs from x 238 to 18 px short of the right edge and is at most 24 px tall.
    // Controls are taken from its right end: clear 70, gap 16, steps 60, label 46, gap 12, rate
    // 84, label 40.
    juce::Rectangle<int> strip (238, 18, juce::jmax (0, getWidth() - 18 - 238), juce::jlimit (0, 24, h - 36));

    clearButton.setBounds (strip.removeFromRight (70));
    strip.removeFromRight (16);
    stepsMenu.setBounds (strip.removeFromRight (60));
    stepsLabel.setBounds (strip.removeFromRight (46));
    strip.removeFromRight (12);
    rateMenu.setBounds (strip.removeFromRight (84));
    rateLabel.setBounds (strip.removeFromRight (40));
}

void GridView::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const GridViewLayout layout (w, h);

    // The cached card uses the accent colour with no accent bar and with screws.
    card.draw (g, getLocalBounds(), { 4.0f, 4.0f, (float) juce::jmax (0, w - 8), (float) juce::jmax (0, h - 11) }, tw::Palette::accent, false, true, 12.0f);
    tw::drawSlot (g, { 156.0f, 48.0f, (float) (juce::jmax (0, w - 178) + 8), (float) (10 * layout.rowHeight + 8) }, 6.0f);

    // paint reads the processor afresh rather than lastDrawn.
    const auto length = juce::jlimit (1, tw::numSteps, juce::roundToInt (processor.rawParameterValues[tw::grid_length]->load()));
    const auto step = processor.currentGridStep.load();
    const auto order = processor.getChainOrder();

    for (int row = 0; row < tw::numEffects; ++row)
        paintRow (g, layout, row, order[(size_t) row], step, length);

    g.setColour (tw::Palette::textDim);
    g.setFont (tw::makeUiFont (tw::FontSize::label));
    g.drawText ("Paint cells to play an effect only on those steps",
                juce::Rectangle<int> (214, 18, juce::jmax (0, w - 232), juce::jlimit (0, 24, h - 36)),
                juce::Justification::centredLeft,
                true);
}

void GridView::paintRow (juce::Graphics& g, const GridViewLayout& layout, int row, int effectId, int step, int length) const
{
    const auto colour = tw::getEffectColour (effectId);
    const auto entry = processor.getGridEntry (effectId);

    // A name is drawn in the effect's colour while the effect is on.
    g.setColour (isEffectOn (effectId) ? colour : tw::Palette::textDim);
    g.setFont (tw::makeUiFont (tw::FontSize::body));
    g.drawText (tw::effectDisplayNames[(size_t) effectId], layout.nameArea (row), juce::Justification::centredLeft, true);

    const auto pill = layout.switchArea (row).toFloat();
    const auto corner = pill.getHeight() * 0.5f;
    g.setColour (entry.enabled ? colour : tw::Palette::background);
    g.fillRoundedRectangle (pill, corner);
    g.setColour (entry.enabled ? colour : tw::Palette::outline.brighter (0.3f));
    g.drawRoundedRectangle (pill, corner, 1.0f);
    g.setColour (entry.enabled ? tw::Palette::background : tw::Palette::textDim);
    g.setFont (tw::makeUiFont (tw::FontSize::tiny));
    g.drawText ("GRID", pill, juce::Justification::centred, false);

    for (int i = 0; i < tw::numSteps; ++i)
    {
        const auto cell = layout.cellArea (row, i);
        // The playhead column counts as current only while it lies within the grid length.
        const auto current = i == step && i < length;

        if ((entry.mask >> i) & 1)
        {
            // Set cells are fully opaque when enabled and within the length, otherwise 0.35;
            // non-current cells are scaled by 0.8. An enabled, non-current cell thus gets 0.8 and
            // a disabled one 0.28.
            auto alpha = entry.enabled && i < length ? 1.0f : 0.35f;

            // The glow behind the playhead cell appears only while the entry is enabled.
            if (current && entry.enabled)
            {
                g.setColour (colour.withAlpha ((juce::uint8) 76));
                g.fillRoundedRectangle (cell.expanded (2.5f), 5.0f);
            }

            if (! current)
                alpha *= 0.8f;

            g.setGradientFill (juce::ColourGradient (colour.brighter (0.4f).withAlpha (alpha), 0.0f, cell.getY(), colour.darker (0.4f).withAlpha (alpha), 0.0f, cell.getBottom(), false));
            g.fillRoundedRectangle (cell, 3.0f);

            // The highlight line is drawn only when the cell is wider than 6 px.
            if (cell.getWidth() > 6.0f)
            {
                g.setColour (tw::whiteWithAlpha (alpha * 0.3f));
                g.fillRect (cell.getX() + 3.0f, (float) juce::roundToInt (cell.getY() + 1.5f), cell.getWidth() - 6.0f, 1.0f);
            }
        }
        else
        {
            // Columns 0, 4, 8 and so on use the on-beat shade; the current column is brightened.
            auto fill = i % 4 == 0 ? tw::Palette::gridCellOnBeat : tw::Palette::gridCell;
            g.setColour (current ? fill.brighter (0.25f) : fill);
            g.fillRoundedRectangle (cell, 3.0f);
            g.setColour (tw::whiteWithAlpha (13));
            g.drawRoundedRectangle (cell.reduced (0.5f), 3.0f, 1.0f);
        }

        // Cells beyond the length are darkened over whatever was drawn.
        if (i >= length)
        {
            g.setColour (tw::blackWithAlpha (140));
            g.fillRoundedRectangle (cell, 3.0f);
        }
    }
}
