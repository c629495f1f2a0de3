// The cost of one sub-block of modulation: four modulators, the XY pad and the
// 16 routes turned into the working parameter values and the display values.

#include "core/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int subBlock = 32;

/** A processor with every modulator busy: two step patterns (swing, glide,
    smoothing, following the pad) and two LFOs (smooth random and sine). */
std::unique_ptr<TarnwellAudioProcessor> makeBusyProcessor (bool withRoutes)
{
    auto processor = std::make_unique<TarnwellAudioProcessor>();
    auto& p = *processor;
    const auto setMod = [&] (int m, int offset, float value)
    {
        p.setParameterValue (tw::modParam (m, offset), value);
    };

    for (int m = 0; m < tw::numModulators; ++m)
    {
        const auto steps = m < 2;
        setMod (m, tw::modMode, steps ? 1.0f : 0.0f);
        setMod (m, tw::modShape, m == 2 ? (float) tw::lfoSmoothRandom : (float) tw::lfoSine);
        setMod (m, tw::modRate, (float) (3 + m));
        setMod (m, tw::modLength, 13.0f);
        setMod (m, tw::modSmooth, 40.0f);
        setMod (m, tw::modSwing, 60.0f);
        setMod (m, tw::modPhase, 10.0f);
        setMod (m, tw::modFollowsXy, 1.0f);

        for (int step = 0; step < tw::numSteps; ++step)
        {
            setMod (m, tw::modStepLevel0 + step, (float) ((step * 37) % 101));
            setMod (m, tw::modStepShape0 + step, (float) (step % tw::numStepShapes));
        }
    }

    for (int r = 0; r < tw::numRoutes; ++r)
        p.clearRoute (r);

    if (withRoutes)
    {
        // Sixteen different targets, skewed ranges (cutoff, crush rate, grain size) among them.
        const auto& targets = tw::getModulationTargets();

        for (int r = 0; r < tw::numRoutes; ++r)
        {
            p.setParameterValue (tw::routeParam (r, tw::routeTarget), (float) (1 + (r * 2) % ((int) targets.size() - 1)));
            p.setParameterValue (tw::routeParam (r, tw::routeDepth), (float) (r % 2 == 0 ? 35 : -60));
            p.setParameterValue (tw::routeParam (r, tw::routeSource), (float) (1 + r % 6));
        }
    }

    p.prepareToPlay (sampleRate, subBlock);
    return processor;
}

void runSubBlocks (benchmark::State& state, bool withRoutes)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = makeBusyProcessor (withRoutes);

    const auto beatsPerSubBlock = subBlock / (sampleRate * 60.0 / 128.0);
    double ppq = 0.0;

    for (auto _ : state)
    {
        ppq += beatsPerSubBlock;
        processor->updateModulators (ppq, subBlock, false);
        benchmark::DoNotOptimize (processor->getWorkingValue (tw::filter_cutoff));
    }

    state.counters["ns_per_sample"] = benchmark::Counter ((double) subBlock * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void updateModulators_FourModulatorsSixteenRoutes (benchmark::State& state) { runSubBlocks (state, true); }
static void updateModulators_FourModulatorsNoRoutes (benchmark::State& state) { runSubBlocks (state, false); }

BENCHMARK (updateModulators_FourModulatorsSixteenRoutes);
BENCHMARK (updateModulators_FourModulatorsNoRoutes);
