#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The "Save preset" dialog and the questions and messages around a save.
// Message thread only.
namespace tw
{
/** The name the dialog proposes: the current one ("My Preset" for exactly
    "Init"), cut to maxNameLength. */
juce::String proposePresetName (const juce::String& currentName);

/** The index in getPresetCategories() the dialog preselects: the current
    category when it is one of them, else the last, "User". */
int proposeCategoryIndex (const juce::String& currentCategory);

/** The dialog: a "name" text editor, a "category" combo box, and the buttons
    Save (result 1, Return) and Cancel (result 0, Escape), drawn with `look`.
    The caller owns the window and shows it. */
std::unique_ptr<juce::AlertWindow> createSaveDialog (const juce::String& currentName,
                                                     const juce::String& currentCategory, juce::LookAndFeel& look);

/** Why a preset cannot be saved under this (trimmed) name and category, in
    words for the user; empty when it can. The name follows the one rule for
    preset and pack names (findNameProblem). */
juce::String findSaveProblem (const juce::String& name, const juce::String& category);

/** The message telling the user that a save did not happen, and why. */
juce::MessageBoxOptions makeSaveFailedBox (const juce::String& reason, juce::Component* owner);

/** The question asked before a save replaces a preset file: Replace (result 1) or Cancel (result 0). */
juce::MessageBoxOptions makeReplaceQuestion (const juce::String& name, const juce::String& category,
                                             juce::Component* owner);
} // namespace tw
