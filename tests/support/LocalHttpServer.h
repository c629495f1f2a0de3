#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace tw::test
{
/** A small HTTP server on 127.0.0.1 (a free port) that gives every request
    the same answer, one connection at a time. Every loop is bounded in time,
    and the server stops by itself after maxLifetimeMs.
*/
class LocalHttpServer final : private juce::Thread
{
public:
    enum class Behaviour
    {
        respond, // status line, headers and the whole body
        stall,   // read the request, then send nothing
        trickle  // a 200 header, then trickleBytes of blanks every trickleIntervalMs, never ending
    };

    struct Answer
    {
        int status = 200;
        juce::String body;
        Behaviour behaviour = Behaviour::respond;
        int delayMs = 0;               // before answering
        bool withContentLength = true; // else the body ends with the connection
        int trickleBytes = 16;
        int trickleIntervalMs = 100;
    };

    explicit LocalHttpServer (Answer answerToGive);
    ~LocalHttpServer() override;

    /** The service path on this server. */
    juce::URL getUrl() const;

    int getRequestCount() const noexcept { return requestCount.load(); }

    /** The request line and headers of the last request. */
    juce::String getLastRequest() const;

    static constexpr int maxLifetimeMs = 60000;

private:
    void run() override;
    void serve (juce::StreamingSocket& connection);
    juce::String readRequest (juce::StreamingSocket& connection);
    bool sendAll (juce::StreamingSocket& connection, const void* data, size_t size);
    bool sendAll (juce::StreamingSocket& connection, const juce::String& text);

    /** Waits while the client stays connected; false once it has gone or the server stops. */
    bool waitWhileConnected (juce::StreamingSocket& connection, int milliseconds);

    const Answer answer;
    juce::StreamingSocket listener;
    const double startTime;
    std::atomic<int> requestCount { 0 };

    mutable juce::CriticalSection requestLock;
    juce::String lastRequest;

    JUCE_DECLARE_NON_COPYABLE (LocalHttpServer)
};
} // namespace tw::test
