/*
 * Joins the update checker to the update policy and the editor. showStoredRelease announces a
 * remembered release without a check; scheduleAutomaticCheck arms one delayed automatic check;
 * checkForUpdates hands the checker a callback, and handleResult stores the answer, then shows the
 * banner or, for a manual check, a message box.
 */
#include "editor/UpdateFlow.h"

#include "updates/Settings.h"
#include "updates/UpdatePolicy.h"

namespace tw
{
UpdateFlow::UpdateFlow (juce::Component& ownerToUse,
                        std::shared_ptr<updates::Checker> checkerToUse,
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
    const auto stored = updates::readStoredRelease();

    // Passing false treats this as an automatic check.
    if (updates::shouldAnnounce (stored, false))
        showRelease (stored);
}

bool UpdateFlow::scheduleAutomaticCheck()
{
    if (! updates::isAutomaticCheckDue (environment.now()))
        return false;

    // The weak reference lets a flow destroyed during the delay be skipped rather than called.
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
    // The environment is copied into the callback and handleResult is static, because the checker
    // may answer after this flow is gone.
    checker->check ([flow = juce::WeakReference<UpdateFlow> (this), environmentCopy = environment, manual] (bool ok, const updates::Release& release)
                    {
                        handleResult (flow, environmentCopy, manual, ok, release);
                    });
}

void UpdateFlow::handleResult (juce::WeakReference<UpdateFlow> flow,
                               const UpdateFlowEnvironment& environment,
                               bool manual,
                               bool ok,
                               const updates::Release& release)
{
    // Stored before the liveness check, so a late answer is still remembered.
    const bool answered = updates::rememberAnswer (ok, release, environment.now());

    if (flow == nullptr)
        return;

    // Only an answered check can raise the banner; a failed one falls through.
    if (answered && updates::shouldAnnounce (release, manual))
    {
        flow->showRelease (release);
        return;
    }

    // An automatic check that shows no banner stays silent.
    if (manual)
        environment.showMessageBox (juce::MessageBoxOptions()
                                        .withIconType (juce::MessageBoxIconType::NoIcon)
                                        .withTitle ("Tarnwell updates")
                                        .withMessage (updates::describeManualCheckResult (answered))
                                        .withButton ("OK")
                                        .withAssociatedComponent (&flow->owner));
}
} // namespace tw
