/*
 * Implements the modulator panel. The constructor builds the parts that stay for the panel's whole
 * life: the four tabs, the labels, the mode buttons, the add-target button and the route viewport.
 * rebuildModulatorControls then makes the selected modulator's attachments, menus, knobs and step
 * editor anew. refresh is the poll: it re-lays out when the mode flips, remakes the route rows
 * when the route signature string changes, moves the step editor's trail and lets each tab repaint
 * only what changed. resized and layoutBand place everything in fixed pixel sizes clamped with
 * jmin, so a small panel shrinks parts toward zero instead of giving them negative sizes.
 */
#include "ModulatorSection.h"

#include "MenuTexts.h"
#include "editor/Theme.h"
#include "editor/controls/RouteTargets.h"

namespace
{
// The route list's height is this times the number of rows, and row i starts at i times this.
constexpr int routeRowHeight = 30;

// Taken once from modulator 0's rate parameter and used as the items of every modulator's rate
// menu and in every tab's mode line.
const juce::StringArray& rateNames()
{
    static const auto names = tw::getChoiceNames (tw::modParam (0, tw::modRate));
    return names;
}

// The waves as the tabs name them, short enough for a tab's line.
const juce::StringArray tabWaveNames { "SINE", "TRIANGLE", "SAW UP", "SAW DOWN", "SQUARE", "RANDOM", "SMOOTH RND" };

// Sets the child's component ID and returns the same child, so the call can sit inside
// addAndMakeVisible.
template <typename ComponentType>
ComponentType& named (ComponentType& component, const juce::String& id)
{
    component.setComponentID (id);
    return component;
}
} // namespace

//==============================================================================
ModulatorSection::ModulatorSection (TarnwellAudioProcessor& p)
    : processor (p)
{
    // Tabs are pushed in modulator order, so a tab's position in tabs equals its index, and getTab
    // relies on that.
    for (int m = 0; m < tw::numModulators; ++m)
    {
        tabs.push_back (std::make_unique<Tab> (*this, m));
        addAndMakeVisible (*tabs.back());
    }

    // Labels get their font and dim colour once here; placeLabelledControl positions them and
    // layoutBand shows or hides them.
    for (auto [label, text] : { std::pair { &shapeLabel, "SHAPE" }, std::pair { &rateLabel, "RATE" }, std::pair { &stepsLabel, "STEPS" } })
    {
        label->setFont (tw::makeUiFont (tw::FontSize::label));
        label->setColour (juce::Label::textColourId, tw::Palette::textDim);
        addAndMakeVisible (*label);
        label->setText (text, juce::dontSendNotification);
    }

    // LFO and STEPS do not toggle themselves: a click writes its mode value (0 or 1) through
    // modeAttachment as one gesture, and the attachment's callback lights the matching button. The
    // value is copied into the lambda because a structured binding cannot be captured before
    // C++20.
    for (auto [button, value, id] : { std::tuple { &lfoButton, 0.0f, "lfoButton" }, std::tuple { &stepsButton, 1.0f, "stepsButton" } })
    {
        button->setClickingTogglesState (false);
        button->onClick = [this, value = value]
        {
            // The attachment is replaced on each selection, so a click always writes the mode of
            // the modulator shown at that moment.
            if (modeAttachment != nullptr)
                modeAttachment->setValueAsCompleteGesture (value);
        };
        addAndMakeVisible (named (*button, id));
    }

    lfoButton.setTooltip ("LFO: a repeating wave");
    stepsButton.setTooltip ("Steps: a 16-step sequence; draw the levels, pick a shape per step");

    addTargetButton.setTooltip ("Send this modulator to another knob (or right-click any knob)");
    addTargetButton.onClick = [this]
    {
        addTarget();
    };
    addAndMakeVisible (named (addTargetButton, "addTargetButton"));

    // false: the viewport does not own routeList, which is a member of this section. Only the
    // vertical scroll bar is shown.
    routeViewport.setViewedComponent (&routeList, false);
    routeViewport.setScrollBarsShown (true, false);
    routeViewport.setScrollBarThickness (6);
    addAndMakeVisible (routeViewport);

    // Builds the controls for modulator 0, the starting selection, and runs the first layout and
    // refresh.
    rebuildModulatorControls();
}

ModulatorSection::~ModulatorSection() = default;

//==============================================================================
void ModulatorSection::rebuildModulatorControls()
{
    const auto m = selectedModulator;
    const auto colour = tw::getModulatorColour (m);

    // The callback maps the mode value to the buttons: below 0.5 lights LFO, 0.5 and above lights
    // STEPS. Assigning the new attachment drops the previous modulator's one, and
    // sendInitialUpdate sets the buttons from the current value at once.
    modeAttachment = std::make_unique<juce::ParameterAttachment> (
        *processor.parameterObjects[(size_t) paramIndex (tw::modMode)],
        [this] (float v)
        {
            lfoButton.setToggleState (v < 0.5f, juce::dontSendNotification);
            stepsButton.setToggleState (v >= 0.5f, juce::dontSendNotification);
        });
    modeAttachment->sendInitialUpdate();

    lfoButton.setColour (juce::TextButton::buttonOnColourId, colour);
    stepsButton.setColour (juce::TextButton::buttonOnColourId, colour);

    // Fresh menus replace the previous modulator's, which are destroyed by the assignment. The
    // steps menu lists "1" to numSteps for the length parameter.
    shapeMenu = std::make_unique<ParamMenu> (processor, paramIndex (tw::modShape), tw::getChoiceNames (paramIndex (tw::modShape)), 0);
    rateMenu = std::make_unique<ParamMenu> (processor, paramIndex (tw::modRate), rateNames(), 0);
    stepsMenu = std::make_unique<ParamMenu> (processor, paramIndex (tw::modLength), tw::getStepCountNames(), 1);
    shapeMenu->setTooltip ("The LFO's wave. Random shapes repeat with the song position.");
    rateMenu->setTooltip ("LFO: the length of one cycle. Steps: the length of one step.");
    stepsMenu->setTooltip ("How many steps before the pattern repeats");

    followXyButton.setButtonText ("FOLLOWS XY");
    followXyButton.setClickingTogglesState (true);
    followXyButton.setColour (juce::TextButton::buttonOnColourId, tw::Palette::accent);
    followXyButton.setTooltip ("On: the XY pad changes this modulator's speed (X) and intensity (Y)");
    // The old attachment is destroyed first, so it is gone before the new one attaches to the same
    // followXyButton.
    followXyAttachment.reset();
    followXyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, tw::getParamSpecs()[(size_t) paramIndex (tw::modFollowsXy)].id, followXyButton);
    addAndMakeVisible (named (followXyButton, "followXyButton"));

    // The knobs take the modulator's colour. Only smooth and phase get tooltips here.
    smoothKnob = std::make_unique<Knob> (processor, paramIndex (tw::modSmooth), "SMOOTH", colour);
    swingKnob = std::make_unique<Knob> (processor, paramIndex (tw::modSwing), "SWING", colour);
    phaseKnob = std::make_unique<Knob> (processor, paramIndex (tw::modPhase), "PHASE", colour);
    smoothKnob->getSlider().setTooltip ("Rounds off the edges");
    phaseKnob->getSlider().setTooltip ("Shifts the pattern in time");

    stepEditor.reset(); // an open step menu of the old editor must no longer act
    stepEditor = std::make_unique<StepEditor> (processor, m);

    addAndMakeVisible (named (*shapeMenu, "shapeMenu"));
    addAndMakeVisible (named (*rateMenu, "rateMenu"));
    addAndMakeVisible (named (*stepsMenu, "stepsMenu"));
    addAndMakeVisible (named (*smoothKnob, "smoothKnob"));
    addAndMakeVisible (named (*swingKnob, "swingKnob"));
    addAndMakeVisible (named (*phaseKnob, "phaseKnob"));
    addAndMakeVisible (named (*stepEditor, "stepEditor"));

    // Made after the section took its look: the knobs' text boxes were built
    // with the default one and are rebuilt with the inherited one.
    for (auto* control : std::initializer_list<juce::Component*> { shapeMenu.get(), rateMenu.get(), stepsMenu.get(), smoothKnob.get(), swingKnob.get(), phaseKnob.get() })
        control->sendLookAndFeelChange();

    // Clearing the signature makes the next refresh remake the route rows for this modulator.
    // stepsMode is read before resized, so layoutBand shows the menus and knobs of the current
    // mode.
    routeSignature.clear();
    stepsMode = plainValue (paramIndex (tw::modMode)) > 0.5f;
    resized();
    refresh();
    repaint();
}

void ModulatorSection::selectModulator (int m)
{
    // Only an actual change of modulator rebuilds; clicking the tab that is already selected does
    // nothing.
    m = juce::jlimit (0, tw::numModulators - 1, m);

    if (m == selectedModulator)
        return;

    selectedModulator = m;
    rebuildModulatorControls();

    // Every tab repaints, because paintStill draws the selected tab differently and the tab's
    // backdrop key holds "|selected".
    for (auto& tab : tabs)
        tab->repaint();
}

//==============================================================================
juce::String ModulatorSection::buildRouteSignature() const
{
    // One "route:target," entry for each route whose source is this modulator; sources count from
    // 1, so modulator 0 matches source 1. For example, routes 2 and 5 driving targets 7 and 9 give
    // "2:7,5:9,". Adding, removing or retargeting a route changes the string.
    juce::String signature;

    for (int r = 0; r < tw::numRoutes; ++r)
        if (juce::roundToInt (plainValue (tw::routeParam (r, tw::routeSource))) == selectedModulator + 1)
            signature << r << ":" << juce::roundToInt (plainValue (tw::routeParam (r, tw::routeTarget))) << ",";

    return signature;
}

void ModulatorSection::rebuildRouteRows()
{
    // All rows are dropped and remade in route order. Rows are 8 px narrower than the viewport,
    // leaving room for its 6-px scroll bar. jmax keeps the list at least 1 px in each direction
    // even with no rows.
    routeRows.clear();

    for (int r = 0; r < tw::numRoutes; ++r)
    {
        if (juce::roundToInt (plainValue (tw::routeParam (r, tw::routeSource))) != selectedModulator + 1)
            continue;

        routeRows.push_back (std::make_unique<RouteRow> (processor, r));
        routeList.addAndMakeVisible (*routeRows.back());
    }

    const auto rowWidth = routeViewport.getWidth() - 8;
    routeList.setSize (juce::jmax (1, rowWidth), juce::jmax (1, routeRowHeight * (int) routeRows.size()));

    for (size_t i = 0; i < routeRows.size(); ++i)
        routeRows[i]->setBounds (0, routeRowHeight * (int) i, rowWidth, routeRowHeight);

    repaint();
}

void ModulatorSection::addTarget()
{
    // The menu is answered later, so the callback checks that the section still exists before
    // using it.
    juce::Component::SafePointer<ModulatorSection> safeThis (this);

    tw::showTargetMenu (addTargetButton, [safeThis] (int paramIndex)
                        {
                            if (safeThis == nullptr)
                                return;

                            // The modulator shown when the choice is made, which may differ from when the menu opened.
                            safeThis->processor.addRoute (safeThis->selectedModulator, paramIndex);
                            safeThis->refresh();
                        });
}

void ModulatorSection::refresh()
{
    // A mode flip swaps which menus and knobs are shown, so the band is laid out again.
    if (const auto steps = plainValue (paramIndex (tw::modMode)) > 0.5f; steps != stepsMode)
    {
        stepsMode = steps;
        resized();
    }

    // The rows are remade only when the set of routes or their targets changed, not on every poll.
    if (auto signature = buildRouteSignature(); signature != routeSignature)
    {
        routeSignature = signature;
        rebuildRouteRows();
    }

    if (stepEditor != nullptr)
        stepEditor->advanceTrail();

    for (auto& tab : tabs)
        tab->repaintIfChanged();
}

//==============================================================================
void ModulatorSection::placeLabelledControl (juce::Rectangle<int>& area, juce::Label& label, juce::Component& control, int width)
{
    // The control takes the top strip of up to 30 px. Its label sits in the bottom 14 px of that
    // strip, and the control goes below it, at most 24 px tall. The area then loses the used width
    // plus an 8-px gap. Example: a 200x78 area with width 60 puts the label at (x, y+16, 60, 14)
    // and the control at (x, y+30, 60, 24), leaving 132 px.
    const auto w = juce::jmin (width, area.getWidth());
    const auto t = juce::jmin (area.getHeight(), 30);
    const auto l = juce::jmin (t, 14);

    label.setBounds (area.getX(), area.getY() + t - l, w, l);
    control.setBounds (area.getX(), area.getY() + t, w, juce::jmin (area.getHeight() - t, 24));
    area.removeFromLeft (w);
    area.removeFromLeft (juce::jmin (8, area.getWidth()));
}

void ModulatorSection::resized()
{
    // There is an 18-px margin on every side and 2 px more at the bottom. The first 30 px of the
    // inner height are the header.
    const auto innerWidth = juce::jmax (0, getWidth() - 36);
    const auto innerHeight = juce::jmax (0, getHeight() - 36 - 2);
    const auto header = juce::jmin (30, innerHeight);
    const auto y0 = 18 + header;
    const auto bodyHeight = innerHeight - header;

    // Tabs: four, with 6-px gaps, filling the height under the header.
    const auto tabWidth = juce::jmin (112, innerWidth);
    // The 18 px taken off covers the three 6-px gaps. Example: a body 300 tall gives (300-18)/4 =
    // 70-px tabs.
    const auto tabHeight = juce::jmax (0, (bodyHeight - 18) / 4);
    auto left = bodyHeight;
    auto y = y0;

    for (auto& tab : tabs)
    {
        // When the body is short, the later tabs get only what is left, down to zero height.
        const auto h = juce::jmin (left, tabHeight);
        const auto gap = juce::jmin (left - h, 6);
        tab->setBounds (18, y, tabWidth, h);
        y += h + gap;
        left -= h + gap;
    }

    // Route column on the right, its button in the header.
    const auto columnWidth = juce::jmin (250, innerWidth);
    const auto columnX = 18 + innerWidth - columnWidth;
    const auto buttonHeight = juce::jmin (22, innerHeight);
    const auto buttonWidth = juce::jmin (columnWidth, 110);
    const auto gap = juce::jmin (8, innerHeight - buttonHeight);
    addTargetButton.setBounds (18 + innerWidth - buttonWidth, 18, buttonWidth, buttonHeight);
    routeViewport.setBounds (columnX, 18 + buttonHeight + gap, columnWidth, innerHeight - buttonHeight - gap);
    // The viewport may have a new width, so clearing the signature makes the next refresh remake
    // the rows at that width.
    routeSignature.clear();

    // Content between the tabs and the route column.
    auto rest = innerWidth - tabWidth;
    const auto contentGap = juce::jmin (10, rest);
    rest -= contentGap;
    const auto contentX = 18 + tabWidth + contentGap;
    // 260 px are kept free on the right, room for the 250-px route column plus a 10-px gap.
    // Example: inner width 900 gives rest 778, content from x 140 and 518 wide, ending at 658,
    // while the column starts at 668.
    const auto contentWidth = rest - juce::jmin (260, rest);
    const auto bandHeight = juce::jmin (78, bodyHeight);

    // The band of mode buttons, menus and knobs is at most 78 px tall. The step editor fills the
    // rest of the body below it, after a gap of up to 6 px.
    layoutBand ({ contentX, y0, contentWidth, bandHeight });

    if (stepEditor != nullptr)
    {
        const auto editorGap = juce::jmin (6, bodyHeight - bandHeight);
        stepEditor->setBounds (contentX, y0 + bandHeight + editorGap, contentWidth, bodyHeight - bandHeight - editorGap);
    }
}

void ModulatorSection::layoutBand (juce::Rectangle<int> band)
{
    // The 112-px mode area holds LFO at its left and STEPS at its right, each up to 54 px wide and
    // bottom-aligned in the band's top 54 px. FOLLOWS XY sits 4 px below them, starting where LFO
    // ends.
    auto modeArea = band.removeFromLeft (juce::jmin (112, band.getWidth()));
    const auto a = juce::jmin (54, band.getHeight());
    const auto buttonHeight = juce::jmin (24, a);
    const auto lfoWidth = juce::jmin (54, modeArea.getWidth());
    const auto stepsWidth = juce::jmin (54, modeArea.getWidth() - lfoWidth);
    const auto buttonY = band.getY() + a - buttonHeight;

    lfoButton.setBounds (modeArea.getX(), buttonY, lfoWidth, buttonHeight);
    stepsButton.setBounds (modeArea.getRight() - stepsWidth, buttonY, stepsWidth, buttonHeight);
    followXyButton.setBounds (modeArea.getX() + lfoWidth, band.getY() + a + 4, 112, 20);

    band.removeFromLeft (juce::jmin (12, band.getWidth()));

    // Before the first rebuild the menus and knobs do not exist, so only the mode buttons are
    // placed.
    if (shapeMenu == nullptr)
        return;

    // In LFO mode the shape menu shows; in steps mode the step count menu and the swing knob show
    // instead.
    shapeMenu->setVisible (! stepsMode);
    shapeLabel.setVisible (! stepsMode);
    stepsMenu->setVisible (stepsMode);
    stepsLabel.setVisible (stepsMode);
    swingKnob->setVisible (stepsMode);

    if (stepsMode)
        placeLabelledControl (band, stepsLabel, *stepsMenu, 60);
    else
        placeLabelledControl (band, shapeLabel, *shapeMenu, 128);

    placeLabelledControl (band, rateLabel, *rateMenu, 84);

    // Hidden knobs take no space, so in LFO mode the phase knob moves up next to smooth.
    for (auto* knob : { smoothKnob.get(), swingKnob.get(), phaseKnob.get() })
    {
        if (! knob->isVisible())
            continue;

        knob->setBounds (band.removeFromLeft (juce::jmin (66, band.getWidth())));
        band.removeFromLeft (juce::jmin (2, band.getWidth()));
    }
}

//==============================================================================
void ModulatorSection::paint (juce::Graphics& g)
{
    // Recomputes the route column's x exactly as resized does, so the TARGETS heading sits above
    // the viewport.
    const auto w = getWidth(), h = getHeight();
    const auto innerWidth = juce::jmax (0, w - 36);
    const auto columnWidth = juce::jmin (250, innerWidth);
    const auto columnX = (float) (18 + innerWidth - columnWidth);

    card.draw (g, getLocalBounds(), { 4.0f, 4.0f, (float) juce::jmax (0, w - 8), (float) juce::jmax (0, h - 11) }, tw::getModulatorColour (selectedModulator), false, true, 12.0f);

    g.setColour (tw::Palette::text.withAlpha (0.6f));
    g.setFont (tw::makeUiFont (tw::FontSize::control));
    g.drawText ("TARGETS", juce::Rectangle<float> (columnX, 18.0f, (float) columnWidth, 22.0f), juce::Justification::centredLeft, true);

    // With no routes for this modulator, a two-line hint fills the empty column.
    if (routeRows.empty())
    {
        g.setColour (tw::Palette::textDim);
        g.setFont (tw::makeUiFont (tw::FontSize::body));
        g.drawFittedText ("Nothing to move yet.\nAdd a target, or right-click any knob.",
                          juce::Rectangle<int> ((int) columnX, 88, columnWidth, 40),
                          juce::Justification::centred,
                          2);
    }
}

//==============================================================================
ModulatorSection::Tab::Tab (ModulatorSection& owner, int modulatorIndex)
    : section (owner), index (modulatorIndex)
{
    // Hovering changes the unselected tab's gradient, and the backdrop key holds "|over", so mouse
    // entry and exit must repaint.
    setRepaintsOnMouseActivity (true);
}

void ModulatorSection::Tab::mouseDown (const juce::MouseEvent&)
{
    section.selectModulator (index);
}

void ModulatorSection::Tab::repaintIfChanged()
{
    // The texts string joins the mode line, the targets line and the XY flag. A change repaints
    // the whole tab; otherwise a meter change repaints only the meter, grown by 1 px.
    const auto followsXy = section.plainValue (tw::modParam (index, tw::modFollowsXy)) > 0.5f;
    auto texts = describeMode() + "|" + describeTargets() + (followsXy ? "|XY" : "");
    const auto lit = litMeterSegments();

    if (texts != shownTexts)
    {
        shownTexts = std::move (texts);
        shownLitSegments = lit;
        backdrop.follow (*this);
        repaint();
    }
    else if (lit != shownLitSegments)
    {
        // The running meter moves on every tick while the modulator plays.
        shownLitSegments = lit;
        backdrop.follow (*this);
        repaint (getRows().meter.getSmallestIntegerContainer().expanded (1));
    }
}

ModulatorSection::Tab::Rows ModulatorSection::Tab::getRows() const
{
    // Content is inset 12 px at the sides and 8 px at the top and bottom. From the top come the
    // name (18 px), mode (14) and targets (14), and the meter (5) comes from the bottom; each is
    // clamped to what remains.
    auto content = juce::Rectangle<float> (12.0f, 8.0f, juce::jmax (0.0f, (float) getWidth() - 24.0f), juce::jmax (0.0f, (float) getHeight() - 16.0f));
    Rows rows;
    rows.name = content.removeFromTop (juce::jmin (content.getHeight(), 18.0f));
    rows.mode = content.removeFromTop (juce::jmin (content.getHeight(), 14.0f));
    rows.targets = content.removeFromTop (juce::jmin (content.getHeight(), 14.0f));
    rows.meter = content.removeFromBottom (juce::jmin (content.getHeight(), 5.0f));
    return rows;
}

juce::String ModulatorSection::Tab::describeMode() const
{
    const auto snapshot = tw::readModulatorSnapshot (section.processor, index);
    const auto rateIndex = juce::roundToInt (section.plainValue (tw::modParam (index, tw::modRate)));

    // An out-of-range shape gives an empty name from StringArray's operator[], and an out-of-range
    // rate index gives no rate text.
    auto text = (snapshot.stepsMode ? juce::String ("STEPS") : tabWaveNames[snapshot.shape]) + "  "
                + (juce::isPositiveAndBelow (rateIndex, rateNames().size()) ? rateNames()[rateIndex] : juce::String());

    const auto multiplier = tw::getXySpeedMultiplier (section.processor);

    // The XY speed is shown only when this modulator follows XY and the multiplier is more than
    // 0.01 away from 1. Example: 0.25 appends " /4" and 3.0 appends " x3".
    if (section.plainValue (tw::modParam (index, tw::modFollowsXy)) > 0.5f && std::abs (multiplier - 1.0) > 0.01)
        text << (multiplier < 1.0 ? " /" + juce::String (juce::roundToInt (1.0 / multiplier))
                                  : " x" + juce::String (juce::roundToInt (multiplier)));

    return text;
}

juce::String ModulatorSection::Tab::describeTargets() const
{
    int count = 0;

    // Route sources count from 1, so this modulator's routes have source index + 1.
    for (int r = 0; r < tw::numRoutes; ++r)
        count += juce::roundToInt (section.plainValue (tw::routeParam (r, tw::routeSource))) == index + 1 ? 1 : 0;

    if (count == 0)
        return "no targets";

    return juce::String (count) + (count == 1 ? " target" : " targets");
}

int ModulatorSection::Tab::litMeterSegments() const
{
    const auto output = section.processor.modulatorOutputs[(size_t) index].load();
    int lit = 0;

    // Segment j lights once the output reaches (j+0.5)/12. Example: 0.5 passes 5.5/12 but not
    // 6.5/12, lighting 6; an output of 1 lights all 12, and any output below 1/24 lights none.
    for (int j = 0; j < 12; ++j)
        lit += output >= ((float) j + 0.5f) / 12.0f ? 1 : 0;

    return lit;
}

void ModulatorSection::Tab::paint (juce::Graphics& g)
{
    // On screen the tab copies what stays put and draws only its meter.
    const auto selected = section.selectedModulator == index;
    // The key holds everything paintStill depends on, so a changed key redraws the stored still
    // image. When the tab is not opaque or update returns null, the still parts are painted
    // directly.
    const auto key = describeMode() + "|" + describeTargets() + (selected ? "|selected" : "") + (isMouseOver() ? "|over" : "")
                     + (section.plainValue (tw::modParam (index, tw::modFollowsXy)) > 0.5f ? "|XY" : "");

    if (isOpaque() && backdrop.update (*this, key, [this] (juce::Graphics& still)
                                       {
                                           paintStill (still);
                                       })
                          != nullptr)
        backdrop.draw (g, *this);
    else
        paintStill (g);

    // The meter is drawn on top on every paint, since it changes far more often than the key.
    paintMeter (g);
}

void ModulatorSection::Tab::paintStill (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto colour = tw::getModulatorColour (index);

    // The selected tab is a slot with a faint outline and a bar in the modulator's colour on its
    // left edge. Others get a dark shadow 1.5 px lower, a gradient and a top highlight.
    if (section.selectedModulator == index)
    {
        tw::drawSlot (g, { 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, 6.0f);
        g.setColour (colour.withAlpha (0.25f));
        g.drawRoundedRectangle ({ 1.5f, 1.5f, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, h - 3.0f) }, 6.0f, 1.0f);
        g.setColour (colour);
        g.fillRoundedRectangle ({ 1.0f, 9.0f, 3.0f, juce::jmax (0.0f, h - 18.0f) }, 1.5f);
    }
    else
    {
        g.setColour (tw::blackWithAlpha (0.5f));
        g.fillRoundedRectangle ({ 1.0f, 2.5f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, 6.0f);
        g.setGradientFill (juce::ColourGradient (isMouseOver() ? tw::Palette::tabTopHovered : tw::Palette::tabTop, 0.0f, 1.0f, tw::Palette::buttonBottom, 0.0f, h - 1.0f, false));
        g.fillRoundedRectangle ({ 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, 6.0f);

        // The highlight line is drawn only when the tab is wider than 12 px, so its width stays
        // positive.
        if (w - 6.0f > 6.0f)
        {
            g.setColour (tw::whiteWithAlpha (0.1f));
            g.fillRect (6.0f, 2.0f, w - 12.0f, 1.0f);
        }
    }

    const auto rows = getRows();
    auto line1 = rows.name;

    if (section.plainValue (tw::modParam (index, tw::modFollowsXy)) > 0.5f)
    {
        // The XY badge takes up to 22 px at the right of the name row, and the name is clipped to
        // what remains.
        const auto badgeColumn = line1.removeFromRight (juce::jmin (line1.getWidth(), 22.0f));
        const auto badge = juce::Rectangle<float> (22.0f, 13.0f).withCentre (badgeColumn.getCentre());
        g.setColour (tw::Palette::accent.withAlpha (0.85f));
        g.fillRoundedRectangle (badge, 3.0f);
        g.setColour (tw::Palette::black);
        g.setFont (tw::makeUiFont (tw::FontSize::micro));
        g.drawText ("XY", badge, juce::Justification::centred, false);
    }

    g.setColour (colour);
    g.setFont (tw::makeUiFont (tw::FontSize::heading));
    g.drawText ("MOD " + juce::String (index + 1), line1, juce::Justification::centredLeft, true);

    g.setFont (tw::makeUiFont (tw::FontSize::label));
    g.setColour (tw::Palette::text.withAlpha (0.75f));
    g.drawText (describeMode(), rows.mode, juce::Justification::centredLeft, true);
    g.setColour (tw::Palette::textDim);
    g.drawText (describeTargets(), rows.targets, juce::Justification::centredLeft, true);
}

void ModulatorSection::Tab::paintMeter (juce::Graphics& g)
{
    const auto colour = tw::getModulatorColour (index);
    const auto meter = getRows().meter;
    const auto lit = litMeterSegments();
    // Each segment is 1/12 of the meter's width, and 1.5 px of it is left as a gap.
    const auto segment = meter.getWidth() / 12.0f;

    for (int j = 0; j < 12; ++j)
    {
        g.setColour (j < lit ? colour : tw::blackWithAlpha (0.45f));
        g.fillRoundedRectangle ({ meter.getX() + (float) j * segment, meter.getY(), juce::jmax (0.0f, segment - 1.5f), meter.getHeight() }, 1.0f);
    }
}
