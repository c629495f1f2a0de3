/*
 * Tests the favourites list: a FAVORITES XML file beside the presets folder whose PRESET children
 * each hold a preset's path relative to that folder. The fixture gives every test a fresh
 * TemporaryHome. Its helpers build such files by hand, write them with replaceFileAtomically, and
 * parse them back without readFavourites, so each test can compare what setFavourite wrote with
 * what readFavourites returns. The cases cover duplicates, foreign or damaged files, hostile
 * files, a write cut short, the count cap of maxFavourites and the reader's 4 MiB byte cap.
 */
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using tw::test::TemporaryHome;

// Builds favourites files by hand and reads them back on their own, so a test does not rely only
// on the code under test to check that code.
class Favourites : public ::testing::Test
{
protected:
    // The file need not exist: favourites keep only its path relative to the presets folder, and
    // several tests name presets that were never created.
    juce::File preset (const juce::String& relativePath) const
    {
        return tw::getPresetsFolder().getChildFile (relativePath);
    }

    /** The reader's byte cap. */
    static constexpr size_t maxFileBytes = 4 * 1024 * 1024;

    static juce::String fileText (const juce::StringArray& paths)
    {
        // Same shape the program writes: a FAVORITES root with one PRESET child per path, each
        // holding it in a path attribute.
        juce::XmlElement root ("FAVORITES");

        // Walking backwards and prepending keeps the array's order. For {"a", "b"}, "b" is
        // prepended first and "a" then goes in front of it.
        for (int i = paths.size(); --i >= 0;) // JUCE appends in time linear in the children
        {
            // The root takes ownership through prependChildElement and deletes its children with
            // itself.
            auto* entry = new juce::XmlElement ("PRESET");
            entry->setAttribute ("path", paths[i]);
            root.prependChildElement (entry);
        }

        return root.toString();
    }

    /** Writes a favourites file of these paths, padded with a comment to
        exactly `bytes` when given. */
    static void writeFile (const juce::StringArray& paths, size_t bytes = 0)
    {
        auto text = fileText (paths);

        if (bytes > 0)
        {
            // The seven bytes are those of "<!--" and "-->", so the result is exactly `bytes`
            // long. A 60-byte text asked to reach 100 gets 33 x's.
            const auto padding = juce::String::repeatedString ("x", (int) (bytes - text.getNumBytesAsUTF8() - 7));
            text << "<!--" << padding << "-->";
        }

        ASSERT_TRUE (tw::replaceFileAtomically (tw::getFavouritesFile(), text));
    }

    /** count paths of equal length: prefix and a number of five digits. */
    /** A path relative to the presets folder as the program writes it, with
        the system's separator. */
    static juce::String stored (const juce::String& path)
    {
        // getRelativePathFrom yields native separators, so expected values are converted the same
        // way before comparing.
        return path.replaceCharacter ('/', juce::File::getSeparatorChar());
    }

    // Five-digit zero padding gives every path the same length, which the byte arithmetic below
    // relies on. numberedPaths(3) gives G/00000, G/00001 and G/00002.
    static juce::StringArray numberedPaths (int count, const juce::String& prefix = "G/")
    {
        juce::StringArray paths;

        for (int i = 0; i < count; ++i)
            paths.add (stored (prefix + juce::String (i).paddedLeft ('0', 5)));

        return paths;
    }

    // A missing or unparsable file gives an empty list. Unlike readFavourites, this also returns
    // entries the reader would drop.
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

    // The first add creates the file.
    tw::setFavourite (gate, true);
    const auto firstWrite = tw::getFavouritesFile().loadFileAsString();
    const auto xml = juce::parseXML (firstWrite);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "FAVORITES");
    EXPECT_EQ (pathsInFile(), juce::StringArray (relative));

    // A second add of the same preset must leave the file byte for byte as it was, with no
    // duplicate entry.
    tw::setFavourite (gate, true);
    EXPECT_EQ (tw::getFavouritesFile().loadFileAsString(), firstWrite);

    tw::setFavourite (preset ("Packs/Club Pack/Glitch/A.twpreset"), true);
    EXPECT_EQ (tw::readFavourites().size(), 2);

    tw::setFavourite (preset ("Packs/Club Pack/Glitch/A.twpreset"), false);
    tw::setFavourite (gate, false);
    EXPECT_TRUE (tw::readFavourites().isEmpty());
    // An empty list is still written as a FAVORITES root with no children; the file is not
    // deleted.
    EXPECT_EQ (juce::parseXML (tw::getFavouritesFile())->getNumChildElements(), 0);
}

TEST_F (Favourites, ReadsForeignFilesTolerantly)
{
    tw::getFavouritesFile().getParentDirectory().createDirectory();
    tw::getFavouritesFile().replaceWithText ("<SOMETHING><preset path=\"a\"/><PRESET path=\"b\"/>"
                                             "<Preset path=\"a\"/><OTHER path=\"c\"/><PRESET/></SOMETHING>");

    // The lowercase "preset" is read, so the tag's case is ignored. OTHER is skipped, the later
    // "a" is not repeated, and a PRESET without a path reads as an empty string.
    EXPECT_EQ (tw::readFavourites(), juce::StringArray ("a", "b", ""));

    // Removing drops every copy, and the rewrite keeps only PRESET elements.
    tw::setFavourite (preset ("a"), false);
    // The rewrite keeps "b" and the pathless entry and loses the foreign root's other elements.
    EXPECT_EQ (pathsInFile(), juce::StringArray ("b", ""));
}

TEST_F (Favourites, DamagedFilesReadAsNoneAndAreReplaced)
{
    tw::getFavouritesFile().getParentDirectory().createDirectory();
    tw::getFavouritesFile().replaceWithText ("<FAVORITES><PRESET path=");

    // Truncated XML reads as an empty list.
    EXPECT_TRUE (tw::readFavourites().isEmpty());

    // The next change replaces the damaged file instead of failing on it.
    tw::setFavourite (preset ("Space/X.twpreset"), true);
    EXPECT_EQ (tw::readFavourites().size(), 1);
}

TEST_F (Favourites, HostileFilesReadAsNone)
{
    // Nested 300,000 deep: JUCE's parser would overflow the stack.
    tw::getFavouritesFile().getParentDirectory().createDirectory();
    tw::getFavouritesFile().replaceWithText ("<FAVORITES><PRESET path=\"a\"/>" + juce::String::repeatedString ("<a>", 300000));
    // The whole file is refused, including the valid first entry.
    EXPECT_TRUE (tw::readFavourites().isEmpty());

#if JUCE_LINUX
    tw::getFavouritesFile().deleteFile();
    // A pipe stands where the file belongs, so a reader that opened it and waited for data would
    // never return.
    ASSERT_TRUE (tw::test::makeNamedPipe (tw::getFavouritesFile()));
    EXPECT_TRUE (tw::readFavourites().isEmpty()); // at once: nobody will ever write to it
#endif
}

#if JUCE_LINUX
TEST_F (Favourites, AWriteCutShortFailsAndKeepsTheOldList)
{
    // Twenty entries make the file larger than the 512-byte limit applied below, so the next
    // rewrite cannot finish.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ (tw::setFavourite (preset ("Gates/Preset " + juce::String (i) + ".twpreset"), true),
                   tw::FavouriteChange::written);

    const auto before = tw::getFavouritesFile().loadFileAsString();
    auto change = tw::FavouriteChange::written;
    {
        // The limit is scoped, so it is lifted before the checks below read the file.
        tw::test::ScopedFileSizeLimit limit (512);
        ASSERT_TRUE (limit.isApplied());
        change = tw::setFavourite (preset ("Gates/One more.twpreset"), true);
    }

    EXPECT_EQ (change, tw::FavouriteChange::failed);
    // After the failed write the old file is still intact and still reads as twenty entries.
    EXPECT_EQ (tw::getFavouritesFile().loadFileAsString(), before);
    EXPECT_EQ (tw::readFavourites().size(), 20);
}
#endif

TEST_F (Favourites, ALongerListKeepsItsFirstEntriesUpToTheCap)
{
    // One more than the cap, and as many as an earlier version wrote (99,999
    // with the repeat added below): the first distinct paths are kept.
    for (const auto count : { tw::maxFavourites + 1, 99998 })
    {
        auto paths = numberedPaths (count);
        // A repeat of the first path at index 1 must be skipped before the cap is counted. The
        // kept entries are then G/00000 through the path numbered maxFavourites - 1.
        paths.insert (1, stored ("G/00000"));
        writeFile (paths);

        const auto read = tw::readFavourites();
        ASSERT_EQ (read.size(), tw::maxFavourites) << count;
        EXPECT_EQ (read[0], stored ("G/00000"));
        EXPECT_EQ (read[tw::maxFavourites - 1], stored ("G/" + juce::String (tw::maxFavourites - 1).paddedLeft ('0', 5)));

        // The next change writes what was read, and its reader takes it.
        EXPECT_EQ (tw::setFavourite (preset ("G/00000"), false), tw::FavouriteChange::written);
        // The list holds maxFavourites - 1 entries after the removal, so the rewrite wrote the
        // capped list it read, not the file's surplus.
        EXPECT_EQ (tw::readFavourites().size(), tw::maxFavourites - 1);
    }
}

TEST_F (Favourites, AFullListRefusesANewOneAndKeepsItsFile)
{
    // Starts one below the cap, so the next add fills it exactly.
    writeFile (numberedPaths (tw::maxFavourites - 1));
    EXPECT_EQ (tw::setFavourite (preset ("Gates/Last.twpreset"), true), tw::FavouriteChange::written);

    const auto full = tw::getFavouritesFile().loadFileAsString();
    EXPECT_EQ (tw::readFavourites().size(), tw::maxFavourites);
    EXPECT_EQ (tw::readFavourites()[tw::maxFavourites - 1], preset ("Gates/Last.twpreset").getRelativePathFrom (tw::getPresetsFolder()));

    // A full list reports full and leaves the file untouched.
    EXPECT_EQ (tw::setFavourite (preset ("Gates/One more.twpreset"), true), tw::FavouriteChange::full);
    EXPECT_EQ (tw::getFavouritesFile().loadFileAsString(), full);
    EXPECT_EQ (tw::setFavourite (preset ("G/00005"), true), tw::FavouriteChange::written) << "already there: nothing to add";

    EXPECT_EQ (tw::setFavourite (preset ("G/00005"), false), tw::FavouriteChange::written);
    // Freeing a slot lets the refused preset in.
    EXPECT_EQ (tw::setFavourite (preset ("Gates/One more.twpreset"), true), tw::FavouriteChange::written);
    EXPECT_EQ (tw::readFavourites().size(), tw::maxFavourites);
}

TEST_F (Favourites, NoWriteMakesAFileItsReaderRefuses)
{
    // Paths that XML writes five times as long fill the byte cap before the
    // count cap: a list that would no longer be read is refused as full.
    const auto prefix = juce::String::repeatedString ("&", 400) + "/";
    const auto bytesOf = [&] (int count)
    {
        return fileText (numberedPaths (count, prefix)).getNumBytesAsUTF8();
    };
    // All paths are the same length, so two files minus one gives the bytes each PRESET element
    // adds. Each "&" is written as "&amp;", five bytes.
    const auto perPath = bytesOf (2) - bytesOf (1);
    // bytesOf(1) - perPath is the fixed cost of the root tags, so fitting is the most entries
    // whose file stays within maxFileBytes.
    const auto fitting = (int) ((maxFileBytes - (bytesOf (1) - perPath)) / perPath);
    // The test only means something when the byte cap binds before the count cap.
    ASSERT_LT (fitting, tw::maxFavourites);

    writeFile (numberedPaths (fitting, prefix));
    const auto before = tw::getFavouritesFile().loadFileAsString();
    ASSERT_EQ (tw::readFavourites().size(), fitting);

    // One more entry would push the file past the byte cap, so it is refused as full rather than
    // written unreadable.
    EXPECT_EQ (tw::setFavourite (preset (prefix + "99999"), true), tw::FavouriteChange::full);
    EXPECT_EQ (tw::getFavouritesFile().loadFileAsString(), before);

    EXPECT_EQ (tw::setFavourite (preset (prefix + "00000"), false), tw::FavouriteChange::written);
    EXPECT_EQ (tw::setFavourite (preset (prefix + "99999"), true), tw::FavouriteChange::written);
    EXPECT_EQ (tw::readFavourites().size(), fitting);
}

TEST_F (Favourites, AtItsByteCapAFileIsReadAndOneByteMoreIsRefused)
{
    // The file is padded to exactly 4 * 1024 * 1024 = 4,194,304 bytes.
    writeFile ({ "G/1" }, maxFileBytes);
    EXPECT_EQ (tw::readFavourites(), juce::StringArray ("G/1"));

    writeFile ({ "G/1" }, maxFileBytes + 1);
    EXPECT_TRUE (tw::readFavourites().isEmpty());
    EXPECT_EQ (tw::getFavouritesFile().getSize(), (juce::int64) maxFileBytes + 1) << "reading leaves the file alone";
}

TEST_F (Favourites, NoFileMeansNoChange)
{
    // A default File has no path under the presets folder, so nothing is stored and no file is
    // created.
    EXPECT_EQ (tw::setFavourite (juce::File(), true), tw::FavouriteChange::failed);
    EXPECT_FALSE (tw::getFavouritesFile().exists());
    EXPECT_TRUE (tw::readFavourites().isEmpty());
}
} // namespace
