/*
 * Computes a modulator's 0..1 output at a beat position, and maps the rate and XY pad settings to
 * beats and speed factors. modulatorOutputAt chooses the path by stepsMode. The step path finds
 * the step and how far through it with stepPosition, then shapes that step's level in stepOutput.
 * The LFO path turns beats into cycles plus phase for lfoShape, whose random shapes draw one
 * hashNoise value per whole cycle. Nothing is stored between calls, so equal inputs always give
 * equal outputs.
 */
#include "Modulation.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tw
{
namespace
{
    constexpr float pi = 3.14159265358979323846f;
} // namespace

double rateBeatsForChoice (float rateValue) noexcept
{
    // Rounding before clamping picks the nearest choice and keeps stray values on the table, e.g.
    // 3.6 rounds to 4, which gives 0.375 beats.
    const auto index = std::clamp (juce::roundToInt (rateValue), 0, (int) rateBeats.size() - 1);
    return rateBeats[(size_t) index];
}

int xySpeedBand (float xValue) noexcept
{
    // The bands are whole fifths of the pad: 19.99 is still the slowest, 20 the next.
    return std::clamp ((int) (xValue / 20.0f), 0, (int) xySpeedMultipliers.size() - 1);
}

double xySpeedMultiplier (float xValue) noexcept
{
    return xySpeedMultipliers[(size_t) xySpeedBand (xValue)];
}

float hashNoise (int64_t n, int seed) noexcept
{
    // Wrapping 64-bit arithmetic throughout; the casts keep signed overflow out of it.
    const auto seedTerm = ((uint64_t) (int64_t) seed + 1u) * 0xbf58476d1ce4e5b9ull;
    const auto cycleTerm = (uint64_t) n * 0x9e3779b97f4a7c15ull;

    auto h = seedTerm ^ cycleTerm;
    h = h ^ (h >> 31);
    h = h * 0x94d049bb133111ebull;

    // The top 24 bits fill a float's mantissa exactly, so the result stays below 1.
    return (float) (h >> 40) * (1.0f / 16777216.0f);
}

float lfoShape (int shape, double phaseCycles, int seed) noexcept
{
    // Flooring, not truncating, keeps f in [0, 1) for negative positions: -0.25 gives cycle -1 and
    // f 0.75.
    const auto cycle = std::floor (phaseCycles);
    const auto f = (float) (phaseCycles - cycle);
    const auto n = (int64_t) cycle;

    switch (shape)
    {
        case lfoTriangle:
            return 1.0f - std::abs (2.0f * f - 1.0f);
        case lfoSawUp:
            return f;
        case lfoSawDown:
            return 1.0f - f;
        case lfoSquare:
            return f < 0.5f ? 1.0f : 0.0f;
        case lfoRandom:
            return hashNoise (n, seed);

        case lfoSmoothRandom:
        {
            const auto from = hashNoise (n, seed);
            const auto to = hashNoise (n + 1, seed);
            // The cosine ease starts at this cycle's value and ends on the next cycle's with zero
            // slope, so cycles join without a corner.
            return from + (to - from) * (0.5f - 0.5f * std::cos (pi * f));
        }

        case lfoSine:
        default:
            return 0.5f - 0.5f * std::cos (2.0f * pi * f);
    }
}

StepPosition stepPosition (const ModulatorSnapshot& snapshot, double ppq) noexcept
{
    const auto steps = std::clamp (snapshot.length, 1, ModulatorSnapshot::maxSteps);
    // Phase shifts by a fraction of the whole pattern: 50 with 8 steps moves it by 4 steps.
    auto units = ppq / snapshot.rateBeats + (double) snapshot.phase * 0.01 * steps;

    // Swing lengthens the first step of each pair and shortens the second by the
    // same amount, up to 2 : 1 at full swing.
    const auto swing = (double) snapshot.swing * 0.01 / 3.0;
    // Flooring keeps the pairs at even step counts, negative positions included.
    const auto pairStart = 2.0 * std::floor (units / 2.0);
    units -= pairStart;

    auto step = (int64_t) pairStart;
    double fraction;

    // At full swing, swing is 1/3, so the first step spans units 0..1.333; units 1.5 falls in the
    // second step at fraction (1.5 - 1.333) / 0.667 = 0.25.
    if (units < 1.0 + swing)
    {
        fraction = units / (1.0 + swing);
    }
    else
    {
        step += 1;
        fraction = (units - 1.0 - swing) / (1.0 - swing);
    }

    StepPosition position;
    // The double modulo keeps negative step counts within 0..steps-1.
    position.step = (int) (((step % steps) + steps) % steps);
    position.fraction = std::clamp ((float) fraction, 0.0f, 1.0f);
    return position;
}

float stepOutput (const ModulatorSnapshot& snapshot, StepPosition position) noexcept
{
    const auto steps = std::clamp (snapshot.length, 1, ModulatorSnapshot::maxSteps);
    const auto level = snapshot.levels[(size_t) position.step];
    const auto f = position.fraction;

    switch (snapshot.stepShapes[(size_t) position.step])
    {
        case stepRampDown:
            return level * (1.0f - f);
        case stepRampUp:
            return level * f;
        case stepCurve:
            // A cubic fall from the level to 0 over the step.
            return level * (1.0f - f) * (1.0f - f) * (1.0f - f);

        case stepGlide:
        {
            // The last step glides towards step 0, so a looping pattern stays continuous.
            const auto next = snapshot.levels[(size_t) ((position.step + 1) % steps)];
            return level + (next - level) * f;
        }

        case stepSquare:
        default:
            return level;
    }
}

float modulatorOutputAt (const ModulatorSnapshot& snapshot, double ppq, int seed) noexcept
{
    if (snapshot.stepsMode)
        return stepOutput (snapshot, stepPosition (snapshot, ppq));

    // Here phase is a fraction of one cycle, not of a pattern.
    return lfoShape (snapshot.shape, ppq / snapshot.rateBeats + (double) snapshot.phase * 0.01, seed);
}
} // namespace tw
