#pragma once

#include "StepEditorLayout.h"
#include "StepMotion.h"
#include "core/Parameters.h"
#include "editor/ScreenBackdrop.h"

#include <array>
#include <functional>

/**
    A step editor's screen backdrop: its still parts with no step lit, and,
    made from the same render, each step's column lit as a picture of its own,
    so a playing tick copies pictures instead of painting the bars again.
    Message thread only.
*/
class StepBackdrop final
{
public:
    /** What the still parts show. */
    struct Key
    {
        tw::stepMotion::StillPicture still;
        int hoverStep = -1;
        bool hoverInShapeRow = false;

        bool operator== (const Key& other) const noexcept
        {
            return still == other.still && hoverStep == other.hoverStep && hoverInShapeRow == other.hoverInShapeRow;
        }
    };

    /** Paints the still parts with one step's column lit (or none: -1). */
    using PaintStill = std::function<void (juce::Graphics&, int runningStep)>;

    /** Makes the editor opaque while the backdrop can serve it; see tw::screenBackdrop::Backdrop::follow. */
    void follow (juce::Component& editor) { backdrop.follow (editor); }

    /** Copies the still parts, with the running step's column lit when it is
        inside the pattern, made again when they changed; false when the
        editor is not on screen or the backdrop cannot be used. */
    bool draw (juce::Graphics&, juce::Component& editor, const Key&, const StepEditorLayout&, int runningStep, int length, const PaintStill&);

private:
    struct LitColumn
    {
        juce::Rectangle<int> pixels;
        juce::Image image;
        int backdropRender = -1;
    };

    tw::screenBackdrop::Backdrop<Key> backdrop;
    std::array<LitColumn, tw::numSteps> litColumns;
};
