#pragma once

#include "FramePacer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Sends the pending repaints of every window the program has open (the
    editor's, pop-up menus and their sub-menus, combo box lists, dialogs,
    alert windows, tooltips) on a display that reports no vertical blanks,
    and paces a window's frames on whichever clock it has.

    JUCE's Windows windows hand their repaints to the system only on a
    vertical blank, and some displays (Wine's) never report one: there,
    without this, a window shows what it first painted, or nothing at all if
    it is semi-transparent. The blanks are watched on one window that stays
    open while the others are.

    The frames (a function called about every `frameIntervalMs`) ride on that
    window's blanks; while none arrive, on the fallback's own timer. That
    timer is the only one: while blanks arrive it merely checks, a few times
    a second, that they still do. Message thread only.
*/
class WindowRepaintFallback final : private juce::Timer
{
public:
    /** Watches the vertical blanks of the window that holds `watched`, which
        must outlive this object, and calls `onFrame` (if given) on the
        frames. */
    explicit WindowRepaintFallback (juce::Component& watched, double frameIntervalMs = 33.0, std::function<void()> onFrame = {});

    /** How often the windows are repainted without blanks. */
    static constexpr int repaintRateHz = 60;

    /** The silence after which the display counts as one without blanks:
        several frames at the slowest refresh rate a display runs at. */
    static constexpr juce::uint32 silenceMs = 100;

    /** How often, while blanks arrive, the timer checks that they still do. */
    static constexpr int checkIntervalMs = 250;

private:
    void vBlank();
    void timerCallback() override;
    void frameIfDue();

    /** The timer at the fallback's repaint rate (true) or at the slow check's. */
    void runFast (bool fast);

    std::function<void()> onFrame;
    tw::FramePacer frames;
    juce::uint32 lastVBlankMs = juce::Time::getMillisecondCounter();
    bool fast = false;
    juce::VBlankAttachment vBlankAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowRepaintFallback)
};
