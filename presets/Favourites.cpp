#include "presets/Favourites.h"

#include "core/OutsideFile.h"
#include "presets/PresetFiles.h"

#include <memory>
#include <unordered_set>

namespace tw
{
namespace
{
    const juce::Identifier pathAttribute { "path" };

    /** Far more than the program writes: a longer list from elsewhere still
        gives its first maxFavourites entries, and only files beyond these are
        refused whole. */
    XmlLimits favouritesLimits() { return XmlLimits::forFormat (4 * 1024 * 1024, 100000); }
} // namespace

juce::File getFavouritesFile()
{
    return getProgramDataFile ("Favorites.xml");
}

juce::String getFavouritePath (const juce::File& presetFile, const juce::File& presetsFolder)
{
    const auto folderPath = juce::File::addTrailingSeparator (presetsFolder.getFullPathName());
    const auto& filePath = presetFile.getFullPathName();

    if (presetsFolder != juce::File() && filePath.startsWith (folderPath))
        return filePath.substring (folderPath.length());

    return presetFile.getRelativePathFrom (presetsFolder);
}

juce::String describeFullFavourites()
{
    return "FAVORITES holds " + juce::String (maxFavourites) + " presets, as many as Tarnwell keeps. "
           + "Remove one before adding another.";
}

juce::StringArray readFavourites()
{
    juce::StringArray paths;
    const auto file = getFavouritesFile();

    if (file == juce::File())
        return paths;

    // The root's tag is not checked, and child tags are matched in any case,
    // so hand-edited and older files still read.
    const auto limits = favouritesLimits();
    const auto text = readOutsideText (file, limits.maxBytes);
    const auto root = text.has_value() ? parseOutsideXml (*text, limits) : nullptr;

    if (root == nullptr)
        return paths;

    std::unordered_set<juce::String> seen;

    for (auto* child : root->getChildIterator())
    {
        if (paths.size() >= maxFavourites)
            break;

        if (! child->getTagName().equalsIgnoreCase ("PRESET"))
            continue;

        const auto path = child->getStringAttribute (pathAttribute);

        if (seen.insert (path).second)
            paths.add (path);
    }

    return paths;
}

FavouriteChange setFavourite (const juce::File& presetFile, bool add)
{
    const auto file = getFavouritesFile();

    if (presetFile == juce::File() || file == juce::File())
        return FavouriteChange::failed;

    auto paths = readFavourites();
    const auto relativePath = getFavouritePath (presetFile, getPresetsFolder());

    if (! add)
        paths.removeString (relativePath);
    else if (! paths.contains (relativePath))
    {
        if (paths.size() >= maxFavourites)
            return FavouriteChange::full;

        paths.add (relativePath);
    }

    // JUCE appends a child by walking past all the others, so the list is
    // built from its end, each entry put in front.
    juce::XmlElement root ("FAVORITES");

    for (int i = paths.size(); --i >= 0;)
    {
        auto entry = std::make_unique<juce::XmlElement> ("PRESET");
        entry->setAttribute (pathAttribute, paths[i]);
        root.prependChildElement (entry.release());
    }

    // Never a file the next read would refuse: a list whose long paths make
    // it too large for that counts as full.
    const auto text = root.toString();

    if (! isAcceptableOutsideXml (text, favouritesLimits()))
        return FavouriteChange::full;

    return replaceFileAtomically (file, text) ? FavouriteChange::written : FavouriteChange::failed;
}
} // namespace tw
