#pragma once

#include "EditorScale.h"
#include "HoverTooltips.h"
#include "LookAndFeel.h"
#include "MainPanel.h"
#include "ScreenRoom.h"
#include "WindowRepaintFallback.h"

/**
    The plug-in's window: a thin shell that owns the look-and-feel, the main
    panel and the tooltips (a tooltip window while the mouse is over it). The panel always lays itself out at its
    logical size (EditorScale.h) and is shown scaled by a transform; the
    scale follows the window's width and stays within 0.6 to 1.25. The scale
    the user chose is kept in the state as uiScale, so it travels with the
    host's project; where it does not fit the display, the editor shows the
    largest that does and keeps the choice. The panel refreshes every 33 ms,
    in step with the window's vertical blanks (or a timer where the display
    reports none). While it is open, every window of the program paints also
    on a display without vertical blanks. Message thread only.
*/
class TarnwellAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                           public tw::editorScale::WindowSizing,
                                           private juce::AsyncUpdater
{
public:
    /** Finds the room the editor has on screen, in its own units. */
    using RoomFinder = std::function<juce::Rectangle<int> (const juce::Component& editor)>;

    /** The checker is the plug-in's share of the update checker, through which
        the editor asks for the latest release. The room finder is replaceable
        for tests. */
    TarnwellAudioProcessorEditor (TarnwellAudioProcessor&, std::shared_ptr<tw::updates::Checker> checker,
                                  RoomFinder findRoom = tw::findRoomForEditor);
    ~TarnwellAudioProcessorEditor() override;

    /** Resizes the window to the scale (clamped; not a number gives the
        default) and keeps it as uiScale. */
    void setUiScale (float scale) override;

    float getShownScale() const override;
    juce::Rectangle<int> getRoom() const override;

    void resized() override;

    /** Once in a window, fits the editor to its display and takes the shadow
        off the app window that holds it where the display does not show
        window shadows (WindowShadows.h); that window draws its shadow through
        the default look-and-feel. */
    void parentHierarchyChanged() override;

    MainPanel& getMainPanel() noexcept { return panel; }

    static constexpr int refreshIntervalMs = 33;

private:
    /** The panel's refresh, its repaints sent merged. */
    void refresh();

    /** Fits the chosen scale to the room on the display the window is on now,
        and takes the app window's shadow off where shadows are not shown. */
    void handleAsyncUpdate() override;

    /** Shows the chosen scale, or the largest that fits the room, leaving uiScale as it is. */
    void showChosenScaleWithinRoom();

    /** Scales the panel to the window's width; unless the editor is only
        being fitted to its display, that scale becomes the user's choice. */
    void applyScaleFromWidth();

    TarnwellAudioProcessor& tarnwellProcessor;
    const RoomFinder findRoom;
    tw::EditorSizeLimits sizeLimits { [this]
                                      {
                                          return getRoom();
                                      } };
    float chosenScale = tw::editorScale::defaultScale;
    bool fittingToRoom = false;
    TarnwellLookAndFeel lookAndFeel;
    MainPanel panel;
    HoverTooltips tooltips { *this };
    WindowRepaintFallback refreshClock { *this, refreshIntervalMs, [this]
                                         {
                                             refresh();
                                         } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessorEditor)
};
