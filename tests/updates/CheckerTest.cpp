/*
 * Tests the update Checker against a local HTTP server that can be told which status and body to
 * send, and whether to delay, stall or trickle its answer. Each test points a ServiceRequest at
 * that server and calls check() with a callback that records into a shared Result. It then runs
 * the JUCE message loop through pumpUntil until the callback has fired or a timeout passes. The
 * recording callback also checks that it runs on the message thread and at most once. Later tests
 * cover sharing one request, asking again from a callback, deadlines, prompt shutdown and the
 * shared checker.
 */
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TemporaryHome.h"
#include "updates/UpdateChecker.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#endif

namespace tw::updates
{
namespace
{
    using Server = test::LocalHttpServer;

    // The page and installer links are built on the maker's host, so link validation keeps them
    // when goodAnswer is parsed; the mac link is left empty.
    const juce::String maker = getMakerHost();
    const juce::String page = "https://" + maker + "/tarnwell/1-0-3";
    const juce::String installer = "https://" + maker + "/get/tarnwell-1.0.3.exe";
    // goodAnswer is a well-formed release record: an object whose tarnwell member holds version,
    // page, mac and windows strings.
    const juce::String goodAnswer = "{\"tarnwell\":{\"version\":\"1.0.3\",\"page\":\"" + page + "\",\"mac\":\"\",\"windows\":\""
                                    + installer + "\"}}";

    // High-resolution millisecond counter, used both for pump deadlines and for the elapsed-time
    // checks.
    double now() { return juce::Time::getMillisecondCounterHiRes(); }

    /** Runs the message loop until done() or the time is up; returns done(). */
    template <typename Predicate>
    bool pumpUntil (Predicate done, int timeoutMs)
    {
        // The deadline is fixed once; each pass lets the dispatch loop run for up to 10 ms, so a
        // timeout overshoots by roughly one slice plus whatever the callbacks take.
        const auto giveUpAt = now() + timeoutMs;

        while (! done() && now() < giveUpAt)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        // done() is asked again rather than reusing a flag, so a condition that became true during
        // the last slice still counts.
        return done();
    }

    // called tells "a callback ran and reported failure" (ok false) apart from "no callback ran".
    struct Result
    {
        bool called = false;
        bool ok = false;
        Release release;
    };

    // The lambda holds the Result by shared_ptr, so the callback stays usable even if it fires
    // after the caller's own pointer is gone; it sets all three fields at once.
    Checker::Callback recordInto (std::shared_ptr<Result> result)
    {
        return [result] (bool ok, const Release& release)
        {
            // The Checker must deliver its result on the message thread, not on the thread that
            // did the request.
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            // A second call for the same check fails the test here instead of silently overwriting
            // the first Result.
            EXPECT_FALSE (result->called) << "a callback was called twice";
            *result = { true, ok, release };
        };
    }

    // The default 15 s deadline is under the 20 s the tests pump, so a checker that keeps its
    // deadline calls back before pumpUntil gives up.
    ServiceRequest requestTo (const Server& server, int deadlineMs = 15000)
    {
        ServiceRequest request;
        request.url = server.getUrl();
        request.deadlineMs = deadlineMs;
        return request;
    }

    class CheckerWithLocalServer : public ::testing::Test
    {
    protected:
#if ! JUCE_WINDOWS
        // CTest sets this too; a direct run behind a proxy needs it as well.
        CheckerWithLocalServer() { setenv ("no_proxy", "127.0.0.1,localhost", 1); }
#endif

        /** One check against a server that gives the answer; the checker's result. */
        Result checkOnce (Server::Answer answer)
        {
            // Server, checker and callback state live only for this call; the Result is returned
            // by value, so it outlives them.
            Server server (std::move (answer));
            Checker checker (requestTo (server));
            auto result = std::make_shared<Result>();
            checker.check (recordInto (result));

            // check() may only start the work: a callback run from inside check() itself fails
            // here.
            EXPECT_FALSE (result->called) << "called before check() returned";
            EXPECT_TRUE (pumpUntil ([&]
                                    {
                                        return result->called;
                                    },
                                    20000));
            return *result;
        }

        test::TemporaryHome home;
    };

    //==============================================================================
    TEST_F (CheckerWithLocalServer, AGoodAnswerGivesTheRelease)
    {
        Server server ({ 200, goodAnswer });
        Checker checker (requestTo (server));
        auto result = std::make_shared<Result>();
        checker.check (recordInto (result));

        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    return result->called;
                                },
                                20000));
        // Every field of the answer reaches the callback unchanged.
        EXPECT_TRUE (result->ok);
        EXPECT_EQ (result->release.version, "1.0.3");
        EXPECT_EQ (result->release.page, page);
        EXPECT_EQ (result->release.mac, "");
        EXPECT_EQ (result->release.windows, installer);

        // The request the server received is checked too: the first line's method, path and HTTP
        // version, and an Accept header asking for JSON.
        const auto request = server.getLastRequest();
        EXPECT_TRUE (request.startsWith ("GET /wp-json/mfld/v1/latest HTTP/1.1\r\n")) << request;
        EXPECT_TRUE (request.containsIgnoreCase ("\r\nAccept: application/json\r\n")) << request;
    }

    TEST_F (CheckerWithLocalServer, UnusableAnswersAreFailures)
    {
        struct Case
        {
            const char* what;
            Server::Answer answer;
        };

        // Larger than any release record may be, yet valid JSON with a good version.
        const auto oversized = "{\"padding\":\"" + juce::String::repeatedString ("x", 300 * 1024) + "\","
                               + goodAnswer.substring (1);

        // Every case must still call back, with ok false and an empty release. The oversized body
        // is goodAnswer's members behind about 300 KiB of padding, so only its size can make it
        // fail. The no-length variant has the server leave out the length, so the size limit must
        // hold while reading. The last two cases give the JSON parser deep nesting and an
        // out-of-range number.
        const Case cases[] = {
            { "404 with a good body", { 404, goodAnswer } },
            { "500", { 500, "" } },
            { "empty body", { 200, "" } },
            { "not JSON", { 200, "<html><body>maintenance</body></html>" } },
            { "no tarnwell member", { 200, "{\"other\":{\"version\":\"1.0.3\"}}" } },
            { "tarnwell member is a string", { 200, "{\"tarnwell\":\"1.0.3\"}" } },
            { "version is not a version", { 200, "{\"tarnwell\":{\"version\":\"1.0.3-beta\",\"page\":\"" + page + "\"}}" } },
            { "oversized body", { 200, oversized } },
            { "oversized body without a length", { 200, oversized, Server::Behaviour::respond, 0, false } },
            { "arrays nested 100,000 deep", { 200, juce::String::repeatedString ("[", 100000) } },
            { "a version number JUCE cannot read", { 200, "{\"tarnwell\":{\"version\":99999999999999999999.1}}" } },
        };

        for (const auto& c : cases)
        {
            // checkOnce builds a fresh server and checker for each case, so one case's state
            // cannot carry into the next.
            const auto result = checkOnce (c.answer);
            EXPECT_TRUE (result.called) << c.what;
            EXPECT_FALSE (result.ok) << c.what;
            EXPECT_EQ (result.release.version, "") << c.what;
            EXPECT_EQ (result.release.page, "") << c.what;
        }
    }

    TEST_F (CheckerWithLocalServer, InvalidLinksAreEmptiedButTheReleaseStands)
    {
        // Links are judged one by one: a page off the maker's host and an installer path with
        // shell characters are emptied, while the valid version keeps ok true.
        const auto result = checkOnce ({ 200, "{\"tarnwell\":{\"version\":\"1.0.3\",\"page\":\"https://evil.example/\","
                                              "\"windows\":\"https://"
                                                  + maker + "/$(reboot)\"}}" });
        EXPECT_TRUE (result.ok);
        EXPECT_EQ (result.release.version, "1.0.3");
        EXPECT_EQ (result.release.page, "");
        EXPECT_EQ (result.release.windows, "");
    }

    TEST_F (CheckerWithLocalServer, NoServerIsAFailure)
    {
        ServiceRequest request;
        {
            // The server is destroyed at the end of this block, leaving a local URL with no
            // listener, so the connection itself fails.
            Server server ({});
            request.url = server.getUrl(); // nothing listens there once the server has gone
        }

        Checker checker (std::move (request));
        auto result = std::make_shared<Result>();
        checker.check (recordInto (result));

        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    return result->called;
                                },
                                20000));
        EXPECT_FALSE (result->ok);
    }

    //==============================================================================
    TEST_F (CheckerWithLocalServer, TwoChecksDuringOneRequestShareIt)
    {
        // The 500 ms delay keeps the first request open long enough for the second check() to
        // arrive while it is still in flight.
        Server::Answer slowAnswer { 200, goodAnswer };
        slowAnswer.delayMs = 500;
        Server server (slowAnswer);
        Checker checker (requestTo (server));

        // order records the callback sequence: callbacks that share one request must run in the
        // order their checks were made.
        std::vector<int> order;
        auto first = std::make_shared<Result>();
        auto second = std::make_shared<Result>();
        checker.check ([&order, record = recordInto (first)] (bool ok, const Release& r)
                       {
                           order.push_back (1);
                           record (ok, r);
                       });
        checker.check ([&order, record = recordInto (second)] (bool ok, const Release& r)
                       {
                           order.push_back (2);
                           record (ok, r);
                       });

        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    return first->called && second->called;
                                },
                                20000));
        EXPECT_EQ (order, (std::vector<int> { 1, 2 }));
        // One request to the server served both callbacks.
        EXPECT_EQ (server.getRequestCount(), 1);
        EXPECT_TRUE (first->ok && second->ok);
        EXPECT_EQ (first->release.version, "1.0.3");
        EXPECT_EQ (second->release.version, "1.0.3");
    }

    // Nothing is reused once an answer has been delivered: a later check() goes to the server
    // again.
    TEST_F (CheckerWithLocalServer, ACheckAfterAnAnswerStartsANewRequest)
    {
        Server server ({ 200, goodAnswer });
        Checker checker (requestTo (server));

        auto first = std::make_shared<Result>();
        checker.check (recordInto (first));
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    return first->called;
                                },
                                20000));

        auto second = std::make_shared<Result>();
        checker.check (recordInto (second));
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    return second->called;
                                },
                                20000));

        EXPECT_EQ (server.getRequestCount(), 2);
        EXPECT_TRUE (second->ok);
    }

    TEST_F (CheckerWithLocalServer, ACheckWhileTheAnsweredThreadEndsIsNotLost)
    {
        // Asking again from inside a result callback is the tightest case: the
        // thread that delivered the answer may not have ended yet.
        Server server ({ 200, goodAnswer });
        Checker checker (requestTo (server));

        auto second = std::make_shared<Result>();
        auto first = std::make_shared<Result>();
        // checker is captured by reference and asked again right after recording, while its first
        // request may still be winding down.
        checker.check ([&, record = recordInto (first)] (bool ok, const Release& r)
                       {
                           record (ok, r);
                           checker.check (recordInto (second));
                       });

        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    return second->called;
                                },
                                20000));
        EXPECT_TRUE (second->ok);
        // Two requests: the check made from inside the callback was not folded into the one that
        // had just been answered.
        EXPECT_EQ (server.getRequestCount(), 2);
    }

    TEST_F (CheckerWithLocalServer, ATricklingServerRunsIntoTheDeadline)
    {
        Server::Answer trickle;
        trickle.behaviour = Server::Behaviour::trickle; // fast enough that the network layer keeps waiting
        Server server (trickle);
        // A 1500 ms deadline; the 7000 ms bound below leaves room for slow machines, yet still
        // shows the deadline ended the trickle, not the 20 s pump timeout.
        Checker checker (requestTo (server, 1500));

        auto result = std::make_shared<Result>();
        const auto start = now();
        checker.check (recordInto (result));

        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    return result->called;
                                },
                                20000));
        EXPECT_FALSE (result->ok);
        EXPECT_LT (now() - start, 7000.0);
    }

    //==============================================================================
    /** Destroying the checker while its request waits on a slow server: it must
    return well within the stop time, without killing the thread (a JUCE
    assertion in debug builds) and without calling the callback.
*/
    void expectPromptShutdown (Server::Answer answer)
    {
        Server server (std::move (answer));
        auto checker = std::make_unique<Checker> (requestTo (server));
        auto result = std::make_shared<Result>();
        checker->check (recordInto (result));

        // Waits until the server has seen the request, so the shutdown meets an open connection
        // rather than one still being set up.
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    return server.getRequestCount() == 1;
                                },
                                10000));
        juce::Thread::sleep (300); // into the waiting or the reading

        const auto start = now();
        // The checker's destructor is timed: it must end the pending request within 2.5 s.
        checker.reset();
        EXPECT_LT (now() - start, 2500.0);

        // Runs the message loop for 300 ms with a condition that never holds, so any callback
        // already posted gets the chance to run before the check below.
        pumpUntil ([]
                   {
                       return false;
                   },
                   300);
        EXPECT_FALSE (result->called);
    }

    TEST_F (CheckerWithLocalServer, ShutdownDuringAStallIsPrompt)
    {
#if JUCE_WINDOWS
        // Wine's WinINet ignores the receive time-out and a closed handle while it
        // waits for the answer's headers; Windows itself honours both.
        if (GetProcAddress (GetModuleHandleW (L"ntdll.dll"), "wine_get_version") != nullptr)
            GTEST_SKIP() << "a silent server cannot be cut off under Wine";
#endif

        // A stalling server takes the request and then sends nothing.
        Server::Answer stall;
        stall.behaviour = Server::Behaviour::stall;
        expectPromptShutdown (stall);
    }

    TEST_F (CheckerWithLocalServer, ShutdownDuringATrickleIsPrompt)
    {
        // Trickling keeps the connection busy, so the shutdown has to cut into a read that is
        // still going on.
        Server::Answer trickle;
        trickle.behaviour = Server::Behaviour::trickle;
        expectPromptShutdown (trickle);
    }

    TEST_F (CheckerWithLocalServer, ShutdownBeforeTheAnswerIsDeliveredDropsTheCallback)
    {
        Server server ({ 200, goodAnswer });
        auto checker = std::make_unique<Checker> (requestTo (server));
        auto result = std::make_shared<Result>();
        checker->check (recordInto (result));

        // The answer arrives on the checker thread, but the message loop is not
        // run before the checker goes.
        const auto giveUpAt = now() + 10000;
        // Only polls the thread, without pumping messages: the worker finishes and may post its
        // result, but nothing can be delivered before reset().
        while (checker->isThreadRunning() && now() < giveUpAt)
            juce::Thread::sleep (5);

        checker.reset();
        pumpUntil ([]
                   {
                       return false;
                   },
                   300);
        // Destroying the checker must drop the posted result rather than deliver it later.
        EXPECT_FALSE (result->called);
    }

    //==============================================================================
    TEST (SharedChecker, OneCheckerWhileAnyoneHoldsIt)
    {
        // getShared hands out one instance while any shared_ptr holds it; the weak_ptr shows it is
        // destroyed when the last holder lets go, and the next call creates a new one.
        auto first = Checker::getShared();
        auto second = Checker::getShared();
        EXPECT_EQ (first, second);

        const std::weak_ptr<Checker> watcher = first;
        first.reset();
        second.reset();
        EXPECT_TRUE (watcher.expired());

        EXPECT_NE (Checker::getShared(), nullptr);
    }
} // namespace
} // namespace tw::updates
