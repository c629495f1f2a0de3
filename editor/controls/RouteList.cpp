/*
 * Rebuilds its rows only when the signature of the shown routes changes. refresh builds the
 * signature and compares it with the last one. On a change it recreates every RouteRow inside the
 * content component and stacks them from the top, each one row high.
 */
#include "RouteList.h"

#include "core/PluginProcessor.h"

RouteList::RouteList (TarnwellAudioProcessor& processorToUse, Style styleToUse, Shows routesToShow)
    : processor (processorToUse), style (styleToUse), shows (std::move (routesToShow))
{
    // The content is a member, so the viewport is not asked to delete it.
    setViewedComponent (&content, false);
    // Only a vertical scroll bar is shown.
    setScrollBarsShown (true, false);
    setScrollBarThickness (style.scrollBarThickness);
}

bool RouteList::refresh()
{
    auto now = buildSignature();

    if (now == signature)
        return false;

    signature = std::move (now);
    rebuildRows();
    return true;
}

juce::String RouteList::buildSignature() const
{
    juce::String text;

    // Each shown route adds "number:source:target,". For example, route 3 from source 0 to target
    // 7 adds "3:0:7,". Depth changes leave the signature unchanged.
    for (int r = 0; r < tw::numRoutes; ++r)
        if (const auto route = processor.getView().getRoute (r); shows (route))
            text << r << ":" << route.source << ":" << route.target << ",";

    return text;
}

void RouteList::rebuildRows()
{
    // The old rows are destroyed before the new ones are made.
    rows.clear();

    for (int r = 0; r < tw::numRoutes; ++r)
    {
        if (! shows (processor.getView().getRoute (r)))
            continue;

        rows.push_back (std::make_unique<RouteRow> (processor, r));
        content.addAndMakeVisible (*rows.back());
    }

    const auto rowWidth = getWidth() - style.scrollBarGap;
    // The content is kept at least 1 by 1, even with no rows or a list narrower than the gap.
    content.setSize (juce::jmax (1, rowWidth), juce::jmax (1, style.rowHeight * (int) rows.size()));

    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, style.rowHeight * (int) i, rowWidth, style.rowHeight);
}
