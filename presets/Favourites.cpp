#include "presets/Favourites.h"

#include "core/OutsideFile.h"
#include "presets/PresetFiles.h"

namespace tw
{
namespace
{
    const juce::Identifier pathAttribute { "path" };

    /** Thousands of favourites fit easily; anything larger is not our file. */
    XmlLimits favouritesLimits() { return XmlLimits::forFormat (4 * 1024 * 1024, 100000); }
} // namespace

juce::File getFavouritesFile()
{
    return getProgramDataFile ("Favorites.xml");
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

    if (const auto root = text.has_value() ? parseOutsideXml (*text, limits) : nullptr)
        for (auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("PRESET"))
                paths.addIfNotAlreadyThere (child->getStringAttribute (pathAttribute));

    return paths;
}

bool setFavourite (const juce::File& presetFile, bool add)
{
    const auto file = getFavouritesFile();

    if (presetFile == juce::File() || file == juce::File())
        return false;

    auto paths = readFavourites();
    const auto relativePath = presetFile.getRelativePathFrom (getPresetsFolder());

    if (add)
        paths.addIfNotAlreadyThere (relativePath);
    else
        paths.removeString (relativePath);

    juce::XmlElement root ("FAVORITES");

    for (const auto& path : paths)
        root.createNewChildElement ("PRESET")->setAttribute (pathAttribute, path);

    return replaceFileAtomically (file, root.toString());
}
} // namespace tw
