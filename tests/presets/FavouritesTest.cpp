#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using tw::test::TemporaryHome;

class Favourites : public ::testing::Test
{
protected:
    juce::File preset (const juce::String& relativePath) const
    {
        return tw::getPresetsFolder().getChildFile (relativePath);
    }

    juce::StringArray pathsInFile() const
    {
        juce::StringArray paths;

        if (const auto xml = juce::parseXML (tw::getFavouritesFile()))
            for (auto* child : xml->getChildIterator())
                paths.add (child->getStringAttribute ("path"));

        return paths;
    }

    TemporaryHome home;
};

TEST_F (Favourites, LivesBesideThePresetsFolder)
{
    EXPECT_EQ (tw::getFavouritesFile(), home.getProgramFolder().getChildFile ("Favorites.xml"));
}

TEST_F (Favourites, AddingTwiceKeepsOneEntryAndRemovingLeavesAnEmptyList)
{
    const auto gate = preset ("Gates/Breathing Gate.twpreset");
    const auto relative = gate.getRelativePathFrom (tw::getPresetsFolder());

    tw::setFavourite (gate, true);
    const auto firstWrite = tw::getFavouritesFile().loadFileAsString();
    const auto xml = juce::parseXML (firstWrite);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "FAVORITES");
    EXPECT_EQ (pathsInFile(), juce::StringArray (relative));

    tw::setFavourite (gate, true);
    EXPECT_EQ (tw::getFavouritesFile().loadFileAsString(), firstWrite);

    tw::setFavourite (preset ("Packs/Club Pack/Glitch/A.twpreset"), true);
    EXPECT_EQ (tw::readFavourites().size(), 2);

    tw::setFavourite (preset ("Packs/Club Pack/Glitch/A.twpreset"), false);
    tw::setFavourite (gate, false);
    EXPECT_TRUE (tw::readFavourites().isEmpty());
    EXPECT_EQ (juce::parseXML (tw::getFavouritesFile())->getNumChildElements(), 0);
}

TEST_F (Favourites, ReadsForeignFilesTolerantly)
{
    tw::getFavouritesFile().getParentDirectory().createDirectory();
    tw::getFavouritesFile().replaceWithText ("<SOMETHING><preset path=\"a\"/><PRESET path=\"b\"/>"
                                             "<Preset path=\"a\"/><OTHER path=\"c\"/><PRESET/></SOMETHING>");

    EXPECT_EQ (tw::readFavourites(), juce::StringArray ("a", "b", ""));

    // Removing drops every copy, and the rewrite keeps only PRESET elements.
    tw::setFavourite (preset ("a"), false);
    EXPECT_EQ (pathsInFile(), juce::StringArray ("b", ""));
}

TEST_F (Favourites, DamagedFilesReadAsNoneAndAreReplaced)
{
    tw::getFavouritesFile().getParentDirectory().createDirectory();
    tw::getFavouritesFile().replaceWithText ("<FAVORITES><PRESET path=");

    EXPECT_TRUE (tw::readFavourites().isEmpty());

    tw::setFavourite (preset ("Space/X.twpreset"), true);
    EXPECT_EQ (tw::readFavourites().size(), 1);
}

TEST_F (Favourites, NoFileMeansNoChange)
{
    tw::setFavourite (juce::File(), true);
    EXPECT_FALSE (tw::getFavouritesFile().exists());
    EXPECT_TRUE (tw::readFavourites().isEmpty());
}
} // namespace
