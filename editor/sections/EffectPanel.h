#pragma once

#include "EffectControls.h"
#include "core/Parameters.h"
#include "editor/controls/IconButton.h"
#include "editor/controls/Knob.h"
#include "editor/controls/ParamMenu.h"
#include "editor/sections/CardCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TarnwellAudioProcessor;

namespace tw
{
/** Each card's natural width in pixels, by tw::EffectId. */
inline constexpr std::array<int, numEffects> effectPanelWidths { 150, 136, 150, 150, 158, 150, 158, 146, 136, 220 };
inline constexpr int foldedEffectPanelWidth = 42;
inline constexpr int effectPanelHeight = 340;
} // namespace tw

/**
    The card of one effect in the chain: its on switch, menus and knobs, the
    buttons that move it one place earlier or later, and the fold button. Its
    header (the whole card while folded) is a drag handle whose drags are
    reported through onDrag. Message thread only.
*/
class EffectPanel final : public juce::Component
{
public:
    EffectPanel (TarnwellAudioProcessor& processor, tw::EffectId effect, std::function<void (int)> onShowModulator);

    /** The effect, the mouse x in the parent's coordinates, and whether the drag has finished. */
    std::function<void (tw::EffectId, int, bool)> onDrag;

    /** Called after the fold button changed the folded property; the owner relays the chain out. */
    std::function<void()> onFold;

    /** Applies the folded or open look; the owner's layout calls it for every card. */
    void setFolded (bool shouldBeFolded);
    bool isFolded() const noexcept { return folded; }

    int getPreferredWidth() const;

    /** The card's place in the chain (0 to 9): its number, and which move buttons work. */
    void setChainPosition (int position);

    /** The periodic poll: repaints when the on switch changed (and returns true), and
        refreshes the knobs' modulation display while the card is open. */
    bool refreshOnState();

    tw::EffectId getEffect() const noexcept { return effect; }
    juce::ToggleButton& getOnButton() noexcept { return onButton; }
    IconButton& getEarlierButton() noexcept { return earlierButton; }
    IconButton& getLaterButton() noexcept { return laterButton; }
    IconButton& getFoldButton() noexcept { return foldButton; }

    struct MenuWithCaption
    {
        std::unique_ptr<ParamMenu> menu;
        std::unique_ptr<juce::Label> caption; // shown only when its text is not empty
    };

    const std::vector<MenuWithCaption>& getMenus() const noexcept { return menus; }
    const std::vector<std::unique_ptr<Knob>>& getKnobs() const noexcept { return knobs; }

    /** Presses above this line of an open card start a drag. */
    static constexpr int headerHeight = 44;

    /** How far the mouse must move before a drag is reported. */
    static constexpr int dragThreshold = 5;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void moveInChain (int delta);
    int mouseXInParent (const juce::MouseEvent&) const;
    void layOutFolded (juce::Rectangle<int> area);
    void layOutOpen (juce::Rectangle<int> area);
    void paintFolded (juce::Graphics&, juce::Rectangle<float> area, bool on);
    void paintHeader (juce::Graphics&, juce::Rectangle<float> area, bool on);

    TarnwellAudioProcessor& processor;
    const tw::EffectId effect;
    const juce::Colour colour;
    int chainPosition = 0;
    bool lastOnState = false;
    juce::ToggleButton onButton;
    juce::AudioProcessorValueTreeState::ButtonAttachment onAttachment;
    IconButton earlierButton, laterButton, foldButton;
    std::vector<MenuWithCaption> menus;
    std::vector<std::unique_ptr<Knob>> knobs;
    bool folded = false;
    bool dragging = false;
    CardCache card; // the drawn card: its shadow is too costly to blur under every knob's repaint

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectPanel)
};
