/*
 * Builds the settings popup menu from the current scale, the room on screen and the stored update
 * setting, and flips the stored setting for automatic update checks.
 */
#include "SettingsMenu.h"

#include "EditorScale.h"
#include "presets/PresetList.h"
#include "updates/Settings.h"

namespace tw
{
const std::array<float, 10>& getWindowSizeScales()
{
    static const std::array<float, 10> scales { 0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.1f, 1.25f };
    return scales;
}

juce::PopupMenu buildSettingsMenu (float shownScale, juce::Rectangle<int> room, const juce::String& autoUpdateSetting)
{
    juce::PopupMenu windowSize;

    for (const auto scale : getWindowSizeScales())
    {
        // The smallest size stays: the editor is never smaller, whatever the display.
        const auto id = juce::roundToInt (scale * 100.0f);
        // The first scale is the smallest; every other scale is enabled only if the editor fits
        // the room at it.
        const auto fits = scale == getWindowSizeScales().front() || editorScale::fitsWithin (scale, room);
        // The id is the percentage (0.65 gives 65), and the item is ticked when shownScale lies
        // within 0.01 of its scale.
        windowSize.addItem (id, juce::String (id) + " %", fits, std::abs (shownScale - scale) < 0.01f);
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Window size", windowSize);
    menu.addSeparator();
    menu.addItem (settingsMenuItem::installPack, "Install preset pack...");
    menu.addItem (settingsMenuItem::showPresetsFolder, showPresetsFolderText);
    menu.addSectionHeader ("UPDATES");
    menu.addItem (settingsMenuItem::checkNow, "Check for updates now");
    // Ticked for any stored value but "0".
    menu.addItem (settingsMenuItem::checkAutomatically, "Check for updates automatically", true, autoUpdateSetting != "0");
    menu.addSeparator();
    menu.addItem (settingsMenuItem::website, updates::getMakerHost());
    menu.addItem (settingsMenuItem::version, "Tarnwell " + updates::currentVersion() + " by Marrowfield", false, false);
    return menu;
}

void toggleAutomaticUpdateChecks()
{
    // A missing setting reads as "1", so checks count as on until they are turned off.
    const auto wasOn = updates::readSetting ("autoUpdateCheck", "1") != "0";
    updates::writeSettings ({ { "autoUpdateCheck", wasOn ? "0" : "1" } });
}
} // namespace tw
