/*
 * Checks what buildSettingsMenu offers for a scale, the room on the display and the stored
 * auto-check setting. itemsOf flattens the menu and its submenus into a map by item id.
 * Window-size items have the lowest ids, up to largestWindowSize, and each id equals its
 * percentage. The tests also cover how toggleAutomaticUpdateChecks flips the stored setting. They
 * check the editorScale helpers too: sanitise, fromStoredValue, largestScaleWithin, fitsWithin and
 * sizeAt. At scale 1.0 the editor is 1600 by 820, and every size expected below follows from that.
 */
#include "editor/SettingsMenu.h"
#include "editor/EditorScale.h"
#include "tests/support/TemporaryHome.h"
#include "updates/Settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace tw
{
namespace
{
    // A plain copy of the three item properties the tests compare.
    struct Item
    {
        juce::String text;
        bool enabled = false, ticked = false;
    };

    /** Every item of the menu and its submenus by id; section headers and separators left out. */
    std::map<int, Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::map<int, Item> items;

        // The true argument makes the iterator descend into submenus, so nested items are
        // collected too.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            // Headers and separators carry id 0 and are dropped; a repeated id would overwrite the
            // earlier item.
            if (item.itemID != 0)
                items[item.itemID] = { item.text, item.isEnabled, item.isTicked };
        }

        // A std::map, so items come back in ascending id order, which is smallest window size
        // first.
        return items;
    }

    // A display on which every size fits.
    const juce::Rectangle<int> roomyDisplay { 2560, 1400 };

    std::vector<int> tickedWindowSizes (float scale)
    {
        std::vector<int> ticked;
        // The trailing "1" only affects the auto-check item, which is not looked at here.
        for (const auto& [id, item] : itemsOf (buildSettingsMenu (scale, roomyDisplay, "1")))
            if (id <= settingsMenuItem::largestWindowSize && item.ticked)
                ticked.push_back (id);
        return ticked;
    }

    TEST (SettingsMenu, OffersTheWindowSizesAndTicksTheCurrentOne)
    {
        const auto items = itemsOf (buildSettingsMenu (0.85f, roomyDisplay, "1"));
        juce::StringArray sizes;
        for (const auto& [id, item] : items)
            if (id <= settingsMenuItem::largestWindowSize)
                sizes.add (item.text);

        // Ascending ids give ascending sizes; the list has no 95 or 105.
        EXPECT_EQ (sizes.joinIntoString (","), "60 %,65 %,70 %,75 %,80 %,85 %,90 %,100 %,110 %,125 %");

        EXPECT_EQ (tickedWindowSizes (0.85f), std::vector<int> { 85 });
        // 0.855 still ticks 85 while 0.87 ticks nothing, so a size is ticked only when the scale
        // lies within a small tolerance of it.
        EXPECT_EQ (tickedWindowSizes (0.855f), std::vector<int> { 85 });
        EXPECT_EQ (tickedWindowSizes (0.87f), std::vector<int> {});
        EXPECT_EQ (tickedWindowSizes (1.25f), std::vector<int> { 125 });
        EXPECT_EQ (tickedWindowSizes (0.6f), std::vector<int> { 60 });
    }

    TEST (SettingsMenu, SizesThatDoNotFitTheRoomAreDisabledButTheSmallest)
    {
        // Sizes are 1600x820 times the percentage. 1999 wide drops 125 %, which needs 2000x1025.
        // 1600x819 keeps 90 % (1440x738) but not 100 %, which needs 820 high. 1280x680 keeps 80 %
        // (1280x656) but not 85 %, which needs 1360 wide.
        const std::pair<juce::Rectangle<int>, std::vector<int>> cases[] = {
            { roomyDisplay, { 60, 65, 70, 75, 80, 85, 90, 100, 110, 125 } },
            { { 2000, 1025 }, { 60, 65, 70, 75, 80, 85, 90, 100, 110, 125 } },
            { { 1912, 1016 }, { 60, 65, 70, 75, 80, 85, 90, 100, 110 } }, // 1920 x 1080 in the standalone's frame
            { { 1999, 1025 }, { 60, 65, 70, 75, 80, 85, 90, 100, 110 } },
            { { 1600, 819 }, { 60, 65, 70, 75, 80, 85, 90 } },
            { { 1280, 680 }, { 60, 65, 70, 75, 80 } },
            { { 800, 400 }, { 60 } }, // not even the smallest fits: the editor is never smaller
        };

        for (const auto& [room, enabled] : cases)
        {
            std::vector<int> found;
            for (const auto& [id, item] : itemsOf (buildSettingsMenu (0.6f, room, "1")))
                if (id <= settingsMenuItem::largestWindowSize && item.enabled)
                    found.push_back (id);

            EXPECT_EQ (found, enabled) << room.toString();
        }
    }

    TEST (SettingsMenu, ListsTheActionsUpdatesAndVersion)
    {
        const auto items = itemsOf (buildSettingsMenu (1.0f, roomyDisplay, "1"));

        EXPECT_EQ (items.at (settingsMenuItem::installPack).text, "Install preset pack...");
        EXPECT_EQ (items.at (settingsMenuItem::showPresetsFolder).text, "Show presets folder");
        EXPECT_EQ (items.at (settingsMenuItem::checkNow).text, "Check for updates now");
        EXPECT_EQ (items.at (settingsMenuItem::website).text, updates::getMakerHost());

        const auto& version = items.at (settingsMenuItem::version);
        EXPECT_EQ (version.text, "Tarnwell " JucePlugin_VersionString " by Marrowfield");
        EXPECT_FALSE (version.enabled) << "the version line cannot be chosen";

        // Anything but "0", including an empty value and "no", counts as automatic checks on.
        for (const auto& [setting, ticked] : { std::pair { "1", true }, { "", true }, { "no", true }, { "0", false } })
            EXPECT_EQ (itemsOf (buildSettingsMenu (1.0f, roomyDisplay, setting)).at (settingsMenuItem::checkAutomatically).ticked, ticked)
                << "setting \"" << setting << "\"";
    }

    TEST (SettingsMenu, TogglingAutomaticChecksWritesTheOtherValue)
    {
        // Kept for the whole test; the setting starts absent in this home.
        test::TemporaryHome home;

        // An absent setting counts as on, so the first toggle writes "0".
        toggleAutomaticUpdateChecks(); // absent: on
        EXPECT_EQ (updates::readSetting ("autoUpdateCheck", {}), "0");
        toggleAutomaticUpdateChecks();
        EXPECT_EQ (updates::readSetting ("autoUpdateCheck", {}), "1");

        // "yes" is not "0", so it counts as on, and the toggle writes "0".
        updates::writeSettings ({ { "autoUpdateCheck", "yes" } });
        toggleAutomaticUpdateChecks();
        EXPECT_EQ (updates::readSetting ("autoUpdateCheck", {}), "0");
    }

    TEST (EditorScale, UnusableScalesAreClampedOrFallBackToTheDefault)
    {
        constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
        constexpr auto inf = std::numeric_limits<double>::infinity();

        // Finite values are clamped to [0.6, 1.25]; NaN and both infinities fall back to the
        // default 0.85.
        const std::pair<double, float> cases[] = {
            { 0.85, 0.85f },
            { 0.6, 0.6f },
            { 1.25, 1.25f },
            { 2.0, 1.25f },
            { 0.1, 0.6f },
            { -3.0, 0.6f },
            { nan, 0.85f },
            { inf, 0.85f },
            { -inf, 0.85f },
        };

        for (const auto& [requested, applied] : cases)
            EXPECT_FLOAT_EQ (editorScale::sanitise (requested), applied) << requested;

        // An empty stored value and an unparsable string both give the default, while a numeric
        // value is clamped like any request.
        EXPECT_FLOAT_EQ (editorScale::fromStoredValue ({}), 0.85f);
        EXPECT_FLOAT_EQ (editorScale::fromStoredValue ("nan"), 0.85f);
        EXPECT_FLOAT_EQ (editorScale::fromStoredValue ("1.1"), 1.1f);
        EXPECT_FLOAT_EQ (editorScale::fromStoredValue (7.0), 1.25f);
    }

    TEST (EditorScale, TheLargestScaleWithinARoomFitsAndNoLargerOneDoes)
    {
        // Against 1600x820: 1912/1600 = 1.195 is smaller than 1016/820, so the width decides;
        // 900/820 is smaller than 1912/1600, so the height decides; 960x492 is exactly 0.6.
        const std::pair<juce::Rectangle<int>, float> cases[] = {
            { { 2560, 1400 }, 1.25f },
            { { 2000, 1025 }, 1.25f },
            { { 1912, 1016 }, 1.195f },         // the width decides
            { { 1912, 900 }, 900.0f / 820.0f }, // the height decides
            { { 1600, 820 }, 1.0f },
            { { 960, 492 }, 0.6f },
            { { 800, 400 }, 0.6f }, // never smaller
        };

        for (const auto& [room, largest] : cases)
        {
            const auto scale = editorScale::largestScaleWithin (room);
            EXPECT_FLOAT_EQ (scale, largest) << room.toString();

            // The fit is checked only when the room holds the smallest size, 960x492, since 0.6 is
            // returned even when nothing fits.
            if (room.getWidth() >= 960 && room.getHeight() >= 492)
            {
                EXPECT_TRUE (editorScale::fitsWithin (scale, room)) << room.toString();
            }

            // A scale 0.002 larger must not fit, so the result is the largest scale to that grain;
            // at maxScale nothing larger is offered.
            if (scale < editorScale::maxScale)
            {
                EXPECT_FALSE (editorScale::fitsWithin (scale + 0.002f, room)) << room.toString();
            }
        }

        // 1600 * 0.85 = 1360 and 820 * 0.85 = 697.
        EXPECT_EQ (editorScale::sizeAt (0.85f), juce::Rectangle<int> (1360, 697));
        EXPECT_EQ (editorScale::sizeAt (1.25f), juce::Rectangle<int> (2000, 1025));
    }
} // namespace
} // namespace tw
