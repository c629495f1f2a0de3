/*
 * Builds and lays out one effect's card from its table entry. It holds an on switch bound to the
 * effect's on parameter, a ParamMenu per menu spec, a Knob per knob spec, and move and fold
 * buttons. Moves change the processor's chain order and folds change the state's folded bits; each
 * notifies the host only when something actually changed. The owner drives the card through
 * setFolded, setChainPosition and refreshOnState, and receives header drags through onDrag.
 * Painting takes the card body from a CardCache, then draws either the vertical folded label or
 * the header badge and name on top.
 */
#include "EffectPanel.h"

#include "FoldedEffects.h"
#include "MenuTexts.h"
#include "core/PluginProcessor.h"
#include "editor/EffectNames.h"
#include "editor/Theme.h"

namespace
{
const juce::String foldTooltip ("Fold this effect away (it keeps working)");
const juce::String openTooltip ("Open this effect");

// Turns a parameter index into its string id, which the ButtonAttachment needs.
const juce::String& idOf (int paramIndex)
{
    return tw::getParamSpecs()[(size_t) paramIndex].id;
}
} // namespace

// onAttachment takes a reference to onButton, so onButton must stay declared before onAttachment
// in the class; member order decides which one is constructed first.
EffectPanel::EffectPanel (TarnwellAudioProcessor& processorToUse, tw::EffectId effectToShow, std::function<void (int)> onShowModulator)
    : processor (processorToUse), effect (effectToShow), colour (tw::getEffectColour (effectToShow)), onAttachment (processorToUse.apvts, idOf (tw::getEffectControls (effectToShow).onParameter), onButton), earlierButton (IconButton::earlier, "Move this effect one place earlier in the chain"), laterButton (IconButton::later, "Move this effect one place later in the chain"), foldButton (IconButton::fold, foldTooltip)
{
    onButton.setColour (juce::ToggleButton::tickColourId, colour);
    onButton.setTooltip ("Switch this effect on or off");
    addAndMakeVisible (onButton);

    earlierButton.onClick = [this]
    {
        moveInChain (-1);
    };
    laterButton.onClick = [this]
    {
        moveInChain (+1);
    };
    foldButton.onClick = [this]
    {
        // This only flips the stored bit. The card's look changes when the owner calls setFolded,
        // which onFold prompts it to do.
        tw::setEffectFolded (processor, effect, ! folded);

        if (onFold != nullptr)
            onFold();
    };

    addAndMakeVisible (earlierButton);
    addAndMakeVisible (laterButton);
    addAndMakeVisible (foldButton);

    const auto& controls = tw::getEffectControls (effect);

    for (const auto& spec : controls.menus)
    {
        // A caption label is created for every menu, even one without text, so that setFolded and
        // layOutOpen can treat every entry alike. An empty caption is never made visible here.
        MenuWithCaption entry { std::make_unique<ParamMenu> (processor, spec.parameter, tw::getChoiceNames (spec.parameter), 0),
                                std::make_unique<juce::Label>() };

        if (spec.caption.isNotEmpty())
        {
            entry.caption->setText (spec.caption, juce::dontSendNotification);
            entry.caption->setFont (tw::makeUiFont (tw::FontSize::tiny));
            entry.caption->setColour (juce::Label::textColourId, tw::Palette::textDim);
            addAndMakeVisible (*entry.caption);
        }

        addAndMakeVisible (*entry.menu);
        menus.push_back (std::move (entry));
    }

    for (const auto& spec : controls.knobs)
    {
        knobs.push_back (std::make_unique<Knob> (processor, spec.parameter, spec.caption, colour));
        // Every knob on the card shares the same onShowModulator callback.
        knobs.back()->onShowModulator = onShowModulator;
        addAndMakeVisible (*knobs.back());
    }
}

void EffectPanel::moveInChain (int delta)
{
    // The whole order is compared before and after, so a move that leaves it unchanged sends the
    // host no notification.
    const auto before = processor.getChainOrder();
    processor.moveEffectInChain (effect, delta);

    if (processor.getChainOrder() != before)
        processor.notifyNonParameterStateChanged();
}

//==============================================================================
void EffectPanel::setFolded (bool shouldBeFolded)
{
    folded = shouldBeFolded;

    // While folded, only the on and fold buttons stay visible. While open, every child is shown,
    // including empty captions.
    for (auto* child : getChildren())
        child->setVisible (! folded || child == &onButton || child == &foldButton);

    // This second pass hides empty captions again, because the loop above shows them along with
    // every other child.
    for (auto& entry : menus)
        entry.caption->setVisible (! folded && entry.caption->getText().isNotEmpty());

    foldButton.setKind (folded ? IconButton::unfold : IconButton::fold);
    foldButton.setTooltip (folded ? openTooltip : foldTooltip);
    foldButton.repaint();

    // resized picks the folded or the open layout according to the new state.
    resized();
    repaint();
}

int EffectPanel::getPreferredWidth() const
{
    // An open card's width comes from effectPanelWidths by effect; a folded card is always 42 px
    // wide.
    return folded ? tw::foldedEffectPanelWidth : tw::effectPanelWidths[(size_t) effect];
}

void EffectPanel::setChainPosition (int position)
{
    chainPosition = position;
    // The earlier button is disabled at position 0 and the later button at numEffects - 1, the
    // last place.
    earlierButton.setEnabled (position > 0);
    laterButton.setEnabled (position < tw::numEffects - 1);
    repaint();
}

bool EffectPanel::refreshOnState()
{
    const auto on = onButton.getToggleState();
    // The card's look (accent bar and header name colour) depends on the switch, so a change is
    // detected against the last polled value and repainted.
    const auto changed = on != lastOnState;

    if (changed)
    {
        lastOnState = on;
        repaint();
    }

    // Knobs are hidden while the card is folded, so their modulation display is not refreshed
    // then.
    if (! folded)
        for (auto& knob : knobs)
            knob->refreshModulation();

    return changed;
}

//==============================================================================
void EffectPanel::mouseDown (const juce::MouseEvent& e)
{
    // In a folded card a press anywhere on the card itself starts a drag; in an open card only a
    // press above headerHeight (44 px) does. Presses on child controls go to those children
    // instead.
    dragging = e.y < headerHeight || folded;

    if (dragging)
        repaint();
}

int EffectPanel::mouseXInParent (const juce::MouseEvent& e) const
{
    if (auto* parent = getParentComponent())
        return e.getEventRelativeTo (parent).x;

    // With no parent, the panel's own x offset is added to the local x.
    return e.x + getX();
}

void EffectPanel::mouseDrag (const juce::MouseEvent& e)
{
    // Drag positions are reported repeatedly once the mouse has moved 5 px. mouseUp sends the
    // final report with finished set to true whatever the distance, so a plain click on the header
    // also reports a finished drag.
    if (dragging && onDrag != nullptr && e.getDistanceFromDragStart() >= dragThreshold)
        onDrag (effect, mouseXInParent (e), false);
}

void EffectPanel::mouseUp (const juce::MouseEvent& e)
{
    if (dragging && onDrag != nullptr)
        onDrag (effect, mouseXInParent (e), true);

    dragging = false;
    repaint();
}

//==============================================================================
void EffectPanel::resized()
{
    // This inset rectangle (4 px on the top and sides, 7 px at the bottom) matches the area that
    // paint draws the card into.
    const juce::Rectangle<int> area (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 11));

    if (folded)
        layOutFolded (area);
    else
        layOutOpen (area);
}

void EffectPanel::layOutFolded (juce::Rectangle<int> area)
{
    const auto w = area.getWidth(), h = area.getHeight();
    // Both buttons are centred horizontally in the folded card. The on switch sits 14 px from the
    // top and the fold button 23 px above the area's bottom.
    onButton.setBounds (4 + (w - 24) / 2, 14, 24, 24);
    foldButton.setBounds (4 + (w - 26) / 2, h - 23, 26, 20);
}

void EffectPanel::layOutOpen (juce::Rectangle<int> area)
{
    using juce::jmax;
    using juce::jmin;

    // A is the content width between 10 px margins. hh is the header band, at most 40 px, and rem
    // is the height left below it. For a 150×340 card the area is 142×329, so A = 122, hh = 40 and
    // rem = 289.
    const auto A = jmax (0, area.getWidth() - 20);
    const auto H = area.getHeight();
    const auto hh = jmin (40, H);
    const auto rem = H - hh;

    const auto m = jmin (26, A);
    // The on switch is right-aligned in the header and centred in its 34 px band. For A = 122 it
    // lands at x 111, y 15.
    onButton.setBounds (14 + A - m + (m - 24) / 2, 10 + (jmax (0, hh - 6) - 24) / 2, 24, 24);

    // The move and fold buttons share the bottom row.
    const auto c = jmin (36, rem);
    // The button row takes up to 36 px at the bottom of rem. In the example c = 36 and yb = 4 + 40
    // + 289 - 36 + 8 = 305.
    const auto yb = 4 + hh + rem - c + (c - 20) / 2;
    const auto rowWidth = jmax (0, A - 12);
    const auto m1 = jmin (26, rowWidth);
    const auto m2 = jmin (26, rowWidth - m1);
    // With A = 122, rowWidth = 110 and both move buttons are 26 wide, leaving a gap of 58. The
    // later button sits at x 104 and the fold button at 20 + 26 + 14 = 60.
    const auto gap = rowWidth - m1 - m2;
    earlierButton.setBounds (20, yb, m1, 20);
    laterButton.setBounds (20 + rowWidth - m2, yb, m2, 20);
    foldButton.setBounds (20 + m1 + (gap - 30) / 2, yb, 30, 20);

    // Menus, one row each; a card without menus keeps the row empty so that
    // its knobs line up with those of its neighbours.
    auto y = 4 + hh;
    // r is the height left for menus and knobs after the button row: 253 in the example.
    auto r = rem - c;
    // Each row takes up to 26 px from r and moves y down by what it took. Rows shrink to zero once
    // r runs out.
    const auto takeRow = [&]
    {
        const auto k = jmin (26, r);
        r -= k;
        y += k;
        return k;
    };

    for (auto& entry : menus)
    {
        const auto top = y + 2;
        // Each menu sits 2 px below its row's top and is 4 px shorter than the row.
        const auto height = jmax (0, takeRow() - 4);

        if (entry.caption->getText().isNotEmpty())
        {
            // A captioned menu gives its label up to 40 px on the left, and the menu takes the
            // rest of A.
            const auto labelWidth = jmin (40, A);
            entry.caption->setBounds (14, top, labelWidth, height);
            entry.menu->setBounds (14 + labelWidth, top, A - labelWidth, height);
        }
        else
        {
            entry.menu->setBounds (14, top, A, height);
        }
    }

    if (menus.empty())
        takeRow();

    const auto gapBelowMenus = jmin (4, r);
    y += gapBelowMenus;
    r -= gapBelowMenus;

    // The knob grid; a last row with fewer knobs is centred.
    const auto n = (int) knobs.size();

    if (n == 0)
        return;

    // One knob gets a single column; more than four knobs on content at least 190 px wide get
    // three; anything else gets two. Grain has six knobs on a 220 card (A = 192), so it gets 3×2.
    // Delay has five knobs on a 158 card (A = 130), so it gets 2×3.
    const auto columns = n == 1 ? 1 : (n > 4 && A >= 190 ? 3 : 2);
    const auto rows = (n + columns - 1) / columns;
    // Rows are capped at 116 px, and the height is always split at least in two. For delay, r is
    // 227 after its menu row and 223 after the 4 px gap, so each of its three rows is 74 px.
    const auto rowHeight = jmin (116, r / jmax (2, rows));
    const auto columnWidth = A / columns;

    for (int i = 0; i < n; ++i)
    {
        const auto row = i / columns, column = i % columns;
        const auto inRow = jmin (columns, n - row * columns);
        // The last row is shifted right by half the width of its empty columns. Delay's fifth knob
        // has one empty 65 px column, so it moves right by 32 px.
        knobs[(size_t) i]->setBounds (14 + column * columnWidth + ((columns - inRow) * columnWidth) / 2,
                                      y + row * rowHeight,
                                      columnWidth,
                                      rowHeight);
    }
}

//==============================================================================
void EffectPanel::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> area (4.0f, 4.0f, (float) juce::jmax (0, getWidth() - 8), (float) juce::jmax (0, getHeight() - 11));
    const auto on = onButton.getToggleState();

    // The accent bar follows the on switch and the screws are drawn only while the card is open.
    // Because both are part of the cache key, toggling either renders the card again.
    card.draw (g, getLocalBounds(), area, colour, on, ! folded, 12.0f);

    if (dragging)
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0x14));
        g.fillRoundedRectangle (area, 9.0f);
    }

    if (folded)
        paintFolded (g, area, on);
    else
        paintHeader (g, area, on);
}

void EffectPanel::paintFolded (juce::Graphics& g, juce::Rectangle<float> area, bool on)
{
    const auto w = area.getWidth(), h = area.getHeight();

    g.setColour (tw::Palette::textDim);
    g.setFont (tw::makeUiFont (tw::FontSize::label));
    // The chain position is shown 1-based.
    g.drawText (juce::String (chainPosition + 1), juce::Rectangle<float> (4.0f, 42.0f, w, 14.0f), juce::Justification::centred, true);

    // The name reads bottom to top, starting 44 pixels above the card's bottom edge.
    juce::Graphics::ScopedSaveState state (g);
    // The rotation maps the 18 px text box (y −14 to 4) across the card, centred on the area's
    // middle. With h = 329, the name's box of length h - 110 then runs from y 289 up to y 70,
    // clear of the number above it.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                        .translated (4.0f + w / 2.0f + 5.0f, 4.0f + h - 44.0f));
    g.setColour (on ? colour : tw::Palette::text.withAlpha ((juce::uint8) 0x80));
    g.setFont (tw::makeUiFont (tw::FontSize::tooltip));
    g.drawText (tw::effectDisplayNames[(size_t) effect], juce::Rectangle<float> (0.0f, -14.0f, h - 110.0f, 18.0f), juce::Justification::centredLeft, true);
}

void EffectPanel::paintHeader (juce::Graphics& g, juce::Rectangle<float> area, bool on)
{
    const auto wi = juce::roundToInt (area.getWidth()), hi = juce::roundToInt (area.getHeight());
    // hb is the header band height (at most 34 px) and hw is the header width left after 14 px
    // margins on each side.
    const auto hb = juce::jmax (0, juce::jmin (40, hi) - 6);
    const auto hw = juce::jmax (0, wi - 28);

    const auto bw = juce::jmin (16, hw);
    // The 16 px badge sits at x 18, centred vertically in the band: y = 10 + (34 - 16) / 2 = 19 on
    // a full-height card.
    const juce::Rectangle<float> badge (18.0f + (float) (bw - 16) / 2.0f, 10.0f + (float) (hb - 16) / 2.0f, 16.0f, 16.0f);
    g.setColour (tw::blackWithAlpha (0x73));
    g.fillRoundedRectangle (badge, 3.0f);
    g.setColour (tw::Palette::textDim);
    g.setFont (tw::makeUiFont (tw::FontSize::status));
    g.drawText (juce::String (chainPosition + 1), badge, juce::Justification::centred, false);

    const auto rest = hw - bw;
    const auto gap = juce::jmin (6, rest);
    const auto nameX = 18 + bw + gap;
    // For a 150 px card: wi = 142, hw = 114, rest = 98, so nameX = 40 and nameWidth = 66.
    const auto nameWidth = juce::jmax (0, rest - gap - 26); // the on switch keeps the header's right end
    const juce::String name (tw::effectDisplayNames[(size_t) effect]);

    g.setFont (tw::makeUiFont (tw::FontSize::heading));
    g.setColour (tw::blackWithAlpha (0x99));
    // The name is drawn twice: first a dark copy 1 px lower as a shadow, then the coloured text.
    // Either may shrink horizontally to 0.6 to fit on one line.
    g.drawFittedText (name, nameX, 11, nameWidth, hb, juce::Justification::centredLeft, 1, 0.6f);
    g.setColour (on ? colour : tw::Palette::text.withAlpha ((juce::uint8) 0xbf));
    g.drawFittedText (name, nameX, 10, nameWidth, hb, juce::Justification::centredLeft, 1, 0.6f);
}
