#include "ScreenRoom.h"

#include "EditorScale.h"

namespace
{
/** The sides of `outer` that lie outside `inner`. */
juce::BorderSize<int> frameBetween (juce::Rectangle<int> outer, juce::Rectangle<int> inner)
{
    return { juce::jmax (0, inner.getY() - outer.getY()), juce::jmax (0, inner.getX() - outer.getX()),
             juce::jmax (0, outer.getBottom() - inner.getBottom()), juce::jmax (0, outer.getRight() - inner.getRight()) };
}

/** The frame around the editor in its window, with the window's native borders. */
juce::BorderSize<int> measureFrame (const juce::Component& editor, const juce::Component& window)
{
    auto outer = window.getScreenBounds();

    if (auto* peer = window.getPeer())
        if (const auto nativeFrame = peer->getFrameSizeIfPresent())
            outer = nativeFrame->addedTo (outer);

    return frameBetween (outer, editor.getScreenBounds());
}
} // namespace

namespace tw
{
juce::Rectangle<int> findRoomForEditor (const juce::Component& editor)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* window = editor.getTopLevelComponent();
    const auto onScreen = window->isOnDesktop();
    const auto* display = onScreen ? displays.getDisplayForRect (window->getScreenBounds()) : displays.getPrimaryDisplay();

    // No display at all: nothing to fit.
    if (display == nullptr)
        return editorScale::sizeAt (editorScale::maxScale);

    // The program's own window (the standalone's) shows its whole frame; a
    // host's window lies around the component the editor is in.
    auto frame = onScreen ? measureFrame (editor, *window) : unseenWindowFrame;

    if (onScreen && dynamic_cast<const juce::TopLevelWindow*> (window) == nullptr)
        frame = frame.addedTo (unseenWindowFrame);

    // In the editor's own units (a host may scale it), rounded down so that it fits.
    const auto room = frame.subtractedFrom (display->userArea);
    const auto editorScale = juce::Component::getApproximateScaleFactorForComponent (&editor);
    return { (int) std::floor ((float) room.getWidth() / editorScale), (int) std::floor ((float) room.getHeight() / editorScale) };
}

//==============================================================================
EditorSizeLimits::EditorSizeLimits (std::function<juce::Rectangle<int>()> findRoomToUse)
    : findRoom (std::move (findRoomToUse))
{
    limitLargestTo (editorScale::maxScale);
    setFixedAspectRatio ((double) editorScale::logicalWidth / (double) editorScale::logicalHeight);
}

void EditorSizeLimits::limitLargestTo (float scale)
{
    const auto smallest = editorScale::sizeAt (editorScale::minScale);
    const auto largest = editorScale::sizeAt (scale);
    setSizeLimits (smallest.getWidth(), smallest.getHeight(), largest.getWidth(), largest.getHeight());
}

void EditorSizeLimits::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                    const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                    bool isStretchingBottom, bool isStretchingRight)
{
    // The room is measured at each check: the window may have moved to another display.
    limitLargestTo (editorScale::largestScaleWithin (findRoom()));
    ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                             isStretchingBottom, isStretchingRight);
}
} // namespace tw
