#include "WindowRepaintFallback.h"

WindowRepaintFallback::WindowRepaintFallback (juce::Component& watched)
    : vBlankAttachment (&watched, [this]
                        {
                            lastVBlankMs = juce::Time::getMillisecondCounter();
                        })
{
    startTimerHz (repaintRateHz);
}

void WindowRepaintFallback::timerCallback()
{
    if (juce::Time::getMillisecondCounter() - lastVBlankMs < silenceMs)
        return;

    // A window's painting may close another window (and delete its peer), so
    // the list is read afresh for every window.
    for (auto i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}
