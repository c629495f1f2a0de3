/*
 * Sends a right-button press to onRightClick when one is set, and to normal slider handling
 * otherwise. Right-button drags are dropped so they never turn the knob.
 */
#include "ModSlider.h"

void ModSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onRightClick != nullptr)
    {
        onRightClick();
        return;
    }

    juce::Slider::mouseDown (e);
}

void ModSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    juce::Slider::mouseDrag (e);
}
