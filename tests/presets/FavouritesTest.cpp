#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "tests/support/SpecialFiles.h"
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

TEST_F (Favourites, HostileFilesReadAsNone)
{
    // Nested 300,000 deep: JUCE's parser would overflow the stack.
    tw::getFavouritesFile().getParentDirectory().createDirectory();
    tw::getFavouritesFile().replaceWithText ("<FAVORITES><PRESET path=\"a\"/>" + juce::String::repeatedString ("<a>", 300000));
    EXPECT_TRUE (tw::readFavourites().isEmpty());

#if JUCE_LINUX
    tw::getFavouritesFile().deleteFile();
    ASSERT_TRUE (tw::test::makeNamedPipe (tw::getFavouritesFile()));
    EXPECT_TRUE (tw::readFavourites().isEmpty()); // at once: nobody will ever write to it
#endif
}

#if JUCE_LINUX
TEST_F (Favourites, AWriteCutShortFailsAndKeepsTheOldList)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (tw::setFavourite (preset ("Gates/Preset " + juce::String (i) + ".twpreset"), true));

    const auto before = tw::getFavouritesFile().loadFileAsString();
    bool written = true;
    {
        tw::test::ScopedFileSizeLimit limit (512);
        ASSERT_TRUE (limit.isApplied());
        written = tw::setFavourite (preset ("Gates/One more.twpreset"), true);
    }

    EXPECT_FALSE (written);
    EXPECT_EQ (tw::getFavouritesFile().loadFileAsString(), before);
    EXPECT_EQ (tw::readFavourites().size(), 20);
}
#endif

TEST_F (Favourites, NoFileMeansNoChange)
{
    tw::setFavourite (juce::File(), true);
    EXPECT_FALSE (tw::getFavouritesFile().exists());
    EXPECT_TRUE (tw::readFavourites().isEmpty());
}
} // namespace
