#pragma once

#include "updates/Release.h"
#include "updates/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tw
{
/** What the update flow takes from its surroundings; tests replace the clock,
    the message box and the start delay.
*/
struct UpdateFlowEnvironment
{
    std::function<juce::int64()> now = []
    {
        return juce::Time::currentTimeMillis();
    };
    std::function<void (const juce::MessageBoxOptions&)> showMessageBox = [] (const juce::MessageBoxOptions& options)
    {
        juce::AlertWindow::showAsync (options, std::function<void (int)> {});
    };
    int automaticStartDelayMs = 3000;
};

/** When the editor asks for the latest release and what the user sees of it:
    the banner, or the message box that answers a check the user asked for.
    What it decides comes from updates/UpdatePolicy.h.

    Lives as a member of the editor's main panel (its owner) and dies with it.
    Callbacks that arrive after that still store a successful answer, then do
    nothing. Everything runs on the message thread.
*/
class UpdateFlow final
{
public:
    using ShowRelease = std::function<void (const updates::Release&)>;

    UpdateFlow (juce::Component& owner,
                std::shared_ptr<updates::Checker> checker,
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

private:
    static void handleResult (juce::WeakReference<UpdateFlow> flow,
                              const UpdateFlowEnvironment& environment,
                              bool manual,
                              bool ok,
                              const updates::Release& release);

    juce::Component& owner;
    std::shared_ptr<updates::Checker> checker;
    ShowRelease showRelease;
    UpdateFlowEnvironment environment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateFlow)
    JUCE_DECLARE_NON_COPYABLE (UpdateFlow)
};
} // namespace tw
