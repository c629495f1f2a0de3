#include "WindowRepaintFallback.h"

WindowRepaintFallback::WindowRepaintFallback (juce::Component& watched, double frameIntervalMs, std::function<void()> onFrameToCall)
    : onFrame (std::move (onFrameToCall)),
      frames (frameIntervalMs),
      vBlankAttachment (&watched, [this]
                        {
                            vBlank();
                        })
{
    // Fast until the first blank: a window without a peer yet, or a display
    // without blanks, gets its frames from the start.
    runFast (true);
}

void WindowRepaintFallback::vBlank()
{
    lastVBlankMs = juce::Time::getMillisecondCounter();
    runFast (false);
    frameIfDue();
}

void WindowRepaintFallback::timerCallback()
{
    if (juce::Time::getMillisecondCounter() - lastVBlankMs >= silenceMs)
    {
        runFast (true);

        // A window's painting may close another window (and delete its peer),
        // so the list is read afresh for every window.
        for (auto i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
                peer->performAnyPendingRepaintsNow();
    }

    if (fast)
        frameIfDue();
}

void WindowRepaintFallback::frameIfDue()
{
    if (onFrame != nullptr && frames.isDue (juce::Time::getMillisecondCounterHiRes()))
        onFrame();
}

void WindowRepaintFallback::runFast (bool shouldRunFast)
{
    if (shouldRunFast == fast && isTimerRunning())
        return;

    fast = shouldRunFast;

    if (fast)
        startTimerHz (repaintRateHz);
    else
        startTimer (checkIntervalMs);
}
