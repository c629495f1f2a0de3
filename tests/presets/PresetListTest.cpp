/*
 * Tests building the preset list from the presets folder, finding the current preset in it,
 * stepping through it, and the popup menu built from it. The fixture's addPreset writes minimal
 * preset files whose stored category is their folder's name. setCurrent writes the name, category
 * and pack state properties that findCurrentPresetIndex matches. describe flattens a
 * juce::PopupMenu into one string, so a whole menu can be compared in one check. A list from
 * buildPresetList is passed to the index, menu and menu-choice functions, which act on that
 * captured list.
 */
#include "presets/PresetList.h"
#include "core/StateProperties.h"
#include "plugin/TarnwellPlugin.h"
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "presets/PresetOperations.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using tw::test::TemporaryHome;

/** The menu as one line of text: "-" a separator, "#" a section header,
    "id:text" an item, "name{...}" a submenu, "*" after a ticked entry. */
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    // Recurses into submenus, so the whole tree becomes nested braces.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const juce::String tick = item.isTicked ? "*" : "";

        if (item.isSeparator)
            parts.add ("-");
        else if (item.isSectionHeader)
            parts.add ("#" + item.text);
        else if (item.subMenu != nullptr)
            parts.add (item.text + tick + "{" + describe (*item.subMenu) + "}");
        else
            parts.add (juce::String (item.itemID) + ":" + item.text + tick);
    }

    return parts.joinIntoString (" ");
}

class PresetList : public ::testing::Test
{
protected:
    /** Writes a preset file under the presets folder; its stored category is the folder's. */
    juce::File addPreset (const juce::String& relativePath)
    {
        // The path may be Category/Name or Packs/Pack/Category/Name; the category is always the
        // file's immediate parent folder, and missing folders are created.
        const auto file = tw::getPresetsFolder().getChildFile (relativePath);
        const auto category = file.getParentDirectory().getFileName();
        file.getParentDirectory().createDirectory();
        // The stored name is the file name without its extension.
        file.replaceWithText ("<Tarnwell presetName=\"" + file.getFileNameWithoutExtension() + "\" presetCategory=\""
                              + category + "\"/>");
        return file;
    }

    // Writes the state properties directly, so no preset file is loaded.
    void setCurrent (const juce::String& name, const juce::String& category, const juce::String& pack)
    {
        processor.setStateProperty (tw::presetProperty::name, name);
        processor.setStateProperty (tw::presetProperty::category, category);
        processor.setStateProperty (tw::presetProperty::pack, pack);
    }

    static juce::StringArray namesOf (const tw::PresetList& list)
    {
        juce::StringArray names;

        for (const auto& entry : list)
            names.add (entry.pack + "/" + entry.category + "/" + entry.file.getFileNameWithoutExtension());

        return names;
    }

    // Declared before the processor, so the temporary home is set up first and torn down last.
    TemporaryHome home;
    TarnwellPlugin processor;
};

// Case is ignored, so Alpha and Beta come before gate 1, and numbers compare by value, so 2 comes
// before 10. Five rebuilds must give the same order, which fixes how case-only ties such as Alpha
// and alpha fall.
TEST_F (PresetList, NamesSortNaturallyWithoutCaseAndAlwaysTheSameWay)
{
    for (const auto* name : { "Gate 10", "Gate 2", "gate 1", "Alpha", "Beta" })
        addPreset ("Gates/" + juce::String (name) + ".twpreset");

    // Names differing only in case can lie side by side only where file names are case-sensitive.
    const bool caseSensitive = juce::File::areFileNamesCaseSensitive();

    if (caseSensitive)
        addPreset ("Gates/alpha.twpreset");

    const auto list = tw::buildPresetList();
    EXPECT_EQ (namesOf (list).joinIntoString (","),
               juce::String ("/Gates/Alpha,") + (caseSensitive ? "/Gates/alpha," : "")
                   + "/Gates/Beta,/Gates/gate 1,/Gates/Gate 2,/Gates/Gate 10");

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (namesOf (tw::buildPresetList()), namesOf (list));
}

// Only .twpreset files directly inside a known category folder are listed. The folder Other, the
// subfolder Deeper, the .xml file, the loose file and a pack's non-category folder are all
// skipped. Categories come first in menu order, then packs in natural order, with Pack 2 before
// Pack 10.
TEST_F (PresetList, CategoriesInMenuOrderThenPacksOnlyFromCategoryFolders)
{
    addPreset ("User/U.twpreset");
    addPreset ("Gates/G.twpreset");
    addPreset ("Space/S.twpreset");
    addPreset ("Other/Hidden.twpreset");
    addPreset ("Gates/Deeper/No.twpreset");
    addPreset ("Gates/NotAPreset.xml");
    addPreset ("Loose.twpreset");
    addPreset ("Packs/Pack 10/Glitch/P.twpreset");
    addPreset ("Packs/Pack 2/Gates/Q.twpreset");
    addPreset ("Packs/Pack 2/Loose/R.twpreset");
    tw::getPresetsFolder().getChildFile ("Packs/Empty Pack/Gates").createDirectory();

    EXPECT_EQ (namesOf (tw::buildPresetList()).joinIntoString (","),
               "/Gates/G,/Space/S,/User/U,Pack 2/Gates/Q,Pack 10/Glitch/P");
}

// The list is Gates/Same 0, Space/Same 1, User/AB 2 and Club's Gates/Same 3. Name, category and
// pack must all match.
TEST_F (PresetList, CurrentPresetNeedsNameCategoryAndPack)
{
    addPreset ("Gates/Same.twpreset");
    addPreset ("Space/Same.twpreset");
    addPreset ("Packs/Club/Gates/Same.twpreset");
    addPreset ("User/AB.twpreset");
    const auto list = tw::buildPresetList();

    setCurrent ("Same", "Space", "");
    EXPECT_EQ (tw::findCurrentPresetIndex (processor, list), 1);
    setCurrent ("Same", "Gates", "Club");
    EXPECT_EQ (tw::findCurrentPresetIndex (processor, list), 3);
    setCurrent ("Same", "Gates", "");
    EXPECT_EQ (tw::findCurrentPresetIndex (processor, list), 0);
    // "A/B" is found through its legal file name "AB", at index 2.
    setCurrent ("A/B", "User", ""); // saved under its legal file name
    EXPECT_EQ (tw::findCurrentPresetIndex (processor, list), 2);
    // The name match is case-sensitive.
    setCurrent ("same", "Gates", "");
    EXPECT_EQ (tw::findCurrentPresetIndex (processor, list), -1);
    EXPECT_EQ (tw::getCurrentPresetFile (processor), juce::File());

    setCurrent ("Same", "Gates", "Club");
    EXPECT_EQ (tw::getCurrentPresetFile (processor), list[3].file);
}

// A name saved as it stands must give a file that the list finds again as current, and whose
// favourite star and neighbour steps work. Each round clears the presets and favourites first.
TEST_F (PresetList, ASavedPresetIsFoundAgainWhateverItsName)
{
    const auto repeated = [] (const char* utf8, int times)
    {
        return juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 (utf8)), times);
    };

    const juce::String names[] = {
        repeated ("\xf0\x9f\x98\x80", 64), // 256 bytes: the file name is shortened
        repeated ("\xe9\x9f\xb3", 64),     // 192 bytes: it fits
        "A/B: C?",                         // the file name loses characters
    };

    for (const auto& name : names)
    {
        tw::getPresetsFolder().deleteRecursively();
        tw::getFavouritesFile().deleteFile();
        addPreset ("Gates/Before.twpreset");
        addPreset ("Packs/P/User/After.twpreset");
        ASSERT_TRUE (tw::savePreset (processor, name, "User")) << name;

        const auto list = tw::buildPresetList();
        // Before, the saved preset, then the pack's After, so the saved one sits at index 1.
        ASSERT_EQ (list.size(), 3u);
        EXPECT_EQ (tw::findCurrentPresetIndex (processor, list), 1) << name;

        const auto file = tw::getCurrentPresetFile (processor);
        ASSERT_EQ (file, list[1].file) << name;

        // Starred, it is listed first and ticked.
        EXPECT_EQ (tw::setFavourite (file, true), tw::FavouriteChange::written);
        // Favourites are stored as paths relative to the presets folder.
        EXPECT_TRUE (tw::readFavourites().contains (file.getRelativePathFrom (tw::getPresetsFolder())));
        // Menu item ids are 100 plus the list index, so the saved preset at index 1 is 101.
        EXPECT_TRUE (describe (tw::buildPresetMenu (processor, list))
                         .startsWith ("#FAVORITES 101:" + file.getFileNameWithoutExtension() + "* #PRESETS"))
            << name;

        // The arrows go to its neighbours, not to the ends of the list.
        tw::stepPreset (processor, +1);
        EXPECT_EQ (processor.getPresetName(), "After") << name;
        // Reloads the saved preset to step back from After.
        ASSERT_TRUE (tw::loadPresetFile (processor, file));
        EXPECT_EQ (processor.getPresetName(), name);
        tw::stepPreset (processor, -1);
        EXPECT_EQ (processor.getPresetName(), "Before") << name;
    }
}

// With no current preset, +1 starts at the first entry and -1 at the last; from the last, +1 wraps
// round to the first.
TEST_F (PresetList, SteppingWrapsAndStartsAtTheEndsWithoutACurrentPreset)
{
    addPreset ("Gates/First.twpreset");
    addPreset ("Space/Middle.twpreset");
    addPreset ("Packs/P/User/Last.twpreset");

    setCurrent ("Random", "", "");
    tw::stepPreset (processor, +1);
    EXPECT_EQ (processor.getPresetName(), "First");
    tw::stepPreset (processor, -1);
    EXPECT_EQ (processor.getPresetName(), "Last");
    // Loading a pack preset also sets the pack.
    EXPECT_EQ (processor.getPresetPack(), "P");
    tw::stepPreset (processor, +1);
    EXPECT_EQ (processor.getPresetName(), "First");
    tw::stepPreset (processor, +1);
    EXPECT_EQ (processor.getPresetName(), "Middle");

    setCurrent ("Random", "", "");
    tw::stepPreset (processor, -1);
    EXPECT_EQ (processor.getPresetName(), "Last");
}

TEST_F (PresetList, SteppingAnEmptyListDoesNothing)
{
    setCurrent ("Random", "", "");
    // With nothing to load, the state is left unchanged.
    tw::stepPreset (processor, +1);
    EXPECT_EQ (processor.getPresetName(), "Random");
}

// Menu ids are 100 plus the list index. The pack Empty holds only a non-category folder, so it
// never appears. The Deleted favourite has no file, so it is left out. Favourites follow list
// order, so 101 comes before 104 even though Wide was starred first.
TEST_F (PresetList, MenuShowsFavouritesCategoriesPacksAndActions)
{
    addPreset ("Gates/Gate.twpreset");            // 0
    addPreset ("Gates/Pulse.twpreset");           // 1
    addPreset ("Space/Wide.twpreset");            // 2
    addPreset ("Packs/Club/Glitch/Cut.twpreset"); // 3
    addPreset ("Packs/Club/Space/Wide.twpreset"); // 4
    addPreset ("Packs/Dust/Lo-Fi/Grit.twpreset"); // 5
    addPreset ("Packs/Empty/Other/None.twpreset");

    tw::setFavourite (tw::getPresetsFolder().getChildFile ("Packs/Club/Space/Wide.twpreset"), true);
    tw::setFavourite (tw::getPresetsFolder().getChildFile ("Gates/Pulse.twpreset"), true);
    tw::setFavourite (tw::getPresetsFolder().getChildFile ("Gates/Deleted.twpreset"), true);

    // The pack Dust is ticked although Pulse is not in it, while the Gates Pulse item is not
    // ticked.
    setCurrent ("Pulse", "Gates", "Dust"); // the pack tick follows the state alone
    const auto list = tw::buildPresetList();

    EXPECT_EQ (describe (tw::buildPresetMenu (processor, list)),
               "#FAVORITES 101:Pulse 104:Wide #PRESETS 1:Init (everything off) -"
               " Gates{100:Gate 101:Pulse} Space{102:Wide}"
               " #PRESET PACKS Club{Glitch{103:Cut} Space{104:Wide}} Dust*{Lo-Fi{105:Grit}}"
               " - 2:Save preset... 4:Install preset pack... 3:Show presets folder");

    // The Club Space Wide preset ticks its favourite, its pack, its category submenu and its item;
    // Space/Wide, at 102, has no pack and stays unticked.
    setCurrent ("Wide", "Space", "Club");
    EXPECT_EQ (describe (tw::buildPresetMenu (processor, list)),
               "#FAVORITES 101:Pulse 104:Wide* #PRESETS 1:Init (everything off) -"
               " Gates{100:Gate 101:Pulse} Space{102:Wide}"
               " #PRESET PACKS Club*{Glitch{103:Cut} Space*{104:Wide*}} Dust{Lo-Fi{105:Grit}}"
               " - 2:Save preset... 4:Install preset pack... 3:Show presets folder");
}

TEST_F (PresetList, MenuOfNoPresetsHoldsOnlyTheActions)
{
    // A stale favourite with no presets yields no headers, only the actions.
    tw::setFavourite (tw::getPresetsFolder().getChildFile ("Gates/Deleted.twpreset"), true);

    EXPECT_EQ (describe (tw::buildPresetMenu (processor, tw::buildPresetList())),
               "1:Init (everything off) - 2:Save preset... 4:Install preset pack... 3:Show presets folder");
}

// Result ids index the captured list, so 100 loads B even though A now sorts first. Result 0 and
// the out-of-range 101 load nothing. The expected calls pin which results refresh, and that save
// and install each call their action before refreshing.
TEST_F (PresetList, ChoicesActOnTheListTheMenuShowed)
{
    addPreset ("Gates/B.twpreset");
    const auto captured = tw::buildPresetList();
    addPreset ("Gates/A.twpreset"); // arrives while the menu is open and sorts first

    juce::StringArray calls;
    tw::PresetMenuActions actions;
    actions.showSaveDialog = [&]
    {
        calls.add ("save");
    };
    actions.choosePackToInstall = [&]
    {
        calls.add ("install");
    };
    actions.revealFolder = [&] (const juce::File& f)
    {
        calls.add ("reveal " + f.getFileName());
    };
    actions.refreshDisplay = [&]
    {
        calls.add ("refresh");
    };

    tw::presetMenuFinished (processor, captured, 100, actions);
    EXPECT_EQ (processor.getPresetName(), "B");

    tw::presetMenuFinished (processor, captured, 1, actions);
    EXPECT_EQ (processor.getPresetName(), "Init");

    tw::presetMenuFinished (processor, captured, 0, actions);
    tw::presetMenuFinished (processor, captured, 101, actions); // beyond the captured list
    EXPECT_EQ (processor.getPresetName(), "Init");

    tw::presetMenuFinished (processor, captured, 2, actions);
    tw::presetMenuFinished (processor, captured, 4, actions);
    EXPECT_EQ (calls.joinIntoString (","), "refresh,refresh,refresh,save,refresh,install,refresh");
}

TEST_F (PresetList, ShowPresetsFolderCreatesItFirst)
{
    bool revealed = false;
    tw::PresetMenuActions actions;
    actions.revealFolder = [&] (const juce::File& f)
    {
        revealed = f.isDirectory();
    };

    ASSERT_FALSE (tw::getPresetsFolder().exists());
    // Result 3 must create the folder before revealFolder runs; revealed records whether it was a
    // directory at that moment.
    tw::presetMenuFinished (processor, {}, 3, actions);
    EXPECT_TRUE (revealed);
}
} // namespace
