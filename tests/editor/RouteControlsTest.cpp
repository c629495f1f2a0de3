/*
 * Tests the modulation route controls: how target entries are named and grouped, the popup menu
 * built from them, and the route row and route list shown over a processor. Target entries are
 * ints in list order, and entry 0 means no target. The processor stores a route's source as the
 * modulator index plus one, with 0 meaning none. Row tests go through the editor fixture, which
 * installs a component at a given size and records parameter gesture begins and ends.
 */
#include "editor/EffectNames.h"
#include "editor/Theme.h"
#include "editor/controls/RouteList.h"
#include "editor/controls/RouteRow.h"
#include "editor/controls/RouteTargets.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/Snapshot.h"

namespace
{
// Turns a parameter into its target entry, so cases can name targets by parameter rather than by
// number.
int entryOf (int paramIndex) { return tw::targetEntryOf (paramIndex); }

TEST (RouteTargetNames, GroupAndShortNameOfEachEntry)
{
    // Entry 0 and entries outside the list, such as -1 and 36, name no target; every other entry
    // reads as its group, two spaces, then its short name.
    const std::pair<int, const char*> cases[] = {
        { 0, "(none)" },
        { -1, "(none)" },
        { 36, "(none)" },
        { 1, "FILTER  Cutoff" },
        { 19, "GLOBAL  Mix" },
        { 34, "GLOBAL  XY X (Speed)" },
        { entryOf (tw::volume_pan), "VOLUME  Pan" },
        { entryOf (tw::tapestop_curve), "TAPE STOP  Stop Curve" },
        { entryOf (tw::reverse_mix), "REVERSE  Mix" },
        { entryOf (tw::reverb_damping), "REVERB  Damping" },
        { entryOf (tw::delay_pingpong), "DELAY  Ping Pong" },
    };

    for (const auto& [entry, name] : cases)
        EXPECT_EQ (tw::getTargetDisplayName (entry), juce::String (name)) << entry;
}

TEST (RouteTargetNames, EffectOfEveryBaseParameter)
{
    // The gain, mix, grid and XY parameters belong to no effect and give -1; every effect
    // parameter gives its effect's index.
    const std::pair<int, int> cases[] = {
        { tw::input_gain, -1 },
        { tw::mix, -1 },
        { tw::grid_rate, -1 },
        { tw::grid_length, -1 },
        { tw::xy_y, -1 },
        { tw::filter_on, tw::fxFilter },
        { tw::reverb_mix, tw::fxReverb },
        { tw::reverse_length, tw::fxReverse },
        { tw::tapestop_mix, tw::fxTapeStop },
        { tw::grain_mix, tw::fxGrain },
    };

    for (const auto& [parameter, effect] : cases)
        EXPECT_EQ (tw::getEffectIndexForParam (parameter), effect) << parameter;

    EXPECT_EQ (tw::getParamShortName (tw::output_gain), "Output");
    EXPECT_EQ (tw::getParamShortName (tw::grain_feedback), "Feedback");
}

TEST (RouteTargetMenu, ElevenGroupsHoldEveryTargetOnceInListOrder)
{
    const auto menu = tw::buildTargetMenu();
    const auto& targets = tw::getModulationTargets();
    juce::StringArray groups;
    std::vector<int> seen;

    // Each top-level item must be a group with a submenu; the IDs of the submenu's items are
    // target entries.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& group = it.getItem();
        ASSERT_NE (group.subMenu, nullptr) << group.text;
        groups.add (group.text);
        // Starting at 0 also checks that entry 0, meaning no target, never appears in the menu.
        auto previousEntry = 0;

        for (juce::PopupMenu::MenuItemIterator inner (*group.subMenu); inner.next();)
        {
            const auto& item = inner.getItem();
            // The item ID indexes the target list directly, so the text is checked against the
            // short name of the parameter that the entry stands for.
            const auto parameter = targets[(size_t) item.itemID];
            EXPECT_GT (item.itemID, previousEntry) << "list order";
            EXPECT_EQ (item.text, tw::getParamShortName (parameter));
            EXPECT_EQ (tw::getTargetDisplayName (item.itemID), group.text + "  " + item.text);
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isTicked);
            previousEntry = item.itemID;
            seen.push_back (item.itemID);
        }

        if (group.text == "GLOBAL")
        {
            juce::StringArray names;
            for (juce::PopupMenu::MenuItemIterator inner (*group.subMenu); inner.next();)
                names.add (inner.getItem().text);
            EXPECT_EQ (names, juce::StringArray ({ "Mix", "Input", "Output", "XY X (Speed)", "XY Y (Intensity)" }));
        }
    }

    // Groups must come with GLOBAL first, then the effects in display order.
    juce::StringArray expectedGroups ("GLOBAL");
    for (auto* name : tw::effectDisplayNames)
        expectedGroups.add (name);
    EXPECT_EQ (groups, expectedGroups);

    // Once sorted, the entries must run 1, 2, 3 and so on up to the list's size less one. That
    // proves each target appears exactly once and none is skipped.
    std::sort (seen.begin(), seen.end());
    ASSERT_EQ (seen.size(), targets.size() - 1);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ (seen[i], (int) i + 1);
}

//==============================================================================
class RouteRowTest : public tw::test::EditorFixture
{
protected:
    // Each call makes a new row for the route at the given size; assigning the result over a held
    // row destroys the old one.
    std::unique_ptr<RouteRow> makeRow (int route, int width = 260, int height = 26)
    {
        auto row = std::make_unique<RouteRow> (*processor, route);
        install (*row, width, height);
        return row;
    }
};

TEST_F (RouteRowTest, TextsShowTheSourceOnlyForXAndY)
{
    // Source indices 4 and 5 show as X and Y before the target; source 1 adds no prefix.
    processor->setRoute (2, 4, tw::volume_pan, 30.0f); // X
    processor->setRoute (3, 5, tw::filter_mix, 30.0f); // Y
    processor->setRoute (4, 1, tw::tapestop_curve, 30.0f);

    EXPECT_EQ (makeRow (2)->getTargetButton().getButtonText(), "X   VOLUME  Pan");
    EXPECT_EQ (makeRow (3)->getTargetButton().getButtonText(), "Y   FILTER  Mix");
    EXPECT_EQ (makeRow (4)->getTargetButton().getButtonText(), "TAPE STOP  Stop Curve");

    auto row = makeRow (4);
    EXPECT_EQ (row->getRemoveButton().getButtonText(), "x");
    // The bar takes its track colour from the route's source, modulator 1, and not from the
    // route's index.
    EXPECT_EQ (row->getDepthSlider().findColour (juce::Slider::trackColourId),
               tw::getModulatorColour (1).withAlpha ((juce::uint8) 0x8c));
    EXPECT_DOUBLE_EQ (row->getDepthSlider().getValue(), 30.0);
}

TEST_F (RouteRowTest, RetargetAndRemoveChangeOnlyWhatTheySay)
{
    processor->setRoute (6, 2, tw::delay_mix, -35.0f);
    auto row = makeRow (6);

    // Retargeting keeps source and depth: route 6 is still found under source 2, and its depth
    // stays -35.
    row->retarget (tw::grain_pitch);
    EXPECT_EQ (processor->findRoute (2, tw::grain_pitch), 6);
    EXPECT_FLOAT_EQ (value (tw::routeParam (6, tw::routeDepth)), -35.0f);

    row->retarget (tw::filter_type); // not a target: the route points nowhere
    EXPECT_FLOAT_EQ (value (tw::routeParam (6, tw::routeTarget)), 0.0f);
    // The stored source is the index plus one, so the source 2 given to setRoute reads back as 3.
    EXPECT_FLOAT_EQ (value (tw::routeParam (6, tw::routeSource)), 3.0f);

    row->getRemoveButton().triggerClick();
    // Runs the message loop briefly so that anything the click posted is handled before the
    // parameters are read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FLOAT_EQ (value (tw::routeParam (6, tw::routeSource)), 0.0f);
    EXPECT_FLOAT_EQ (value (tw::routeParam (6, tw::routeTarget)), 0.0f);
    // Removing clears source and target and puts the depth back to 50, the same value a
    // double-click on the bar gives.
    EXPECT_FLOAT_EQ (value (tw::routeParam (6, tw::routeDepth)), 50.0f);

    EXPECT_TRUE (gestures.begins.empty()) << "the program's own writes carry no gestures";
}

TEST_F (RouteRowTest, LayoutReadsTargetDepthRemove)
{
    processor->setRoute (0, 0, tw::filter_cutoff, 50.0f);

    struct Case
    {
        int width;
        juce::Rectangle<int> target, depth, remove;
    };

    // At 200, what is left beside the 22-wide remove button and a 4-pixel gap is 174. Two fifths
    // of that is 69.6, so the bar gets 69 and the target 174 - 69 - 4 = 101. At 300 the bar is 96
    // wide. At 20 the remove button fills the row and the other two shrink to zero width at x 0.
    // Every part is 20 high at y 3 in the 26-high row.
    const Case cases[] = {
        { 300, { 0, 3, 174, 20 }, { 178, 3, 96, 20 }, { 278, 3, 22, 20 } },
        { 200, { 0, 3, 101, 20 }, { 105, 3, 69, 20 }, { 178, 3, 22, 20 } }, // the bar takes 2/5 of what is left
        { 20, { 0, 3, 0, 20 }, { 0, 3, 0, 20 }, { 0, 3, 20, 20 } },
    };

    auto row = makeRow (0);

    for (const auto& c : cases)
    {
        row->setSize (c.width, 26);
        EXPECT_EQ (row->getTargetButton().getBounds(), c.target) << c.width;
        EXPECT_EQ (row->getDepthSlider().getBounds(), c.depth) << c.width;
        EXPECT_EQ (row->getRemoveButton().getBounds(), c.remove) << c.width;
    }
}

TEST_F (RouteRowTest, DepthDragIsOneGestureAndARebuildMidDragEndsIt)
{
    processor->setRoute (5, 0, tw::filter_cutoff, 0.0f);
    const auto depth = tw::routeParam (5, tw::routeDepth);
    auto row = makeRow (5);
    auto& bar = row->getDepthSlider();
    const auto centre = bar.getLocalBounds().getCentre().toFloat();

    // Dragging 25 pixels right from the centre raises the depth from 0, and the drag must open and
    // close exactly one gesture on the depth parameter.
    drag (bar, centre, { centre.translated (10, 0), centre.translated (25, 0) });
    EXPECT_GT (value (depth), 10.0f);
    EXPECT_EQ (gestures.begins, std::vector<int> { depth });
    EXPECT_EQ (gestures.ends, std::vector<int> { depth });

    bar.mouseDoubleClick (mouseEvent (bar, centre, centre));
    EXPECT_FLOAT_EQ (value (depth), 50.0f);

    // The owner rebuilds its rows while the bar is held.
    gestures.begins.clear();
    gestures.ends.clear();
    bar.mouseDown (mouseEvent (bar, centre, centre));
    bar.mouseDrag (mouseEvent (bar, centre.translated (-15, 0), centre));
    // Replacing the row destroys the one whose bar is held with no mouse up; its gesture must
    // still end, or the begin would stay unmatched.
    row = makeRow (5);
    EXPECT_EQ (gestures.begins, std::vector<int> { depth });
    EXPECT_EQ (gestures.ends, std::vector<int> { depth });
}

TEST_F (RouteRowTest, AListRemakesItsRowsOnlyWhenTheRoutesItShowsChange)
{
    // The filter shows only routes from source 1, and refresh returns whether the rows were
    // remade.
    RouteList list (*processor, { 30, 6, 8 }, [] (const tw::RouteRecord& route)
                    {
                        return route.source == 1;
                    });
    install (list, 250, 200);

    const auto shownRoutes = [&list]
    {
        std::vector<int> routes;
        for (auto* child : list.getViewedComponent()->getChildren())
            routes.push_back (dynamic_cast<RouteRow&> (*child).getRouteIndex());
        return routes;
    };

    processor->setRoute (5, 1, tw::delay_mix, 20.0f);
    processor->setRoute (2, 1, tw::filter_cutoff, 30.0f);
    processor->setRoute (3, 0, tw::mix, 10.0f); // another modulator's
    EXPECT_TRUE (list.refresh());
    // Rows follow route index order, not the order in which the routes were set; route 3, from
    // source 0, is left out.
    EXPECT_EQ (shownRoutes(), (std::vector<int> { 2, 5 }));
    // The second row starts at y 30, under a first row that is 30 high.
    EXPECT_EQ (list.getViewedComponent()->getChildComponent (1)->getBounds(), juce::Rectangle<int> (0, 30, 242, 30));

    // A depth changes nothing of the list: a bar being dragged stays.
    const auto* firstRow = list.getViewedComponent()->getChildComponent (0);
    processor->setParameterValue (tw::routeParam (2, tw::routeDepth), -60.0f);
    EXPECT_FALSE (list.refresh());
    EXPECT_EQ (list.getViewedComponent()->getChildComponent (0), firstRow);

    // A new target changes what a shown row displays, so the rows must be remade.
    processor->setParameterValue (tw::routeParam (5, tw::routeTarget), (float) tw::targetEntryOf (tw::grain_mix));
    EXPECT_TRUE (list.refresh());

    // Source parameter 2 means index 1, so route 3 now passes the filter and appears between
    // routes 2 and 5.
    processor->setParameterValue (tw::routeParam (3, tw::routeSource), 2.0f); // now from this modulator
    EXPECT_TRUE (list.refresh());
    EXPECT_EQ (shownRoutes(), (std::vector<int> { 2, 3, 5 }));
}
} // namespace

//==============================================================================
namespace
{
/** The contrast ratio of two opaque colours, from their relative luminance. */
double contrastRatio (juce::Colour a, juce::Colour b)
{
    // Each channel is linearised from its sRGB value and weighted by its share of brightness,
    // giving a luminance from 0 for black to 1 for white.
    const auto luminance = [] (juce::Colour c)
    {
        const auto linear = [] (juce::uint8 channel)
        {
            const auto v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };
    const auto la = luminance (a), lb = luminance (b);
    // The lighter luminance plus 0.05 over the darker plus 0.05: black against white gives 1.05 /
    // 0.05 = 21, and equal colours give 1.
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}
} // namespace

TEST_F (RouteRowTest, DepthTextStandsOutFromEveryFillUnderIt)
{
    for (int source = 1; source <= 6; ++source)
    {
        for (const auto depth : { -100.0f, -60.0f, -30.0f, 30.0f, 60.0f, 100.0f })
        {
            // Every modulator's colour is tried with negative and positive depths of three sizes.
            processor->setRoute (0, source - 1, tw::filter_cutoff, depth);
            auto row = makeRow (0);
            const auto image = tw::test::snapshot (row->getDepthSlider());
            // zeroX is the middle column of the snapshot, where the zero mark lies.
            const auto zeroX = image.getWidth() / 2;

            // Column by column, the surface under the text (the fill or the
            // track, read just inside the bar's outline) and the text pixel
            // that stands out most from it.
            double bestOverFill = 0.0, bestOverTrack = 0.0;
            int textOverFill = 0;

            // Four columns at each end are left out of the scan.
            for (int x = 4; x < image.getWidth() - 4; ++x)
            {
                if (std::abs (x - zeroX) <= 1)
                    continue; // the bar's zero mark

                // Row 2 is read as the surface under this column; any colour other than the
                // background there counts as fill.
                const auto surface = image.getPixelAt (x, 2);
                const auto overFill = surface != tw::Palette::background;

                for (int y = 3; y < image.getHeight() - 3; ++y)
                {
                    const auto pixel = image.getPixelAt (x, y);

                    // Pixels matching the surface are not text and are skipped.
                    if (pixel == surface)
                        continue;

                    auto& best = overFill ? bestOverFill : bestOverTrack;
                    best = std::max (best, contrastRatio (pixel, surface));
                    textOverFill += overFill ? 1 : 0;
                }
            }

            const auto label = "source " + std::to_string (source) + ", depth " + std::to_string ((int) depth);
            EXPECT_GT (textOverFill, 20) << label << ": the fill lies under the text";
            // The same bound of 4.5 to 1 applies to the most contrasting text pixel over the fill
            // and over the track alike.
            EXPECT_GE (bestOverFill, 4.5) << label;
            EXPECT_GE (bestOverTrack, 4.5) << label;
        }
    }
}
