#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/**
    Gathers the repaints that a component and its children ask for while a
    change runs (one refresh tick) and passes them on merged where they lie
    close together. A window sends each rectangle of its repaint region to the
    screen on its own (on Linux a shared-memory image put and a completion
    event that wakes the message thread), and a tick asks for many small
    areas side by side or overlapping: a knob's ring before and after, a
    playhead, its trail and its value. Installed as the component's cached
    image, it paints the component as usual. Message thread only.
*/
class RepaintMerger final : public juce::CachedComponentImage
{
public:
    /** Installs a merger on the component, which owns it from then on. */
    static void install (juce::Component&);

    /** Runs `change` and passes on, merged, the repaints it asked for of the
        component and its children; without an installed merger, as they come. */
    static void gather (juce::Component&, const std::function<void()>& change);

    /** The areas with each two merged while the merged area is at most a
        quarter larger than the two apart, or than them and one small square. */
    static std::vector<juce::Rectangle<int>> merge (std::vector<juce::Rectangle<int>> areas);

    /** The small square's area (component units): below it an area costs
        less to paint than a rectangle of its own costs to send. */
    static constexpr int slackArea = 32 * 32;

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override {}

private:
    explicit RepaintMerger (juce::Component& owner) : component (owner) {}

    juce::Component& component;
    std::vector<juce::Rectangle<int>> gathered;
    bool gathering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RepaintMerger)
};
