#pragma once

#include "SliderGestureGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TarnwellAudioProcessor;

/**
    The one-line editor of an existing route: [target][depth][x]. The target
    button opens the target chooser, the bar sets the depth, "x" clears the
    route. Its texts and colour are read once: the owner rebuilds its rows when
    its routes change. Message thread only.
*/
class RouteRow final : public juce::Component
{
public:
    RouteRow (TarnwellAudioProcessor& processor, int routeIndex);

    void resized() override;

    int getRouteIndex() const noexcept { return routeIndex; }
    juce::TextButton& getTargetButton() noexcept { return targetButton; }
    juce::TextButton& getRemoveButton() noexcept { return removeButton; }
    juce::Slider& getDepthSlider() noexcept { return slider; }

    /** Points the route at a parameter (the one the chooser returned), keeping its source and depth. */
    void retarget (int paramIndex);

private:
    TarnwellAudioProcessor& processor;
    const int routeIndex;
    juce::TextButton targetButton;
    juce::TextButton removeButton;
    juce::Slider slider;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
    SliderGestureGuard gestureGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RouteRow)
};
