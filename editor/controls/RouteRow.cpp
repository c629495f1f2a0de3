/*
 * Builds one route row from the processor's current record of its route. The target button's text
 * and the depth bar's colour are read from that record once, at construction. The depth bar is
 * bound to the route's depth parameter, with a gesture guard. The two buttons clear or retarget
 * the route through the processor.
 */
#include "RouteRow.h"

#include "RouteTargets.h"
#include "core/PluginProcessor.h"
#include "editor/Theme.h"

namespace
{
// The depth the bar returns to on a double-click.
constexpr double freshDepth = 50.0;

juce::String sourcePrefix (int source)
{
    // Rows of a modulator show no source; the XY pad lists X and Y routes together.
    return source == tw::RouteRecord::sourceX ? "X   " : source == tw::RouteRecord::sourceY ? "Y   "
                                                                                            : "";
}
} // namespace

// The attachment and the guard both use the route's depth parameter, found through routeParam.
RouteRow::RouteRow (TarnwellAudioProcessor& processorToUse, int route)
    : processor (processorToUse), routeIndex (route), attachment (processorToUse.getValueTreeState(), tw::getParamSpecs()[(size_t) tw::routeParam (route, tw::routeDepth)].id, slider), gestureGuard (slider, &processorToUse.getParameterObject (tw::routeParam (route, tw::routeDepth)))
{
    removeButton.setButtonText ("x");
    removeButton.setTooltip ("Remove this route");
    removeButton.onClick = [this]
    {
        // Clearing the route leaves this row in place until its list rebuilds.
        processor.clearRoute (routeIndex);
    };

    const auto shown = processor.getView().getRoute (routeIndex);

    targetButton.setButtonText (sourcePrefix (shown.source) + tw::getTargetDisplayName (shown.target));
    targetButton.setTooltip ("Click to change what this route modulates");
    targetButton.onClick = [this]
    {
        // The chooser returns asynchronously, and the SafePointer skips retargeting if the row was
        // deleted in the meantime.
        tw::showTargetMenu (targetButton, [safeThis = juce::Component::SafePointer<RouteRow> (this)] (int paramIndex)
                            {
                                if (safeThis != nullptr)
                                    safeThis->retarget (paramIndex);
                            });
    };

    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The bar takes the colour of the route's source, at about 55% alpha.
    slider.setColour (juce::Slider::trackColourId, tw::getModulatorColour (shown.source).withAlpha ((juce::uint8) 0x8c));
    slider.setDoubleClickReturnValue (true, freshDepth);
    slider.setTooltip ("Depth: how far this modulator moves the target (negative = the other way)");

    addAndMakeVisible (targetButton);
    addAndMakeVisible (slider);
    addAndMakeVisible (removeButton);
}

void RouteRow::retarget (int paramIndex)
{
    // The target parameter stores the parameter's entry in the modulation target list, not its
    // index, so the index is converted first.
    processor.setParameterValue (tw::routeParam (routeIndex, tw::routeTarget), (float) tw::targetEntryOf (paramIndex));
}

void RouteRow::resized()
{
    // The row keeps 3-pixel margins top and bottom. From the right come a 22-pixel remove button,
    // a 4-pixel gap, and a bar of at most 96 pixels and two-fifths of the remaining width. After
    // another gap, the target button takes the rest. A 300-wide row gets a bar of 96; a 150-wide
    // row gets 49.
    auto row = juce::Rectangle<int> (0, 3, getWidth(), juce::jmax (0, getHeight() - 6));

    removeButton.setBounds (row.removeFromRight (22));
    row.removeFromRight (4);
    slider.setBounds (row.removeFromRight (juce::jmin (96, row.getWidth() * 2 / 5)));
    row.removeFromRight (4);
    targetButton.setBounds (row);
}
