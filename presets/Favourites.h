#pragma once

#include <juce_core/juce_core.h>

namespace tw
{
/** "Favorites.xml" beside the presets folder, shared by every instance;
    an empty juce::File when the system names no application-data folder.
*/
juce::File getFavouritesFile();

/** The favourite presets' paths relative to the presets folder, in the order
    they were added, without duplicates. A missing or damaged file reads as no
    favourites. Message thread.
*/
juce::StringArray readFavourites();

/** Adds the preset file to the favourites, or removes every entry of it, and
    rewrites the file through a checked temporary file. Returns whether the
    file was written; on failure the old file stays as it was. Does nothing
    for an empty file. Message thread.
*/
bool setFavourite (const juce::File& presetFile, bool add);
} // namespace tw
