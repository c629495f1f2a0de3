#pragma once

#include "editor/PluginEditor.h"
#include "editor/sections/StepEditor.h"
#include "tests/support/GuiDriving.h"

#include <functional>
#include <vector>

// The menus and drop-downs of an editor, each opened as a user opens it, for
// the editor tests and the editor's gallery.
namespace tw::test
{
inline juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* found = findButton (*child, text))
            return found;
    }

    return nullptr;
}

struct EditorMenu
{
    const char* name;
    std::function<void()> open;
};

/** The settings menu, the preset menu, a knob's modulation menu, the target
    chooser, an effect card's drop-down and the step menu of the modulator
    shown (which opens only in Steps mode), in that order. */
inline std::vector<EditorMenu> listEditorMenus (TarnwellAudioProcessorEditor& editor)
{
    auto* dropDown = findDescendant<ParamMenu> (editor);
    auto* knob = findDescendant<Knob> (editor);
    auto* stepEditor = findDescendant<StepEditor> (editor);
    jassert (dropDown != nullptr && knob != nullptr && stepEditor != nullptr);

    return {
        { "settings menu", [&editor]
          {
              findButton (editor, "SETTINGS")->onClick();
          } },
        { "preset menu", [&editor]
          {
              findDescendant<PresetBar> (editor)->showPresetMenu();
          } },
        { "modulation menu", [knob]
          {
              pressRightButton (knob->getSlider(), knob->getSlider().getLocalBounds().getCentre().toFloat());
          } },
        { "target chooser", [&editor]
          {
              findButton (editor, "+ ADD TARGET")->onClick();
          } },
        { "drop-down", [dropDown]
          {
              dropDown->showPopup();
          } },
        { "step menu", [stepEditor]
          {
              const StepEditorLayout layout (stepEditor->getWidth(), stepEditor->getHeight(), true);
              pressRightButton (*stepEditor, layout.bars.getCentre());
          } },
    };
}
} // namespace tw::test
