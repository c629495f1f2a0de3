#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw::editorScale
{
/** The main panel's own size; the editor shows it scaled. */
constexpr int logicalWidth = 1600;
constexpr int logicalHeight = 820;

constexpr float minScale = 0.6f;
constexpr float maxScale = 1.25f;
constexpr float defaultScale = 0.85f;

/** A scale the editor can show: clamped to 0.6 to 1.25; a value that is not a
    finite number (edited host state, "nan" text) gives the default scale.
*/
float sanitise (double scale);

/** The scale stored in the state (the property's value, void when absent),
    made usable as sanitise does; the default when absent.
*/
float fromStoredValue (const juce::var& stored);

/** The editor's size at a scale: its logical size scaled, to the nearest pixel. */
juce::Rectangle<int> sizeAt (float scale);

/** Whether the editor at a scale fits in a room (only the room's size counts). */
bool fitsWithin (float scale, juce::Rectangle<int> room);

/** The largest scale from 0.6 to 1.25 at which the editor fits in a room;
    0.6 when not even that fits, for the editor is never smaller.
*/
float largestScaleWithin (juce::Rectangle<int> room);

/** What the settings menu asks of the editor's window. Message thread only. */
class WindowSizing
{
public:
    virtual ~WindowSizing() = default;

    /** The scale the window shows now. */
    virtual float getShownScale() const = 0;

    /** The room the window has on its display for the editor, in the editor's units. */
    virtual juce::Rectangle<int> getRoom() const = 0;

    /** Shows the editor at a scale the user chose and keeps that scale. */
    virtual void setUiScale (float scale) = 0;
};
} // namespace tw::editorScale
