#include "ModulationEngine.h"

#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace tw
{
namespace
{
    // Source values of a route: 0 is off, 1..4 the modulators, 5 the pad's X, 6 its Y.
    constexpr int firstModulatorSource = 1;
    constexpr int xSource = 5;
    constexpr int ySource = 6;

    constexpr double xySmoothingSeconds = 0.02;
    constexpr double maxModulatorSmoothingSeconds = 0.3;
} // namespace

ModulatorSnapshot fillModulatorSnapshot (int modulator, const float* values) noexcept
{
    const auto* block = values + modParam (modulator, 0);

    ModulatorSnapshot s;
    s.stepsMode = block[modMode] > 0.5f;
    s.shape = std::clamp (juce::roundToInt (block[modShape]), 0, numLfoShapes - 1);
    s.rateBeats = rateBeatsForChoice (block[modRate]);
    s.length = std::clamp (juce::roundToInt (block[modLength]), 1, ModulatorSnapshot::maxSteps);
    s.smooth = block[modSmooth];
    s.swing = block[modSwing];
    s.phase = block[modPhase];

    for (int step = 0; step < numSteps; ++step)
    {
        s.levels[(size_t) step] = block[modStepLevel0 + step] * 0.01f;
        s.stepShapes[(size_t) step] = std::clamp (juce::roundToInt (block[modStepShape0 + step]), 0, numStepShapes - 1);
    }

    return s;
}

ModulatorSnapshot readModulatorSnapshot (const TarnwellAudioProcessor& processor, int modulator) noexcept
{
    std::array<float, numParams> values {};
    const auto first = modParam (modulator, 0);

    for (int i = first; i < first + modStride; ++i)
        values[(size_t) i] = processor.getParameterValue (i);

    return fillModulatorSnapshot (modulator, values.data());
}

double getXySpeedMultiplier (const TarnwellAudioProcessor& processor) noexcept
{
    return xySpeedMultiplier (processor.getView().getXyPosition().x);
}

//==============================================================================
ModulationEngine::ModulationEngine (TarnwellAudioProcessor& owner) noexcept
    : processor (owner)
{
}

void ModulationEngine::prepare (double newSampleRate) noexcept
{
    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;
}

void ModulationEngine::reset() noexcept
{
    refreshSnapshot();
    workingValues = snapshot().values;

    routeOffsets.fill (0.0f);
    routeTouched.fill (false);
    smoothedModulators.fill (0.0f);
    smoothedXY.fill (0.0f);
    lastXY = { workingValues[xy_x], workingValues[xy_y] };
}

void ModulationEngine::refreshSnapshot() noexcept
{
    const auto& raw = processor.rawParameterValues;
    auto& fresh = snapshots[(size_t) (1 - current)];

    // A state change raises the generation before and after it writes, so an
    // odd or moving count means what is read may be half old, half new.
    const auto generation = processor.stateGate.getGeneration();

    std::array<uint32_t, numRoutes> routeWritesBefore;
    for (size_t r = 0; r < routeWritesBefore.size(); ++r)
        routeWritesBefore[r] = processor.routeWrites[r].load();

    // One load per parameter, in index order, so each route's source is read
    // before its target and depth.
    for (size_t i = 0; i < fresh.values.size(); ++i)
        fresh.values[i] = raw[i]->load();

    for (size_t e = 0; e < fresh.grid.size(); ++e)
        fresh.grid[e] = processor.gridEntries[e].load();

    // Routes are made by writing target, depth, then source, and cleared by
    // writing source first. Reading the source again after the other two fields
    // catches both: if it still holds what was read first, no write of this
    // route's source fell between the reads, so target and depth belong to it.
    // A route cleared and made again between the reads has the same source:
    // the route's write count, even and unchanged, rules that out.
    for (int r = 0; r < numRoutes; ++r)
    {
        const auto source = (size_t) routeParam (r, routeSource);
        const auto writes = routeWritesBefore[(size_t) r];
        fresh.routeSettled[(size_t) r] = raw[source]->load() == fresh.values[source]
                                         && (writes & 1) == 0 && processor.routeWrites[(size_t) r].load() == writes;
    }

    if ((generation & 1) == 0 && processor.stateGate.getGeneration() == generation)
        current = 1 - current;
}

void ModulationEngine::update (double ppqEnd, int numSamples, bool holdSnapshot) noexcept
{
    if (! holdSnapshot)
        refreshSnapshot();

    workingValues = snapshot().values;

    const auto speed = xySpeedMultiplier (lastXY[0]);

    for (int m = 0; m < numModulators; ++m)
        advanceModulator (m, ppqEnd, numSamples, speed);

    advanceXySources (numSamples);
    sumRoutes();
    applyRouteOffsets();

    lastXY = { workingValues[xy_x], workingValues[xy_y] };
    processor.view.publishXyPosition (lastXY[0], lastXY[1]);
}

float ModulationEngine::smoothingCoefficient (int numSamples, double timeConstantSeconds) const noexcept
{
    if (timeConstantSeconds <= 0.0)
        return 1.0f;

    return (float) (1.0 - std::exp (-(double) numSamples / (timeConstantSeconds * sampleRate)));
}

void ModulationEngine::advanceModulator (int m, double ppqEnd, int numSamples, double speed) noexcept
{
    auto snapshot = fillModulatorSnapshot (m, workingValues.data());
    followsXy[(size_t) m] = workingValues[(size_t) modParam (m, modFollowsXy)] > 0.5f;

    if (followsXy[(size_t) m])
        snapshot.rateBeats /= speed;

    const auto target = modulatorOutputAt (snapshot, ppqEnd, m);

    // Smoothing grows with the square of the knob, so its lower half stays quick.
    const auto amount = (double) snapshot.smooth * 0.01;
    const auto k = smoothingCoefficient (numSamples, amount * amount * maxModulatorSmoothingSeconds);

    auto& smoothed = smoothedModulators[(size_t) m];
    smoothed += (target - smoothed) * k;

    processor.view.publishModulator (m, smoothed, ppqEnd);
}

void ModulationEngine::advanceXySources (int numSamples) noexcept
{
    const auto k = smoothingCoefficient (numSamples, xySmoothingSeconds);

    for (size_t axis = 0; axis < smoothedXY.size(); ++axis)
        smoothedXY[axis] += (lastXY[axis] * 0.01f - smoothedXY[axis]) * k;
}

void ModulationEngine::sumRoutes() noexcept
{
    const auto& targets = getModulationTargets();
    const auto numTargets = (int) targets.size();
    const auto intensity = lastXY[1] * 0.01f;

    for (int r = 0; r < numRoutes; ++r)
    {
        if (! snapshot().routeSettled[(size_t) r])
            continue;

        const auto source = juce::roundToInt (workingValues[(size_t) routeParam (r, routeSource)]);
        const auto target = juce::roundToInt (workingValues[(size_t) routeParam (r, routeTarget)]);

        if (source < firstModulatorSource || source > ySource || target <= 0 || target >= numTargets)
            continue;

        float sourceValue;

        if (source == xSource)
            sourceValue = smoothedXY[0];
        else if (source == ySource)
            sourceValue = smoothedXY[1];
        else
        {
            const auto m = (size_t) (source - firstModulatorSource);
            sourceValue = smoothedModulators[m] * (followsXy[m] ? intensity : 1.0f);
        }

        const auto p = (size_t) targets[(size_t) target];
        routeOffsets[p] += workingValues[(size_t) routeParam (r, routeDepth)] * 0.01f * sourceValue;
        routeTouched[p] = true;
    }
}

void ModulationEngine::applyRouteOffsets() noexcept
{
    for (int p = 0; p < numBaseParams; ++p)
    {
        if (! routeTouched[(size_t) p])
        {
            processor.view.publishModulatedValue (p, -1.0f);
            continue;
        }

        // Offsets add up in the parameter's own normalised range, so the skew
        // applies and no number of routes can push a value out of its range.
        const auto& range = processor.parameterObjects[(size_t) p]->getNormalisableRange();
        auto& value = workingValues[(size_t) p];
        const auto normalised = std::clamp (range.convertTo0to1 (value) + routeOffsets[(size_t) p], 0.0f, 1.0f);

        value = range.convertFrom0to1 (normalised);
        processor.view.publishModulatedValue (p, normalised);

        routeOffsets[(size_t) p] = 0.0f;
        routeTouched[(size_t) p] = false;
    }
}
} // namespace tw
