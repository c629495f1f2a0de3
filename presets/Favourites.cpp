#include "presets/Favourites.h"

#include "presets/PresetFiles.h"

namespace tw
{
namespace
{
    const juce::Identifier pathAttribute { "path" };
} // namespace

juce::File getFavouritesFile()
{
    const auto programFolder = getProgramDataFolder();
    return programFolder == juce::File() ? juce::File() : programFolder.getChildFile ("Favorites.xml");
}

juce::StringArray readFavourites()
{
    juce::StringArray paths;
    const auto file = getFavouritesFile();

    if (file == juce::File())
        return paths;

    // The root's tag is not checked, and child tags are matched in any case,
    // so hand-edited and older files still read.
    if (const auto root = juce::parseXML (file))
        for (auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("PRESET"))
                paths.addIfNotAlreadyThere (child->getStringAttribute (pathAttribute));

    return paths;
}

void setFavourite (const juce::File& presetFile, bool add)
{
    const auto file = getFavouritesFile();

    if (presetFile == juce::File() || file == juce::File())
        return;

    auto paths = readFavourites();
    const auto relativePath = presetFile.getRelativePathFrom (getPresetsFolder());

    if (add)
        paths.addIfNotAlreadyThere (relativePath);
    else
        paths.removeString (relativePath);

    juce::XmlElement root ("FAVORITES");

    for (const auto& path : paths)
        root.createNewChildElement ("PRESET")->setAttribute (pathAttribute, path);

    if (file.getParentDirectory().createDirectory())
        root.writeTo (file);
}
} // namespace tw
