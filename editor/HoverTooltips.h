#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/**
    The tooltips of a component's children, shown by a JUCE tooltip window
    that exists only while the mouse is over the component. A tooltip window
    asks the window system where the mouse is eight times a second for as long
    as it lives, and makes the desktop poll it ten times a second too; none of
    that is needed while the mouse is elsewhere. Message thread only.
*/
class HoverTooltips final : private juce::MouseListener
{
public:
    /** `owner` must outlive this object; the tooltip window is its child. */
    explicit HoverTooltips (juce::Component& owner);
    ~HoverTooltips() override;

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Component& owner;
    std::optional<juce::TooltipWindow> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverTooltips)
};
