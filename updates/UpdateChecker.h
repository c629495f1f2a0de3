#pragma once

#include "Release.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tw::updates
{
/** The address of the maker's latest-release service. */
juce::URL getServiceUrl();

/** Where the checker sends its request and how long it may take. */
struct ServiceRequest final
{
    juce::URL url = getServiceUrl();
    int connectionTimeoutMs = 5000;

    /** The whole request, reading included, must end within this time, so a
        server that trickles its answer cannot hold the thread.
    */
    int deadlineMs = 15000;

    /** The release record is tiny: a longer answer is not the service's. */
    int maxBodyBytes = 256 * 1024;
};

/** The process-wide background checker: one request per start on its own
    thread, the result handed back on the message thread to everyone who
    asked while it was under way.

    Every processor keeps a share from getShared(); the checker dies with the
    last one, which stops a request in progress within about a second.
*/
class Checker final : public juce::Thread,
                      private juce::AsyncUpdater
{
public:
    using Callback = std::function<void (bool ok, const Release& release)>;

    /** Tests point a checker at their own server; the program uses getShared(). */
    explicit Checker (ServiceRequest request = {});
    ~Checker() override;

    /** The checker the process already has, created when there is none. Any thread. */
    static std::shared_ptr<Checker> getShared();

    /** Queues the callback and starts a request unless one is under way, whose
        result the callback then shares. The callback is always called later,
        on the message thread, with ok false and an empty release when the
        request failed or the answer held no valid version.
        Message thread only.
    */
    void check (Callback callback);

private:
    void run() override;
    void handleAsyncUpdate() override;

    /** The answer's body, or nothing when the request failed, was refused,
        ran past its deadline or limits, or the thread was asked to exit.
    */
    std::optional<juce::String> fetchBody();
    std::optional<juce::String> readBody (juce::WebInputStream& stream, double deadline);

    /** Unblocks a request that waits on the network; the thread then ends. */
    void cancelRequest();

    const ServiceRequest request;

    juce::CriticalSection lock;
    std::vector<Callback> pendingCallbacks; // message thread only
    bool lastOk = false;
    Release latest;
    bool requestUnderWay = false; // message thread only: started and not yet handed over

    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr; // guarded by streamLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Checker)
};
} // namespace tw::updates
