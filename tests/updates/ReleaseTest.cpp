/*
 * Tests, without network or files, how the update code turns a service answer into a Release,
 * which links and version strings it accepts, and how it compares versions. It also covers how a
 * Release decides that it is newer, which link it offers for download, and how it empties invalid
 * fields. Most answers are built through answerWith, which places an unrelated product beside the
 * tarnwell member, so parsing has to select the product by name.
 */
#include "updates/Release.h"

#include <gtest/gtest.h>

namespace tw::updates
{
namespace
{
    // The installer sits on a subdomain of the maker's host, which the link test below expects to
    // pass.
    const juce::String maker = getMakerHost();
    const juce::String page = "https://" + maker + "/tarnwell/1-0-3";
    const juce::String installer = "https://downloads." + maker + "/tarnwell-1.0.3-setup.exe";

    juce::String answerWith (const juce::String& productMember)
    {
        // The other product's version is valid, so a parse that took the wrong member would still
        // produce a release.
        return "{\"other\":{\"version\":\"9.9\"},\"tarnwell\":" + productMember + "}";
    }

    //==============================================================================
    TEST (ReleaseParse, ReadsTheProductsFieldsTrimmedAndValidated)
    {
        // The version loses its surrounding spaces, the page passes despite its upper-case scheme,
        // the http mac link is emptied, and the unknown extra member is ignored.
        const auto release = Release::parse (answerWith ("{\"version\":\" 1.2.0 \",\"page\":\"HTTPS://" + maker
                                                         + "/notes\",\"mac\":\"http://" + maker
                                                         + "/x.dmg\",\"windows\":\"\",\"extra\":1}"),
                                             "tarnwell");

        EXPECT_EQ (release.version, "1.2.0");
        EXPECT_EQ (release.page, "HTTPS://" + maker + "/notes");
        EXPECT_EQ (release.mac, "");
        EXPECT_EQ (release.windows, "");
    }

    TEST (ReleaseParse, UnusableAnswersGiveAnEmptyRelease)
    {
        struct Case
        {
            const char* what;
            juce::String json;
        };

        // Each case must empty all four fields, so a rejected answer never gives a partial
        // release. Product names match only in their exact letter case. The last two cases probe
        // the limits: a version far longer than maxVersionLength, and a link exactly one character
        // longer than maxLinkLength.
        const Case cases[] = {
            { "not JSON", "<html>hello</html>" },
            { "empty text", "" },
            { "root is an array", "[{\"tarnwell\":{\"version\":\"1.0.3\"}}]" },
            { "no product member", "{\"other\":{\"version\":\"1.0.3\"}}" },
            { "product member in other letter case", "{\"Tarnwell\":{\"version\":\"1.0.3\"}}" },
            { "product member is a string", answerWith ("\"1.0.3\"") },
            { "product member is an array", answerWith ("[\"1.0.3\"]") },
            { "version with a letter", answerWith ("{\"version\":\"1.2b\"}") },
            { "version without a dot", answerWith ("{\"version\":\"12\"}") },
            { "version with a minus", answerWith ("{\"version\":\"-1.0\"}") },
            { "arrays nested 100,000 deep", juce::String::repeatedString ("[", 100000) },
            { "objects nested 100,000 deep", juce::String::repeatedString ("{\"a\":", 100000) },
            { "a version number JUCE cannot read", answerWith ("{\"version\":99999999999999999999.1}") },
            { "an exponent JUCE cannot read", answerWith ("{\"version\":1e99999999999}") },
            { "an empty member name", answerWith ("{\"\":1,\"version\":\"1.0.3\"}") },
            { "a version of 250,002 characters", answerWith ("{\"version\":\"1." + juce::String::repeatedString ("0", 250000) + "\"}") },
            { "a link of 2,049 characters", answerWith ("{\"page\":\"" + page + juce::String::repeatedString ("x", maxLinkLength + 1 - page.length()) + "\"}") },
        };

        for (const auto& c : cases)
        {
            const auto release = Release::parse (c.json, "tarnwell");
            EXPECT_TRUE (release.version.isEmpty() && release.page.isEmpty() && release.mac.isEmpty()
                         && release.windows.isEmpty())
                << c.what;
        }
    }

    TEST (ReleaseParse, ANumericVersionGivesItsText)
    {
        // A JSON number is accepted as a version and given back as its text, so 1.5 becomes "1.5".
        EXPECT_EQ (Release::parse (answerWith ("{\"version\":1.5}"), "tarnwell").version, "1.5");
    }

    //==============================================================================
    TEST (Links, OnlyPlainHttpsLinksOnTheMakersHostPass)
    {
        struct Case
        {
            juce::String link;
            bool safe;
        };

        // To pass, a link needs https in any letter case, the maker's host itself or a subdomain,
        // and at most a numeric port. It may hold printable ASCII only: no spaces, quotes,
        // backslashes or shell characters. User info, other hosts, empty host labels, empty or
        // malformed ports, non-ASCII text and links longer than maxLinkLength all fail.
        const Case cases[] = {
            { page, true },
            { installer, true },
            { "https://" + maker, true },
            { "HtTpS://" + maker.toUpperCase() + "/Notes?a=1&b=2#top", true },
            { "https://" + maker + ":8443/x", true },
            { "https://" + maker + "/a%20b", true },
            { "http://" + maker + "/x", false },
            { "ftp://" + maker + "/x", false },
            { "//" + maker + "/x", false },
            { "https://example.org/x", false },
            { "https://" + maker + ".evil.example/x", false },
            { "https://evil" + maker + "/x", false },
            { "https://user@" + maker + "/x", false },
            { "https://" + maker + "@evil.example/x", false },
            { "https://x.." + maker + "/x", false },
            { "https://." + maker + "/x", false },
            { "https://" + maker + ":/x", false },
            { "https://" + maker + ":99999x/x", false },
            { "https://" + maker + "/a b", false },
            { "https://" + maker + "/a\tb", false },
            { "https://" + maker + "/a\nb", false },
            { "https://" + maker + "/\"; rm -rf ~; \"", false },
            { "https://" + maker + "/$(reboot)", false },
            { "https://" + maker + "/`id`", false },
            { "https://" + maker + "/a\\b", false },
            { "https://" + maker + "/a|b", false },
            { "https://" + maker + "/a;b", false },
            { "https://" + maker + "/a'b", false },
            { "https://" + maker + "/a<b>", false },
            { "https://" + maker + "/caf" + juce::String::charToString (0xe9), false },
            { "https://" + maker + "/" + juce::String::repeatedString ("a", maxLinkLength), false },
            { "", false },
        };

        for (const auto& c : cases)
            EXPECT_EQ (isSafeLink (c.link), c.safe) << c.link;
    }

    TEST (Links, OpeningAnUnsafeLinkNeverReachesTheBrowser)
    {
        // openLinkInBrowser returns false for links that isSafeLink refuses, whether for shell
        // characters or for plain http.
        EXPECT_FALSE (openLinkInBrowser ("https://" + maker + "/\"; touch /tmp/tarnwell-pwned; \""));
        EXPECT_FALSE (openLinkInBrowser ("http://" + maker + "/"));
    }

    TEST (Links, TheHomePageIsASafeLink)
    {
        EXPECT_TRUE (isSafeLink (getMakerHomePage()));
    }

    //==============================================================================
    TEST (Versions, Validity)
    {
        // A valid version is digits and dots with at least one dot; empty parts as in "1..2", ".5"
        // and "1." are allowed.
        for (auto* valid : { "1.0", "1.0.2", "10.20.30.40", "1..2", ".5", "1." })
            EXPECT_TRUE (isValidVersion (valid)) << valid;

        // longest is "1." plus maxVersionLength - 2 zeros, exactly maxVersionLength characters;
        // one more zero makes it invalid.
        const auto longest = "1." + juce::String::repeatedString ("0", maxVersionLength - 2);
        EXPECT_TRUE (isValidVersion (longest));
        EXPECT_FALSE (isValidVersion (longest + "0"));

        // The last entry is a single string, since adjacent literals are joined: a non-ASCII
        // character between dots, which fails because only ASCII digits count.
        for (auto* invalid : { "", "12", "1.2b", "v1.2", " 1.2", "1,2", "1.2-rc1", "."
                                                                                   "\xc2\xb9"
                                                                                   ".2" })
            EXPECT_FALSE (isValidVersion (juce::String::fromUTF8 (invalid))) << invalid;
    }

    TEST (Versions, CompareAsNumbers)
    {
        struct Case
        {
            const char* a;
            const char* b;
            int expected;
        };

        // Versions compare part by part as whole numbers of any length. Missing parts count as
        // zero, and leading zeros and surrounding spaces do not matter. A part is read only up to
        // its first non-digit, so "1.x" equals "1.0" and "1.3a" equals "1.3".
        const Case cases[] = {
            { "1.0.2", "1.0.2", 0 },
            { "1.0.10", "1.0.9", 1 },
            { "1.0.9", "1.0.10", -1 },
            { "1.10", "1.9", 1 },
            { "1.0", "1.0.0", 0 },
            { "2", "1.9.9", 1 },
            { "", "0", 0 },
            { "", "0.1", -1 },
            { " 1.2 ", "1.2", 0 },
            { "1.02", "1.2", 0 },
            { "1..2", "1.0.2", 0 },
            { "1.x", "1.0", 0 },
            { "1.3a", "1.3", 0 },
            // numbers far beyond any integer type still compare by value
            { "1.99999999999999999999999", "1.99999999999999999999998", 1 },
            { "1.4294967296", "1.0", 1 },
            { "1.00000000000000000000000000001", "1.1", 0 },
        };

        for (const auto& c : cases)
        {
            // Each pair is also checked reversed, so the comparison must give the negated result
            // with its arguments swapped.
            EXPECT_EQ (compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
            EXPECT_EQ (compareVersions (c.b, c.a), -c.expected) << c.b << " vs " << c.a;
        }
    }

    TEST (Versions, CurrentVersionIsTheBuildsAndComparable)
    {
        // currentVersion is the build's version string, and it must itself pass isValidVersion.
        EXPECT_EQ (currentVersion(), JucePlugin_VersionString);
        EXPECT_TRUE (isValidVersion (currentVersion())) << "the update checks compare it with the releases";
    }

    //==============================================================================
    TEST (ReleaseIsNewerThan, ComparesWithCurrentAndSkippedAsVersions)
    {
        struct Case
        {
            const char* version;
            const char* skipped;
            bool expected;
        };

        // With current at 1.0.2, a release counts as newer only when its version is valid and
        // above current by value. A release equal by value to the skipped version, however it is
        // written, does not count, and a blank skipped version skips nothing.
        constexpr auto current = "1.0.2";
        const Case cases[] = {
            { "1.0.3", "1.0.3", false },
            { "1.0.4", "1.0.3", true },
            { "1.0.3", "", true },
            { "1.0.3", "  ", true },
            { "1.0.2", "", false },
            { "1.0.1", "", false },
            { "1.0.2.0", "", false },
            { "1.0.3", "1.0.3.0", false }, // the same version, written another way
            { "1.0.3", "01.0.3", false },
            { "1.1", "1.0.3", true },
            { "", "", false },
            { "2.0b", "", false }, // a version set by hand without validation
        };

        for (const auto& c : cases)
        {
            // Built directly, without validated(), so isNewerThan itself must reject an invalid
            // version.
            const Release release { c.version, page, {}, {} };
            EXPECT_EQ (release.isNewerThan (current, c.skipped), c.expected) << c.version << " skipped " << c.skipped;
        }
    }

    TEST (ReleaseDownloadUrl, PrefersTheWindowsInstallerThenThePage)
    {
        // downloadUrl gives the windows link when one is set and the page otherwise; a mac link
        // alone is never chosen, and with neither the result is empty.
        EXPECT_EQ ((Release { "1.0.3", page, {}, installer }).downloadUrl(), installer);
        EXPECT_EQ ((Release { "1.0.3", page, installer, {} }).downloadUrl(), page);
        EXPECT_EQ ((Release { "1.0.3", {}, {}, {} }).downloadUrl(), "");
    }

    TEST (ReleaseValidated, EmptiesEveryFieldWithoutItsValidForm)
    {
        // validated() judges each field on its own: the bad version and links are emptied, while
        // the mac link on the maker's host is kept.
        const auto release = Release { "1.0.3x", "https://evil.example/", page, "javascript:alert(1)" }.validated();

        EXPECT_EQ (release.version, "");
        EXPECT_EQ (release.page, "");
        EXPECT_EQ (release.mac, page);
        EXPECT_EQ (release.windows, "");
    }
} // namespace
} // namespace tw::updates
