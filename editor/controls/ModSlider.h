#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The rotary slider inside a Knob: a right-button press goes to its owner
    (the modulation menu) instead of turning it, and right-button drags never
    turn it. Message thread only.
*/
class ModSlider final : public juce::Slider
{
public:
    ModSlider() = default;

    /** Called instead of the slider's own handling when the right button goes down. */
    std::function<void()> onRightClick;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSlider)
};
