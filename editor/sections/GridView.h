#pragma once

#include "core/PluginProcessor.h"
#include "editor/controls/ParamMenu.h"
#include "editor/sections/CardCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Where the parts of a grid view of a given size lie, in its own pixels. */
struct GridViewLayout
{
    GridViewLayout (int width, int height);

    int rowTop (int row) const noexcept { return 52 + row * rowHeight; }
    juce::Rectangle<int> nameArea (int row) const;
    juce::Rectangle<int> switchArea (int row) const;
    juce::Rectangle<float> cellArea (int row, int column) const;

    /** The column (0..15) under an x position; only meaningful while the band has a width. */
    int columnAtX (int x) const noexcept;

    int rowHeight = 0;
    int bandWidth = 0; // the cell band, from x 166
    float columnWidth = 0.0f;
};

//==============================================================================
/**
    The FX grid editor: one row per effect in chain order, 16 step cells per
    row and a GRID switch per row, under the grid's RATE and STEPS menus and a
    CLEAR button. Painting a cell lets the effect play on that step and turns
    the row's grid and the effect on; a drag paints or erases along its row.

    Grid cells are not parameters: every change tells the host that the state
    changed. Message thread only.
*/
class GridView final : public juce::Component
{
public:
    explicit GridView (TarnwellAudioProcessor& processor);

    /** The periodic poll: repaints when anything shown changed (the running
        step, a grid entry, the chain order, an effect's on switch or the
        length), so presets and host changes show without audio too. True when
        it repainted. */
    bool refreshGridStep();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** Everything the paint reads from the processor. */
    struct ShownState
    {
        int step = -1;
        int length = 0;
        tw::ChainOrder order {};
        std::array<uint32_t, tw::numEffects> entries {};
        int onSwitches = 0;

        bool operator== (const ShownState&) const noexcept;
        bool operator!= (const ShownState& other) const noexcept { return ! operator== (other); }
    };

    ShownState readShownState() const;
    void setEntry (int effect, tw::GridEntry entry);
    void applyCell (int row, int column);
    void clearGrid();
    bool isEffectOn (int effect) const;
    void paintRow (juce::Graphics&, const GridViewLayout&, int row, int effect, int step, int length) const;

    TarnwellAudioProcessor& processor;
    ParamMenu rateMenu, stepsMenu;
    juce::Label rateLabel, stepsLabel;
    juce::TextButton clearButton { "CLEAR" };

    bool painting = false;
    bool paintValue = false;
    int lastColumn = -1;
    int dragRow = -1;
    ShownState lastDrawn;
    CardCache card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridView)
};
