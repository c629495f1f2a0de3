/*
 * Turns the settings file and a checker's answer into update decisions: the auto-check switch and
 * last check time decide whether a check is due, a release is announced against the running and
 * skipped versions, and rememberAnswer and skipVersion store what later calls read.
 */
#include "updates/UpdatePolicy.h"

#include "updates/Settings.h"

namespace tw::updates
{
namespace
{
    constexpr juce::uint64 checkIntervalMs = 24 * 60 * 60 * 1000;
} // namespace

bool isAutomaticCheckDue (const juce::String& autoSetting, const juce::String& lastCheckSetting, juce::int64 nowMs)
{
    if (autoSetting == "0")
        return false;

    const auto last = lastCheckSetting.getLargeIntValue();
    // Taken unsigned: a stored time one hour ahead of now wraps to a huge difference, so a check
    // is due, and unreadable text reads as 0, also due.
    return (juce::uint64) nowMs - (juce::uint64) last >= checkIntervalMs;
}

bool isAutomaticCheckDue (juce::int64 nowMs)
{
    return isAutomaticCheckDue (readSetting ("autoUpdateCheck", "1"), readSetting ("lastUpdateCheck", "0"), nowMs);
}

juce::String describeManualCheckResult (bool ok)
{
    if (ok)
        return "Tarnwell " + currentVersion() + " is the latest version.";

    return "Couldn't reach " + getMakerHost() + ". Check your internet connection and try again.";
}

void skipVersion (const juce::String& version)
{
    writeSettings ({ { "skippedVersion", version } });
}

bool shouldAnnounce (const Release& release, bool manualCheck)
{
    // A check the user asked for ignores the skipped version, so it is still shown.
    const auto skipped = manualCheck ? juce::String() : readSetting ("skippedVersion", {});
    return release.isNewerThan (currentVersion(), skipped);
}

bool rememberAnswer (bool ok, const Release& release, juce::int64 nowMs)
{
    if (! ok || release.version.isEmpty())
        return false;

    writeSettings ({ { "lastUpdateCheck", juce::String (nowMs) },
                     { "latestVersion", release.version },
                     { "latestPage", release.page },
                     { "latestMac", release.mac },
                     { "latestWindows", release.windows } });
    return true;
}
} // namespace tw::updates
