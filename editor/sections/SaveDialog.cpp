/*
 * Builds the "Save preset" dialog and the message boxes around a save, and decides what the dialog
 * proposes and whether a save may go ahead. createSaveDialog fills its fields from
 * proposePresetName and proposeCategoryIndex. findSaveProblem is checked before any file is
 * written, and its reason goes into makeSaveFailedBox; makeReplaceQuestion is asked when the
 * target file already exists.
 */
#include "editor/sections/SaveDialog.h"

#include "presets/PresetFiles.h"
#include "presets/PresetNames.h"

namespace tw
{
juce::String proposePresetName (const juce::String& currentName)
{
    // The cut applies to "My Preset" too, so the proposal never exceeds the length the name field
    // accepts.
    return (currentName == "Init" ? juce::String ("My Preset") : currentName).substring (0, maxNameLength);
}

int proposeCategoryIndex (const juce::String& currentCategory)
{
    const auto& categories = getPresetCategories();
    const auto index = categories.indexOf (currentCategory);
    // An unknown category, including an empty one, falls back to the last index.
    return index >= 0 ? index : categories.size() - 1;
}

std::unique_ptr<juce::AlertWindow> createSaveDialog (const juce::String& currentName,
                                                     const juce::String& currentCategory, juce::LookAndFeel& look)
{
    auto window = std::make_unique<juce::AlertWindow> ("Save preset", "Give it a name and pick a category.",
                                                       juce::MessageBoxIconType::NoIcon, nullptr);

    // Set before the fields are added: the text editor takes its font from the
    // window's look-and-feel when it is created.
    window->setLookAndFeel (&look);

    window->addTextEditor ("name", proposePresetName (currentName), "Name");
    // Same limit as the proposal, so typing cannot make a name longer than proposePresetName
    // would.
    window->getTextEditor ("name")->setInputRestrictions (maxNameLength);

    window->addComboBox ("category", getPresetCategories(), "Category");
    // dontSendNotification: preselecting fires no change callback.
    window->getComboBoxComponent ("category")->setSelectedItemIndex (proposeCategoryIndex (currentCategory), juce::dontSendNotification);

    // The result codes 1 and 0 are what the dialog's completion handler receives.
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window;
}

juce::String findSaveProblem (const juce::String& name, const juce::String& category)
{
    // Checks run in order and the first failure wins, so an empty name is reported before any
    // other naming rule.
    if (name.isEmpty())
        return "Give the preset a name.";

    if (const auto problem = findNameProblem (name); problem.isNotEmpty())
        return problem;

    if (! isPresetCategory (category))
        return "Pick one of the categories.";

    // A default-constructed File means no presets folder could be found.
    if (getPresetsFolder() == juce::File())
        return "This computer gives Tarnwell no folder to keep presets in.";

    return {};
}

juce::MessageBoxOptions makeSaveFailedBox (const juce::String& reason, juce::Component* owner)
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::WarningIcon)
        .withTitle ("Save preset")
        .withMessage ("Tarnwell could not save the preset.\n\n" + reason)
        .withButton ("OK")
        .withAssociatedComponent (owner);
}

juce::MessageBoxOptions makeReplaceQuestion (const juce::String& name, const juce::String& category,
                                             juce::Component* owner)
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::QuestionIcon)
        .withTitle ("Save preset")
        .withMessage ("A preset named \"" + name + "\" already exists in " + category + ".\n\nReplace it?")
        .withButton ("Replace")
        .withButton ("Cancel")
        .withAssociatedComponent (owner);
}
} // namespace tw
