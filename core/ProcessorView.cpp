#include "ProcessorView.h"

#include "PluginProcessor.h"

namespace tw
{
ProcessorView::ProcessorView (const TarnwellAudioProcessor& owner) noexcept
    : processor (owner)
{
    xyPosition[0].store (50.0f);
    xyPosition[1].store (100.0f);

    for (auto& output : modulatorOutputs)
        output.store (0.0f);

    for (auto& position : modulatorPositions)
        position.store (0.0);

    for (auto& value : modulatedValues)
        value.store (-1.0f); // no route moves the parameter
}

RouteRecord ProcessorView::getRoute (int route) const noexcept
{
    const auto valueOf = [this, route] (int offset)
    {
        return processor.getParameterValue (routeParam (route, offset));
    };

    // The source parameter counts 0 for Off, then the sources from 1.
    return { juce::roundToInt (valueOf (routeSource)) - 1, juce::roundToInt (valueOf (routeTarget)), valueOf (routeDepth) };
}
} // namespace tw
