/*
 * Tests the preset bar: its display text, its layout at several widths, arrow stepping through the
 * presets on disk, the favourites star, preset menu choices, saving with validation and replace
 * confirmation, the save dialog, and pack installation. The fixture hosts the bar in a component
 * carrying the editor's look-and-feel, and replaces showMessageBox and revealFolder with lambdas
 * that record what they were given. Tests write preset files with addPreset and set the
 * processor's preset properties with setCurrent. They then drive the bar by clicking its children
 * or by calling its completion handlers directly, answering captured message boxes through their
 * stored callbacks. Presets written by the tests are looked for under home's folder.
 */
#include "editor/sections/PresetBar.h"
#include "core/StateProperties.h"
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "editor/sections/SaveDialog.h"
#include "plugin/TarnwellPlugin.h"
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "tests/support/GuiDriving.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using tw::test::click;
using tw::test::TemporaryHome;

/** A bar inside a component carrying the editor's look-and-feel, with its
    message boxes captured and the folder browser never started. */
class PresetBarTest : public ::testing::Test
{
protected:
    // The look-and-feel is set on the host, and the bar, added as its child, uses it unless it has
    // its own. The bar fills the host's 440 by 24 bounds.
    PresetBarTest()
    {
        host.setLookAndFeel (&lookAndFeel);
        host.setSize (440, 24);
        host.addAndMakeVisible (bar);
        bar.setBounds (host.getLocalBounds());
        // Each message box is stored with its callback, so a test can read the options and answer
        // later by calling onResult.
        bar.showMessageBox = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
        {
            shown.push_back ({ options, std::move (onResult) });
        };
        // Records the folder the bar asked to reveal, so no file browser opens.
        bar.revealFolder = [this] (const juce::File& folder)
        {
            revealed = folder;
        };
    }

    // Modal windows are closed first, while the look-and-feel they use is still set and alive. The
    // host then drops its pointer before the members are destroyed.
    ~PresetBarTest() override
    {
        tw::test::closeModalWindows();
        host.setLookAndFeel (nullptr);
    }

    /** Writes a preset file; its stored category is its folder's. */
    juce::File addPreset (const juce::String& relativePath)
    {
        // Relative to the presets folder. Missing parent folders are created, so paths like
        // "Packs/Club/Space/Wide.twpreset" work.
        const auto file = tw::getPresetsFolder().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // The stored name is the file name without extension, and the category is the immediate
        // parent folder's name. For the pack path above, that is Space.
        file.replaceWithText ("<Tarnwell presetName=\"" + file.getFileNameWithoutExtension() + "\" presetCategory=\""
                              + file.getParentDirectory().getFileName() + "\"/>");
        return file;
    }

    // Sets the three preset properties the bar displays, then refreshes it. Changes to the
    // properties show only at refreshDisplay, not when they are made.
    void setCurrent (const juce::String& name, const juce::String& category, const juce::String& pack = {})
    {
        processor.setStateProperty (tw::presetProperty::name, name);
        processor.setStateProperty (tw::presetProperty::category, category);
        processor.setStateProperty (tw::presetProperty::pack, pack);
        bar.refreshDisplay();
    }

    // Indices follow the bar's child order: prev, next, name, save, star. The layout test checks
    // their placement.
    juce::Button& child (int index) { return *dynamic_cast<juce::Button*> (bar.getChildComponent (index)); }
    juce::Button& prevButton() { return child (0); }
    juce::Button& nextButton() { return child (1); }
    juce::Button& nameButton() { return child (2); }
    juce::Button& saveButton() { return child (3); }
    juce::Button& star() { return child (4); }

    // One captured message box, with the callback that receives the chosen result.
    struct Shown
    {
        juce::MessageBoxOptions options;
        std::function<void (int)> onResult;
    };

    // Declared first, so it is built before the processor and the bar and destroyed after them.
    TemporaryHome home;
    TarnwellPlugin processor;
    TarnwellLookAndFeel lookAndFeel;
    juce::Component host;
    // Built after processor and declared before host's destruction order reaches it, so the bar is
    // destroyed before the processor it references.
    PresetBar bar { processor };
    std::vector<Shown> shown;
    juce::File revealed;
};

TEST_F (PresetBarTest, ChildrenInOrderWithTheirTextsAndTooltips)
{
    EXPECT_EQ (prevButton().getButtonText(), "<");
    EXPECT_EQ (nextButton().getButtonText(), ">");
    EXPECT_EQ (saveButton().getButtonText(), "SAVE");
    EXPECT_EQ (star().getName(), "Favourite");
    EXPECT_EQ (nameButton().getTooltip(), "Click for all presets");
    // The name button is marked with the "screen" property and uses the accent colour for its
    // text.
    EXPECT_TRUE ((bool) nameButton().getProperties()["screen"]);
    EXPECT_EQ (nameButton().findColour (juce::TextButton::textColourOffId), tw::Palette::accent);
}

// The text is the category in capitals, three spaces and the name, plus three spaces and the pack
// in parentheses when one is set. An empty category leaves just the name.
TEST_F (PresetBarTest, NameTextShowsCategoryNameAndPack)
{
    const struct
    {
        const char *category, *name, *pack, *text;
    } cases[] = {
        { "Gates", "Breathing Gate", "", "GATES   Breathing Gate" },
        { "Space", "Wide", "Club Pack", "SPACE   Wide   (Club Pack)" },
        { "", "Random", "", "Random" },
        { "Lo-Fi", "Dust", "", "LO-FI   Dust" },
    };

    for (const auto& c : cases)
    {
        setCurrent (c.name, c.category, c.pack);
        EXPECT_EQ (nameButton().getButtonText(), c.text);
    }

    // After RANDOM there is no file to star.
    EXPECT_FALSE (star().isEnabled());
    EXPECT_FALSE (star().getToggleState());
    EXPECT_EQ (star().getTooltip(), "Load or save a preset to make it a favourite");
}

// Fixed widths: prev 26, star 26, next 26 and save 60. The name takes what is left and collapses
// to 0 before the buttons shrink. At 440: save at 440-60=380, next at 346, star at 320, and the
// name spans 30 to 316.
TEST_F (PresetBarTest, LayoutAtHeaderWidthAndWhenNarrow)
{
    using R = juce::Rectangle<int>;
    const struct
    {
        int width;
        R prev, name, star, next, save;
    } cases[] = {
        { 440, { 0, 0, 26, 24 }, { 30, 0, 286, 24 }, { 320, 0, 26, 24 }, { 346, 0, 26, 24 }, { 380, 0, 60, 24 } },
        { 154, { 0, 0, 26, 24 }, { 30, 0, 0, 24 }, { 34, 0, 26, 24 }, { 60, 0, 26, 24 }, { 94, 0, 60, 24 } },
        { 100, { 0, 0, 26, 24 }, { 30, 0, 0, 24 }, { 26, 0, 0, 24 }, { 26, 0, 6, 24 }, { 40, 0, 60, 24 } },
        { 40, { 0, 0, 0, 24 }, { 4, 0, 0, 24 }, { 0, 0, 0, 24 }, { 0, 0, 0, 24 }, { 0, 0, 40, 24 } },
    };

    for (const auto& c : cases)
    {
        bar.setSize (c.width, 24);
        EXPECT_EQ (prevButton().getBounds(), c.prev) << c.width;
        EXPECT_EQ (nameButton().getBounds(), c.name) << c.width;
        EXPECT_EQ (star().getBounds(), c.star) << c.width;
        EXPECT_EQ (nextButton().getBounds(), c.next) << c.width;
        EXPECT_EQ (saveButton().getBounds(), c.save) << c.width;
    }
}

// The list is ordered Gates/A, Gates/B, Space/C. "Random" is not in it, so next goes to the first
// entry, and both directions wrap around.
TEST_F (PresetBarTest, ArrowButtonsStepThroughThePresetsOnDiskAndWrap)
{
    addPreset ("Gates/A.twpreset");
    addPreset ("Gates/B.twpreset");
    addPreset ("Space/C.twpreset");
    setCurrent ("Random", "");

    click (nextButton());
    EXPECT_EQ (nameButton().getButtonText(), "GATES   A");
    click (nextButton());
    click (nextButton());
    EXPECT_EQ (nameButton().getButtonText(), "SPACE   C");
    click (nextButton());
    EXPECT_EQ (nameButton().getButtonText(), "GATES   A");
    click (prevButton());
    EXPECT_EQ (nameButton().getButtonText(), "SPACE   C");

    // A preset saved meanwhile is stepped to at once.
    addPreset ("Space/D.twpreset");
    click (nextButton());
    EXPECT_EQ (nameButton().getButtonText(), "SPACE   D");
}

TEST_F (PresetBarTest, StarAddsAndRemovesTheCurrentPresetFromFavourites)
{
    const auto file = addPreset ("Gates/Breathing Gate.twpreset");
    setCurrent ("Breathing Gate", "Gates");

    ASSERT_TRUE (star().isEnabled());
    EXPECT_FALSE (star().getToggleState());
    EXPECT_EQ (star().getTooltip(), "Click to add this preset to FAVORITES at the top of the preset menu");

    click (star());
    EXPECT_TRUE (star().getToggleState());
    EXPECT_EQ (star().getTooltip(), "A favourite: click to remove it from FAVORITES");
    // Favourites hold paths relative to the presets folder.
    EXPECT_EQ (tw::readFavourites(), juce::StringArray (file.getRelativePathFrom (tw::getPresetsFolder())));
    EXPECT_TRUE (tw::getFavouritesFile().loadFileAsString().contains ("Breathing Gate.twpreset"));

    click (star());
    EXPECT_FALSE (star().getToggleState());
    EXPECT_TRUE (tw::readFavourites().isEmpty());

    // Files that change outside the program show at the next change of text or click.
    click (star());
    file.deleteFile();
    bar.refreshDisplay();
    EXPECT_TRUE (star().getToggleState());
    // Changing the category and back counts as a change of text, so the star now sees the missing
    // file and is disabled.
    setCurrent ("Breathing Gate", "Space");
    setCurrent ("Breathing Gate", "Gates");
    EXPECT_FALSE (star().isEnabled());
    click (star());
    EXPECT_FALSE (star().getToggleState()) << "a disabled star takes no clicks";
}

#if ! JUCE_WINDOWS // there, the whole path's 260-character limit comes first
// The file name is shortened, yet the bar must still know the saved preset as the current one, by
// the processor's state rather than by the file name.
TEST_F (PresetBarTest, ANameShortenedForItsFileIsStillTheCurrentPreset)
{
    // 64 four-byte characters: the file name is cut to fit 255 bytes.
    const auto name = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80")), 64);
    addPreset ("User/A.twpreset");
    addPreset ("User/Z.twpreset");
    // Result 1 confirms the dialog. No captured message box means the save was not refused.
    bar.saveDialogFinished (1, name, "User");
    ASSERT_TRUE (shown.empty());

    ASSERT_TRUE (star().isEnabled());
    click (star());
    EXPECT_TRUE (star().getToggleState());

    // The arrows step from it to its neighbour, not from an end of the list.
    const auto list = tw::buildPresetList();
    // Three entries: A, Z and the new file.
    ASSERT_EQ (list.size(), 3u);
    const auto current = tw::findCurrentPresetIndex (processor, list);
    ASSERT_GE (current, 0);
    click (nextButton());
    // next steps from the current entry to the one after it, wrapping at 3.
    EXPECT_EQ (nameButton().getButtonText(), "USER   " + list[(size_t) (current + 1) % 3].file.getFileNameWithoutExtension());
    click (prevButton());
    // Stepping back shows the full name from the processor's state, not the shortened file name.
    EXPECT_EQ (nameButton().getButtonText(), "USER   " + name);
    EXPECT_TRUE (star().getToggleState());
}
#endif

TEST_F (PresetBarTest, AFullFavouritesListRefusesTheStarAndSaysSo)
{
    juce::XmlElement root ("FAVORITES");

    // Counts i down from maxFavourites-1 to 0 and prepends each entry, so the file lists 0 first
    // and the list is exactly full.
    for (int i = tw::maxFavourites; --i >= 0;)
    {
        auto* entry = new juce::XmlElement ("PRESET");
        entry->setAttribute ("path", "Gates" + juce::File::getSeparatorString() + juce::String (i) + ".twpreset");
        root.prependChildElement (entry);
    }

    tw::getFavouritesFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (tw::getFavouritesFile().replaceWithText (root.toString()));
    const auto before = tw::getFavouritesFile().loadFileAsString();

    addPreset ("Gates/New.twpreset");
    setCurrent ("New", "Gates");
    click (star());

    EXPECT_FALSE (star().getToggleState());
    // A refused addition leaves the favourites file byte for byte as it was.
    EXPECT_EQ (tw::getFavouritesFile().loadFileAsString(), before);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].options.getMessage(), tw::describeFullFavourites());
    EXPECT_EQ (shown[0].options.getAssociatedComponent(), &bar);

    // Removing one still works: the message is only for a refused addition.
    addPreset ("Gates/0.twpreset");
    setCurrent ("0", "Gates");
    ASSERT_TRUE (star().getToggleState());
    click (star());
    EXPECT_FALSE (star().getToggleState());
    // Still one message: a removal shows none.
    EXPECT_EQ (shown.size(), 1u);
}

// Menu results handled by the bar: 101 here loads the pack preset, 1 loads Init, 3 reveals the
// presets folder, and 2 opens the save dialog.
TEST_F (PresetBarTest, MenuChoicesActThroughTheBar)
{
    addPreset ("Gates/A.twpreset");
    addPreset ("Packs/Club/Space/Wide.twpreset");
    const auto list = tw::buildPresetList();

    bar.presetMenuFinished (list, 101);
    // The pack name is the folder under Packs, Club, and the category is the folder above the
    // file.
    EXPECT_EQ (nameButton().getButtonText(), "SPACE   Wide   (Club)");
    EXPECT_TRUE (star().isEnabled());

    bar.presetMenuFinished (list, 1);
    EXPECT_EQ (nameButton().getButtonText(), "Init");

    bar.presetMenuFinished (list, 3);
    EXPECT_EQ (revealed, tw::getPresetsFolder());

    bar.presetMenuFinished (list, 2);
    auto* dialog = tw::test::currentModal<juce::AlertWindow>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save preset");
}

// Clicking the name opens the preset menu on the desktop. Some desktop component must use the
// bar's look-and-feel.
TEST_F (PresetBarTest, NameButtonOpensThePresetMenuInTheEditorsLook)
{
    click (nameButton());

    bool menuInOurLook = false;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        menuInOurLook = menuInOurLook || &juce::Desktop::getInstance().getComponent (i)->getLookAndFeel() == &lookAndFeel;

    EXPECT_TRUE (menuInOurLook);
    // dismissAllActiveMenus returns true only if a menu was open. Running the loop for 30 ms lets
    // it close before teardown.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

//==============================================================================
TEST_F (PresetBarTest, SavingWritesTheFileAndShowsItAtOnce)
{
    setCurrent ("Random", "");
    // The name is trimmed: the file is "Night Drive.twpreset", and the bar shows the saved preset
    // at once.
    bar.saveDialogFinished (1, "  Night Drive  ", "Space");

    const auto file = tw::getPresetsFolder().getChildFile ("Space/Night Drive.twpreset");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (shown.empty());
    EXPECT_EQ (nameButton().getButtonText(), "SPACE   Night Drive");
    EXPECT_TRUE (star().isEnabled());

    // Result 0 is a cancelled dialog, which writes nothing.
    bar.saveDialogFinished (0, "Other", "Space");
    EXPECT_FALSE (tw::getPresetsFolder().getChildFile ("Space/Other.twpreset").exists());
}

TEST_F (PresetBarTest, SavingTheSameNameAgainLightsTheStarOnceTheFileIsBack)
{
    const auto file = addPreset ("User/Mine.twpreset");
    setCurrent ("Mine", "User");
    file.deleteFile();
    // Setting a pack and back changes the text, so the star re-checks the file, which is missing,
    // and becomes disabled.
    setCurrent ("Mine", "User", "x");
    setCurrent ("Mine", "User");
    ASSERT_FALSE (star().isEnabled());

    bar.saveDialogFinished (1, "Mine", "User");
    EXPECT_TRUE (file.existsAsFile());
    // Saving must re-check the file even though the displayed text stays the same.
    EXPECT_TRUE (star().isEnabled()) << "the text did not change, the file did";
}

// Each refused save shows one warning with the same title and prefix plus its reason, and writes
// no file.
TEST_F (PresetBarTest, RefusedSavesSayWhyAndWriteNothing)
{
    const struct
    {
        juce::String name, category, reason;
    } cases[] = {
        { "   ", "User", "Give the preset a name." },
        { juce::String::repeatedString ("x", tw::maxNameLength + 1), "User", "The name is longer than 64 characters." },
        { "Fine", "Other", "Pick one of the categories." },
        { "Fine", "", "Pick one of the categories." },
        { "../Up", "User", "The name can't begin with \".\" or \"~\"." },
        { "~root", "User", "The name can't begin with \".\" or \"~\"." },
        { "::", "User", "The name needs a character a file name can hold, not only \" # @ , ; : < > * ^ | ? \\ or /." },
        { "Esc\x1b"
          "ape",
          "User", "The name holds a control character, such as a tab or a line break." },
        { juce::CharPointer_UTF8 ("\xe2\x80\xae"
                                  "desreveR"),
          "User", "The name holds a character that changes the direction of the text." },
        { juce::CharPointer_UTF8 ("\xe2\x80\x8b"), "User", "The name holds an invisible formatting character." },
        { "COM1", "User", "Windows keeps this name for a device, as it does CON, NUL, COM1 or LPT1." },
    };

    for (const auto& c : cases)
    {
        // Cleared per case, so each check sees only that case's box.
        shown.clear();
        bar.saveDialogFinished (1, c.name, c.category);

        ASSERT_EQ (shown.size(), 1u) << c.name;
        EXPECT_EQ (shown[0].options.getTitle(), "Save preset");
        EXPECT_EQ (shown[0].options.getMessage(), "Tarnwell could not save the preset.\n\n" + c.reason) << c.name;
        EXPECT_EQ (shown[0].options.getIconType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (shown[0].options.getAssociatedComponent(), &bar);
    }

    // Searches all of home's folder recursively, so no preset file was written anywhere under it.
    EXPECT_TRUE (home.getFolder().findChildFiles (juce::File::findFiles, true, "*.twpreset").isEmpty());
}

TEST_F (PresetBarTest, AFailedWriteIsReported)
{
    // A file where the category folder should be: nothing can be written under it.
    tw::getPresetsFolder().createDirectory();
    tw::getPresetsFolder().getChildFile ("User").replaceWithText ("not a folder");

    bar.saveDialogFinished (1, "Blocked", "User");

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_TRUE (shown[0].options.getMessage().contains ("could not be written"));
}

// An existing file is only replaced after a yes from the captured box. onResult gets 1 to replace
// and 0 to cancel, not the button index.
TEST_F (PresetBarTest, ReplacingAPresetAsksFirst)
{
    const auto file = addPreset ("Gates/Keep.twpreset");
    const auto original = file.loadFileAsString();

    bar.saveDialogFinished (1, "Keep", "Gates");
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].options.getMessage(), "A preset named \"Keep\" already exists in Gates.\n\nReplace it?");
    EXPECT_EQ (shown[0].options.getButtonText (0), "Replace");
    EXPECT_EQ (shown[0].options.getButtonText (1), "Cancel");
    EXPECT_EQ (file.loadFileAsString(), original) << "nothing written before the answer";

    // The answer 0 cancels, so the file keeps its old text.
    shown[0].onResult (0);
    EXPECT_EQ (file.loadFileAsString(), original);

    bar.saveDialogFinished (1, "Keep", "Gates");
    // Answers the latest box with 1, which replaces the file and shows the preset.
    shown.back().onResult (1);
    EXPECT_NE (file.loadFileAsString(), original);
    EXPECT_EQ (nameButton().getButtonText(), "GATES   Keep");
}

//==============================================================================
TEST_F (PresetBarTest, SaveDialogProposesNameAndCategory)
{
    const struct
    {
        const char *name, *category, *proposedName, *proposedCategory;
    } cases[] = {
        { "Init", "", "My Preset", "User" },
        { "init", "Gates", "init", "Gates" },
        { "Odd", "Other", "Odd", "User" },
        { "Wide", "Space", "Wide", "Space" },
    };

    for (const auto& c : cases)
    {
        const auto dialog = tw::createSaveDialog (c.name, c.category, lookAndFeel);
        EXPECT_EQ (dialog->getTextEditorContents ("name"), c.proposedName);
        EXPECT_EQ (dialog->getComboBoxComponent ("category")->getText(), c.proposedCategory);
        EXPECT_EQ (dialog->getComboBoxComponent ("category")->getNumItems(), 8);
    }

    const auto dialog = tw::createSaveDialog ("Init", "", lookAndFeel);
    auto* nameEditor = dialog->getTextEditor ("name");
    EXPECT_EQ (&dialog->getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (nameEditor->getFont().getTypefacePtr(), tw::getUiTypeface());

    // Cleared first, so the 100 characters are truncated by the editor's limit alone, to
    // maxNameLength.
    nameEditor->setText ({});
    nameEditor->insertTextAtCaret (juce::String::repeatedString ("n", 100));
    EXPECT_EQ (nameEditor->getText().length(), tw::maxNameLength);
}

TEST_F (PresetBarTest, SaveDialogWindowSavesWhatWasEntered)
{
    // The SAVE button opens the dialog as a modal AlertWindow.
    click (saveButton());
    auto* dialog = tw::test::currentModal<juce::AlertWindow>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (&dialog->getLookAndFeel(), &lookAndFeel);

    dialog->getTextEditor ("name")->setText ("From The Window");
    dialog->getComboBoxComponent ("category")->setText ("Glitch");
    // Closing with 1 confirms. The save happens through the message loop, so dispatchUntil pumps
    // messages until the file exists.
    dialog->exitModalState (1);

    const auto file = tw::getPresetsFolder().getChildFile ("Glitch/From The Window.twpreset");
    EXPECT_TRUE (tw::test::dispatchUntil ([&]
                                          {
                                              return file.existsAsFile();
                                          }));
    EXPECT_EQ (nameButton().getButtonText(), "GLITCH   From The Window");

    // A dialog still open when its bar goes is closed with it.
    {
        // A second bar inside this scope. When it is destroyed at the closing brace, its open
        // dialog must close too.
        PresetBar other (processor);
        host.addAndMakeVisible (other);
        other.showSaveDialog();
        ASSERT_NE (tw::test::currentModal<juce::AlertWindow>(), nullptr);
    }
    EXPECT_EQ (tw::test::currentModal<juce::AlertWindow>(), nullptr);
}

//==============================================================================
juce::File writePack (const juce::File& file, const juce::String& entryName)
{
    // Each pack holds one entry: a preset named Wide, stored under entryName.
    const juce::String text = "<Tarnwell presetName=\"Wide\"/>";
    juce::ZipFile::Builder builder;
    // The stream copies the text. The entry uses compression level 9 and a fixed time, so every
    // call writes the same bytes.
    builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9, entryName,
                      juce::Time (2024, 0, 1, 0, 0));
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    // A FileOutputStream opens at the end of an existing file, so rewinding and truncating makes
    // writing over an old pack give a clean archive.
    out.setPosition (0);
    out.truncate();
    builder.writeToStream (out, nullptr);
    return file;
}

// A pack preset remembered without its files gets a disabled star. Installing the pack makes the
// file exist, so the star is enabled at once.
TEST_F (PresetBarTest, InstalledPackShowsAtOnce)
{
    // A host project remembers a pack preset whose pack is not installed here yet.
    setCurrent ("Wide", "Space", "Club");
    ASSERT_FALSE (star().isEnabled());

    bar.installPack (writePack (home.getFolder().getChildFile ("Downloads/Club.twpack"), "Space/Wide.twpreset"));

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].options.getTitle(), "Preset pack installed");
    EXPECT_EQ (shown[0].options.getIconType(), juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (shown[0].options.getButtonText (0), "OK");
    EXPECT_EQ (shown[0].options.getAssociatedComponent(), &bar);
    EXPECT_TRUE (star().isEnabled());
    // One entry: the installed pack's only preset.
    EXPECT_EQ (tw::buildPresetList().size(), 1u);

    // A missing file gives a second box, a warning with another title.
    bar.installPack (home.getFolder().getChildFile ("Downloads/missing.twpack"));
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[1].options.getTitle(), "Install preset pack");
    EXPECT_EQ (shown[1].options.getIconType(), juce::MessageBoxIconType::WarningIcon);
}

TEST_F (PresetBarTest, PackMessagesUseTheEditorsLook)
{
    // This bar keeps the default message box handler, so the box really opens as a modal
    // AlertWindow.
    PresetBar real (processor); // message boxes not captured
    host.addAndMakeVisible (real);
    real.installPack (home.getFolder().getChildFile ("Downloads/missing.twpack"));

    auto* box = tw::test::currentModal<juce::AlertWindow>();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Install preset pack");
    EXPECT_EQ (&box->getLookAndFeel(), &lookAndFeel);
    tw::test::closeModalWindows();
}

#if JUCE_LINUX
// Only where the file chooser can be the library's own dialog box. Elsewhere the test is skipped.
TEST_F (PresetBarTest, PackChooserInstallsTheChosenFile)
{
    const auto pack = writePack (home.getFolder().getChildFile ("Downloads/Club.twpack"), "Space/Wide.twpreset");

    // Result 4 opens the pack chooser.
    bar.presetMenuFinished (tw::buildPresetList(), 4);

    auto* box = tw::test::currentModal<juce::FileChooserDialogBox>();
    if (box == nullptr)
        GTEST_SKIP() << "this system shows its own file dialog";

    EXPECT_EQ (&box->getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (box->getName(), "Install a Tarnwell preset pack");

    juce::FileBrowserComponent* browser = nullptr;
    // Held in a std::function so that it can call itself. It walks every descendant and keeps the
    // last browser found.
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        if (auto* b = dynamic_cast<juce::FileBrowserComponent*> (&c))
            browser = b;
        for (auto* child : c.getChildren())
            find (*child);
    };
    find (*box);
    ASSERT_NE (browser, nullptr);
    // The chooser starts in the folder holding the pack.
    EXPECT_EQ (browser->getRoot(), pack.getParentDirectory());

    browser->setFileName (pack.getFileName());
    // Confirming with a file name set should install the pack, and the result arrives as a
    // captured box.
    box->exitModalState (1);

    EXPECT_TRUE (tw::test::dispatchUntil ([&]
                                          {
                                              return ! shown.empty();
                                          }));
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].options.getMessage(), "Club: 1 presets.\n\nYou'll find them in the preset menu, under PRESET PACKS.");
}
#endif
} // namespace
