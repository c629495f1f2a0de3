/*
 * Holds back the repaints asked for during gather's change and sends them on as fewer, merged
 * rectangles. As the component's cached image, invalidate stores each area while the gathering
 * flag is set. gather then clears the flag and repaints each merged area, which invalidate now
 * lets through.
 */
#include "RepaintMerger.h"

namespace
{
// Computed in 64 bits so that width times height cannot overflow int.
juce::int64 areaOf (juce::Rectangle<int> r) { return (juce::int64) r.getWidth() * r.getHeight(); }

bool worthMerging (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    const auto apart = areaOf (a) + areaOf (b);
    // Merges when the union adds at most slackArea or a quarter of the pair's area, whichever is
    // larger. Two 100x100 areas at x 0 and x 400 add 30000, which is above 5000, so they stay
    // apart; adjacent ones add nothing and merge.
    return areaOf (a.getUnion (b)) - apart <= juce::jmax ((juce::int64) RepaintMerger::slackArea, apart / 4);
}
} // namespace

void RepaintMerger::install (juce::Component& component)
{
    component.setCachedComponentImage (new RepaintMerger (component));
}

void RepaintMerger::gather (juce::Component& component, const std::function<void()>& change)
{
    auto* merger = dynamic_cast<RepaintMerger*> (component.getCachedComponentImage());

    if (merger == nullptr)
    {
        change();
        return;
    }

    merger->gathering = true;
    change();
    merger->gathering = false;

    for (const auto& area : merge (std::exchange (merger->gathered, {})))
        component.repaint (area);
}

std::vector<juce::Rectangle<int>> RepaintMerger::merge (std::vector<juce::Rectangle<int>> areas)
{
    // A merge can make its result worth merging with an area passed over
    // before, so the search starts again after each one; a tick asks for a
    // few dozen areas at most.
    for (auto merged = true; merged;)
    {
        merged = false;

        for (size_t i = 0; i < areas.size() && ! merged; ++i)
            for (size_t j = i + 1; j < areas.size() && ! merged; ++j)
                if (worthMerging (areas[i], areas[j]))
                {
                    areas[i] = areas[i].getUnion (areas[j]);
                    areas.erase (areas.begin() + (std::ptrdiff_t) j);
                    merged = true;
                }
    }

    return areas;
}

void RepaintMerger::paint (juce::Graphics& g)
{
    component.paintEntireComponent (g, false);
}

bool RepaintMerger::invalidateAll()
{
    return invalidate (component.getLocalBounds());
}

bool RepaintMerger::invalidate (const juce::Rectangle<int>& area)
{
    if (! gathering)
        return true;

    // Returning false holds this repaint back; gather issues it later, merged, once gathering is
    // off.
    gathered.push_back (area);
    return false;
}
