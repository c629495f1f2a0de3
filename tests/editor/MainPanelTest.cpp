/*
 * Drives the whole editor over a new processor in a temporary home: opening it at a stored or
 * requested scale, fitting it to the room a display leaves, its tabs, settings menu, file drops,
 * the chain strip of effect cards with drag reordering, repaints on refresh, tooltips and the
 * update banner. The EditorShell fixture opens the editor with a room callback that reads its room
 * field on each call, so a test can change the room and see later layouts follow. Mouse feeds
 * events straight to one component's handlers, and HostRecord counts the state changes the host is
 * told of. The panel keeps 1600 by 820 and is scaled to the editor's size by a transform.
 */
#include "editor/MainPanel.h"
#include "core/StateProperties.h"
#include "editor/PluginEditor.h"
#include "editor/SettingsMenu.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/Snapshot.h"
#include "tests/support/GuiDriving.h"
#include "tests/support/TemporaryHome.h"
#include "updates/Settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
void pumpFor (int milliseconds)
{
    // Runs the message loop for the given time, so asynchronous work such as layouts, clicks and
    // repaints can happen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** A left-button press, drags and a release on one component, as JUCE sends them. */
class Mouse final
{
public:
    explicit Mouse (juce::Component& target) : component (target) {}

    void press (juce::Point<float> p)
    {
        // The press point is kept so that later events can report whether the mouse has moved
        // since the press.
        down = p;
        // Calls the handler directly, bypassing the desktop's hit testing, so the point is in the
        // target's own coordinates.
        component.mouseDown (event (p, juce::ModifierKeys::leftButtonModifier));
    }

    void drag (juce::Point<float> p) { component.mouseDrag (event (p, juce::ModifierKeys::leftButtonModifier)); }
    // The release carries no button modifiers, as the button is up by the time JUCE sends it.
    void release (juce::Point<float> p) { component.mouseUp (event (p, {})); }

private:
    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods) const
    {
        const auto now = juce::Time::getCurrentTime();
        // The event time and the press time are both now; the last flag is true once the point
        // differs from the press point, and a drag back onto the press point clears it.
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, down, now, 1, p != down };
    }

    juce::Component& component;
    juce::Point<float> down;
};

/** Counts what the host hears of state changes outside the parameters while it lives. */
struct HostRecord final
{
    // Listening starts on construction and stops in the destructor, so the recorder never stays
    // registered on a processor it does not outlive.
    explicit HostRecord (juce::AudioProcessor& p) : processor (p) { processor.addListener (&recorded); }
    ~HostRecord() { processor.removeListener (&recorded); }

    juce::AudioProcessor& processor;
    tw::test::GestureRecorder recorded;
};

/** An editor on a new processor, in a throwaway home with automatic update checks off. */
class EditorShell : public ::testing::Test
{
protected:
    EditorShell()
    {
        // Runs after home is constructed, so the setting lands in the temporary home and no editor
        // starts an update check.
        tw::updates::writeSettings ({ { "autoUpdateCheck", "0" } });
    }

    /** Opens the editor on a display that leaves it `room` (every size fits unless a test says otherwise). */
    TarnwellAudioProcessorEditor& openEditor()
    {
        // The lambda reads the room field each time it is asked, so changing room before a later
        // layout changes what fits.
        editor = std::make_unique<TarnwellAudioProcessorEditor> (processor, processor.getUpdateChecker(), [this] (const juce::Component&)
                                                                 {
                                                                     return room;
                                                                 });
        return *editor;
    }

    // Void until an editor stores a scale.
    juce::var storedScale() const { return processor.getStateProperty (tw::presetProperty::uiScale); }

    MainPanel& panel() { return editor->getMainPanel(); }

    template <typename ComponentType>
    ComponentType* findChild (juce::Component& parent, const juce::String& text)
    {
        // Only direct children are searched; the first child of the type with that button text is
        // returned, and nullptr if there is none.
        for (auto* child : parent.getChildren())
            if (auto* typed = dynamic_cast<ComponentType*> (child))
                if (typed->getButtonText() == text)
                    return typed;
        return nullptr;
    }

    // Declared first, so it exists before the processor and the settings use it; members are
    // destroyed in reverse order, so the editor goes before the processor.
    tw::test::TemporaryHome home;
    TarnwellPlugin processor;
    // Large enough for every size up to scale 1.25 (2000 by 1025) to fit.
    juce::Rectangle<int> room { 2560, 1400 };
    std::unique_ptr<TarnwellAudioProcessorEditor> editor;
};

//==============================================================================
TEST_F (EditorShell, OpensAtTheStoredScaleAndStoresWhatItApplies)
{
    ASSERT_TRUE (storedScale().isVoid());
    openEditor();
    // The default scale 0.85 gives 1600 * 0.85 = 1360 by 820 * 0.85 = 697.
    EXPECT_EQ (editor->getWidth(), 1360);
    EXPECT_EQ (editor->getHeight(), 697);
    EXPECT_DOUBLE_EQ ((double) storedScale(), (double) 0.85f);
    EXPECT_EQ (panel().getWidth(), 1600);
    EXPECT_EQ (panel().getHeight(), 820);

    struct Case
    {
        float requested;
        int width, height;
        float stored;
    };

    // Scales are clamped to 0.6 to 1.25: 2.0 shows and stores 1.25, while 0.1 and -1 store 0.6;
    // NaN and infinity fall back to the default 0.85, not to the scale set before them.
    const Case cases[] = {
        { 0.6f, 960, 492, 0.6f },
        { 0.75f, 1200, 615, 0.75f },
        { 1.0f, 1600, 820, 1.0f },
        { 1.25f, 2000, 1025, 1.25f },
        { 2.0f, 2000, 1025, 1.25f },
        { 0.1f, 960, 492, 0.6f },
        { -1.0f, 960, 492, 0.6f },
        { std::numeric_limits<float>::quiet_NaN(), 1360, 697, 0.85f },
        { std::numeric_limits<float>::infinity(), 1360, 697, 0.85f },
    };

    for (const auto& c : cases)
    {
        editor->setUiScale (c.requested);
        EXPECT_EQ (editor->getWidth(), c.width) << c.requested;
        EXPECT_EQ (editor->getHeight(), c.height) << c.requested;
        EXPECT_FLOAT_EQ ((float) (double) storedScale(), c.stored) << c.requested;
        EXPECT_TRUE (panel().getTransform() == juce::AffineTransform::scale (c.stored)) << c.requested;
        // The panel keeps its 1600 width; only its transform changes.
        EXPECT_EQ (panel().getWidth(), 1600);
    }

    // Dragging the corner: the scale follows the width.
    editor->setSize (1200, 615);
    // 1200 / 1600 = 0.75.
    EXPECT_FLOAT_EQ ((float) (double) storedScale(), 0.75f);
    EXPECT_TRUE (panel().getTransform() == juce::AffineTransform::scale (0.75f));
}

TEST_F (EditorShell, AStoredScaleIsRestoredAndABadOneRepaired)
{
    // 1.1 gives 1760; 3.0 clamps to 2000 and 0.2 to 960; the string "nan" and a NaN double fall
    // back to the default 1360, while "abc" ends at the smallest size.
    const std::pair<juce::var, int> cases[] = {
        { 1.1, 1760 },
        { 3.0, 2000 },
        { 0.2, 960 },
        { juce::var ("nan"), 1360 },
        { std::numeric_limits<double>::quiet_NaN(), 1360 },
        { juce::var ("abc"), 960 },
    };

    for (const auto& [stored, width] : cases)
    {
        processor.setStateProperty (tw::presetProperty::uiScale, stored);
        openEditor();
        EXPECT_EQ (editor->getWidth(), width) << stored.toString();
        EXPECT_TRUE (std::isfinite ((double) storedScale())) << stored.toString();
        // Whatever was stored before, the value stored afterwards matches the width shown.
        EXPECT_FLOAT_EQ ((float) (double) storedScale(), (float) width / 1600.0f) << stored.toString();
        // Reset so that the next case opens a new editor on the next stored value.
        editor.reset();
    }

    // Through the host's state: a saved project reopens at its scale.
    openEditor().setUiScale (1.1f);
    editor.reset();
    juce::MemoryBlock chunk;
    // The host's state chunk carries the scale set through the editor.
    processor.getStateInformation (chunk);

    TarnwellPlugin restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    TarnwellAudioProcessorEditor reopened (restored, restored.getUpdateChecker(), [this] (const juce::Component&)
                                           {
                                               return room;
                                           });
    // 1.1 * 1600 = 1760.
    EXPECT_EQ (reopened.getWidth(), 1760);
}

TEST_F (EditorShell, AChosenScaleThatDoesNotFitIsShownAsLargeAsFitsAndKept)
{
    openEditor().setUiScale (1.25f);
    editor.reset();

    // A smaller display later.
    room = { 1280, 680 };
    openEditor();
    // 1280 / 1600 = 0.8, and 820 * 0.8 = 656, which fits in the 680 high room.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (1280, 656));
    EXPECT_TRUE (panel().getTransform() == juce::AffineTransform::scale (0.8f));
    EXPECT_DOUBLE_EQ ((double) storedScale(), 1.25) << "the choice is kept";

    // The settings menu ticks what is shown and offers only what fits.
    const auto menu = panel().makeSettingsMenu();
    std::vector<int> enabled, ticked;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Only the window size items count here; their ids are percentages up to
        // largestWindowSize.
        if (item.itemID > 0 && item.itemID <= tw::settingsMenuItem::largestWindowSize)
        {
            if (item.isEnabled)
                enabled.push_back (item.itemID);
            if (item.isTicked)
                ticked.push_back (item.itemID);
        }
    }
    // Sizes up to 80 % fit in 1280 by 680; 85 % (1360 wide) does not.
    EXPECT_EQ (enabled, (std::vector<int> { 60, 65, 70, 75, 80 }));
    EXPECT_EQ (ticked, std::vector<int> { 80 });

    // In its window on a display with more room, it grows towards the choice.
    room = { 1912, 1016 };
    // After addToDesktop the new room takes effect through the message loop, hence the wait for
    // the width to change.
    editor->addToDesktop (0);
    tw::test::dispatchUntil ([this]
                             {
                                 return editor->getWidth() != 1280;
                             });
    // 1912 / 1600 = 1.195, and 820 * 1.195 is about 980, inside the 1016 high room; the chosen
    // 1.25 stays stored because it still does not fit.
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (1912, 980));
    EXPECT_DOUBLE_EQ ((double) storedScale(), 1.25);

    // What the user drags the corner to is kept; a drag stops at the room.
    editor->setBoundsConstrained (editor->getBounds().withSize (1600, 820));
    EXPECT_DOUBLE_EQ ((double) storedScale(), 1.0);
    editor->setBoundsConstrained (editor->getBounds().withSize (2000, 1025));
    // 2000 by 1025 is capped at the room, and the scale stored is the one shown.
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (1912, 980));
    EXPECT_FLOAT_EQ ((float) (double) storedScale(), 1912.0f / 1600.0f);
    editor.reset();
}

// The host test opens and closes the editor twenty times inside a host; here
// a few rounds run with JUCE's assertions and leak checks live (debug build).
TEST_F (EditorShell, OpensResizesAndClosesCleanlyOnScreen)
{
    // Two rounds, which alternate the new width between 1200 and 1500.
    for (int round = 0; round < 2; ++round)
    {
        auto& opened = openEditor();
        opened.addToDesktop (0);
        opened.setVisible (true);
        // A short pump lets the window's first layout and paint run before the resize.
        pumpFor (5);
        opened.setSize (round % 2 == 0 ? 1200 : 1500, 700);
        pumpFor (5);
        // Closing while on the desktop must leave nothing that asserts or leaks.
        editor.reset();
    }

    EXPECT_FALSE (storedScale().isVoid());
}

//==============================================================================
// The tooltip window polls the mouse while it lives, so it lives only while
// the mouse is over the editor; the tooltips show as they always did.
// Another test's window opening over this one would take the pointer's
// crossings that this test waits for.
class EditorShellAlone : public EditorShell
{
};

TEST_F (EditorShellAlone, TooltipsShowOverTheEditorAndNothingPollsTheMouseAwayFromIt)
{
    auto& opened = openEditor();
    opened.addToDesktop (0);
    opened.setTopLeftPosition (40, 40);
    opened.setVisible (true);
    opened.toFront (true); // JUCE shows tooltips only in the active application
    pumpFor (50);

    // The preset bar's "Previous preset" button serves as the hover target.
    auto* bar = tw::test::findDescendant<PresetBar> (opened);
    ASSERT_NE (bar, nullptr);
    juce::Component* previous = nullptr;
    for (auto* child : bar->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getTooltip() == "Previous preset")
            previous = button;
    ASSERT_NE (previous, nullptr);

    const auto tooltipWindow = [&opened]
    {
        return tw::test::findDescendant<juce::TooltipWindow> (opened);
    };

    // Xlib keeps the events it read during another request's round trip (the
    // tooltip window's mouse poll) until the next one comes in: a repaint's
    // completion keeps them coming, as a user's mouse does. A sanitizer build
    // paints the whole editor slowly at first, hence the long wait.
    const auto moveMouseUntil = [&opened] (juce::Point<int> position, std::function<bool()> condition)
    {
        juce::Desktop::setMousePosition (position);
        return tw::test::dispatchUntil ([&]
                                        {
                                            // A one-pixel repaint keeps events coming, as
                                            // explained above; each wait lasts up to 20000 ms.
                                            opened.repaint (0, 0, 1, 1);
                                            return condition();
                                        },
                                        20000);
    };

    // 40 pixels beyond the editor's bottom-right corner, off the editor.
    const auto away = opened.getScreenBounds().getBottomRight() + juce::Point<int> (40, 40);

    // Two visits show that a tooltip window can appear again after it has gone away.
    for (int visit = 0; visit < 2; ++visit)
    {
        EXPECT_TRUE (moveMouseUntil (away, [&]
                                     {
                                         return tooltipWindow() == nullptr;
                                     }))
            << "visit " << visit << ": a tooltip window away from the editor";

        const auto over = previous->getScreenBounds().getCentre();
        ASSERT_TRUE (moveMouseUntil (over, [&]
                                     {
                                         auto* shown = tooltipWindow();
                                         return shown != nullptr && shown->isVisible();
                                     }))
            << "visit " << visit << ": no tooltip over the button";

        // The tooltip must appear near the pointer, within 30 pixels of it.
        EXPECT_TRUE (tooltipWindow()->getScreenBounds().expanded (30).contains (over)) << "visit " << visit;
    }
}

//==============================================================================
TEST_F (EditorShell, ThePanelLaysItselfOutAt1600By820)
{
    openEditor();
    auto& p = panel();

    // Bounds are in the panel's own 1600 by 820 coordinates, whatever the editor's scale.
    const std::pair<const char*, juce::Rectangle<int>> buttons[] = {
        { "SETTINGS", { 1476, 19, 84, 24 } },
        { "RANDOM", { 1084, 19, 84, 24 } },
        { "MUTATE", { 1176, 19, 84, 24 } },
        { "MODULATORS", { 34, 436, 100, 22 } },
        { "FX GRID", { 138, 436, 76, 22 } },
    };

    for (const auto& [text, bounds] : buttons)
    {
        auto* button = findChild<juce::TextButton> (p, text);
        ASSERT_NE (button, nullptr) << text;
        EXPECT_EQ (button->getBounds(), bounds) << text;
    }

    std::map<juce::String, juce::Rectangle<int>> sections;
    for (auto* child : p.getChildren())
    {
        if (dynamic_cast<PresetBar*> (child) != nullptr)
            sections["preset bar"] = child->getBounds();
        if (dynamic_cast<UpdateNotice*> (child) != nullptr)
            sections["banner"] = child->getBounds();
        if (dynamic_cast<juce::Viewport*> (child) != nullptr)
            sections["chain"] = child->getBounds();
        if (dynamic_cast<XYPad*> (child) != nullptr)
            sections["xy"] = child->getBounds();
        if (dynamic_cast<ModulatorSection*> (child) != nullptr)
            sections["modulators"] = child->getBounds();
        if (dynamic_cast<GridView*> (child) != nullptr)
            sections["grid"] = child->getBounds();
        // Knobs are keyed by their y, so the three stacked knobs can be told apart.
        if (auto* knob = dynamic_cast<Knob*> (child))
            sections["knob " + juce::String (knob->getY())] = child->getBounds();
    }

    EXPECT_EQ (sections["preset bar"], juce::Rectangle<int> (620, 19, 440, 24));
    EXPECT_EQ (sections["banner"], juce::Rectangle<int> (804, 57, 780, 22));
    EXPECT_EQ (sections["chain"], juce::Rectangle<int> (16, 80, 1568, 340));
    EXPECT_EQ (sections["xy"], juce::Rectangle<int> (1238, 424, 236, 384));
    EXPECT_EQ (sections["modulators"], juce::Rectangle<int> (16, 424, 1224, 384));
    // The modulators and the grid share one area; the tabs decide which of them is visible.
    EXPECT_EQ (sections["grid"], juce::Rectangle<int> (16, 424, 1224, 384));
    EXPECT_EQ (sections["knob 462"], juce::Rectangle<int> (1488, 462, 80, 104));
    EXPECT_EQ (sections["knob 572"], juce::Rectangle<int> (1488, 572, 80, 104));
    EXPECT_EQ (sections["knob 682"], juce::Rectangle<int> (1488, 682, 80, 104));
    // 1472 + 112 = 1584, the same right edge as the chain (16 + 1568) and the banner (804 + 780).
    EXPECT_EQ (p.getMasterArea(), juce::Rectangle<int> (1472, 424, 112, 384));
}

TEST_F (EditorShell, TabsSwitchBetweenModulatorsAndGrid)
{
    openEditor();
    auto& p = panel();
    auto* modulatorsTab = findChild<juce::TextButton> (p, "MODULATORS");
    auto* gridTab = findChild<juce::TextButton> (p, "FX GRID");
    ModulatorSection* modulators = nullptr;
    GridView* grid = nullptr;
    for (auto* child : p.getChildren())
    {
        if (auto* m = dynamic_cast<ModulatorSection*> (child))
            modulators = m;
        if (auto* g = dynamic_cast<GridView*> (child))
            grid = g;
    }
    ASSERT_TRUE (modulatorsTab != nullptr && gridTab != nullptr && modulators != nullptr && grid != nullptr);

    const auto expectTab = [&] (int tab)
    {
        EXPECT_EQ (modulators->isVisible(), tab == 0);
        EXPECT_EQ (grid->isVisible(), tab == 1);
        EXPECT_EQ (modulatorsTab->getToggleState(), tab == 0);
        EXPECT_EQ (gridTab->getToggleState(), tab == 1);
    };

    expectTab (0);
    // pumpFor gives any asynchronous handling of the click time to run.
    gridTab->triggerClick();
    pumpFor (20);
    expectTab (1);
    // A click on the tab already selected keeps it selected rather than toggling it off.
    gridTab->triggerClick();
    pumpFor (20);
    expectTab (1);
    modulatorsTab->triggerClick();
    pumpFor (20);
    expectTab (0);
}

TEST_F (EditorShell, AcceptsDroppedPackFilesByTheirExtension)
{
    openEditor();
    auto& p = panel();

    // A list is accepted when any one file ends in .twpack, in any letter case; a name that is
    // only twpack, with no dot, is refused.
    const std::pair<juce::StringArray, bool> cases[] = {
        { { "/tmp/a.twpack" }, true },
        { { "/tmp/A.TWPACK" }, true },
        { { "/tmp/x.twpreset", "/tmp/b.TwPack" }, true },
        { { "/tmp/x.twpreset" }, false },
        { { "/tmp/x.twpreset", "/tmp/y.zip" }, false },
        { { "/tmp/twpack" }, false },
    };

    for (const auto& [files, accepted] : cases)
        EXPECT_EQ (p.isInterestedInFileDrag (files), accepted) << files.joinIntoString (",");

    // Other files are ignored without a message.
    p.filesDropped ({ home.getFolder().getChildFile ("x.twpreset").getFullPathName() }, 0, 0);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

//==============================================================================
TEST_F (EditorShell, SettingsMenuChoicesActOnThePanel)
{
    openEditor();
    // A SafePointer, as a menu callback would hold, which turns null once the panel is deleted.
    const juce::Component::SafePointer<MainPanel> safePanel (&panel());

    struct Case
    {
        int result;
        int width;
    };

    // Result ids are window sizes in percent: 125 gives 2000 wide and 60 gives 960.
    for (const auto& c : { Case { 125, 2000 }, Case { 60, 960 }, Case { 100, 1600 }, Case { 85, 1360 } })
    {
        MainPanel::handleSettingsMenuResult (safePanel, c.result);
        EXPECT_EQ (editor->getWidth(), c.width) << c.result;
    }

    // Dismissed, the disabled version line and unknown ids change nothing.
    for (const auto result : { 0, 1001, 126, 3000, 5000 })
    {
        MainPanel::handleSettingsMenuResult (safePanel, result);
        EXPECT_EQ (editor->getWidth(), 1360) << result;
    }

    // 4001 toggles the automatic update check, which the fixture set to 0.
    MainPanel::handleSettingsMenuResult (safePanel, 4001);
    EXPECT_EQ (tw::updates::readSetting ("autoUpdateCheck", {}), "1");
    MainPanel::handleSettingsMenuResult (safePanel, 4001);
    EXPECT_EQ (tw::updates::readSetting ("autoUpdateCheck", {}), "0");

    // A menu that closes after its editor has gone does nothing.
    editor.reset();
    // With the panel gone the SafePointer is null, so neither the toggle nor the resize takes
    // effect.
    MainPanel::handleSettingsMenuResult (safePanel, 4001);
    MainPanel::handleSettingsMenuResult (safePanel, 125);
    EXPECT_EQ (tw::updates::readSetting ("autoUpdateCheck", {}), "0");
}

//==============================================================================
/** The cards of the chain strip, by effect id. */
std::vector<juce::Component*> cardsOf (MainPanel& panel)
{
    // Finds the chain viewport and returns its cards indexed by effect id, or an empty vector if
    // no child is a viewport.
    for (auto* child : panel.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
        {
            // Ten slots, one per effect id; a slot whose card is not found stays null.
            std::vector<juce::Component*> cards (10, nullptr);
            for (auto* card : viewport->getViewedComponent()->getChildren())
                if (auto* effectCard = dynamic_cast<EffectPanel*> (card))
                    cards[(size_t) effectCard->getEffect()] = card;
            return cards;
        }
    return {};
}

TEST_F (EditorShell, ChainStripFollowsOrderAndFolding)
{
    openEditor();
    auto cards = cardsOf (panel());
    ASSERT_EQ (cards.size(), 10u);

    // The default x of each card by its place in the chain; the differences give the widths, so
    // the first card spans 159.
    const int defaultX[] = { 0, 159, 296, 517, 668, 819, 970, 1107, 1266, 1417 };
    const auto order = tw::defaultChainOrder();
    for (size_t p = 0; p < 10; ++p)
        EXPECT_EQ (cards[(size_t) order[p]]->getX(), defaultX[p]) << p;
    EXPECT_EQ (cards[9]->getWidth(), 219);

    // Folding from the state reaches the strip at the next refresh.
    processor.setStateProperty ("folded", 0x3ff);
    panel().refreshFromProcessor();
    for (size_t p = 0; p < 10; ++p)
    {
        // 0x3ff sets all ten fold bits, so every folded card is 42 wide and placed every 44
        // pixels.
        EXPECT_EQ (cards[(size_t) order[p]]->getX(), 44 * (int) p);
        EXPECT_EQ (cards[(size_t) order[p]]->getWidth(), 42);
    }
    // The content keeps the viewport's width of 1568 even when the folded cards fill less of it.
    EXPECT_EQ (cards[0]->getParentWidth(), 1568);

    // So does an order changed elsewhere (a preset, the host).
    processor.setStateProperty ("folded", 0);
    // The identity order; the next refresh must reflow the cards to match it.
    processor.setChainOrder ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    panel().refreshFromProcessor();
    EXPECT_EQ (cards[0]->getX(), 0);
    EXPECT_LT (cards[1]->getX(), cards[2]->getX());
}

TEST_F (EditorShell, DraggingACardReordersTheChainAndTellsTheHost)
{
    openEditor();
    auto cards = cardsOf (panel());
    HostRecord host (processor);
    // Stutter's card comes first in the default order.
    auto& stutter = *cards[6];
    auto& content = *stutter.getParentComponent();

    // A press on the header of the first card (Stutter), dragged right past
    // the centres of Reverse and Grain.
    Mouse mouse (stutter);
    // A point in the header region of the card.
    mouse.press ({ 60.0f, 20.0f });

    const auto dragToContentX = [&] (int x)
    {
        // Converts a point in the strip's content into the card's coordinates, because the card
        // receives the drag while it moves.
        mouse.drag (stutter.getLocalPoint (&content, juce::Point<int> (x, 20)).toFloat());
    };

    // Just past 226 in the content, the first step moves Stutter behind Reverse (8).
    dragToContentX (226 + 1);
    EXPECT_EQ (processor.getChainOrder(), (tw::ChainOrder { 8, 6, 9, 0, 3, 2, 1, 4, 5, 7 }));
    // Just past 405, the second step moves it behind Grain (9) as well.
    dragToContentX (405 + 1);
    EXPECT_EQ (processor.getChainOrder(), (tw::ChainOrder { 8, 9, 6, 0, 3, 2, 1, 4, 5, 7 }));
    mouse.release (stutter.getLocalPoint (&content, juce::Point<int> (406, 20)).toFloat());

    EXPECT_EQ (processor.getChainOrder(), (tw::ChainOrder { 8, 9, 6, 0, 3, 2, 1, 4, 5, 7 }));
    EXPECT_EQ (processor.getStateProperty ("chainOrder").toString(), "8,9,6,0,3,2,1,4,5,7");
    // Two moves give two notifications; the release adds none.
    EXPECT_EQ (host.recorded.stateChanges, 2) << "each move tells the host its state changed";
    // Reverse is 137 wide and Grain 221, so Stutter starts at 358.
    EXPECT_EQ (stutter.getX(), 137 + 221) << "the card sits in its new place, after Reverse and Grain";
}

TEST_F (EditorShell, AClickOnACardWritesNothing)
{
    openEditor();
    auto cards = cardsOf (panel());
    HostRecord host (processor);
    const auto orderBefore = processor.getChainOrder();
    const auto textBefore = processor.getStateProperty ("chainOrder");

    Mouse mouse (*cards[0]); // Filter, in the middle of the chain
    mouse.press ({ 30.0f, 20.0f });
    // A 6-pixel wobble that comes back near the start must not count as a drag.
    mouse.drag ({ 36.0f, 20.0f });
    mouse.drag ({ 30.0f, 22.0f });
    mouse.release ({ 30.0f, 22.0f });

    EXPECT_EQ (processor.getChainOrder(), orderBefore);
    // Compared with its type too, so a rewrite that changed the stored var's type would show.
    EXPECT_TRUE (processor.getStateProperty ("chainOrder").equalsWithSameType (textBefore));
    EXPECT_EQ (host.recorded.stateChanges, 0);
}

//==============================================================================
TEST_F (EditorShell, AnIdleRefreshRepaintsNothingAndAChangeOnlyItsCard)
{
    openEditor().setVisible (true); // a hidden component asks for no repaints at all
    // The editor takes ownership of the recorder through setCachedComponentImage; the final call
    // with nullptr deletes it.
    auto* recorder = new tw::test::RepaintRecorder();
    editor->setCachedComponentImage (recorder);

    for (int tick = 0; tick < 5; ++tick) // the first ticks fill the components' caches
        panel().refreshFromProcessor();

    // Only the repaints asked for after the warm-up ticks count.
    recorder->areas.clear();
    for (int tick = 0; tick < 30; ++tick)
        panel().refreshFromProcessor();
    // The failure message, with areas.front(), is built only when the expectation fails, and then
    // the list is not empty.
    EXPECT_TRUE (recorder->areas.empty()) << recorder->areas.size() << " repaints, the first " << recorder->areas.front().toString();

    // Switching the Filter on or off repaints its card, nothing else.
    processor.setParameterValue (3, processor.getParameterValue (3) > 0.5f ? 0.0f : 1.0f);
    recorder->areas.clear();
    panel().refreshFromProcessor();
    ASSERT_FALSE (recorder->areas.empty());

    // The Filter card's area in editor coordinates, widened by 2 pixels to allow for edges drawn
    // around the card.
    const auto card = editor->getLocalArea (cardsOf (panel())[0], cardsOf (panel())[0]->getLocalBounds()).expanded (2);
    for (const auto& area : recorder->areas)
        EXPECT_TRUE (card.contains (area)) << area.toString() << " outside " << card.toString();

    editor->setCachedComponentImage (nullptr);
}

TEST_F (EditorShell, ARememberedNewerReleaseShowsItsBannerAtOnce)
{
    // latestVersion is the running version with ".1" appended, so it reads as a newer release.
    tw::updates::writeSettings ({ { "latestVersion", juce::String (JucePlugin_VersionString) + ".1" },
                                  { "latestPage", "https://" + tw::updates::getMakerHost() + "/tarnwell/1-0-3" } });
    openEditor();

    UpdateNotice* banner = nullptr;
    for (auto* child : panel().getChildren())
        if (auto* notice = dynamic_cast<UpdateNotice*> (child))
            banner = notice;

    // The banner is shown on opening, from the remembered settings, with no wait for a check.
    ASSERT_NE (banner, nullptr);
    EXPECT_TRUE (banner->isVisible());
}
} // namespace
