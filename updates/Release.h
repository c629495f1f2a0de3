#pragma once

#include <juce_core/juce_core.h>

namespace tw::updates
{
/** The program's own version, as the update logic compares it: the project's
    version in CMakeLists.txt, which is also the one hosts are told. */
juce::String currentVersion();

/** Host name of the maker's web site: it answers the latest-release request,
    and every link that the program opens in a browser must lie on it or on
    one of its subdomains. Set at build time (TARNWELL_UPDATE_HOST).
*/
juce::String getMakerHost();

/** "https://<maker host>/": opened when a release has no page of its own. */
juce::String getMakerHomePage();

/** The longest version the program takes: far more than a release number
    needs, and short enough for the update banner and the settings file. */
constexpr int maxVersionLength = 32;

/** Dotted numbers: only the characters "0123456789." with at least one ".",
    at most maxVersionLength of them. */
bool isValidVersion (const juce::String& version);

/** True for a link that may be handed to the system's browser launcher, which
    on Linux splices it into a shell command: https on the maker's host (or a
    subdomain), an optional numeric port, no user info, and only characters
    that no shell treats specially, at most maxLinkLength long.
*/
bool isSafeLink (const juce::String& link);

constexpr int maxLinkLength = 2048;

/** -1 when a is older than b, 0 when equal, 1 when newer. Dot-separated
    components compare as whole numbers of any length (a missing component,
    or one that does not start with a digit, counts 0), so 1.10 is newer than
    1.9 and 1.0 equals 1.0.0.
*/
int compareVersions (const juce::String& a, const juce::String& b);

/** Opens a link in the default browser if it passes isSafeLink; returns
    whether the browser was asked to open it. Message thread.
*/
bool openLinkInBrowser (const juce::String& link);

//==============================================================================
/** The latest release as the maker's web service announces it. A field that
    lacks its valid form is empty; all four are empty when nothing is known.
*/
struct Release final
{
    juce::String version; // dotted numbers, see isValidVersion
    juce::String page;    // release notes
    juce::String mac;     // macOS installer
    juce::String windows; // Windows installer

    /** The release of one product from the service's JSON answer: the member
        productKey of the root object, whose string members version, page, mac
        and windows are trimmed and validated. Anything unusable gives empty fields.
    */
    static Release parse (const juce::String& json, const juce::String& productKey);

    /** A copy with every field that lacks its valid form emptied: used for
        anything read from outside (the service, the settings file).
    */
    Release validated() const;

    /** True when this release is newer than current and is not the skipped
        version (compared as versions, so "1.0.3" and "1.0.3.0" are the same).
    */
    bool isNewerThan (const juce::String& current, const juce::String& skipped) const;

    /** The Windows installer link, or the release page when there is none. */
    juce::String downloadUrl() const;
};
} // namespace tw::updates
