#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// How much of the screen the editor may take, and the limits that keep its
// resizing within that. Message thread only.
namespace tw
{
/** The frame the editor cannot measure around itself: a title bar with a strip
    of controls under it, and thin borders. A host shows the plug-in in a window
    of its own whose frame the plug-in never sees. The standalone's window is
    not there yet while the editor is being made; it then frames the editor as
    much (its title bar, the input notice and its border), so the window opens
    at the size it keeps.
*/
inline const juce::BorderSize<int> unseenWindowFrame { 60, 4, 4, 4 };

/** The room the editor has on screen, in its own units: the user area of the
    display its window is on (the main display while it is on none), less the
    frame of that window around the editor. In a window of the program's own
    that frame is measured; in a host's window, or before the editor is in any,
    unseenWindowFrame stands for it.
*/
juce::Rectangle<int> findRoomForEditor (const juce::Component& editor);

/** The editor's resize limits: its sizes at 0.6 to 1.25, at its fixed aspect
    ratio, with the largest shrunk to the room it has each time a resize is
    checked, so no drag of the corner, host or window border grows it past the
    display.
*/
class EditorSizeLimits final : public juce::ComponentBoundsConstrainer
{
public:
    explicit EditorSizeLimits (std::function<juce::Rectangle<int>()> findRoom);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    void limitLargestTo (float scale);

    std::function<juce::Rectangle<int>()> findRoom;

    JUCE_DECLARE_NON_COPYABLE (EditorSizeLimits)
};
} // namespace tw
