#include "UpdateChecker.h"

#include "core/OutsideFile.h"

namespace tw::updates
{
namespace
{
    constexpr int stopTimeoutMs = 7000;

    /** A stream read blocks until its whole chunk has arrived, so the chunk is
    kept small: at the slowest rate that the network layer still tolerates
    (100 bytes a second) one read returns within about two thirds of a second,
    and the deadline and the exit flag are checked between reads.
*/
    constexpr int readChunkBytes = 64;

    /** How long a new check waits for the thread of an answered request to end. */
    constexpr int threadEndWaitMs = 1000;
} // namespace

juce::URL getServiceUrl()
{
    return juce::URL ("https://" + getMakerHost() + "/wp-json/mfld/v1/latest");
}

//==============================================================================
Checker::Checker (ServiceRequest requestToUse)
    : juce::Thread ("Tarnwell update check"),
      request (std::move (requestToUse))
{
}

Checker::~Checker()
{
    cancelPendingUpdate();
    signalThreadShouldExit();
    cancelRequest();
    stopThread (stopTimeoutMs);

    // The thread may have handed over just before it saw the exit signal.
    cancelPendingUpdate();
}

std::shared_ptr<Checker> Checker::getShared()
{
    struct Holder
    {
        juce::SpinLock lock;
        std::weak_ptr<Checker> checker;
    };

    static Holder holder;
    const juce::SpinLock::ScopedLockType scopedLock (holder.lock);

    if (auto existing = holder.checker.lock())
        return existing;

    std::shared_ptr<Checker> created (new Checker());
    holder.checker = created;
    return created;
}

void Checker::check (Callback callback)
{
    JUCE_ASSERT_MESSAGE_THREAD

    pendingCallbacks.push_back (std::move (callback));

    // A request under way is not restarted: its hand-over answers this callback too.
    if (requestUnderWay && (isThreadRunning() || isUpdatePending()))
        return;

    // After its hand-over a request's thread only has to return from run(), so
    // this wait is short; without it the new start would be refused and the
    // callback left waiting for a request nobody makes.
    waitForThreadToExit (threadEndWaitMs);

    // If the thread cannot start, the callback waits for the next request's hand-over.
    requestUnderWay = startThread (juce::Thread::Priority::low);
}

//==============================================================================
void Checker::run()
{
    const auto body = fetchBody();
    auto release = body.has_value() ? Release::parse (*body, "tarnwell") : Release();

    // An answer without a usable version is not the service's record: it is a
    // failure, not "up to date", and callers keep what they knew before.
    const bool ok = release.version.isNotEmpty();

    {
        const juce::ScopedLock scopedLock (lock);
        lastOk = ok;
        latest = ok ? std::move (release) : Release();
    }

    if (! threadShouldExit())
        triggerAsyncUpdate();
}

void Checker::handleAsyncUpdate()
{
    requestUnderWay = false;

    bool ok = false;
    Release release;

    {
        const juce::ScopedLock scopedLock (lock);
        ok = lastOk;
        release = latest;
    }

    const auto callbacks = std::exchange (pendingCallbacks, {});

    for (const auto& callback : callbacks)
        if (callback != nullptr)
            callback (ok, release);
}

//==============================================================================
std::optional<juce::String> Checker::fetchBody()
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + request.deadlineMs;

    juce::WebInputStream stream (request.url, false);
    stream.withExtraHeaders ("Accept: application/json")
        .withConnectionTimeout (request.connectionTimeoutMs)
        .withNumRedirectsToFollow (5);

    {
        const juce::ScopedLock scopedLock (streamLock);

        if (threadShouldExit())
            return {};

        activeStream = &stream;
    }

    const auto unregister = juce::ScopeGuard { [this]
                                               {
                                                   const juce::ScopedLock scopedLock (streamLock);
                                                   activeStream = nullptr;
                                               } };

    if (! stream.connect (nullptr) || threadShouldExit() || stream.getStatusCode() != 200
        || stream.getTotalLength() > request.maxBodyBytes)
        return {};

    return readBody (stream, deadline);
}

std::optional<juce::String> Checker::readBody (juce::WebInputStream& stream, double deadline)
{
    juce::MemoryOutputStream body;
    char chunk[readChunkBytes];

    for (;;)
    {
        if (threadShouldExit() || juce::Time::getMillisecondCounterHiRes() > deadline)
            return {};

        const auto bytesRead = stream.read (chunk, readChunkBytes);

        if (bytesRead <= 0)
            break;

        if ((int) body.getDataSize() + bytesRead > request.maxBodyBytes)
            return {};

        body.write (chunk, (size_t) bytesRead);
    }

    // An error here means the answer was cut off (or cancelled), not complete.
    if (stream.isError() || threadShouldExit() || body.getDataSize() == 0)
        return {};

    return textFromOutsideBytes (body.getData(), body.getDataSize());
}

void Checker::cancelRequest()
{
    const juce::ScopedLock scopedLock (streamLock);

    if (activeStream != nullptr)
        activeStream->cancel();
}
} // namespace tw::updates
