#include "PluginEditor.h"

#include "EditorScale.h"
#include "WindowShadows.h"
#include "core/StateProperties.h"
#include "presets/FactoryPresets.h"

using namespace tw::editorScale;

TarnwellAudioProcessorEditor::TarnwellAudioProcessorEditor (TarnwellAudioProcessor& processorToEdit,
                                                            std::shared_ptr<tw::updates::Checker> checker)
    : juce::AudioProcessorEditor (processorToEdit),
      tarnwellProcessor (processorToEdit),
      panel (processorToEdit, std::move (checker), [this] (float scale)
             {
                 setUiScale (scale);
             })
{
    const auto storedScale = fromStoredValue (tarnwellProcessor.getStateProperty (tw::presetProperty::uiScale));

    setLookAndFeel (&lookAndFeel);
    tw::installFactoryPresets();

    addAndMakeVisible (panel);

    setResizable (true, true);
    setResizeLimits (juce::roundToInt (logicalWidth * minScale), juce::roundToInt (logicalHeight * minScale),
                     juce::roundToInt (logicalWidth * maxScale), juce::roundToInt (logicalHeight * maxScale));

    if (auto* sizeLimits = getConstrainer())
        sizeLimits->setFixedAspectRatio ((double) logicalWidth / (double) logicalHeight);

    setUiScale (storedScale);
    startTimer (refreshIntervalMs);
}

TarnwellAudioProcessorEditor::~TarnwellAudioProcessorEditor()
{
    // Every child lets go of the look-and-feel before it (and they) are destroyed.
    setLookAndFeel (nullptr);
}

void TarnwellAudioProcessorEditor::setUiScale (float scale)
{
    const auto applied = sanitise (scale);
    setSize (juce::roundToInt (logicalWidth * applied), juce::roundToInt (logicalHeight * applied));

    // setSize runs resized only when the size changed; the scale is applied either way.
    applyScaleFromWidth();
}

void TarnwellAudioProcessorEditor::resized()
{
    applyScaleFromWidth();
}

void TarnwellAudioProcessorEditor::parentHierarchyChanged()
{
    if (tw::windowShadowsAreShown())
        return;

    // Taking the shadow off makes the window anew, which must wait until the
    // window has taken the editor in and sized itself around it.
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<juce::Component> (this)]
                                     {
                                         if (editor != nullptr)
                                             if (auto* window = editor->findParentComponentOfClass<juce::TopLevelWindow>())
                                                 if (window->isDropShadowEnabled())
                                                     window->setDropShadowEnabled (false);
                                     });
}

void TarnwellAudioProcessorEditor::applyScaleFromWidth()
{
    const auto scale = sanitise ((double) getWidth() / logicalWidth);
    panel.setTransform (juce::AffineTransform::scale (scale));
    tarnwellProcessor.setStateProperty (tw::presetProperty::uiScale, (double) scale);
}

void TarnwellAudioProcessorEditor::timerCallback()
{
    panel.refreshFromProcessor();
}
