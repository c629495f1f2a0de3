/*
 * Runs the preset strip: previous and next arrows, a name button that opens the preset menu, a
 * favourite star and SAVE. The shown text is built from the processor's category, name and pack,
 * and compared with the last text; the star is read again only when the text changed or after
 * files changed. Saving goes from the save dialog to validation, to a replace question when the
 * file exists, then to the write. Installing a pack goes from an async file chooser to the install
 * and a report box. Async callbacks hold SafePointers, so a bar deleted in the meantime is
 * skipped.
 */
#include "editor/sections/PresetBar.h"

#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "editor/sections/SaveDialog.h"
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "presets/PresetOperations.h"
#include "presets/PresetPacks.h"

namespace
{
// Fixed widths in pixels for resized: both arrows, the star, SAVE, the gap before SAVE and the
// name's side inset.
constexpr int arrowWidth = 26;
constexpr int starWidth = 26;
constexpr int saveWidth = 60;
constexpr int saveGap = 8;
constexpr int nameInset = 4;

/** "GATES   Breathing Gate", then "   (Pack)" for a preset of a pack. */
juce::String describePreset (const juce::String& category, const juce::String& name, const juce::String& pack)
{
    // With no category only the name is shown; a category is upper-cased and followed by three
    // spaces.
    auto text = category.isNotEmpty() ? category.toUpperCase() + "   " + name : name;

    if (pack.isNotEmpty())
        text << "   (" << pack << ")";

    return text;
}

bool isFavourite (const juce::File& presetFile)
{
    // The favourites are read afresh on each call, so the star follows changes made elsewhere.
    return tw::readFavourites().contains (tw::getFavouritePath (presetFile, tw::getPresetsFolder()));
}

juce::MessageBoxOptions makeInstallMessage (const tw::PackInstallReport& report, juce::Component* owner)
{
    // An info icon when the pack was installed and a warning icon otherwise, with the report's
    // title and message.
    return juce::MessageBoxOptions()
        .withIconType (report.installed ? juce::MessageBoxIconType::InfoIcon : juce::MessageBoxIconType::WarningIcon)
        .withTitle (report.title)
        .withMessage (report.message)
        .withButton ("OK")
        .withAssociatedComponent (owner);
}
} // namespace

//==============================================================================
PresetBar::PresetBar (TarnwellAudioProcessor& p) : processor (p)
{
    prevButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");
    nameButton.setTooltip ("Click for all presets");
    saveButton.setTooltip ("Save the current settings as a preset");

    prevButton.onClick = [this]
    {
        stepPreset (-1);
    };
    nextButton.onClick = [this]
    {
        stepPreset (+1);
    };
    nameButton.onClick = [this]
    {
        showPresetMenu();
    };
    saveButton.onClick = [this]
    {
        showSaveDialog();
    };
    starButton.onClick = [this]
    {
        toggleCurrentFavourite();
    };

    nameButton.getProperties().set ("screen", true);
    nameButton.setColour (juce::TextButton::textColourOffId, tw::Palette::accent);

    for (auto* button : std::initializer_list<juce::Button*> { &prevButton, &nextButton, &nameButton, &saveButton, &starButton })
        addAndMakeVisible (button);

    refreshDisplay();
}

PresetBar::~PresetBar()
{
    // Both would outlive the editor whose look-and-feel draws them.
    packChooser.reset();
    saveDialog.deleteAndZero();
}

//==============================================================================
void PresetBar::refreshDisplay()
{
    // The star's file lookup runs only when the shown text changed, which keeps this cheap enough
    // to call on every change.
    if (updateDisplayText())
        updateStar();
}

bool PresetBar::updateDisplayText()
{
    const auto text = describePreset (processor.getPresetCategory(), processor.getPresetName(), processor.getPresetPack());

    if (text == displayText)
        return false;

    displayText = text;
    nameButton.setButtonText (text);
    return true;
}

void PresetBar::redisplayAfterFilesChanged()
{
    // New files may give the current preset a file even though its text stayed the same.
    updateDisplayText();
    updateStar();
}

void PresetBar::updateStar()
{
    const auto file = tw::getCurrentPresetFile (processor);

    // A preset with no file cannot be a favourite, so the star is disabled and unlit.
    if (file == juce::File())
    {
        starButton.setEnabled (false);
        starButton.setToggleState (false, juce::dontSendNotification);
        starButton.setTooltip ("Load or save a preset to make it a favourite");
        return;
    }

    const auto favourite = isFavourite (file);
    starButton.setEnabled (true);
    starButton.setToggleState (favourite, juce::dontSendNotification);
    starButton.setTooltip (favourite ? "A favourite: click to remove it from FAVORITES"
                                     : "Click to add this preset to FAVORITES at the top of the preset menu");
}

void PresetBar::toggleCurrentFavourite()
{
    const auto file = tw::getCurrentPresetFile (processor);

    if (file == juce::File())
        return;

    // When the favourites are full, a box says so. The star is read again in every case, so it
    // shows the stored result.
    if (tw::setFavourite (file, ! isFavourite (file)) == tw::FavouriteChange::full)
        showMessageBox (juce::MessageBoxOptions()
                            .withIconType (juce::MessageBoxIconType::InfoIcon)
                            .withTitle ("Favorites")
                            .withMessage (tw::describeFullFavourites())
                            .withButton ("OK")
                            .withAssociatedComponent (this),
                        {});

    updateStar();
}

//==============================================================================
void PresetBar::stepPreset (int delta)
{
    tw::stepPreset (processor, delta);
    refreshDisplay();
}

void PresetBar::showPresetMenu()
{
    // The menu's choice is handled against the very list it shows.
    auto list = tw::buildPresetList();
    auto menu = tw::buildPresetMenu (processor, list);

    // The list is moved into the callback, so the result is looked up in the same list the menu
    // was built from, even if files change before the choice.
    tw::showMenu (std::move (menu), nameButton,
                  [safeThis = SafePointer<PresetBar> (this), list = std::move (list)] (int result)
                  {
                      if (safeThis != nullptr)
                          safeThis->presetMenuFinished (list, result);
                  });
}

void PresetBar::presetMenuFinished (const tw::PresetList& list, int result)
{
    tw::presetMenuFinished (processor, list, result, makeMenuActions());
}

tw::PresetMenuActions PresetBar::makeMenuActions()
{
    tw::PresetMenuActions actions;
    actions.showSaveDialog = [this]
    {
        showSaveDialog();
    };
    actions.choosePackToInstall = [this]
    {
        choosePackToInstall();
    };
    // revealFolder is passed as a plain function; the other actions call back into this bar.
    actions.revealFolder = revealFolder;
    actions.refreshDisplay = [this]
    {
        refreshDisplay();
    };
    return actions;
}

//==============================================================================
void PresetBar::showSaveDialog()
{
    // Any open save dialog is deleted first, so at most one exists. Once release is called, the
    // modal state deletes the window when it is dismissed, and saveDialog only watches it.
    saveDialog.deleteAndZero();

    auto window = tw::createSaveDialog (processor.getPresetName(), processor.getPresetCategory(), getLookAndFeel());
    saveDialog = window.get();

    window.release()->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [safeThis = SafePointer<PresetBar> (this), safeWindow = saveDialog] (int result)
            {
                // The name and category are read from the window while it still exists, before it
                // is deleted.
                if (safeThis != nullptr && safeWindow != nullptr)
                    safeThis->saveDialogFinished (result, safeWindow->getTextEditorContents ("name"),
                                                  safeWindow->getComboBoxComponent ("category")->getText());
            }),
        true);
}

void PresetBar::saveDialogFinished (int result, const juce::String& name, const juce::String& category)
{
    // Only result 1, the confirming button, saves; any other result cancels.
    if (result != 1)
        return;

    const auto trimmed = name.trim();

    // A rejected name or category shows why in a box, and nothing is written.
    if (const auto problem = tw::findSaveProblem (trimmed, category); problem.isNotEmpty())
    {
        showSaveFailure (problem);
        refreshDisplay();
        return;
    }

    // A new file is saved at once. An existing one is replaced only when the question is answered
    // with 1.
    if (! tw::getPresetSaveFile (trimmed, category).existsAsFile())
    {
        savePresetAs (trimmed, category);
        return;
    }

    showMessageBox (tw::makeReplaceQuestion (trimmed, category, this),
                    [safeThis = SafePointer<PresetBar> (this), trimmed, category] (int answer)
                    {
                        if (safeThis != nullptr && answer == 1)
                            safeThis->savePresetAs (trimmed, category);
                    });
}

void PresetBar::savePresetAs (const juce::String& name, const juce::String& category)
{
    // The display is updated even after a failed write.
    if (! tw::savePreset (processor, name, category))
        showSaveFailure ("The preset file could not be written. Check that the presets folder can be written to.");

    redisplayAfterFilesChanged();
}

void PresetBar::showSaveFailure (const juce::String& reason)
{
    showMessageBox (tw::makeSaveFailedBox (reason, this), {});
}

//==============================================================================
void PresetBar::choosePackToInstall()
{
    const auto start = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads");
    // packChooser is a member, so the chooser lives until its async callback runs. It starts in
    // the home folder's Downloads and shows only "*.twpack" files.
    packChooser = std::make_unique<juce::FileChooser> ("Install a Tarnwell preset pack", start, "*.twpack", true);

    packChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safeThis = SafePointer<PresetBar> (this)] (const juce::FileChooser& chooser)
                              {
                                  // Cancelling gives a result that is not an existing file, so
                                  // nothing is installed.
                                  if (safeThis != nullptr && chooser.getResult().existsAsFile())
                                      safeThis->installPack (chooser.getResult());
                              });

    // Where the system has no dialog of its own, JUCE's opens as a modal window
    // drawn with the default look-and-feel; it gets the editor's instead.
    if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
        box->setLookAndFeel (&getLookAndFeel());
}

void PresetBar::installPack (const juce::File& packFile)
{
    // The report is shown whether or not the install worked. The display is then updated, since
    // new files may give the current preset a file.
    showMessageBox (makeInstallMessage (tw::installPackIntoPresetsFolder (packFile), this), {});
    redisplayAfterFilesChanged();
}

//==============================================================================
void PresetBar::resized()
{
    // SAVE takes the right 60 px and an 8-px gap, then the previous arrow takes the left edge, and
    // the next arrow and the star take the right. The name fills the rest, inset 4 px on each
    // side.
    auto area = getLocalBounds();

    saveButton.setBounds (area.removeFromRight (saveWidth));
    area.removeFromRight (saveGap);
    prevButton.setBounds (area.removeFromLeft (arrowWidth));
    nextButton.setBounds (area.removeFromRight (arrowWidth));
    starButton.setBounds (area.removeFromRight (starWidth));
    nameButton.setBounds (area.reduced (nameInset, 0));
}
