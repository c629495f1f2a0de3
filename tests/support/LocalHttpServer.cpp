#include "LocalHttpServer.h"

#include <csignal>

namespace tw::test
{
namespace
{
    juce::String reasonPhrase (int status)
    {
        switch (status)
        {
            case 200:
                return "OK";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                // Status codes other than 200, 404 and 500 get a generic phrase.
                return "Status";
        }
    }
} // namespace

LocalHttpServer::LocalHttpServer (Answer answerToGive)
    : juce::Thread ("Local HTTP test server"),
      answer (std::move (answerToGive)),
      startTime (juce::Time::getMillisecondCounterHiRes())
{
#if ! JUCE_WINDOWS
    // A client that hangs up while we write must not end the test program.
    std::signal (SIGPIPE, SIG_IGN);
#endif

    // Port 0 makes the system choose a free port, which getUrl reads back through getBoundPort. If
    // listening fails, the thread never starts and connections get no answer.
    if (listener.createListener (0, "127.0.0.1"))
        startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    // The flag is raised first so that loops in progress stop at their next check. The listener is
    // closed only after the thread has stopped using it.
    signalThreadShouldExit();
    stopThread (10000);
    listener.close();
}

juce::URL LocalHttpServer::getUrl() const
{
    return juce::URL ("http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/wp-json/mfld/v1/latest");
}

juce::String LocalHttpServer::getLastRequest() const
{
    const juce::ScopedLock scopedLock (requestLock);
    return lastRequest;
}

void LocalHttpServer::run()
{
    while (! threadShouldExit() && juce::Time::getMillisecondCounterHiRes() - startTime < maxLifetimeMs)
    {
        // The 50 ms readiness timeout keeps the loop rechecking the exit flag and lifetime instead
        // of blocking in accept.
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        // The unique_ptr owns the accepted socket and closes it when serve returns.
        if (std::unique_ptr<juce::StreamingSocket> connection { listener.waitForNextConnection() })
            serve (*connection);
    }
}

void LocalHttpServer::serve (juce::StreamingSocket& connection)
{
    const auto request = readRequest (connection);

    {
        const juce::ScopedLock scopedLock (requestLock);
        lastRequest = request;
    }

    // The request is stored before the count rises, so a test that sees a new count can already
    // read that request.
    ++requestCount;

    // A client that hangs up during the delay gets nothing.
    if (answer.delayMs > 0 && ! waitWhileConnected (connection, answer.delayMs))
        return;

    switch (answer.behaviour)
    {
        case Behaviour::respond:
        {
            const auto body = answer.body.toStdString();
            // Without Content-Length, the body ends only when the connection closes.
            sendAll (connection, "HTTP/1.1 " + juce::String (answer.status) + " " + reasonPhrase (answer.status) + "\r\n"
                                     + "Content-Type: application/json\r\n"
                                     + (answer.withContentLength ? "Content-Length: " + juce::String ((int64_t) body.size()) + "\r\n" : "")
                                     + "Connection: close\r\n\r\n");
            sendAll (connection, body.data(), body.size());
            waitWhileConnected (connection, 1000); // let the client read before the close
            break;
        }

        case Behaviour::stall:
            // Stall ends only when the client hangs up, the server stops or the lifetime runs out.
            waitWhileConnected (connection, maxLifetimeMs);
            break;

        case Behaviour::trickle:
        {
            if (! sendAll (connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"))
                break;

            // One chunk of trickleBytes spaces is sent every trickleIntervalMs until the client
            // hangs up, a write fails or the server stops.
            const std::string blanks ((size_t) answer.trickleBytes, ' ');

            while (waitWhileConnected (connection, answer.trickleIntervalMs)
                   && sendAll (connection, blanks.data(), blanks.size()))
            {
            }

            break;
        }
    }
}

juce::String LocalHttpServer::readRequest (juce::StreamingSocket& connection)
{
    juce::MemoryOutputStream received;
    // Reading is bounded by 2 seconds, 16384 bytes or the blank line ending the headers. Any
    // request body is left unread.
    const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + 2000;

    while (! threadShouldExit() && juce::Time::getMillisecondCounterHiRes() < giveUpAt && received.getDataSize() < 16384)
    {
        if (connection.waitUntilReady (true, 50) != 1)
            continue;

        char buffer[1024];
        const auto bytes = connection.read (buffer, (int) sizeof (buffer), false);

        if (bytes <= 0)
            break;

        received.write (buffer, (size_t) bytes);

        if (received.toString().contains ("\r\n\r\n"))
            break;
    }

    return received.toString();
}

bool LocalHttpServer::sendAll (juce::StreamingSocket& connection, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    while (size > 0 && ! threadShouldExit())
    {
        if (connection.waitUntilReady (false, 100) != 1)
        {
            // A socket that is not writable is waited on until the lifetime has run out.
            if (juce::Time::getMillisecondCounterHiRes() - startTime > maxLifetimeMs)
                return false;

            continue;
        }

        // Chunks of at most 65536 bytes keep the length within the int that write takes.
        const auto written = connection.write (bytes, (int) juce::jmin (size, (size_t) 65536));

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    // Returns false when the thread was told to exit with data still unsent.
    return size == 0;
}

bool LocalHttpServer::sendAll (juce::StreamingSocket& connection, const juce::String& text)
{
    // Sends the UTF-8 bytes without the terminating null.
    return sendAll (connection, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool LocalHttpServer::waitWhileConnected (juce::StreamingSocket& connection, int milliseconds)
{
    // Returns true only if the whole period passes with the client still connected.
    const auto until = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < until)
    {
        if (threadShouldExit() || juce::Time::getMillisecondCounterHiRes() - startTime > maxLifetimeMs)
            return false;

        if (connection.waitUntilReady (true, 20) == 1)
        {
            // The client sends nothing after its request: readable now means it hung up.
            char byte;
            // A read of zero or less means the connection closed or failed. A byte that does
            // arrive is discarded and the wait goes on.
            if (connection.read (&byte, 1, false) <= 0)
                return false;
        }
    }

    return true;
}
} // namespace tw::test
