#pragma once

#include <juce_core/juce_core.h>

namespace tw
{
/** "Favorites.xml" beside the presets folder, shared by every instance;
    an empty juce::File when the system names no application-data folder.
*/
juce::File getFavouritesFile();

/** The most favourites the program keeps. Reading keeps the first this many
    of a longer list, and adding to a full list is refused rather than
    dropping the oldest: the user chose every one of them, so the one who
    wants another decides which to give up.
*/
constexpr int maxFavourites = 10000;

/** How the favourites name a preset file: its path relative to the presets
    folder, as juce::File::getRelativePathFrom gives it. For a file below that
    folder it is taken from the two paths alone, without the query of the file
    system that getRelativePathFrom makes on every call. Any thread. */
juce::String getFavouritePath (const juce::File& presetFile, const juce::File& presetsFolder);

/** What the user is told when a preset cannot be added because the list is full. */
juce::String describeFullFavourites();

/** The favourite presets' paths relative to the presets folder, in the order
    they were added, without duplicates, at most maxFavourites of them (the
    first ones). A missing or damaged file reads as no favourites. Takes time
    linear in the file's size. Message thread.
*/
juce::StringArray readFavourites();

enum class FavouriteChange
{
    written, // the file holds the change
    full,    // a new favourite would go past maxFavourites, or past the file size its reader accepts
    failed   // no file to write, or the write failed
};

/** Adds the preset file to the favourites, or removes every entry of it, and
    rewrites the file through a checked temporary file. Unless the result is
    written, the old file stays as it was. Does nothing for an empty file.
    Message thread.
*/
FavouriteChange setFavourite (const juce::File& presetFile, bool add);
} // namespace tw
