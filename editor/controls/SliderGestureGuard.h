#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Closes the change gesture that a slider's mouse drag opened on its parameter
    when the slider's owner goes away before the mouse is released (a route row
    rebuilt or a card deleted mid-drag). Without it the host would see a gesture
    that never ends: the slider's attachment is gone by the time the slider
    notices that its drag stopped.

    Declare it after the slider's attachment, so that it goes first. It takes
    over the slider's onDragStart and onDragEnd. Message thread only.
*/
class SliderGestureGuard final
{
public:
    SliderGestureGuard (juce::Slider& sliderToWatch, juce::RangedAudioParameter* parameterToClose)
        : slider (sliderToWatch), parameter (parameterToClose)
    {
        slider.onDragStart = [this]
        {
            gestureOpen = true;
        };
        slider.onDragEnd = [this]
        {
            gestureOpen = false;
        };
    }

    ~SliderGestureGuard()
    {
        slider.onDragStart = nullptr;
        slider.onDragEnd = nullptr;

        if (gestureOpen && parameter != nullptr)
            parameter->endChangeGesture();
    }

private:
    juce::Slider& slider;
    juce::RangedAudioParameter* parameter;
    bool gestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE (SliderGestureGuard)
};
