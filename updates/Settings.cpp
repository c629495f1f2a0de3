#include "Settings.h"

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

std::unique_ptr<juce::XmlElement> readSettingsRoot()
{
    auto root = juce::parseXML (getSettingsFile());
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

bool writeDocument (const juce::XmlElement& root, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // replaceWithText reports success even when the temporary write was cut
    // short, so the stream's status decides whether the old file is replaced.
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        root.writeTo (out);
        out.flush();

        if (! out.getStatus().wasOk())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

juce::File getSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Marrowfield")
        .getChildFile ("Tarnwell")
        .getChildFile ("Settings.xml");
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

    return writeDocument (*root, getSettingsFile());
}

Release readStoredRelease()
{
    return { readSetting ("latestVersion", {}),
             readSetting ("latestPage", {}),
             readSetting ("latestMac", {}),
             readSetting ("latestWindows", {}) };
}
} // namespace tw::updates
