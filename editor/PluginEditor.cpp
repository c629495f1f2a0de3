#include "PluginEditor.h"

#include "EditorScale.h"
#include "RepaintMerger.h"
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
    RepaintMerger::install (panel);

    setResizable (true, true);
    setResizeLimits (juce::roundToInt (logicalWidth * minScale), juce::roundToInt (logicalHeight * minScale),
                     juce::roundToInt (logicalWidth * maxScale), juce::roundToInt (logicalHeight * maxScale));

    if (auto* sizeLimits = getConstrainer())
        sizeLimits->setFixedAspectRatio ((double) logicalWidth / (double) logicalHeight);

    setUiScale (storedScale);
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

void TarnwellAudioProcessorEditor::applyScaleFromWidth()
{
    const auto scale = sanitise ((double) getWidth() / logicalWidth);
    panel.setTransform (juce::AffineTransform::scale (scale));
    tarnwellProcessor.setStateProperty (tw::presetProperty::uiScale, (double) scale);
}

void TarnwellAudioProcessorEditor::refresh()
{
    RepaintMerger::gather (panel, [this]
                           {
                               panel.refreshFromProcessor();
                           });
}
