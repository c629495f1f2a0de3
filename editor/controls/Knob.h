#pragma once

#include "ModSlider.h"
#include "SliderGestureGuard.h"
#include "editor/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class TarnwellAudioProcessor;

/**
    A captioned rotary control bound to one parameter. When routes can reach
    the parameter, a right-click opens the modulation menu, and the knob draws
    the span its routes move it by, a dot at the current modulated value and,
    when the parameter is locked, a padlock.

    The ring and padlock are drawn from cached values that only
    refreshModulation() updates. Message thread only.
*/
class Knob final : public juce::Component
{
public:
    Knob (TarnwellAudioProcessor& processor, int paramIndex, const juce::String& captionText, juce::Colour colour);

    /** Set by the owner; called with a modulator (0 to 3) after the user toggled a
        route from it in the modulation menu. */
    std::function<void (int)> onShowModulator;

    /** Reads the routes, the modulated value and the lock, and repaints when any moved. */
    void refreshModulation();

    /** The modulation menu as it would open now (empty for a knob routes cannot reach). */
    juce::PopupMenu buildModulationMenu() const;

    void showModulationMenu();
    void handleModulationMenuResult (int result);

    bool isModulationTarget() const noexcept { return isModTarget; }
    int getParameterIndex() const noexcept { return paramIndex; }
    ModSlider& getSlider() noexcept { return slider; }

    /** Where the modulation ring lies, in the knob's coordinates. */
    struct RingGeometry
    {
        juce::Point<float> centre;
        float radius = 0.0f;
        float startAngle = 0.0f, endAngle = 0.0f;

        float angleAt (float proportion) const noexcept { return startAngle + proportion * (endAngle - startAngle); }
        juce::Point<float> pointAt (float proportion, float atRadius) const noexcept;
    };

    RingGeometry getRingGeometry();

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

    /** Menu item ids of the modulation menu: 1 to 6 toggle a route from source id - 1. */
    static constexpr int removeAllItem = 100;
    static constexpr int lockItem = 200;

private:
    void paintPadlock (juce::Graphics&) const;
    void paintRing (juce::Graphics&);

    /** The modulated-value dot on the ring. */
    juce::Rectangle<float> getDotArea (float modulatedValue);
    int findFirstSource() const;

    TarnwellAudioProcessor& processor;
    const int paramIndex;
    const bool isModTarget;
    ModSlider slider;
    juce::Label caption;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
    SliderGestureGuard gestureGuard;

    float cachedRouteSum = 0.0f;
    float cachedModulatedValue = -1.0f;
    int cachedFirstSource = -1;
    bool cachedLocked = false;
    tw::ArcStrokeCache spanStroke;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
