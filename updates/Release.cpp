#include "Release.h"

#include "core/OutsideJson.h"

#ifndef TARNWELL_UPDATE_HOST
    #error "TARNWELL_UPDATE_HOST must name the maker's web site (set by the build)"
#endif

namespace tw::updates
{
namespace
{
    bool isHostCharacter (juce::juce_wchar c) noexcept
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) && c < 128;
    }

    /** Characters a link may carry. Everything a shell gives meaning to inside or
    outside double quotes ($ ` \ " ' ; | < > ( ) { } [ ] * ! ^ and blanks) is
    left out, and so is "@", which would allow user info in the address.
*/
    bool isLinkCharacter (juce::juce_wchar c) noexcept
    {
        return isHostCharacter (c) || juce::String ("-._~:/?#&=+%,").containsChar (c);
    }

    /** host, or host:port, with a host that is the maker's or one of its subdomains. */
    bool isMakerAuthority (const juce::String& authority)
    {
        const auto host = authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
        const auto port = authority.fromFirstOccurrenceOf (":", false, false);

        if (authority.containsChar (':') && (port.isEmpty() || port.length() > 5 || ! port.containsOnly ("0123456789")))
            return false;

        for (const auto& label : juce::StringArray::fromTokens (host, ".", {}))
            if (label.isEmpty() || ! label.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789-"))
                return false;

        const auto maker = getMakerHost().toLowerCase();
        return host == maker || host.endsWith ("." + maker);
    }

    /** A version component's number as its digits without leading zeros, so
    that numbers of any length compare without overflowing.
*/
    juce::String componentNumber (const juce::String& component)
    {
        auto digits = component.trimStart().initialSectionContainingOnly ("0123456789");

        while (digits.startsWithChar ('0'))
            digits = digits.substring (1);

        return digits;
    }

    int compareNumbers (const juce::String& a, const juce::String& b)
    {
        if (a.length() != b.length())
            return a.length() < b.length() ? -1 : 1;

        const auto order = a.compare (b); // equal lengths of digits: text order is number order
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }

    juce::StringArray versionComponents (const juce::String& version)
    {
        const auto trimmed = version.trim();

        if (trimmed.isEmpty())
            return {};

        return juce::StringArray::fromTokens (trimmed, ".", {});
    }

    juce::String memberText (const juce::var& object, const char* name)
    {
        const auto& value = object[name];
        return value.isVoid() ? juce::String() : value.toString().trim();
    }
} // namespace

juce::String currentVersion() { return JucePlugin_VersionString; }

juce::String getMakerHost() { return TARNWELL_UPDATE_HOST; }

juce::String getMakerHomePage() { return "https://" + getMakerHost() + "/"; }

bool isValidVersion (const juce::String& version)
{
    return version.isNotEmpty() && version.length() <= maxVersionLength && version.containsOnly ("0123456789.")
           && version.containsChar ('.');
}

bool isSafeLink (const juce::String& link)
{
    static const juce::String scheme ("https://");

    if (link.length() > maxLinkLength || ! link.startsWithIgnoreCase (scheme))
        return false;

    for (auto p = link.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isLinkCharacter (*p))
            return false;

    const auto rest = link.substring (scheme.length());
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    return isMakerAuthority (authorityEnd < 0 ? rest : rest.substring (0, authorityEnd));
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto componentsOfA = versionComponents (a);
    const auto componentsOfB = versionComponents (b);

    for (int i = 0; i < juce::jmax (componentsOfA.size(), componentsOfB.size()); ++i)
    {
        // StringArray gives an empty string past its end: a missing component counts 0.
        if (const auto order = compareNumbers (componentNumber (componentsOfA[i]), componentNumber (componentsOfB[i])))
            return order;
    }

    return 0;
}

bool openLinkInBrowser (const juce::String& link)
{
    return isSafeLink (link) && juce::URL (link).launchInDefaultBrowser();
}

//==============================================================================
Release Release::parse (const juce::String& json, const juce::String& productKey)
{
    // The answer is outside input: checked (depth, numbers, escapes) before JUCE parses it.
    const auto root = parseOutsideJson (json);

    if (productKey.isEmpty() || ! root.isObject())
        return {};

    const auto product = root[juce::Identifier (productKey)];

    if (! product.isObject())
        return {};

    return Release { memberText (product, "version"),
                     memberText (product, "page"),
                     memberText (product, "mac"),
                     memberText (product, "windows") }
        .validated();
}

Release Release::validated() const
{
    const auto link = [] (const juce::String& text)
    {
        return isSafeLink (text) ? text : juce::String();
    };

    return { isValidVersion (version) ? version : juce::String(), link (page), link (mac), link (windows) };
}

bool Release::isNewerThan (const juce::String& current, const juce::String& skipped) const
{
    return isValidVersion (version)
           && compareVersions (version, current) > 0
           && ! (skipped.trim().isNotEmpty() && compareVersions (version, skipped) == 0);
}

juce::String Release::downloadUrl() const
{
    return windows.isNotEmpty() ? windows : page;
}
} // namespace tw::updates
