#pragma once

#include "RouteRow.h"
#include "core/ProcessorView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class TarnwellAudioProcessor;

/**
    A scrolling list of route rows: one RouteRow for each route its owner
    shows (a modulator's routes, or those of the XY pad's X and Y), in route
    order. It keeps a signature of the routes it shows (their numbers, sources
    and targets; not their depths, which the rows follow themselves) and
    remakes its rows only when that changes. Message thread only.
*/
class RouteList final : public juce::Viewport
{
public:
    /** How the list sits in its section. */
    struct Style
    {
        int rowHeight;
        int scrollBarThickness;
        int scrollBarGap; // the width at the right that the rows leave to the scroll bar
    };

    using Shows = std::function<bool (const tw::RouteRecord&)>;

    RouteList (TarnwellAudioProcessor& processor, Style style, Shows shows);

    /** Remakes the rows when the routes shown changed; true when it did. */
    bool refresh();

    /** Remakes the rows at the next refresh, whatever changed: after a resize,
        so that they take the new width, or when what the list shows changed. */
    void remakeRowsAtNextRefresh() { signature.clear(); }

    int getNumRows() const noexcept { return (int) rows.size(); }

private:
    juce::String buildSignature() const;
    void rebuildRows();

    TarnwellAudioProcessor& processor;
    const Style style;
    const Shows shows;
    juce::Component content;
    std::vector<std::unique_ptr<RouteRow>> rows;
    juce::String signature;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RouteList)
};
