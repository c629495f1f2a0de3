#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The preset bar's favourite star: a five-pointed star, filled in the accent
    colour while its toggle state is on, outlined while off. Clicking does not
    toggle it; its owner sets the state. Message thread only.
*/
class StarButton final : public juce::Button
{
public:
    StarButton();

    /** The star's outline for a button of this size, a little smaller while pressed. */
    static juce::Path makeStar (int width, int height, bool down);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StarButton)
};
