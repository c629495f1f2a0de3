#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tw::test
{
/** Sets what JUCE derives the user's application-data folder from, for its
    lifetime, and puts the previous setting back when it goes: HOME on Linux;
    on Windows (under Wine only, in the throwaway prefix of a test run) an
    environment variable of this process that the profile's "AppData"
    shell-folder entry is pointed at. An empty root leaves the program
    without an application-data folder.
*/
class ScopedApplicationDataRoot final
{
public:
    explicit ScopedApplicationDataRoot (const juce::String& root);
    ~ScopedApplicationDataRoot();

private:
    std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedApplicationDataRoot)
};

/** Points the application-data root at a fresh temporary folder for its
    lifetime, so tests never touch the real user's application-data folder.
    Restores the root and deletes the folder when it goes.
*/
class TemporaryHome final
{
public:
    TemporaryHome();
    ~TemporaryHome();

    juce::File getFolder() const { return folder; }

    /** The program's own folder under the temporary home's application data. */
    juce::File getProgramFolder() const;

private:
    juce::File folder;
    std::optional<ScopedApplicationDataRoot> root;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
} // namespace tw::test
