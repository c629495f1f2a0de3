/*
 * Checks where preset files live and how names become paths. The presets folder must sit under the
 * user application data folder. Names or homes that would lead elsewhere are refused. The category
 * list is fixed, and replaceFileAtomically must write all or nothing. Each test makes a
 * TemporaryHome, and the paths are expected inside its folder.
 */
#include "presets/PresetFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (PresetFiles, PresetsFolderLiesUnderTheApplicationDataFolder)
{
    tw::test::TemporaryHome home;
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Marrowfield")
                              .getChildFile ("Tarnwell")
                              .getChildFile ("Presets");

    EXPECT_EQ (tw::getPresetsFolder(), expected);
    // Passes only if the application data folder follows the temporary home.
    EXPECT_TRUE (tw::getPresetsFolder().isAChildOf (home.getFolder()));
    EXPECT_FALSE (tw::getPresetsFolder().exists()); // nothing is created by asking
    EXPECT_EQ (tw::getFactoryPresetMarker(), expected.getChildFile (".factory-presets-v4"));
}

TEST (PresetFiles, NoApplicationDataFolderMeansNoPresetsFolder)
{
    tw::test::TemporaryHome home;

    // An empty or root home yields no usable folder: every path helper returns the empty
    // juce::File, and writing to it fails.
    for (const auto* badHome : { "", "/" })
    {
        tw::test::ScopedApplicationDataRoot scoped (badHome);
        EXPECT_EQ (tw::getPresetsFolder(), juce::File()) << "HOME=" << badHome;
        EXPECT_EQ (tw::getFactoryPresetMarker(), juce::File());
        // Chained: an empty base folder stays empty through both helpers.
        EXPECT_EQ (tw::getPresetFileIn (tw::getSafeChildFolder (tw::getPresetsFolder(), "Glitch"), "Beat"), juce::File());
        EXPECT_FALSE (tw::replaceFileAtomically (juce::File(), "text"));
    }
}

TEST (PresetFiles, CategoriesInMenuOrder)
{
    const juce::StringArray expected { "Gates", "Rhythmic", "Glitch", "Lo-Fi", "Space", "Textures", "Transitions", "User" };
    EXPECT_EQ (tw::getPresetCategories(), expected);
    // The same address on two calls means one stored list is returned, not a fresh copy.
    EXPECT_EQ (&tw::getPresetCategories(), &tw::getPresetCategories());

    EXPECT_TRUE (tw::isPresetCategory ("Lo-Fi"));
    // The match is case-sensitive.
    EXPECT_FALSE (tw::isPresetCategory ("lo-fi"));
    EXPECT_FALSE (tw::isPresetCategory ("Other"));
    EXPECT_FALSE (tw::isPresetCategory (""));
}

TEST (PresetFiles, PresetFileNamesStayInsideTheirFolder)
{
    tw::test::TemporaryHome home;
    const auto folder = home.getFolder().getChildFile ("Glitch");

    struct Case
    {
        const char* name;
        const char* expectedFileName; // nullptr: refused
    };

    const Case cases[] = {
        { "Beat 1", "Beat 1.twpreset" },
        { "A/B: C?", "AB C.twpreset" },
        { "Name with.dot", "Name with.dot.twpreset" },
        { "", nullptr },
        { "?*:", nullptr }, // nothing legal left
        { "~", nullptr },   // the home folder to JUCE
        { "~/escape", nullptr },
        { ".hidden", nullptr },
        { "..", nullptr },
        { "../../etc/passwd", nullptr }, // slashes go, but it still starts with "."
    };

    for (const auto& c : cases)
    {
        const auto file = tw::getPresetFileIn (folder, c.name);

        if (c.expectedFileName == nullptr)
        {
            EXPECT_EQ (file, juce::File()) << c.name;
        }
        else
        {
            EXPECT_EQ (file.getParentDirectory(), folder) << c.name;
            EXPECT_EQ (file.getFileName(), juce::String (c.expectedFileName)) << c.name;
        }
    }

    // An empty folder gives no file, whatever the name.
    EXPECT_EQ (tw::getPresetFileIn (juce::File(), "Beat 1"), juce::File());
}

TEST (PresetFiles, SafeChildFoldersRefuseAnythingButAPlainName)
{
    tw::test::TemporaryHome home;
    const auto folder = home.getFolder();

    EXPECT_EQ (tw::getSafeChildFolder (folder, "Club Pack"), folder.getChildFile ("Club Pack"));

    // The marker file's name is also refused, since it starts with a dot.
    for (const auto* name : { "", ".", "..", "~", "~root", "a/b", "a\\b", "/abs", ".factory-presets-v4" })
        EXPECT_EQ (tw::getSafeChildFolder (folder, name), juce::File()) << name;

    EXPECT_EQ (tw::getSafeChildFolder (juce::File(), "Glitch"), juce::File());
    // The test goes by path alone; the nested file does not exist.
    EXPECT_TRUE (tw::isInsideFolder (folder.getChildFile ("a/b.twpreset"), folder));
    EXPECT_FALSE (tw::isInsideFolder (folder.getSiblingFile ("other"), folder));
    EXPECT_FALSE (tw::isInsideFolder (juce::File(), folder));
}

TEST (PresetFiles, AtomicReplaceWritesOnlyCompleteFiles)
{
    tw::test::TemporaryHome home;
    // The folders deep/er do not exist yet, so the first write must create them.
    const auto target = home.getFolder().getChildFile ("deep/er/file.twpreset");

    ASSERT_TRUE (tw::replaceFileAtomically (target, "first"));
    EXPECT_EQ (target.loadFileAsString(), "first");

    ASSERT_TRUE (tw::replaceFileAtomically (target, "second, longer"));
    EXPECT_EQ (target.loadFileAsString(), "second, longer");

    // A null buffer with length 0 succeeds and leaves an empty file.
    ASSERT_TRUE (tw::replaceFileAtomically (target, nullptr, 0));
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);

    // A folder in the way: the write fails and leaves it as it was.
    const auto blocked = home.getFolder().getChildFile ("blocked.twpreset");
    ASSERT_TRUE (blocked.createDirectory());
    EXPECT_FALSE (tw::replaceFileAtomically (blocked, "text"));
    EXPECT_TRUE (blocked.isDirectory());

    // A file where the parent folder should be: nothing can be created.
    const auto underFile = target.getChildFile ("child.twpreset");
    // target is a file, so no folder can be made at its path.
    EXPECT_FALSE (tw::replaceFileAtomically (underFile, "text"));

    // No temporary files are left behind.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                      | juce::File::ignoreHiddenFiles,
                                                                  "*"),
               1);
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}
