#pragma once

#include "presets/PresetPacks.h"
#include "updates/Release.h"
#include "updates/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tw::updates
{
/** Whether an editor that opens now should start an automatic check: automatic
    checks are on (any setting but "0") and the last successful check lies at
    least 24 hours back. The difference is taken unsigned, so a stored time in
    the future (a clock set back) or unreadable text also makes a check due.
*/
bool isAutomaticCheckDue (const juce::String& autoSetting, const juce::String& lastCheckSetting, juce::int64 nowMs);

/** What a check that the user asked for says when it shows no banner. */
juce::String describeManualCheckResult (bool ok);

/** What the update flow takes from its surroundings; tests replace the clock,
    the message box and the start delay.
*/
struct UpdateFlowEnvironment
{
    std::function<juce::int64()> now = []
    {
        return juce::Time::currentTimeMillis();
    };
    ShowMessageBox showMessageBox = showMessageBoxAsync;
    int automaticStartDelayMs = 3000;
};

/** When the editor asks for the latest release and what the user sees of it.

    Lives as a member of the editor's main panel (its owner) and dies with it.
    Callbacks that arrive after that still store a successful answer, then do
    nothing. Everything runs on the message thread.
*/
class UpdateFlow final
{
public:
    using ShowRelease = std::function<void (const Release&)>;

    UpdateFlow (juce::Component& owner,
                std::shared_ptr<Checker> checker,
                ShowRelease showRelease,
                UpdateFlowEnvironment environment = {});
    ~UpdateFlow();

    /** Shows the banner for a newer release remembered from an earlier check,
        without any network access.
    */
    void showStoredRelease();

    /** Arms one delayed automatic check when one is due; returns whether it did. */
    bool scheduleAutomaticCheck();

    /** Starts a check (or joins the one under way). A manual check answers with
        a message box when it shows no banner, and announces even a skipped version.
    */
    void checkForUpdates (bool manual);

    /** The banner's skip handler: automatic checks and the stored release no
        longer announce this version.
    */
    static void skipVersion (const juce::String& version);

private:
    static void handleResult (juce::WeakReference<UpdateFlow> flow,
                              const UpdateFlowEnvironment& environment,
                              bool manual,
                              bool ok,
                              const Release& release);

    juce::Component& owner;
    std::shared_ptr<Checker> checker;
    ShowRelease showRelease;
    UpdateFlowEnvironment environment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateFlow)
    JUCE_DECLARE_NON_COPYABLE (UpdateFlow)
};
} // namespace tw::updates
