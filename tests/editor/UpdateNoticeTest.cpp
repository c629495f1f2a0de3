/*
 * Tests the update banner: where its buttons go at header size and when squeezed, how setRelease
 * shows it and skip hides it, and which links the download and what's-new buttons open.
 * RecordingNotice replaces openLink with a recorder that reports success, and reaches the buttons
 * by child index in the order download, what's new, skip.
 */
#include "editor/sections/UpdateNotice.h"
#include "tests/support/GuiDriving.h"

#include <gtest/gtest.h>

namespace
{
using tw::test::click;
using tw::updates::Release;

const juce::String maker = "https://" + tw::updates::getMakerHost();

/** A banner whose links are recorded instead of opened. */
struct RecordingNotice
{
    RecordingNotice()
    {
        notice.openLink = [this] (const juce::String& link)
        {
            opened.add (link);
            return true;
        };
    }

    // The tests rely on child order: 0 is download, 1 is what's new, 2 is skip.
    juce::Button& button (int index) { return *dynamic_cast<juce::Button*> (notice.getChildComponent (index)); }
    juce::Button& download() { return button (0); }
    juce::Button& whatsNew() { return button (1); }
    juce::Button& skip() { return button (2); }

    UpdateNotice notice;
    juce::StringArray opened;
};

TEST (UpdateNotice, LayoutAtHeaderSizeAndWhenNarrow)
{
    RecordingNotice r;
    r.notice.setSize (780, 22);

    // At 780 px wide, skip is 26 px with a 3 px right margin, and download (92 px) and what's new
    // (100 px) sit 4 px apart to its left. The text runs from x 12 to 541, 10 px short of what's
    // new.
    EXPECT_EQ (r.skip().getBounds(), juce::Rectangle<int> (751, 2, 26, 18));
    EXPECT_EQ (r.download().getBounds(), juce::Rectangle<int> (655, 2, 92, 18));
    EXPECT_EQ (r.whatsNew().getBounds(), juce::Rectangle<int> (551, 2, 100, 18));
    EXPECT_EQ (r.notice.getTextArea(), juce::Rectangle<int> (12, 0, 529, 22));
    EXPECT_EQ (r.skip().getButtonText(), juce::String::charToString ((juce::juce_wchar) 0xd7));

    // At 100 px wide, skip keeps its 26 px, download shrinks to 64 px, and what's new and the text
    // area collapse to zero width.
    r.notice.setSize (100, 22);
    EXPECT_EQ (r.skip().getBounds(), juce::Rectangle<int> (71, 2, 26, 18));
    EXPECT_EQ (r.download().getBounds(), juce::Rectangle<int> (3, 2, 64, 18));
    EXPECT_EQ (r.whatsNew().getWidth(), 0);
    EXPECT_EQ (r.notice.getTextArea().getWidth(), 0);

    // Even at a tiny size, no button gets a negative width.
    r.notice.setSize (4, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_GE (r.button (i).getWidth(), 0);
}

TEST (UpdateNotice, SetReleaseShowsAndSkipHidesAndReports)
{
    RecordingNotice r;
    r.notice.setVisible (false);
    // Setting a release makes a hidden banner visible.
    r.notice.setRelease ({ "1.0.3", maker + "/news", {}, {} });
    EXPECT_TRUE (r.notice.isVisible());

    juce::StringArray skipped;
    r.notice.onSkip = [&] (const juce::String& version)
    {
        skipped.add (version);
    };
    click (r.skip());
    EXPECT_FALSE (r.notice.isVisible());
    EXPECT_EQ (skipped, juce::StringArray ("1.0.3"));

    r.notice.setRelease ({ "1.1.0", {}, {}, {} });
    EXPECT_TRUE (r.notice.isVisible());
    // With no onSkip handler, skip still hides the banner and opens no link.
    r.notice.onSkip = nullptr;
    click (r.skip());
    EXPECT_FALSE (r.notice.isVisible());
    EXPECT_TRUE (r.opened.isEmpty());
}

TEST (UpdateNotice, ButtonsOpenOnlySafeLinksWithFallbacks)
{
    const auto page = maker + "/tarnwell-1-0-3";
    const auto installer = maker + "/get/Tarnwell-1.0.3.exe";
    const auto home = tw::updates::getMakerHomePage();
    const juce::String unsafe = maker + "/x\"; rm -rf ~; \"";

    const struct
    {
        Release release;
        juce::String download, whatsNew;
    } cases[] = {
        { { "1.0.3", page, {}, installer }, installer, page },
        { { "1.0.3", page, installer, {} }, page, page }, // a macOS installer is no download here
        { { "1.0.3", {}, {}, {} }, home, home },
        // Releases that skipped validation are judged again at the click.
        { { "1.0.3", page, {}, unsafe }, page, page },
        { { "1.0.3", "https://elsewhere.example/", {}, "http://" + tw::updates::getMakerHost() + "/a.exe" }, home, home },
    };

    for (const auto& c : cases)
    {
        RecordingNotice r;
        r.notice.setRelease (c.release);
        click (r.download());
        click (r.whatsNew());
        // Links are recorded in click order: download first, then what's new.
        EXPECT_EQ (r.opened, juce::StringArray (c.download, c.whatsNew)) << c.release.windows;
    }
}
} // namespace
