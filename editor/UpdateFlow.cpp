#include "editor/UpdateFlow.h"

#include "updates/Settings.h"

namespace tw::updates
{
namespace
{
    constexpr juce::uint64 checkIntervalMs = 24 * 60 * 60 * 1000;

    juce::String readSkippedVersion() { return readSetting ("skippedVersion", {}); }
} // namespace

bool isAutomaticCheckDue (const juce::String& autoSetting, const juce::String& lastCheckSetting, juce::int64 nowMs)
{
    if (autoSetting == "0")
        return false;

    const auto last = lastCheckSetting.getLargeIntValue();
    return (juce::uint64) nowMs - (juce::uint64) last >= checkIntervalMs;
}

juce::String describeManualCheckResult (bool ok)
{
    if (ok)
        return "Tarnwell " + currentVersion() + " is the latest version.";

    return "Couldn't reach " + getMakerHost() + ". Check your internet connection and try again.";
}

//==============================================================================
UpdateFlow::UpdateFlow (juce::Component& ownerToUse,
                        std::shared_ptr<Checker> checkerToUse,
                        ShowRelease showReleaseToUse,
                        UpdateFlowEnvironment environmentToUse)
    : owner (ownerToUse),
      checker (std::move (checkerToUse)),
      showRelease (std::move (showReleaseToUse)),
      environment (std::move (environmentToUse))
{
}

UpdateFlow::~UpdateFlow() = default;

void UpdateFlow::showStoredRelease()
{
    const auto stored = readStoredRelease();

    if (stored.isNewerThan (currentVersion(), readSkippedVersion()))
        showRelease (stored);
}

bool UpdateFlow::scheduleAutomaticCheck()
{
    if (! isAutomaticCheckDue (readSetting ("autoUpdateCheck", "1"),
                               readSetting ("lastUpdateCheck", "0"),
                               environment.now()))
        return false;

    juce::Timer::callAfterDelay (environment.automaticStartDelayMs,
                                 [flow = juce::WeakReference<UpdateFlow> (this)]
                                 {
                                     if (flow != nullptr)
                                         flow->checkForUpdates (false);
                                 });
    return true;
}

void UpdateFlow::checkForUpdates (bool manual)
{
    checker->check ([flow = juce::WeakReference<UpdateFlow> (this), environmentCopy = environment, manual] (bool ok, const Release& release)
                    {
                        handleResult (flow, environmentCopy, manual, ok, release);
                    });
}

void UpdateFlow::skipVersion (const juce::String& version)
{
    writeSettings ({ { "skippedVersion", version } });
}

void UpdateFlow::handleResult (juce::WeakReference<UpdateFlow> flow,
                               const UpdateFlowEnvironment& environment,
                               bool manual,
                               bool ok,
                               const Release& release)
{
    // Only an answer that names a release is remembered: a failure keeps the
    // last good release and the last check time, so the next editor tries again.
    const bool answered = ok && release.version.isNotEmpty();

    if (answered)
        writeSettings ({ { "lastUpdateCheck", juce::String (environment.now()) },
                         { "latestVersion", release.version },
                         { "latestPage", release.page },
                         { "latestMac", release.mac },
                         { "latestWindows", release.windows } });

    if (flow == nullptr)
        return;

    const auto skipped = manual ? juce::String() : readSkippedVersion();

    if (answered && release.isNewerThan (currentVersion(), skipped))
    {
        flow->showRelease (release);
        return;
    }

    if (manual)
        environment.showMessageBox (juce::MessageBoxOptions()
                                        .withIconType (juce::MessageBoxIconType::NoIcon)
                                        .withTitle ("Tarnwell updates")
                                        .withMessage (describeManualCheckResult (answered))
                                        .withButton ("OK")
                                        .withAssociatedComponent (&flow->owner));
}
} // namespace tw::updates
