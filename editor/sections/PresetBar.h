#pragma once

#include "core/PluginProcessor.h"
#include "editor/controls/StarButton.h"
#include "presets/PresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    The header strip through which the user browses, loads, saves and marks
    presets: "<", the name of the current preset (a click opens the preset
    menu), the favourite star, ">" and "SAVE".

    The bar keeps no catalogue: every step, menu and star lookup reads the
    presets folder again. The editor's timer calls refreshDisplay, so the bar
    follows the current preset whatever changed it. Message thread only.
*/
class PresetBar final : public juce::Component
{
public:
    explicit PresetBar (TarnwellAudioProcessor&);
    ~PresetBar() override;

    /** Brings the name text up to date, and the star with it when the text
        changed. Touches no file while nothing changed, so a timer may call it. */
    void refreshDisplay();

    /** Enables the star, sets its state and tooltip from the current preset's file and the favourites. */
    void updateStar();

    /** The star's click: adds the current preset to the favourites or removes it,
        telling the user when the list is too full to take it. */
    void toggleCurrentFavourite();

    /** Loads the previous (-1) or next (+1) preset on disk. */
    void stepPreset (int delta);

    /** Opens the preset menu at the name button. */
    void showPresetMenu();

    /** Acts on a choice from a preset menu built from `list`. */
    void presetMenuFinished (const tw::PresetList& list, int result);

    /** Opens the "Save preset" dialog. */
    void showSaveDialog();

    /** The save dialog's completion: result 1 saves the current settings under the
        name (trimmed) and category, asking first before replacing a file and
        telling the user when the save cannot happen; 0 does nothing. */
    void saveDialogFinished (int result, const juce::String& name, const juce::String& category);

    /** Opens the file chooser through which the user picks a ".twpack" to install. */
    void choosePackToInstall();

    /** Installs a pack and tells the user the outcome; the bar and the menu show
        its presets at once. For the chooser and for packs dropped on the editor. */
    void installPack (const juce::File& packFile);

    void resized() override;

    //==============================================================================
    /** Shows a message box and reports the result of the button that closed it
        (or does nothing with it when the callback is empty). Replaceable, so
        tests read what would be shown. */
    std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)> showMessageBox =
        [] (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
    {
        juce::AlertWindow::showAsync (options, std::move (onResult));
    };

    /** Opens a folder in the system's file browser ("Show presets folder"). Replaceable for tests. */
    std::function<void (const juce::File&)> revealFolder = [] (const juce::File& folder)
    {
        folder.startAsProcess();
    };

private:
    /** True when the text changed. */
    bool updateDisplayText();
    void redisplayAfterFilesChanged();
    void savePresetAs (const juce::String& name, const juce::String& category);
    void showSaveFailure (const juce::String& reason);
    tw::PresetMenuActions makeMenuActions();

    TarnwellAudioProcessor& processor;
    juce::TextButton prevButton { "<" }, nextButton { ">" }, nameButton, saveButton { "SAVE" };
    StarButton starButton;
    juce::String displayText;
    std::unique_ptr<juce::FileChooser> packChooser;
    juce::Component::SafePointer<juce::AlertWindow> saveDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
