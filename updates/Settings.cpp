#include "Settings.h"

#include "core/AtomicFileWrite.h"
#include "core/OutsideFile.h"
#include "core/OutsideXml.h"
#include "core/ProgramDataFolder.h"

namespace tw::updates
{
namespace
{
    const juce::String rootTag ("TARNWELL_SETTINGS");

    /** JUCE's hasTagName asserts on a match that ignores case; a hand-edited root
    in other letter case is still ours.
*/
    bool isSettingsRoot (const juce::XmlElement* root)
    {
        return root != nullptr && root->getTagName().equalsIgnoreCase (rootTag);
    }

    /** The settings are a few short attributes; anything larger is not our file. */
    XmlLimits settingsLimits() { return XmlLimits::forFormat (256 * 1024, 256); }

    std::unique_ptr<juce::XmlElement> readSettingsRoot()
    {
        const auto limits = settingsLimits();
        const auto text = readOutsideText (getSettingsFile(), limits.maxBytes);
        auto root = text.has_value() ? parseOutsideXml (*text, limits) : nullptr;
        return isSettingsRoot (root.get()) ? std::move (root) : nullptr;
    }

    /** The stored release fields are outside input: a value changed by hand must
    not reach the browser launcher or the version logic unchecked.
*/
    juce::String validatedStoredValue (const juce::String& key, const juce::String& value)
    {
        if (key == "latestVersion")
            return isValidVersion (value) ? value : juce::String();

        if (key == "latestPage" || key == "latestMac" || key == "latestWindows")
            return isSafeLink (value) ? value : juce::String();

        return value;
    }
} // namespace

juce::File getSettingsFile()
{
    return getProgramDataFile ("Settings.xml");
}

juce::String readSetting (const juce::String& key, const juce::String& defaultValue)
{
    const auto root = readSettingsRoot();

    if (root == nullptr || ! root->hasAttribute (key))
        return defaultValue;

    return validatedStoredValue (key, root->getStringAttribute (key));
}

bool writeSettings (std::initializer_list<std::pair<const char*, juce::String>> settings)
{
    auto root = readSettingsRoot();

    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (rootTag);

    for (const auto& [key, value] : settings)
        root->setAttribute (key, value);

    // Never a file the next read would refuse: such a write is not made.
    const auto text = root->toString();

    if (! isAcceptableOutsideXml (text, settingsLimits()))
        return false;

    // Through a temporary file, so a failed write leaves the old settings as they were.
    return replaceFileAtomically (getSettingsFile(), text);
}

Release readStoredRelease()
{
    return { readSetting ("latestVersion", {}),
             readSetting ("latestPage", {}),
             readSetting ("latestMac", {}),
             readSetting ("latestWindows", {}) };
}
} // namespace tw::updates
