/*
 * Drives the editor's update flow against a local HTTP server that gives one fixed answer per
 * start. The fixture keeps settings in a temporary home, gives the flow a fixed clock, and records
 * message boxes and banner releases instead of showing them. startServer must run before makeFlow,
 * because the flow is built with whichever checker startServer made last. The tests cover when an
 * automatic check is due, what manual and automatic checks report, how failed answers leave stored
 * settings alone, skipped versions, and a flow destroyed while its request is still under way.
 */
#include "editor/UpdateFlow.h"
#include "tests/support/GuiDriving.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TemporaryHome.h"
#include "updates/Settings.h"
#include "updates/UpdatePolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tw::updates
{
namespace
{
    using Server = test::LocalHttpServer;

    // This is one day in milliseconds, the unit of the clock and of lastUpdateCheck.
    constexpr juce::int64 day = 24 * 60 * 60 * 1000;
    // The fixed clock lets the tests compare lastUpdateCheck with an exact string.
    constexpr juce::int64 fakeNow = 1'900'000'000'000; // the flow's clock in these tests

    // This build's version, and two releases after it.
    const juce::String thisVersion = JucePlugin_VersionString;
    // The tests below expect both versions to be offered as updates over this build.
    const juce::String newer = thisVersion + ".1", newest = thisVersion + ".2";

    juce::String answerFor (const juce::String& version)
    {
        // This builds the JSON body the checker reads: a version, a page under the maker host, and
        // empty installer links.
        return "{\"tarnwell\":{\"version\":\"" + version + "\",\"page\":\"https://" + getMakerHost()
               + "/tarnwell/" + version + "\",\"windows\":\"\",\"mac\":\"\"}}";
    }

    /** A flow on a plain owner component, with a fake clock, a recorded message
    box and a recorded banner, whose checker asks a local server.
*/
    class FlowWithLocalServer : public ::testing::Test
    {
    protected:
        FlowWithLocalServer()
        {
#if ! JUCE_WINDOWS
            // Loopback is exempted from any proxy set in the environment, so requests reach the
            // local server.
            setenv ("no_proxy", "127.0.0.1,localhost", 1);
#endif
        }

        void startServer (Server::Answer answer)
        {
            // Any earlier server is replaced, and a new checker is made for the new URL. makeFlow
            // must follow for a flow to use that checker.
            server = std::make_unique<Server> (std::move (answer));
            ServiceRequest request;
            request.url = server->getUrl();
            checker = std::make_shared<Checker> (request);
        }

        void makeFlow()
        {
            UpdateFlowEnvironment environment;
            environment.now = []
            {
                return fakeNow;
            };
            environment.showMessageBox = [this] (const juce::MessageBoxOptions& options)
            {
                messages.add (options.getMessage());
            };
            // A 20 ms delay lets scheduled automatic checks begin almost at once in the tests.
            environment.automaticStartDelayMs = 20;

            owner = std::make_unique<juce::Component>();
            flow = std::make_unique<UpdateFlow> (
                *owner, checker, [this] (const Release& r)
                {
                    // Each release the flow would show as a banner is recorded here.
                    shown.push_back (r);
                },
                environment);
        }

        /** A manual or automatic check, run until the checker has answered it. */
        void runCheck (bool manual)
        {
            flow->checkForUpdates (manual);
            finishPendingAnswer();
        }

        /** Joins the request under way and waits for its answer, which reaches
        the callbacks in the order they were queued.
    */
        void finishPendingAnswer()
        {
            // The flag is held by shared_ptr, so the callback's copy stays valid even if the
            // callback runs after a timed-out wait has returned.
            auto done = std::make_shared<bool> (false);
            // This second check joins the request already under way. Answers reach callbacks in
            // the order they were queued, so once this callback fires, the flow's callback has
            // already run.
            checker->check ([done] (bool, const Release&)
                            {
                                *done = true;
                            });
            // The message loop is pumped for up to 20 s, since the answer arrives through it.
            ASSERT_TRUE (test::dispatchUntil ([&]
                                              {
                                                  return *done;
                                              },
                                              20000));
        }

        test::TemporaryHome home;
        std::unique_ptr<Server> server;
        std::shared_ptr<Checker> checker;
        std::unique_ptr<juce::Component> owner;
        std::unique_ptr<UpdateFlow> flow;
        juce::StringArray messages;
        std::vector<Release> shown;
    };

    TEST_F (FlowWithLocalServer, AnAutomaticCheckStartsOnlyWhenDue)
    {
        struct Case
        {
            const char* what;
            const char* autoSetting; // nullptr: absent
            juce::String lastCheck;
            bool armed;
        };

        // With no settings a check is due. A check exactly one day old is due, but one that is 1
        // ms younger is not. When automatic checks are off, nothing is armed.
        const Case cases[] = {
            { "first start", nullptr, {}, true },
            { "checked a day ago", "1", juce::String (fakeNow - day), true },
            { "checked just under a day ago", "1", juce::String (fakeNow - day + 1), false },
            { "automatic checks off", "0", "0", false },
        };

        for (const auto& c : cases)
        {
            // Each case starts with no settings file.
            getSettingsFile().deleteFile();

            if (c.autoSetting != nullptr)
                writeSettings ({ { "autoUpdateCheck", c.autoSetting }, { "lastUpdateCheck", c.lastCheck } });

            startServer ({ 200, answerFor (newer) });
            makeFlow();

            // scheduleAutomaticCheck reports whether it armed the delayed check.
            EXPECT_EQ (flow->scheduleAutomaticCheck(), c.armed) << c.what;

            if (c.armed)
            {
                ASSERT_TRUE (test::dispatchUntil ([&]
                                                  {
                                                      return ! shown.empty();
                                                  },
                                                  10000))
                    << c.what;
                EXPECT_EQ (shown.back().version, newer) << c.what;
                // A successful check stamps lastUpdateCheck with the fixed clock.
                EXPECT_EQ (readSetting ("lastUpdateCheck", {}), juce::String (fakeNow)) << c.what;
            }
            else
            {
                // The loop runs for 200 ms, ten times the start delay. The server must then have
                // had no request.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
                EXPECT_EQ (server->getRequestCount(), 0) << c.what;
            }

            EXPECT_TRUE (messages.isEmpty()) << c.what << ": an automatic check shows no message";
            shown.clear();
        }
    }

    TEST_F (FlowWithLocalServer, AManualCheckSaysWhatItFound)
    {
        startServer ({ 200, answerFor (thisVersion) });
        makeFlow();

        // An automatic check that finds this build current shows nothing.
        runCheck (false);
        EXPECT_TRUE (messages.isEmpty());
        EXPECT_TRUE (shown.empty());

        // A manual check that finds the same answer says so in a message box and stores the time
        // and the version.
        runCheck (true);
        ASSERT_EQ (messages.size(), 1);
        EXPECT_EQ (messages[0], "Tarnwell " + thisVersion + " is the latest version.");
        EXPECT_TRUE (shown.empty());
        EXPECT_EQ (readSetting ("lastUpdateCheck", {}), juce::String (fakeNow));
        EXPECT_EQ (readSetting ("latestVersion", {}), thisVersion);

        // A new server and a new flow are made so the answer can name a newer release.
        startServer ({ 200, answerFor (newest) });
        makeFlow();
        runCheck (true);
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (shown[0].version, newest);
        // The count is still 1 from the earlier manual check.
        EXPECT_EQ (messages.size(), 1) << "a banner answers the request; no message box";
    }

    TEST_F (FlowWithLocalServer, AFailedCheckNeverReadsUpToDateAndKeepsWhatWasKnown)
    {
        const auto page = "https://" + getMakerHost() + "/tarnwell/1.0.3";
        const auto earlier = juce::String (fakeNow - 3 * day);

        // Three failures are tried: a server error, a body that is not JSON, and JSON with an
        // empty version.
        for (const auto& answer : { Server::Answer { 500, "" },
                                    Server::Answer { 200, "<html>maintenance</html>" },
                                    Server::Answer { 200, "{\"tarnwell\":{\"version\":\"\"}}" } })
        {
            getSettingsFile().deleteFile();
            // These stand for what a previous successful check stored.
            writeSettings ({ { "lastUpdateCheck", earlier }, { "latestVersion", "1.0.3" }, { "latestPage", page } });
            messages.clear();

            startServer (answer);
            makeFlow();
            runCheck (true);

            ASSERT_EQ (messages.size(), 1) << answer.body;
            EXPECT_TRUE (messages[0].startsWith ("Couldn't reach " + getMakerHost() + ".")) << messages[0];
            EXPECT_FALSE (messages[0].contains ("latest version"));
            EXPECT_TRUE (shown.empty());
            // A failure must leave the stored time, version and page as they were.
            EXPECT_EQ (readSetting ("lastUpdateCheck", {}), earlier);
            EXPECT_EQ (readSetting ("latestVersion", {}), "1.0.3");
            EXPECT_EQ (readSetting ("latestPage", {}), page);

            // An automatic check that meets the same failure adds no message.
            runCheck (false);
            EXPECT_EQ (messages.size(), 1) << "an automatic failure is silent";
        }
    }

    TEST_F (FlowWithLocalServer, ASkippedVersionIsShownOnlyWhenTheUserAsks)
    {
        // skipVersion writes the version to the settings before any flow exists.
        skipVersion (newer);
        EXPECT_EQ (readSetting ("skippedVersion", {}), newer);

        startServer ({ 200, answerFor (newer) });
        makeFlow();

        runCheck (false);
        EXPECT_TRUE (shown.empty());

        // showStoredRelease uses the stored answer without sending a request.
        flow->showStoredRelease(); // the answer was stored, and it is still skipped
        EXPECT_TRUE (shown.empty());

        // A manual check shows the skipped version anyway.
        runCheck (true);
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (shown[0].version, newer);
        EXPECT_TRUE (messages.isEmpty());

        // Skipping a different version lets the stored release show again.
        skipVersion (newest);
        shown.clear();
        flow->showStoredRelease();
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (shown[0].version, newer);
        // The two requests come from the two runCheck calls; showStoredRelease sent none.
        EXPECT_EQ (server->getRequestCount(), 2) << "the stored release needs no request";
    }

    TEST_F (FlowWithLocalServer, AClosedEditorStillStoresTheAnswerAndShowsNothing)
    {
        startServer ({ 200, answerFor ("1.0.5") });
        makeFlow();

        flow->checkForUpdates (true);
        // The flow and its owner are destroyed before the answer arrives. The fixture still holds
        // the checker, so finishPendingAnswer can still wait on it.
        flow.reset();
        owner.reset();
        finishPendingAnswer();

        // The answer is still written to the settings, even with no flow left to show it.
        EXPECT_EQ (readSetting ("latestVersion", {}), "1.0.5");
        EXPECT_EQ (readSetting ("lastUpdateCheck", {}), juce::String (fakeNow));
        EXPECT_TRUE (shown.empty());
        EXPECT_TRUE (messages.isEmpty());

        // Closed before the delayed start: no request at all.
        getSettingsFile().deleteFile();
        startServer ({ 200, answerFor ("1.0.5") });
        makeFlow();
        ASSERT_TRUE (flow->scheduleAutomaticCheck());
        // The flow is destroyed before its 20 ms start delay has passed.
        flow.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EXPECT_EQ (server->getRequestCount(), 0);
    }
} // namespace
} // namespace tw::updates
