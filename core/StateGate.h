#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace tw
{
/** Lets one writer at a time change the state, and tells the audio thread,
    without a lock, when what it reads may be half written.

    Writers and readers of the state tree take the lock; the audio thread never
    does. It reads the generation before and after it copies the parameters,
    and keeps the copy only when both are the same even number: the generation
    is odd for as long as a writer is at work. Two writers on two threads (a
    host restoring its state while a preset loads) would each raise the count
    once and leave it even mid-write, so a writer holds the lock for its whole
    life and the second one waits.
*/
class StateGate final
{
public:
    /** Odd while a writer is at work. Any thread, without locking. */
    int getGeneration() const noexcept { return generation.load(); }

    /** The lock of the state tree's readers and writers. Never on the audio thread. */
    juce::CriticalSection& getLock() const noexcept { return lock; }

    /** One writer of the state, for its lifetime: holds the lock, and the
        outermost of the writers nested on one thread (RANDOM begins with
        Init) raises the generation to odd on entry and to even on exit.
        Never on the audio thread. */
    class Writer final
    {
    public:
        explicit Writer (StateGate& gateToHold) : gate (gateToHold)
        {
            gate.lock.enter();

            if (gate.depth++ == 0)
                ++gate.generation;
        }

        ~Writer()
        {
            if (--gate.depth == 0)
                ++gate.generation;

            gate.lock.exit();
        }

    private:
        StateGate& gate;

        JUCE_DECLARE_NON_COPYABLE (Writer)
    };

private:
    mutable juce::CriticalSection lock;
    std::atomic<int> generation { 0 };
    int depth = 0; // writers alive on the thread that holds the lock
};
} // namespace tw
