#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tw
{
/** Item ids of the settings menu; the window sizes use their percentage (60 to 125). */
namespace settingsMenuItem
{
    constexpr int website = 1000;
    constexpr int version = 1001;
    constexpr int installPack = 2000;
    constexpr int showPresetsFolder = 2001;
    constexpr int checkNow = 4000;
    constexpr int checkAutomatically = 4001;
    constexpr int largestWindowSize = 125;
} // namespace settingsMenuItem

/** The window scales the settings menu offers, smallest first. */
const std::array<float, 10>& getWindowSizeScales();

/** The settings menu as it stands: the window size closest to shownScale
    (within 0.01) ticked, the sizes at which the editor does not fit in the
    room (editorScale::fitsWithin) disabled but the smallest, and automatic
    checks ticked unless autoUpdateSetting is "0".
*/
juce::PopupMenu buildSettingsMenu (float shownScale, juce::Rectangle<int> room, const juce::String& autoUpdateSetting);

/** Turns automatic update checks off when they were on (any setting but "0"),
    else on. Message thread.
*/
void toggleAutomaticUpdateChecks();
} // namespace tw
