#pragma once

#include "LookAndFeel.h"
#include "MainPanel.h"
#include "WindowRepaintFallback.h"

/**
    The plug-in's window: a thin shell that owns the look-and-feel, the main
    panel and the tooltip window. The panel always lays itself out at its
    logical size (EditorScale.h) and is shown scaled by a transform; the
    scale follows the window's width, stays within 0.6 to 1.25 and is kept in
    the state as uiScale, so it travels with the host's project. A 33 ms timer
    drives the panel's refresh. While it is open, every window of the program
    paints also on a display without vertical blanks. Message thread only.
*/
class TarnwellAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                           private juce::Timer
{
public:
    /** The checker is the plug-in's share of the update checker, through which
        the editor asks for the latest release. */
    TarnwellAudioProcessorEditor (TarnwellAudioProcessor&, std::shared_ptr<tw::updates::Checker> checker);
    ~TarnwellAudioProcessorEditor() override;

    /** Resizes the window to the scale (clamped; not a number gives the default). */
    void setUiScale (float scale);

    void resized() override;

    /** Takes the shadow off the app window that holds the editor where the
        display does not show window shadows (WindowShadows.h); that window
        draws its shadow through the default look-and-feel. */
    void parentHierarchyChanged() override;

    MainPanel& getMainPanel() noexcept { return panel; }

    static constexpr int refreshIntervalMs = 33;

private:
    void timerCallback() override;

    /** Scales the panel to the window's width and stores the scale. */
    void applyScaleFromWidth();

    TarnwellAudioProcessor& tarnwellProcessor;
    TarnwellLookAndFeel lookAndFeel;
    MainPanel panel;
    juce::TooltipWindow tooltipWindow { this };
    WindowRepaintFallback repaintFallback { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessorEditor)
};
