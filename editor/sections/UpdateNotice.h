#pragma once

#include "updates/Release.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The slim banner that announces a newer release: a title, a one-line note,
    DOWNLOAD (the installer), WHAT'S NEW (the release page) and × (hide it and
    skip this version). It opens links in the browser and reports a skip; it
    does no network or file work itself. Its parent adds it hidden and shows it
    through setRelease. Message thread only.
*/
class UpdateNotice final : public juce::Component
{
public:
    UpdateNotice();
    ~UpdateNotice() override;

    /** Shows the banner for this release. */
    void setRelease (const tw::updates::Release&);

    const tw::updates::Release& getRelease() const noexcept { return release; }

    /** The area the title and the note are drawn in. */
    juce::Rectangle<int> getTextArea() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Called with the release's version when the user skips it. */
    std::function<void (const juce::String&)> onSkip;

    /** Hands a link to the browser; links reach it only when they pass the
        program's link check at the moment of the click. Replaceable, so tests
        read what would be opened. */
    std::function<bool (const juce::String&)> openLink = tw::updates::openLinkInBrowser;

    static constexpr const char* note = "Free update: install it over this version.";

private:
    /** The installer, else the release page, else the maker's home page: the first that passes the link check. */
    void openDownload();
    /** The release page, else the maker's home page. */
    void openReleasePage();
    void openFirstSafeLink (std::initializer_list<juce::String> candidates);

    tw::updates::Release release;
    juce::TextButton downloadButton { "DOWNLOAD" }, whatsNewButton { "WHAT'S NEW" },
        skipButton { juce::String::charToString ((juce::juce_wchar) 0xd7) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateNotice)
};
