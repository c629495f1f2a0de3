#pragma once

#include <juce_core/juce_core.h>

namespace tw::test
{
/** Points HOME at a fresh temporary folder for its lifetime, so tests never
    touch the real user's application-data folder. Deletes the folder and
    restores HOME when it goes.

    On Windows, where JUCE asks the shell rather than HOME, it points the
    profile's application-data folder at the temporary folder instead; it does
    that only under Wine, in the throwaway prefix of a test run.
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
    juce::String previousHome; // the application-data entry on Windows
    bool hadHome = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
} // namespace tw::test
