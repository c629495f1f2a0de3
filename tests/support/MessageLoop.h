#pragma once

#include <juce_events/juce_events.h>

namespace tw::test
{
/** Runs the message loop until done() or the time is up; returns done(). */
template <typename Predicate>
bool pumpUntil (Predicate done, int timeoutMs)
{
    const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! done() && juce::Time::getMillisecondCounterHiRes() < giveUpAt)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return done();
}

/** Runs the message loop for a while, for checks that something does not happen. */
inline void pumpFor (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}
} // namespace tw::test
