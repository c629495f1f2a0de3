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
    struct Item
    {
        juce::String text;
        bool enabled = false, ticked = false;
    };

    /** Every item of the menu and its submenus by id; section headers and separators left out. */
    std::map<int, Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::map<int, Item> items;

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.itemID != 0)
                items[item.itemID] = { item.text, item.isEnabled, item.isTicked };
        }

        return items;
    }

    std::vector<int> tickedWindowSizes (float scale)
    {
        std::vector<int> ticked;
        for (const auto& [id, item] : itemsOf (buildSettingsMenu (scale, "1")))
            if (id <= settingsMenuItem::largestWindowSize && item.ticked)
                ticked.push_back (id);
        return ticked;
    }

    TEST (SettingsMenu, OffersTheWindowSizesAndTicksTheCurrentOne)
    {
        const auto items = itemsOf (buildSettingsMenu (0.85f, "1"));
        juce::StringArray sizes;
        for (const auto& [id, item] : items)
            if (id <= settingsMenuItem::largestWindowSize)
                sizes.add (item.text);

        EXPECT_EQ (sizes.joinIntoString (","), "60 %,65 %,70 %,75 %,80 %,85 %,90 %,100 %,110 %,125 %");

        EXPECT_EQ (tickedWindowSizes (0.85f), std::vector<int> { 85 });
        EXPECT_EQ (tickedWindowSizes (0.855f), std::vector<int> { 85 });
        EXPECT_EQ (tickedWindowSizes (0.87f), std::vector<int> {});
        EXPECT_EQ (tickedWindowSizes (1.25f), std::vector<int> { 125 });
        EXPECT_EQ (tickedWindowSizes (0.6f), std::vector<int> { 60 });
    }

    TEST (SettingsMenu, ListsTheActionsUpdatesAndVersion)
    {
        const auto items = itemsOf (buildSettingsMenu (1.0f, "1"));

        EXPECT_EQ (items.at (settingsMenuItem::installPack).text, "Install preset pack...");
        EXPECT_EQ (items.at (settingsMenuItem::showPresetsFolder).text, "Show presets folder");
        EXPECT_EQ (items.at (settingsMenuItem::checkNow).text, "Check for updates now");
        EXPECT_EQ (items.at (settingsMenuItem::website).text, updates::getMakerHost());

        const auto& version = items.at (settingsMenuItem::version);
        EXPECT_EQ (version.text, "Tarnwell " JucePlugin_VersionString " by Marrowfield");
        EXPECT_FALSE (version.enabled) << "the version line cannot be chosen";

        for (const auto& [setting, ticked] : { std::pair { "1", true }, { "", true }, { "no", true }, { "0", false } })
            EXPECT_EQ (itemsOf (buildSettingsMenu (1.0f, setting)).at (settingsMenuItem::checkAutomatically).ticked, ticked)
                << "setting \"" << setting << "\"";
    }

    TEST (SettingsMenu, TogglingAutomaticChecksWritesTheOtherValue)
    {
        test::TemporaryHome home;

        toggleAutomaticUpdateChecks(); // absent: on
        EXPECT_EQ (updates::readSetting ("autoUpdateCheck", {}), "0");
        toggleAutomaticUpdateChecks();
        EXPECT_EQ (updates::readSetting ("autoUpdateCheck", {}), "1");

        updates::writeSettings ({ { "autoUpdateCheck", "yes" } });
        toggleAutomaticUpdateChecks();
        EXPECT_EQ (updates::readSetting ("autoUpdateCheck", {}), "0");
    }

    TEST (EditorScale, UnusableScalesAreClampedOrFallBackToTheDefault)
    {
        constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
        constexpr auto inf = std::numeric_limits<double>::infinity();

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

        EXPECT_FLOAT_EQ (editorScale::fromStoredValue ({}), 0.85f);
        EXPECT_FLOAT_EQ (editorScale::fromStoredValue ("nan"), 0.85f);
        EXPECT_FLOAT_EQ (editorScale::fromStoredValue ("1.1"), 1.1f);
        EXPECT_FLOAT_EQ (editorScale::fromStoredValue (7.0), 1.25f);
    }
} // namespace
} // namespace tw
