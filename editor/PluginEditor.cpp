#include "PluginEditor.h"

#include "RepaintMerger.h"
#include "WindowShadows.h"
#include "core/StateProperties.h"
#include "presets/FactoryPresets.h"

using namespace tw::editorScale;

TarnwellAudioProcessorEditor::TarnwellAudioProcessorEditor (TarnwellAudioProcessor& processorToEdit,
                                                            std::shared_ptr<tw::updates::Checker> checker,
                                                            RoomFinder findRoomToUse)
    : juce::AudioProcessorEditor (processorToEdit),
      tarnwellProcessor (processorToEdit),
      findRoom (std::move (findRoomToUse)),
      panel (processorToEdit, std::move (checker), *this)
{
    // An absent scale is stored as the default, one that cannot be shown as it
    // stands is written back repaired; a usable one is left as it is, also
    // when it does not fit this display.
    const auto stored = tarnwellProcessor.getStateProperty (tw::presetProperty::uiScale);
    chosenScale = fromStoredValue (stored);

    if (stored.isVoid() || (float) (double) stored != chosenScale)
        tarnwellProcessor.setStateProperty (tw::presetProperty::uiScale, (double) chosenScale);

    setLookAndFeel (&lookAndFeel);
    tw::installFactoryPresets();

    addAndMakeVisible (panel);
    RepaintMerger::install (panel);

    setConstrainer (&sizeLimits);
    setResizable (true, true);

    showChosenScaleWithinRoom();
}

TarnwellAudioProcessorEditor::~TarnwellAudioProcessorEditor()
{
    // Every child lets go of the look-and-feel before it (and they) are destroyed.
    setLookAndFeel (nullptr);
}

void TarnwellAudioProcessorEditor::setUiScale (float scale)
{
    const auto size = sizeAt (sanitise (scale));
    setSize (size.getWidth(), size.getHeight());

    // setSize runs resized only when the size changed; the scale is applied either way.
    applyScaleFromWidth();
}

float TarnwellAudioProcessorEditor::getShownScale() const
{
    return sanitise ((double) getWidth() / logicalWidth);
}

juce::Rectangle<int> TarnwellAudioProcessorEditor::getRoom() const
{
    return findRoom (*this);
}

void TarnwellAudioProcessorEditor::showChosenScaleWithinRoom()
{
    const juce::ScopedValueSetter<bool> keepChoice (fittingToRoom, true);
    const auto size = sizeAt (juce::jmin (chosenScale, largestScaleWithin (getRoom())));
    setSize (size.getWidth(), size.getHeight());
    applyScaleFromWidth();
}

void TarnwellAudioProcessorEditor::resized()
{
    applyScaleFromWidth();
}

void TarnwellAudioProcessorEditor::parentHierarchyChanged()
{
    // Once in its window the editor knows the display and the frame around it;
    // the window finishes its own layout first.
    if (getPeer() != nullptr)
        triggerAsyncUpdate();
}

void TarnwellAudioProcessorEditor::handleAsyncUpdate()
{
    // Taking the shadow off makes the window anew, which must wait until the
    // window has taken the editor in and sized itself around it.
    if (! tw::windowShadowsAreShown())
        if (auto* window = findParentComponentOfClass<juce::TopLevelWindow>())
            if (window->isDropShadowEnabled())
                window->setDropShadowEnabled (false);

    showChosenScaleWithinRoom();
}

void TarnwellAudioProcessorEditor::applyScaleFromWidth()
{
    const auto scale = getShownScale();
    panel.setTransform (juce::AffineTransform::scale (scale));

    if (fittingToRoom)
        return;

    chosenScale = scale;
    tarnwellProcessor.setStateProperty (tw::presetProperty::uiScale, (double) scale);
}

void TarnwellAudioProcessorEditor::refresh()
{
    RepaintMerger::gather (panel, [this]
                           {
                               panel.refreshFromProcessor();
                           });
}
