/*
 * Tests the modulation route table, in which each route is three parameters: a source, where 0 is
 * Off and value s is source index s − 1; a target, stored as an entry in the modulation target
 * list, where 0 means no target; and a depth, which defaults to 50. findRoute, addRoute,
 * clearRoute, sumRouteAmounts and the view's route records all read and write those same
 * parameters. The final test checks that setParameterValue snaps values to each parameter's range
 * and steps.
 */
#include "core/PluginProcessor.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** A processor whose 16 routes all start Off. */
class Routes : public testing::Test
{
protected:
    // Clearing every route here means each test starts from a table in which every route is Off.
    Routes()
    {
        for (int r = 0; r < tw::numRoutes; ++r)
            processor->clearRoute (r);
    }

    float value (int index) const { return processor->getParameterValue (index); }
    float routeValue (int route, int offset) const { return value (tw::routeParam (route, offset)); }

    // The source is written last, so the route is still Off while its target and depth change and
    // only switches on once both are in place.
    void setRoute (int route, int sourceValue, int targetEntry, float depth)
    {
        processor->setParameterValue (tw::routeParam (route, tw::routeTarget), (float) targetEntry);
        processor->setParameterValue (tw::routeParam (route, tw::routeDepth), depth);
        processor->setParameterValue (tw::routeParam (route, tw::routeSource), (float) sourceValue);
    }

    /** Counts host notifications, to prove that a call wrote nothing. */
    struct ChangeCounter final : juce::AudioProcessorListener
    {
        // Counts only per-parameter notifications; a call that leaves this at zero changed no
        // parameter.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    };

    // Declared before processor, so it is constructed first and destroyed last.
    tw::test::TemporaryHome home;
    std::unique_ptr<TarnwellAudioProcessor> processor = std::make_unique<TarnwellAudioProcessor>();
};

// These are positions in the modulation target list; addRoute writes them as the route's target
// value.
constexpr int cutoffEntry = 1;
constexpr int mixEntry = 19;
} // namespace

TEST_F (Routes, AddMakesTheFirstFreeRouteAndFindsItAgain)
{
    EXPECT_EQ (processor->findRoute (0, tw::filter_cutoff), -1);
    // Source index 0 is stored as source value 1, and a new route gets the default depth of 50.
    EXPECT_EQ (processor->addRoute (0, tw::filter_cutoff), 0);
    EXPECT_EQ (routeValue (0, tw::routeSource), 1.0f);
    EXPECT_EQ (routeValue (0, tw::routeTarget), (float) cutoffEntry);
    EXPECT_EQ (routeValue (0, tw::routeDepth), 50.0f);
    EXPECT_EQ (processor->findRoute (0, tw::filter_cutoff), 0);

    // The same pair again returns the route and leaves its depth alone.
    processor->setParameterValue (tw::routeParam (0, tw::routeDepth), -20.0f);
    // The counter listens only around the repeated addRoute, so zero changes proves that call
    // wrote no parameter.
    ChangeCounter counter;
    processor->addListener (&counter);
    EXPECT_EQ (processor->addRoute (0, tw::filter_cutoff), 0);
    processor->removeListener (&counter);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (routeValue (0, tw::routeDepth), -20.0f);

    // Route 0 is taken, so the next free route is 1, and source index 4 is stored as 5.
    EXPECT_EQ (processor->addRoute (4, tw::mix), 1);
    EXPECT_EQ (routeValue (1, tw::routeSource), 5.0f);
    EXPECT_EQ (routeValue (1, tw::routeTarget), (float) mixEntry);
}

TEST_F (Routes, SearchRunsInRouteOrderAndMatchesSourceAndTarget)
{
    setRoute (3, 2, mixEntry, 10.0f);
    setRoute (7, 2, mixEntry, 20.0f);
    setRoute (9, 3, cutoffEntry, 30.0f);

    // Routes 3 and 7 both match source 1 and mix; the search returns the lower route.
    EXPECT_EQ (processor->findRoute (1, tw::mix), 3);
    EXPECT_EQ (processor->findRoute (2, tw::filter_cutoff), 9);
    EXPECT_EQ (processor->findRoute (1, tw::filter_cutoff), -1); // right target, wrong source
    EXPECT_EQ (processor->findRoute (2, tw::mix), -1);

    // A new pair takes the lowest free route, even with free routes after it.
    EXPECT_EQ (processor->addRoute (5, tw::filter_resonance), 0);
    EXPECT_EQ (processor->addRoute (5, tw::filter_mix), 1);
    EXPECT_EQ (processor->addRoute (5, tw::volume_level), 2);
    // Routes 0 to 2 were just filled and route 3 is already in use, so the next free route is 4,
    // ahead of the free routes 5 and 6.
    EXPECT_EQ (processor->addRoute (5, tw::volume_pan), 4);
}

TEST_F (Routes, AFullTableRefusesNewPairsButFindsExistingOnes)
{
    // Route r gets source value 1 + r % 6 and target entry 1 + r, so every route is active and
    // route 8 holds source value 3 with target entry 9.
    for (int r = 0; r < tw::numRoutes; ++r)
        setRoute (r, 1 + r % 6, 1 + r, 40.0f);

    // A snapshot of every parameter, to show that neither call below writes anything.
    std::array<float, tw::numParams> before {};
    for (int i = 0; i < tw::numParams; ++i)
        before[(size_t) i] = value (i);

    EXPECT_EQ (processor->addRoute (0, tw::grain_mix), -1);
    // Source index 2 is source value 3, and list entry 9 is route 8's target, so the existing
    // route 8 is found even though the table is full.
    EXPECT_EQ (processor->addRoute (2, tw::getModulationTargets()[9]), 8);

    for (int i = 0; i < tw::numParams; ++i)
        ASSERT_EQ (value (i), before[(size_t) i]) << "parameter " << i;
}

TEST_F (Routes, ClearSwitchesOffAndResetsTheRoute)
{
    setRoute (5, 4, cutoffEntry, -70.0f);
    ASSERT_EQ (processor->findRoute (3, tw::filter_cutoff), 5);

    processor->clearRoute (5);
    EXPECT_EQ (routeValue (5, tw::routeSource), 0.0f);
    EXPECT_EQ (routeValue (5, tw::routeTarget), 0.0f);
    // Clearing sets source and target to 0 but sets depth back to 50, not 0.
    EXPECT_EQ (routeValue (5, tw::routeDepth), 50.0f);
    EXPECT_EQ (processor->findRoute (3, tw::filter_cutoff), -1);
}

TEST_F (Routes, TheViewReadsEachRouteAsARecord)
{
    setRoute (1, 1, cutoffEntry, -35.5f);
    setRoute (2, 5, mixEntry, 100.0f);
    // An out-of-range target value is stored as written, and the view reports it unchanged.
    setRoute (3, 6, 200, 12.0f);                                                          // a stored target past the list's end
    // Only the target is written, so the route stays Off and keeps the default depth.
    processor->setParameterValue (tw::routeParam (4, tw::routeTarget), (float) mixEntry); // Off, its target left behind

    const struct
    {
        int route, source, target;
        float depth;
    } cases[] = {
        { 0, -1, 0, 50.0f },
        { 1, 0, cutoffEntry, -35.5f },
        { 2, tw::RouteRecord::sourceX, mixEntry, 100.0f },
        { 3, tw::RouteRecord::sourceY, 200, 12.0f },
        { 4, -1, mixEntry, 50.0f },
    };

    for (const auto& c : cases)
    {
        const auto route = processor->getView().getRoute (c.route);
        EXPECT_EQ (route.source, c.source) << c.route;
        EXPECT_EQ (route.isActive(), c.source >= 0) << c.route;
        EXPECT_EQ (route.target, c.target) << c.route;
        EXPECT_NEAR (route.depth, c.depth, 1.0e-3f) << c.route;
    }
}

TEST_F (Routes, SumAddsSignedDepthsOfActiveRoutesOnly)
{
    EXPECT_EQ (processor->sumRouteAmounts (tw::filter_cutoff), 0.0f);

    setRoute (0, 1, cutoffEntry, -30.0f);
    // The depth is divided by 100, so −30 sums to −0.3.
    EXPECT_NEAR (processor->sumRouteAmounts (tw::filter_cutoff), -0.3f, 1.0e-6f);

    setRoute (1, 2, mixEntry, 50.0f);
    setRoute (2, 6, mixEntry, 50.0f);
    // Two active routes on mix at 50 each sum to 1.0, even though their sources differ.
    EXPECT_NEAR (processor->sumRouteAmounts (tw::mix), 1.0f, 1.0e-6f);

    setRoute (3, 5, mixEntry, -50.0f);
    // Adding a −50 route brings the sum to 1.0 − 0.5 = 0.5.
    EXPECT_NEAR (processor->sumRouteAmounts (tw::mix), 0.5f, 1.0e-6f);

    // An Off route keeps its target and depth but no longer counts.
    processor->setParameterValue (tw::routeParam (1, tw::routeSource), 0.0f);
    // With route 1 Off, only +0.5 and −0.5 remain, giving 0.
    EXPECT_NEAR (processor->sumRouteAmounts (tw::mix), 0.0f, 1.0e-6f);
}

TEST_F (Routes, AParameterOutsideTheTargetListStandsForNoTarget)
{
    const auto smooth = tw::modParam (0, tw::modSmooth);

    EXPECT_EQ (processor->findRoute (1, smooth), -1);
    // The smoothing parameter is not in the target list, so the new route stores target 0.
    EXPECT_EQ (processor->addRoute (1, smooth), 0);
    EXPECT_EQ (routeValue (0, tw::routeTarget), 0.0f);
    EXPECT_EQ (routeValue (0, tw::routeSource), 2.0f);
    EXPECT_NEAR (processor->sumRouteAmounts (smooth), 0.5f, 1.0e-6f);
    // Every parameter outside the list maps to target 0, so route 0 also counts toward filter_on's
    // sum and is found for it.
    EXPECT_NEAR (processor->sumRouteAmounts (tw::filter_on), 0.5f, 1.0e-6f); // also no target
    EXPECT_EQ (processor->findRoute (1, tw::filter_on), 0);
}

TEST (SetParameterValue, SnapsToTheParameterAndTellsTheHost)
{
    tw::test::TemporaryHome home;
    TarnwellAudioProcessor processor;
    const auto valueOf = [&] (int index)
    {
        return processor.getParameterValue (index);
    };

    processor.setParameterValue (tw::filter_cutoff, 1234.5f);
    EXPECT_NEAR (valueOf (tw::filter_cutoff), 1234.5f, 0.05f);

    processor.setParameterValue (tw::filter_cutoff, 30000.0f);
    // Values above the range are clamped to the top of the cutoff's range, which is 20000.
    EXPECT_EQ (valueOf (tw::filter_cutoff), 20000.0f);

    processor.setParameterValue (tw::drive_type, 2.6f);
    // A choice parameter rounds 2.6 to the nearest step, 3, which shows as "Tube".
    EXPECT_EQ (valueOf (tw::drive_type), 3.0f);
    EXPECT_EQ (processor.getParameterObject (tw::drive_type).getCurrentValueAsText(), "Tube");

    struct GestureWatcher final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override { ++gestures; }
        int changes = 0, gestures = 0;
    } watcher;

    processor.getParameterObject (tw::mix).addListener (&watcher);
    processor.setParameterValue (tw::mix, 42.0f);
    processor.getParameterObject (tw::mix).removeListener (&watcher);
    // One value change with no gesture begin or end.
    EXPECT_EQ (watcher.changes, 1);
    EXPECT_EQ (watcher.gestures, 0);
    EXPECT_NEAR (valueOf (tw::mix), 42.0f, 1.0e-4f);
}
