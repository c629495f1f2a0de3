/*
 * Exercises one effect card on its own: where its controls sit at each width, what its menus hold,
 * how header drags are reported to the chain strip, and how folding, moving, switching and knob
 * drags reach the processor. Cards are built through makePanel, which sizes them and gives them
 * the editor look, and are driven by the fixture's synthetic mouse or by triggerClick. Button
 * clicks are followed by a short dispatch loop before the processor's state and the recorded host
 * gestures and state changes are checked.
 */
#include "editor/sections/EffectPanel.h"
#include "editor/EffectNames.h"
#include "editor/sections/FoldedEffects.h"
#include "tests/editor/EditorFixture.h"

namespace
{
using Rect = juce::Rectangle<int>;

class EffectPanelTest : public tw::test::EditorFixture
{
protected:
    std::unique_ptr<EffectPanel> makePanel (tw::EffectId effect, int width = -1)
    {
        // The modulator callback only records the index it is asked to show, so a test can check
        // which modulator a knob requested.
        auto panel = std::make_unique<EffectPanel> (*processor, effect, [this] (int m)
                                                    {
                                                        shownModulators.push_back (m);
                                                    });
        // A negative width means the card's own width from effectPanelWidths.
        install (*panel, width < 0 ? tw::effectPanelWidths[(size_t) effect] : width, tw::effectPanelHeight);
        return panel;
    }

    /** A chain strip with the card at x 100, so drag reports can be checked in its coordinates. */
    std::unique_ptr<EffectPanel> makePanelInStrip (tw::EffectId effect)
    {
        auto panel = makePanel (effect);
        strip.setBounds (0, 0, 1600, 400);
        strip.addAndMakeVisible (*panel);
        // Placing the card at x 100 makes each drag report's x equal the card-local mouse x plus
        // 100.
        panel->setTopLeftPosition (100, 0);
        panel->onDrag = [this] (tw::EffectId id, int x, bool finished)
        {
            reports.push_back ({ id, x, finished });
        };
        return panel;
    }

    // One onDrag call, holding the effect, the x in the strip's coordinates and whether the mouse
    // was released.
    struct Report
    {
        tw::EffectId effect;
        int x;
        bool finished;

        bool operator== (const Report& other) const { return effect == other.effect && x == other.x && finished == other.finished; }
    };

    juce::Component strip;
    std::vector<Report> reports;
    std::vector<int> shownModulators;
};

TEST_F (EffectPanelTest, EveryCardLaysOutItsControlsAtItsWidth)
{
    struct Case
    {
        tw::EffectId effect;
        int width;
        Rect firstKnob, lastKnob;
        std::vector<std::pair<Rect, Rect>> menus; // caption (empty when none), menu
    };

    // Widths below the natural ones check the reflow. Grain keeps its single layout at 218, but at
    // 217 it switches to two columns of three rows, with knobs growing from 63 to 94 wide and
    // shrinking to 74 tall. An empty caption rectangle means the menu has no caption.
    const std::vector<Case> cases {
        { tw::fxFilter, 150, { 14, 74, 61, 111 }, { 44, 185, 61, 111 }, { { {}, { 14, 46, 122, 22 } } } },
        { tw::fxVolume, 136, { 14, 74, 54, 111 }, { 68, 74, 54, 111 }, {} },
        { tw::fxCrush, 150, { 14, 74, 61, 111 }, { 44, 185, 61, 111 }, {} },
        { tw::fxDrive, 150, { 14, 74, 61, 111 }, { 44, 185, 61, 111 }, { { {}, { 14, 46, 122, 22 } } } },
        { tw::fxDelay, 158, { 14, 74, 65, 111 }, { 79, 185, 65, 111 }, { { { 14, 46, 40, 22 }, { 54, 46, 90, 22 } } } },
        { tw::fxReverb, 150, { 14, 74, 61, 111 }, { 44, 185, 61, 111 }, {} },
        { tw::fxStutter, 158, { 14, 100, 65, 98 }, { 46, 198, 65, 98 }, { { { 14, 46, 40, 22 }, { 54, 46, 90, 22 } }, { { 14, 72, 40, 22 }, { 54, 72, 90, 22 } } } },
        { tw::fxTapeStop, 146, { 14, 74, 59, 111 }, { 73, 74, 59, 111 }, { { { 14, 46, 40, 22 }, { 54, 46, 78, 22 } } } },
        { tw::fxReverse, 136, { 14, 74, 108, 111 }, { 14, 74, 108, 111 }, { { { 14, 46, 40, 22 }, { 54, 46, 68, 22 } } } },
        { tw::fxGrain, 220, { 14, 74, 64, 111 }, { 142, 185, 64, 111 }, { { {}, { 14, 46, 192, 22 } } } },
        { tw::fxGrain, 218, { 14, 74, 63, 111 }, { 140, 185, 63, 111 }, { { {}, { 14, 46, 190, 22 } } } },
        { tw::fxGrain, 217, { 14, 74, 94, 74 }, { 108, 222, 94, 74 }, { { {}, { 14, 46, 189, 22 } } } }, // two columns, three rows
    };

    for (const auto& c : cases)
    {
        auto panel = makePanel (c.effect, c.width);
        const auto w = c.width;
        SCOPED_TRACE (juce::String (tw::effectDisplayNames[(size_t) c.effect]) + " at " + juce::String (w));

        // The switch and the move buttons keep to the edges, while the fold button is centred; for
        // Grain, (220 - 30) / 2 = 95.
        EXPECT_EQ (panel->getOnButton().getBounds(), Rect (w - 39, 15, 24, 24));
        EXPECT_EQ (panel->getEarlierButton().getBounds(), Rect (20, 305, 26, 20));
        EXPECT_EQ (panel->getLaterButton().getBounds(), Rect (w - 46, 305, 26, 20));
        EXPECT_EQ (panel->getFoldButton().getBounds(), Rect ((w - 30) / 2, 305, 30, 20));

        ASSERT_EQ (panel->getKnobs().size(), tw::getEffectControls (c.effect).knobs.size());
        EXPECT_EQ (panel->getKnobs().front()->getBounds(), c.firstKnob);
        EXPECT_EQ (panel->getKnobs().back()->getBounds(), c.lastKnob);

        ASSERT_EQ (panel->getMenus().size(), c.menus.size());
        for (size_t i = 0; i < c.menus.size(); ++i)
        {
            const auto& entry = panel->getMenus()[i];
            EXPECT_EQ (entry.menu->getBounds(), c.menus[i].second);
            // A caption counts as shown only when it is visible and parented to the card, and
            // uncaptioned menus must fail that test.
            EXPECT_EQ (entry.caption->isVisible() && entry.caption->getParentComponent() == panel.get(), ! c.menus[i].first.isEmpty());
            if (! c.menus[i].first.isEmpty())
            {
                EXPECT_EQ (entry.caption->getBounds(), c.menus[i].first);
            }
        }

        // Laying a card out narrower doesn't change the width it asks for.
        EXPECT_EQ (panel->getPreferredWidth(), tw::effectPanelWidths[(size_t) c.effect]);
    }
}

TEST_F (EffectPanelTest, MenusOfferTheParametersChoicesAndCaptionsAreTheTables)
{
    auto stutter = makePanel (tw::fxStutter);
    const auto& menus = stutter->getMenus();
    ASSERT_EQ (menus.size(), 2u);
    EXPECT_EQ (menus[0].caption->getText(), "SLICE");
    EXPECT_EQ (menus[1].caption->getText(), "EVERY");
    EXPECT_EQ (menus[1].menu->getNumItems(), 6);
    EXPECT_EQ (menus[1].menu->getItemText (5), "Free");

    auto grain = makePanel (tw::fxGrain);
    EXPECT_EQ (grain->getMenus()[0].menu->getText(), "Forward");

    // The knobs hand their modulator requests to the card's owner.
    grain->getKnobs()[2]->handleModulationMenuResult (4);
    // Menu result 4 from the third Grain knob reaches the owner as modulator index 3.
    EXPECT_EQ (shownModulators, std::vector<int> { 3 });
}

TEST_F (EffectPanelTest, HeaderPressesDragAndReportInTheStripsCoordinates)
{
    auto panel = makePanelInStrip (tw::fxDelay);

    // Below the header of an open card: no drag.
    drag (*panel, { 60, 44 }, { { 80, 44 } });
    // Row 44 is already below an open card's header, whereas a press at row 43 grabs it.
    EXPECT_TRUE (reports.empty());

    // A drag of 4 pixels reports nothing; from 5 every event reports; the release reports once.
    drag (*panel, { 60, 43 }, { { 64, 43 }, { 65, 43 }, { 90, 43 } });
    // A move of 4 pixels (60 to 64) stays under the threshold. At 65 the card reports 65 + 100 =
    // 165, then 190, and the release repeats the last x with finished set.
    const std::vector<Report> expected { { tw::fxDelay, 165, false }, { tw::fxDelay, 190, false }, { tw::fxDelay, 190, true } };
    EXPECT_EQ (reports, expected);

    // A plain click reports its release once.
    reports.clear();
    drag (*panel, { 30, 10 }, {});
    // A click with no movement still ends with one finished report, at 30 + 100.
    EXPECT_EQ (reports, (std::vector<Report> { { tw::fxDelay, 130, true } }));

    // A folded card drags from anywhere.
    reports.clear();
    panel->setFolded (true);
    drag (*panel, { 20, 300 }, { { 10, 300 } });
    // Folded, a press at y 300 starts a drag, and a 10-pixel move reports 10 + 100 = 110 before
    // the release.
    EXPECT_EQ (reports, (std::vector<Report> { { tw::fxDelay, 110, false }, { tw::fxDelay, 110, true } }));

    // Without a callback nothing is reported and nothing breaks.
    panel->onDrag = nullptr;
    drag (*panel, { 20, 30 }, { { 60, 30 } });
    // Only the two reports from the folded drag remain.
    EXPECT_EQ (reports.size(), 2u);
}

TEST_F (EffectPanelTest, FoldingWritesItsBitAndTheLayoutShowsOnlyTheSwitchAndTheFoldButton)
{
    tw::setEffectFolded (*processor, tw::fxFilter, true);
    tw::setEffectFolded (*processor, tw::fxReverb, true);
    // Reset after the setup writes so that only the card's own edits are counted.
    gestures.stateChanges = 0;

    auto panel = makePanel (tw::fxStutter);
    auto folds = 0;
    panel->onFold = [&]
    {
        ++folds;
    };

    // The fold button writes the property and tells the owner, but leaves the card alone.
    panel->getFoldButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // Filter (bit 0) and Reverb (bit 5) were folded during setup, and Stutter adds bit 6.
    EXPECT_EQ (tw::getFoldedEffects (*processor), (1 << 0) | (1 << 5) | (1 << 6));
    EXPECT_TRUE (tw::isEffectFolded (*processor, tw::fxStutter));
    EXPECT_FALSE (tw::isEffectFolded (*processor, tw::fxDrive));
    EXPECT_EQ (folds, 1);
    EXPECT_EQ (gestures.stateChanges, 1) << "the host hears about the edit";
    // The card stays open until its owner calls setFolded and resizes it.
    EXPECT_FALSE (panel->isFolded());

    panel->setFolded (true);
    panel->setSize (tw::foldedEffectPanelWidth, tw::effectPanelHeight);
    EXPECT_EQ (panel->getPreferredWidth(), tw::foldedEffectPanelWidth);
    EXPECT_EQ (panel->getFoldButton().getKind(), IconButton::unfold);
    EXPECT_EQ (panel->getFoldButton().getTooltip(), "Open this effect");
    // At the folded width the switch and the fold button take fixed spots near the left edge.
    EXPECT_EQ (panel->getOnButton().getBounds(), Rect (9, 14, 24, 24));
    EXPECT_EQ (panel->getFoldButton().getBounds(), Rect (8, 306, 26, 20));

    for (auto* child : panel->getChildren())
        EXPECT_EQ (child->isVisible(), child == &panel->getOnButton() || child == &panel->getFoldButton());

    // Opening again: the fold button clears the bit; the captions come back.
    panel->getFoldButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (tw::isEffectFolded (*processor, tw::fxStutter));
    EXPECT_EQ (gestures.stateChanges, 2);

    panel->setFolded (false);
    EXPECT_EQ (panel->getFoldButton().getKind(), IconButton::fold);
    EXPECT_EQ (panel->getFoldButton().getTooltip(), "Fold this effect away (it keeps working)");
    for (auto& entry : panel->getMenus())
        EXPECT_TRUE (entry.caption->isVisible() && entry.menu->isVisible());
    for (auto& knob : panel->getKnobs())
        EXPECT_TRUE (knob->isVisible());

    // An uncaptioned menu's label never shows.
    auto filter = makePanel (tw::fxFilter);
    filter->setFolded (true);
    filter->setFolded (false);
    // Unfolding must not bring back a caption the card never showed.
    EXPECT_FALSE (filter->getMenus()[0].caption->isVisible());

    // Writing the bit it already has tells the host nothing.
    tw::setEffectFolded (*processor, tw::fxFilter, true);
    // The count stays at 2 because rewriting an unchanged bit sends no state change, and folding
    // never opens a parameter gesture.
    EXPECT_EQ (gestures.stateChanges, 2);
    EXPECT_TRUE (gestures.begins.empty());
}

TEST_F (EffectPanelTest, MoveButtonsWorkOnlyInsideTheChain)
{
    auto panel = makePanel (tw::fxFilter);
    const auto order = processor->getChainOrder();
    // Filter must sit strictly inside the chain so that both the later and the earlier move are
    // possible.
    const auto position = (int) (std::find (order.begin(), order.end(), (int) tw::fxFilter) - order.begin());
    ASSERT_GT (position, 0);
    ASSERT_LT (position, 9);

    // Only the ends disable a button: position 0 has no earlier move and position 9 has no later
    // one.
    for (const auto& [chainPosition, earlier, later] : { std::tuple { 0, false, true }, std::tuple { 4, true, true }, std::tuple { 9, true, false } })
    {
        panel->setChainPosition (chainPosition);
        EXPECT_EQ (panel->getEarlierButton().isEnabled(), earlier) << chainPosition;
        EXPECT_EQ (panel->getLaterButton().isEnabled(), later) << chainPosition;
    }

    panel->setChainPosition (position);
    gestures.stateChanges = 0;
    panel->getLaterButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    auto expected = order;
    // Later swaps the card with its right neighbour, and Earlier then swaps it back, restoring the
    // original order.
    std::swap (expected[(size_t) position], expected[(size_t) position + 1]);
    EXPECT_EQ (processor->getChainOrder(), expected);
    EXPECT_EQ (gestures.stateChanges, 1);

    panel->getEarlierButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (processor->getChainOrder(), order);
    EXPECT_EQ (gestures.stateChanges, 2);
    // Reordering counts as a state change, not as a parameter gesture.
    EXPECT_TRUE (gestures.begins.empty());
}

TEST_F (EffectPanelTest, OnSwitchFollowsItsParameterAndThePollSeesChanges)
{
    auto panel = makePanel (tw::fxCrush);
    processor->setParameterValue (tw::crush_on, 0.0f);
    panel->refreshOnState();

    processor->setParameterValue (tw::crush_on, 1.0f);
    // The switch follows the parameter at once. refreshOnState reports the change once, then
    // returns false until the value moves again.
    EXPECT_TRUE (panel->getOnButton().getToggleState());
    EXPECT_TRUE (panel->refreshOnState());
    EXPECT_FALSE (panel->refreshOnState());

    // Clicking the switch is one complete gesture on the on parameter.
    panel->getOnButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FLOAT_EQ (value (tw::crush_on), 0.0f);
    // The click turns the effect off as exactly one begin and one end on crush_on.
    EXPECT_EQ (gestures.begins, std::vector<int> { tw::crush_on });
    EXPECT_EQ (gestures.ends, std::vector<int> { tw::crush_on });
}

TEST_F (EffectPanelTest, KnobDragsAreOneGestureEachAndADeletedCardClosesItsOpenOne)
{
    auto panel = makePanel (tw::fxReverb);
    auto& slider = panel->getKnobs()[0]->getSlider();
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    for (int i = 0; i < 3; ++i)
        drag (slider, centre, { centre.translated (0, -10), centre.translated (0, -20) });

    // Each press, drag and release is one gesture on the card's first knob, reverb_size.
    EXPECT_EQ (gestures.begins, std::vector<int> (3, tw::reverb_size));
    EXPECT_EQ (gestures.ends, std::vector<int> (3, tw::reverb_size));

    // The program's own writes, and the card's polls, open none.
    processor->setParameterValue (tw::reverb_size, 10.0f);
    processor->addRoute (0, tw::reverb_mix);
    panel->refreshOnState();
    panel->setFolded (true);
    panel->setFolded (false);
    // Direct writes, routes, polls and folding add no gesture begins.
    EXPECT_EQ (gestures.begins.size(), 3u);

    // Deleted while a knob is held.
    slider.mouseDown (mouseEvent (slider, centre, centre));
    slider.mouseDrag (mouseEvent (slider, centre.translated (0, -15), centre));
    panel.reset();
    // Destroying the card mid-drag closes the open gesture, so begins and ends both reach four.
    EXPECT_EQ (gestures.begins, std::vector<int> (4, tw::reverb_size));
    EXPECT_EQ (gestures.ends, std::vector<int> (4, tw::reverb_size));
}
} // namespace
