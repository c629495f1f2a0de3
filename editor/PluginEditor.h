#pragma once

#include "HoverTooltips.h"
#include "LookAndFeel.h"
#include "MainPanel.h"
#include "WindowRepaintFallback.h"

/**
    The plug-in's window: a thin shell that owns the look-and-feel, the main
    panel and the tooltips (a tooltip window while the mouse is over it). The panel always lays itself out at its
    logical size (EditorScale.h) and is shown scaled by a transform; the
    scale follows the window's width, stays within 0.6 to 1.25 and is kept in
    the state as uiScale, so it travels with the host's project. The panel
    refreshes every 33 ms, in step with the window's vertical blanks (or a
    timer where the display reports none). While it is open, every window of
    the program paints also on a display without vertical blanks. Message
    thread only.
*/
class TarnwellAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    /** The checker is the plug-in's share of the update checker, through which
        the editor asks for the latest release. */
    TarnwellAudioProcessorEditor (TarnwellAudioProcessor&, std::shared_ptr<tw::updates::Checker> checker);
    ~TarnwellAudioProcessorEditor() override;

    /** Resizes the window to the scale (clamped; not a number gives the default). */
    void setUiScale (float scale);

    void resized() override;

    MainPanel& getMainPanel() noexcept { return panel; }

    static constexpr int refreshIntervalMs = 33;

private:
    /** The panel's refresh, its repaints sent merged. */
    void refresh();

    /** Scales the panel to the window's width and stores the scale. */
    void applyScaleFromWidth();

    TarnwellAudioProcessor& tarnwellProcessor;
    TarnwellLookAndFeel lookAndFeel;
    MainPanel panel;
    HoverTooltips tooltips { *this };
    WindowRepaintFallback refreshClock { *this, refreshIntervalMs, [this]
                                         {
                                             refresh();
                                         } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessorEditor)
};
