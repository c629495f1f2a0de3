#pragma once

#include "updates/Release.h"

// What the update checks decide, apart from how the user sees it: when an
// automatic check is due, which release is announced, what a check that the
// user asked for says, and which answers and skipped versions are kept in the
// settings file. Message thread.
namespace tw::updates
{
/** Whether an editor that opens now should start an automatic check: automatic
    checks are on (any setting but "0") and the last successful check lies at
    least 24 hours back. The difference is taken unsigned, so a stored time in
    the future (a clock set back) or unreadable text also makes a check due.
*/
bool isAutomaticCheckDue (const juce::String& autoSetting, const juce::String& lastCheckSetting, juce::int64 nowMs);

/** The same, for the settings file's values. */
bool isAutomaticCheckDue (juce::int64 nowMs);

/** What a check that the user asked for says when it shows no banner. */
juce::String describeManualCheckResult (bool ok);

/** Automatic checks and the stored release no longer announce this version. */
void skipVersion (const juce::String& version);

/** Whether a release is announced: it is newer than this program and, unless
    the user asked for the check, not the version the user skipped.
*/
bool shouldAnnounce (const Release& release, bool manualCheck);

/** Stores a check's answer when it names a release, with the time of the
    check; a failure keeps the last good release and the last check time, so
    the next editor tries again. Returns whether the answer named a release.
*/
bool rememberAnswer (bool ok, const Release& release, juce::int64 nowMs);
} // namespace tw::updates
