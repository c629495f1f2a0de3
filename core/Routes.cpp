#include "PluginProcessor.h"

#include <algorithm>

namespace
{
constexpr float offValue = 0.0f;
constexpr float freshDepth = 50.0f;
} // namespace

//==============================================================================
// A route r is the three parameters at routeParam (r, ...). Writes to one route
// follow one rule: it is active only while its source is not Off, so a route is
// switched on last (after target and depth) and switched off first. The audio
// thread relies on this to never apply a half-written route.

int TarnwellAudioProcessor::findRoute (int source, int paramIndex) const
{
    const auto entry = tw::targetEntryOf (paramIndex);

    for (int r = 0; r < tw::numRoutes; ++r)
    {
        const auto route = view.getRoute (r);

        if (route.source == source && route.target == entry)
            return r;
    }

    return -1;
}

int TarnwellAudioProcessor::addRoute (int source, int paramIndex)
{
    if (const auto existing = findRoute (source, paramIndex); existing >= 0)
        return existing;

    for (int r = 0; r < tw::numRoutes; ++r)
    {
        if (view.getRoute (r).isActive())
            continue;

        setRoute (r, source, paramIndex, freshDepth);
        return r;
    }

    return -1;
}

namespace
{
// Holds a route's write count odd while its three parameters are written.
struct RouteWriteScope
{
    explicit RouteWriteScope (std::atomic<uint32_t>& c) : count (c) { ++count; }
    ~RouteWriteScope() { ++count; }
    std::atomic<uint32_t>& count;
};
} // namespace

void TarnwellAudioProcessor::setRoute (int route, int source, int paramIndex, float depth)
{
    const RouteWriteScope writing (routeWrites[(size_t) route]);
    setParameterValue (tw::routeParam (route, tw::routeTarget), (float) tw::targetEntryOf (paramIndex));
    setParameterValue (tw::routeParam (route, tw::routeDepth), depth);
    setParameterValue (tw::routeParam (route, tw::routeSource), (float) (source + 1));
}

void TarnwellAudioProcessor::clearRoute (int route)
{
    const RouteWriteScope writing (routeWrites[(size_t) route]);
    setParameterValue (tw::routeParam (route, tw::routeSource), offValue);
    setParameterValue (tw::routeParam (route, tw::routeTarget), 0.0f);
    setParameterValue (tw::routeParam (route, tw::routeDepth), freshDepth);
}

float TarnwellAudioProcessor::sumRouteAmounts (int paramIndex) const
{
    const auto entry = tw::targetEntryOf (paramIndex);
    auto sum = 0.0f;

    for (int r = 0; r < tw::numRoutes; ++r)
    {
        const auto route = view.getRoute (r);

        if (route.isActive() && route.target == entry)
            sum += route.depth * 0.01f;
    }

    return sum;
}

void TarnwellAudioProcessor::setParameterValue (int paramIndex, float value)
{
    auto* parameter = parameterObjects[(size_t) paramIndex];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
