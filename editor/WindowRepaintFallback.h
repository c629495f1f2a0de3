#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Sends the pending repaints of every window the program has open (the
    editor's, pop-up menus and their sub-menus, combo box lists, dialogs,
    alert windows, tooltips) on a display that reports no vertical blanks.

    JUCE's Windows windows hand their repaints to the system only on a
    vertical blank, and some displays (Wine's) never report one: there,
    without this, a window shows what it first painted, or nothing at all if
    it is semi-transparent. The blanks are watched on one window that stays
    open while the others are; as long as they arrive, this does nothing.
    Message thread only.
*/
class WindowRepaintFallback final : private juce::Timer
{
public:
    /** Watches the vertical blanks of the window that holds `watched`, which
        must outlive this object. */
    explicit WindowRepaintFallback (juce::Component& watched);

    /** How often the windows are repainted without blanks. */
    static constexpr int repaintRateHz = 60;

    /** The silence after which the display counts as one without blanks:
        several frames at the slowest refresh rate a display runs at. */
    static constexpr juce::uint32 silenceMs = 100;

private:
    void timerCallback() override;

    juce::uint32 lastVBlankMs = juce::Time::getMillisecondCounter();
    juce::VBlankAttachment vBlankAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowRepaintFallback)
};
