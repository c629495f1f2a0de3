/*
 * Tests for the editor's parameter controls: the Knob's modulation menu, route toggling, lock,
 * ring drawing and drag gestures; ParamMenu's two-way link with a parameter; and IconButton path
 * geometry. KnobTest builds each knob against the fixture's processor and records every modulator
 * the knob asks to show. Tests act through the knob or the processor and then read the result back
 * from processor queries, pixel snapshots or recorded repaint areas. The two free helpers flatten
 * a PopupMenu into plain values, so expectations compare ids, texts and flags rather than menu
 * objects.
 */
#include "editor/Theme.h"
#include "editor/controls/IconButton.h"
#include "editor/controls/Knob.h"
#include "editor/controls/ParamMenu.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/Snapshot.h"

namespace
{
using tw::test::snapshot;

// A plain copy of the menu item fields the tests compare, so expectations can be written as simple
// structs.
struct MenuItemView
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

/** The menu's items (separators and headers left out) in order. */
std::vector<MenuItemView> itemsOf (const juce::PopupMenu& menu)
{
    // Filled in menu order, so index i in a test matches the i-th selectable entry.
    std::vector<MenuItemView> items;

    // The iterator is not asked to search submenus, so only top-level entries are visited.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Entries with ID 0 carry no result to act on and are dropped here; every kept entry has a
        // nonzero result id.
        if (item.itemID != 0)
            items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
    }

    return items;
}

// Collects only section header texts, in order. The tests use these to check that the menu's title
// is the parameter's name in capitals.
juce::StringArray headersOf (const juce::PopupMenu& menu)
{
    juce::StringArray headers;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().isSectionHeader)
            headers.add (it.getItem().text);

    return headers;
}

// Fixture whose knobs report their "show this modulator" requests into shownModulators, so tests
// can check which modulator the section would switch to.
class KnobTest : public tw::test::EditorFixture
{
protected:
    // Every knob gets the same caption and effect colour, and is installed at width by height (72
    // by 90 unless given). The returned knob is owned by the test, so resetting it destroys the
    // component, which one test relies on.
    std::unique_ptr<Knob> makeKnob (int paramIndex, int width = 72, int height = 90)
    {
        auto knob = std::make_unique<Knob> (*processor, paramIndex, "CAPTION", tw::getEffectColour (0));
        install (*knob, width, height);
        // Captures this, so the knob must not outlive the fixture. Each call appends the knob's
        // modulator argument in order.
        knob->onShowModulator = [this] (int modulator)
        {
            shownModulators.push_back (modulator);
        };
        return knob;
    }

    // The parameter's normalised 0..1 position, the unit that ring positions and spans are
    // measured in.
    float proportion (int paramIndex) const { return processor->getParameterObject (paramIndex).getValue(); }

    // Modulator indices as the knob passes them. The values are zero-based, so menu item 2 (Mod 2)
    // records 1.
    std::vector<int> shownModulators;
};

// Only parameters that routes may target get the right-click menu and a tooltip. Lockable ones get
// the longer tooltip and one more menu item.
TEST_F (KnobTest, OnlyParametersRoutesCanReachGetTheMenuAndTooltip)
{
    const juce::String lockTip ("Right-click to modulate, or to lock it (it then stays when you change presets)");

    struct Case
    {
        int parameter;
        bool target;
        juce::String tooltip;
        size_t menuItems;
    };

    // The counts come from the menu's layout: 8 is six sources plus "Remove all" plus the lock
    // item, and 7 is the same without the lock. A non-target builds an empty menu.
    const Case cases[] = {
        { tw::mix, true, lockTip, 8 },
        { tw::output_gain, true, lockTip, 8 },
        { tw::filter_cutoff, true, "Right-click to modulate", 7 },
        { tw::xy_y, true, "Right-click to modulate", 7 },
        { tw::filter_type, false, {}, 0 },                 // in the table, but not a route target
        { tw::modParam (0, tw::modSmooth), false, {}, 0 }, // a modulator's own parameter
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob (c.parameter);
        // Streaming the parameter index names the failing case, because one loop checks all of
        // them.
        EXPECT_EQ (knob->isModulationTarget(), c.target) << c.parameter;
        EXPECT_EQ (knob->getSlider().getTooltip(), c.tooltip) << c.parameter;
        EXPECT_EQ (itemsOf (knob->buildModulationMenu()).size(), c.menuItems) << c.parameter;
    }
}

// With one route and the lock set, the menu shows each source ticked by whether a route uses it,
// then removal, then the lock.
TEST_F (KnobTest, ModulationMenuListsSourcesRemovalAndTheLock)
{
    auto mixKnob = makeKnob (tw::mix);
    // Route slot 3, source 1. Menu ids are the source index plus one, so this source appears as
    // item 2.
    processor->setRoute (3, 1, tw::mix, 30.0f); // Mod 2
    processor->setParameterLocked (tw::mix, true);

    const auto menu = mixKnob->buildModulationMenu();
    EXPECT_EQ (headersOf (menu), juce::StringArray ("MIX"));

    const auto items = itemsOf (menu);
    // Ids 1 to 6 are sources 0 to 5, with X and Y as the last two. Only item 2 (from the route
    // above) and the lock (from setParameterLocked) are ticked.
    const std::vector<std::tuple<int, juce::String, bool>> expected {
        { 1, "Modulate with Mod 1", false },
        { 2, "Modulate with Mod 2", true },
        { 3, "Modulate with Mod 3", false },
        { 4, "Modulate with Mod 4", false },
        { 5, "Modulate with X (XY pad)", false },
        { 6, "Modulate with Y (XY pad)", false },
        { Knob::removeAllItem, "Remove all modulation", false },
        { Knob::lockItem, "Lock (keep when changing presets)", true },
    };
    // ASSERT rather than EXPECT, so the loop below never indexes past either vector.
    ASSERT_EQ (items.size(), expected.size());

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, std::get<0> (expected[i]));
        EXPECT_EQ (items[i].text, std::get<1> (expected[i]));
        EXPECT_EQ (items[i].ticked, std::get<2> (expected[i])) << items[i].text;
        EXPECT_TRUE (items[i].enabled) << items[i].text;
    }

    // Without routes the removal item is disabled; a knob that cannot be locked has no lock item.
    auto cutoffKnob = makeKnob (tw::filter_cutoff);
    const auto cutoffItems = itemsOf (cutoffKnob->buildModulationMenu());
    EXPECT_EQ (headersOf (cutoffKnob->buildModulationMenu()), juce::StringArray ("FILTER CUTOFF"));
    // Seven items: six sources and removal, with removal last because this parameter has no lock
    // item.
    ASSERT_EQ (cutoffItems.size(), 7u);
    EXPECT_EQ (cutoffItems.back().id, Knob::removeAllItem);
    EXPECT_FALSE (cutoffItems.back().enabled);
}

// Each menu result is applied directly, without showing the menu, and its effect is read back from
// the processor.
TEST_F (KnobTest, MenuResultsToggleRoutesClearThemAndLock)
{
    auto knob = makeKnob (tw::filter_cutoff);
    // Reads a route's depth parameter from its slot index, in the same units that setRoute is
    // given.
    const auto depthOf = [this] (int route)
    {
        return value (tw::routeParam (route, tw::routeDepth));
    };

    // Mod 2: added at depth 50, and the modulator section is asked to show Mod 2.
    knob->handleModulationMenuResult (2);
    // findRoute returns the slot joining a source to a parameter, or -1. Item 2 maps to source 1.
    const auto route = processor->findRoute (1, tw::filter_cutoff);
    ASSERT_GE (route, 0);
    EXPECT_FLOAT_EQ (depthOf (route), 50.0f);
    // The knob reports the zero-based source it routed, not the menu id.
    EXPECT_EQ (shownModulators, std::vector<int> { 1 });

    // Again: removed, and Mod 2 is shown again.
    knob->handleModulationMenuResult (2);
    EXPECT_EQ (processor->findRoute (1, tw::filter_cutoff), -1);
    EXPECT_EQ (shownModulators, (std::vector<int> { 1, 1 }));

    // X adds a route from source 4 without switching the modulator section.
    knob->handleModulationMenuResult (5);
    EXPECT_GE (processor->findRoute (4, tw::filter_cutoff), 0);
    // Still two entries: routing from X or Y does not ask the modulator section to switch.
    EXPECT_EQ (shownModulators.size(), 2u);

    // Removal clears duplicates too, and leaves other parameters' routes alone.
    processor->setRoute (7, 0, tw::filter_cutoff, 20.0f);
    processor->setRoute (9, 0, tw::filter_cutoff, 40.0f);
    processor->setRoute (11, 0, tw::filter_mix, 40.0f);
    knob->handleModulationMenuResult (Knob::removeAllItem);
    EXPECT_FLOAT_EQ (processor->sumRouteAmounts (tw::filter_cutoff), 0.0f);
    // The other parameter's route is still in its original slot, 11.
    EXPECT_EQ (processor->findRoute (0, tw::filter_mix), 11);

    // Nothing happens for a dismissed menu.
    knob->handleModulationMenuResult (0);
    EXPECT_FLOAT_EQ (processor->sumRouteAmounts (tw::filter_cutoff), 0.0f);

    // The lock lives outside the parameters: each toggle tells the host, or it may not save it.
    auto mixKnob = makeKnob (tw::mix);
    // stateChanges counts the host notifications the fixture records. Each lock toggle must add
    // exactly one.
    EXPECT_EQ (gestures.stateChanges, 0);
    mixKnob->handleModulationMenuResult (Knob::lockItem);
    EXPECT_TRUE (processor->isParameterLocked (tw::mix));
    EXPECT_EQ (gestures.stateChanges, 1);
    mixKnob->handleModulationMenuResult (Knob::lockItem);
    EXPECT_FALSE (processor->isParameterLocked (tw::mix));
    EXPECT_EQ (gestures.stateChanges, 2);

    // Program writes: no gestures for the host.
    EXPECT_TRUE (gestures.begins.empty());
}

// When every route slot is used, choosing a source adds nothing, but the modulator is still shown.
TEST_F (KnobTest, FullRouteTableOnlyShowsTheModulator)
{
    // Fills all numRoutes slots with routes to another parameter, so no slot is free for the
    // cutoff.
    for (int r = 0; r < tw::numRoutes; ++r)
        processor->setRoute (r, 0, tw::filter_mix, 10.0f);

    auto knob = makeKnob (tw::filter_cutoff);
    knob->handleModulationMenuResult (3);
    // Item 3 is source 2. No route was made, yet the knob still asks to show modulator 2.
    EXPECT_EQ (processor->findRoute (2, tw::filter_cutoff), -1);
    EXPECT_EQ (shownModulators, std::vector<int> { 2 });
}

// The knob draws what refreshModulation last read: a dot at the published modulated value, a span
// from the base over the summed depths, and a padlock when the parameter is locked.
TEST_F (KnobTest, RingAndPadlockFollowTheProcessorAtRefresh)
{
    auto knob = makeKnob (tw::mix);
    processor->setParameterValue (tw::mix, 40.0f);
    // Base position of the value 40 on the 0..1 travel. Span checks are offsets from it.
    const auto base = proportion (tw::mix);
    const auto ring = knob->getRingGeometry();
    // Sampling point 8 px in from the right edge and 10 px down, where the padlock is expected.
    const auto padlock = juce::Point<float> ((float) knob->getWidth() - 8.0f, 10.0f);
    const auto modColour = [] (int source)
    {
        return tw::getModulatorColour (source);
    };

    // Two routes: Mod 3 and Y. The ring takes the lower source's colour; the span is both depths.
    processor->setRoute (0, 5, tw::mix, 10.0f);
    processor->setRoute (1, 2, tw::mix, 20.0f);
    // The dot should appear at 0.8 of the travel, whatever the base is.
    processor->getViewForTesting().publishModulatedValue (tw::mix, 0.8f);
    processor->setParameterLocked (tw::mix, true);

    auto image = snapshot (*knob);
    // Routes, published value and lock are all set, yet nothing is drawn until refreshModulation,
    // which shows the knob does not read them on its own.
    EXPECT_FALSE (tw::test::hasColourNear (image, ring.pointAt (0.8f, ring.radius), modColour (2), 1, 30)) << "before the refresh";
    EXPECT_FALSE (tw::test::hasColourNear (image, padlock, tw::Palette::accent, 1, 30));

    knob->refreshModulation();
    image = snapshot (*knob);
    EXPECT_TRUE (tw::test::hasColourNear (image, ring.pointAt (0.8f, ring.radius), modColour (2), 1, 30)) << "the dot";
    // Sampled 5 px inside the ring radius, where the span is drawn. With a depth sum of 30,
    // base+0.15 lies inside it and base+0.4 lies past it.
    EXPECT_TRUE (tw::test::hasColourNear (image, ring.pointAt (base + 0.15f, ring.radius - 5.0f), modColour (2), 1, 40)) << "inside the span";
    EXPECT_FALSE (tw::test::hasColourNear (image, ring.pointAt (base + 0.4f, ring.radius - 5.0f), modColour (2), 1, 40)) << "past the span";
    EXPECT_TRUE (tw::test::hasColourNear (image, padlock, tw::Palette::accent, 1, 30));

    // A negative sum draws towards the start; clearing everything removes ring and padlock.
    processor->setRoute (1, 2, tw::mix, -40.0f);
    knob->refreshModulation();
    image = snapshot (*knob);
    EXPECT_TRUE (tw::test::hasColourNear (image, ring.pointAt (base - 0.2f, ring.radius - 5.0f), modColour (2), 1, 40));
    EXPECT_FALSE (tw::test::hasColourNear (image, ring.pointAt (base + 0.05f, ring.radius - 5.0f), modColour (2), 1, 40));

    // No refreshModulation follows, so removal and unlocking must update the drawing themselves.
    // The lock was set on above, so this toggle turns it off.
    knob->handleModulationMenuResult (Knob::removeAllItem);
    processor->getViewForTesting().publishModulatedValue (tw::mix, -1.0f);
    knob->handleModulationMenuResult (Knob::lockItem);
    image = snapshot (*knob);
    EXPECT_FALSE (tw::test::hasColourNear (image, ring.pointAt (base - 0.2f, ring.radius - 5.0f), modColour (2), 1, 40));
    EXPECT_FALSE (tw::test::hasColourNear (image, padlock, tw::Palette::accent, 1, 30));
}

// Moving only the dot must repaint just two small areas, the old dot and the new one, and must
// change no pixel outside them.
TEST_F (KnobTest, AMovingDotRepaintsOnlyWhereItWasAndIs)
{
    auto knob = makeKnob (tw::mix);
    // Made visible so that repaint requests can be recorded.
    knob->setVisible (true);
    processor->setParameterValue (tw::mix, 40.0f);
    processor->setRoute (0, 0, tw::mix, 30.0f);
    processor->getViewForTesting().publishModulatedValue (tw::mix, 0.45f);
    knob->refreshModulation();

    // The values include a large jump (0.62 to 0.3) and a small step (0.3 to 0.31). Each must
    // still give exactly two areas.
    for (const auto value : { 0.5f, 0.62f, 0.3f, 0.31f })
    {
        const auto before = snapshot (*knob);
        const auto areas = tw::test::recordRepaints (*knob, [&]
                                                     {
                                                         processor->getViewForTesting().publishModulatedValue (tw::mix, value);
                                                         knob->refreshModulation();
                                                     });
        EXPECT_EQ (tw::test::countChangesOutside (before, snapshot (*knob), areas), 0) << value;
        EXPECT_EQ (areas.size(), 2u) << value;

        for (const auto& area : areas)
            EXPECT_LT (area.getWidth(), knob->getWidth() / 4) << value;
    }

    // A new depth moves the span: the whole knob.
    processor->setRoute (0, 0, tw::mix, 10.0f);
    const auto areas = tw::test::recordRepaints (*knob, [&]
                                                 {
                                                     knob->refreshModulation();
                                                 });
    ASSERT_EQ (areas.size(), 1u);
    EXPECT_TRUE (areas.front().contains (knob->getLocalBounds()));
}

TEST_F (KnobTest, SpanStopsAtTheEndOfTheTravel)
{
    auto knob = makeKnob (tw::filter_resonance);
    processor->setParameterValue (tw::filter_resonance, 90.0f);
    processor->setRoute (0, 0, tw::filter_resonance, 50.0f);
    knob->refreshModulation();

    const auto ring = knob->getRingGeometry();
    const auto image = snapshot (*knob);
    const auto colour = tw::getModulatorColour (0);
    EXPECT_TRUE (tw::test::hasColourNear (image, ring.pointAt (0.97f, ring.radius - 5.0f), colour, 1, 40));
    EXPECT_FALSE (tw::test::hasColourNear (image, ring.pointAt (1.08f, ring.radius - 5.0f), colour, 1, 40));
}

// Only the left button turns a knob. A double-click or an alt-click returns it to its default of
// 20.
TEST_F (KnobTest, DragsTurnWithTheLeftButtonOnlyAndResetsReturnToTheDefault)
{
    // A knob without the menu: the right button reaches its slider, but never turns it.
    const auto smooth = tw::modParam (0, tw::modSmooth);
    auto plainKnob = makeKnob (smooth);
    const auto plainCentre = plainKnob->getSlider().getLocalBounds().getCentre().toFloat();
    const auto smoothBefore = value (smooth);
    // A right-button drag reaches a knob without a menu, yet its value must not change.
    drag (plainKnob->getSlider(), plainCentre, { plainCentre.translated (0, -30), plainCentre.translated (0, -60) }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ (value (smooth), smoothBefore);
    // Cleared so that the exact gesture lists checked below hold only the resonance knob's
    // gestures.
    gestures.begins.clear();
    gestures.ends.clear();

    auto knob = makeKnob (tw::filter_resonance);
    auto& slider = knob->getSlider();
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    const auto before = value (tw::filter_resonance);

    // With no modifiers the drag uses the left button. An upward drag of 60 px must raise the
    // value by more than 10.
    drag (slider, centre, { centre.translated (0, -30), centre.translated (0, -60) });
    EXPECT_GT (value (tw::filter_resonance), before + 10.0f);
    EXPECT_EQ (gestures.begins, std::vector<int> { tw::filter_resonance });
    EXPECT_EQ (gestures.ends, std::vector<int> { tw::filter_resonance });

    slider.mouseDoubleClick (mouseEvent (slider, centre, centre));
    EXPECT_FLOAT_EQ (value (tw::filter_resonance), 20.0f);

    processor->setParameterValue (tw::filter_resonance, 70.0f);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    slider.mouseDown (mouseEvent (slider, centre, centre, alt));
    slider.mouseUp (mouseEvent (slider, centre, centre, alt));
    EXPECT_FLOAT_EQ (value (tw::filter_resonance), 20.0f);
    // Gestures must come in pairs even after an alt-click reset.
    EXPECT_EQ (gestures.begins.size(), gestures.ends.size());
}

// Destroying a knob between mouseDown and mouseUp must still close the host gesture it opened.
TEST_F (KnobTest, KnobDeletedMidDragEndsItsGesture)
{
    auto knob = makeKnob (tw::delay_feedback);
    auto& slider = knob->getSlider();
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    slider.mouseDown (mouseEvent (slider, centre, centre));
    slider.mouseDrag (mouseEvent (slider, centre.translated (0, -20), centre));
    ASSERT_EQ (gestures.begins, std::vector<int> { tw::delay_feedback });
    // The knob is destroyed before any mouseUp, so only its destructor can send the end.
    knob.reset();

    EXPECT_EQ (gestures.ends, std::vector<int> { tw::delay_feedback });
}

// The caption takes the top 14 px, and the slider gets the rest of the bounds.
TEST_F (KnobTest, CaptionSitsAboveTheSlider)
{
    auto knob = makeKnob (tw::mix, 70, 100);
    EXPECT_EQ (knob->getSlider().getBounds(), juce::Rectangle<int> (0, 14, 70, 86));

    knob->setSize (70, 10);
    // When the height is below the caption's 14 px, the caption takes all of it and the slider's
    // height is clamped at 0, never negative.
    EXPECT_EQ (knob->getSlider().getBounds(), juce::Rectangle<int> (0, 10, 70, 0));
}

//==============================================================================
using ParamMenuTest = tw::test::EditorFixture;

// ParamMenu's last argument is the parameter value of the first item, so id = value - first + 1.
// For grid_length (first 1), value 16 gives id 16 and value 3 gives id 3. For filter_type (first
// 0), id 3 writes value 2.
TEST_F (ParamMenuTest, SelectionFollowsTheParameterAndPicksAreOneGesture)
{
    ParamMenu steps (*processor, tw::grid_length, { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16" }, 1);
    EXPECT_EQ (steps.getSelectedId(), 16); // grid_length starts at 16

    processor->setParameterValue (tw::grid_length, 3.0f);
    EXPECT_EQ (steps.getSelectedId(), 3);

    ParamMenu type (*processor, tw::filter_type, { "Low Pass", "High Pass", "Band Pass" }, 0);
    // The synchronous notification writes the parameter before the checks below run.
    type.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value (tw::filter_type), 2.0f);
    EXPECT_EQ (gestures.begins, std::vector<int> { tw::filter_type });
    EXPECT_EQ (gestures.ends, std::vector<int> { tw::filter_type });

    // A value outside the items leaves nothing selected.
    ParamMenu shortList (*processor, tw::grid_length, { "1", "2" }, 1);
    // grid_length is still 3 from above, so its id would be 3. With only two items, nothing is
    // selected and the id is 0.
    EXPECT_EQ (shortList.getSelectedId(), 0);
}

//==============================================================================
TEST (IconButtonTest, IconsSitCentredInTheirBox)
{
    // Path bounds per kind for a 26 x 20 button: the icon box starts at (9, 6).
    const std::pair<int, juce::Rectangle<float>> cases[] = {
        { IconButton::earlier, { 10.5f, 6.0f, 4.5f, 8.0f } },
        { IconButton::later, { 11.0f, 6.0f, 4.5f, 8.0f } },
        { IconButton::fold, { 8.0f, 6.0f, 10.0f, 8.0f } },
        { IconButton::unfold, { 7.0f, 6.0f, 12.0f, 8.0f } },
    };

    // Path bounds are compared with exact float equality, so any change to an icon's shape or
    // offset shows here. Streaming kind names the failing case.
    for (const auto& [kind, bounds] : cases)
        EXPECT_EQ (tw::makeIconButtonPath (kind, 26, 20).getBounds(), bounds) << kind;
}
} // namespace
