#pragma once

#include <array>
#include <cstdint>

namespace tw
{
/** The choices of a modulator's and the FX grid's rate, "1/64" to "8 Bars",
    as the length of one step (or one LFO cycle) in beats.
*/
inline constexpr std::array<double, 16> rateBeats {
    0.0625, 0.125, 1.0 / 6.0, 0.25, 0.375, 1.0 / 3.0, 0.5, 0.75,
    2.0 / 3.0, 1.0, 1.5, 2.0, 4.0, 8.0, 16.0, 32.0
};

/** The beats of a rate parameter's plain value: the nearest choice, clamped to the table. */
double rateBeatsForChoice (float rateValue) noexcept;

/** The speed factor of the XY pad's X axis (0..100), in five bands of 20:
    0.25, 0.5, 1, 2 and 4. A modulator that follows the pad runs at this
    multiple of its own rate.
*/
inline constexpr std::array<double, 5> xySpeedMultipliers { 0.25, 0.5, 1.0, 2.0, 4.0 };
double xySpeedMultiplier (float xValue) noexcept;

/** The band (0..4) of an X value that picks its speed multiplier. */
int xySpeedBand (float xValue) noexcept;

enum LfoShape : int
{
    lfoSine = 0,
    lfoTriangle,
    lfoSawUp,
    lfoSawDown,
    lfoSquare,
    lfoRandom,
    lfoSmoothRandom,
    numLfoShapes
};

enum StepShape : int
{
    stepSquare = 0,
    stepRampDown,
    stepRampUp,
    stepCurve,
    stepGlide,
    numStepShapes
};

/** One modulator's settings, as the engine evaluates them and the editor
    draws them. Values are already rounded and clamped to their legal ranges.
*/
struct ModulatorSnapshot
{
    static constexpr int maxSteps = 16;

    bool stepsMode = false;
    int shape = lfoSine;                     // LFO wave
    double rateBeats = 0.25;                 // one step, or one LFO cycle, in beats
    int length = maxSteps;                   // steps in the pattern, 1..16
    float smooth = 0.0f;                     // 0..100
    float swing = 0.0f;                      // 0..100
    float phase = 0.0f;                      // 0..100, a fraction of the pattern or the cycle
    std::array<float, maxSteps> levels {};   // 0..1
    std::array<int, maxSteps> stepShapes {}; // StepShape
};

/** Where a step pattern stands: the step and how far through it (0..1). */
struct StepPosition
{
    int step = 0;
    float fraction = 0.0f;
};

/** The step of a snapshot's pattern at a beat position, with swing and phase. */
StepPosition stepPosition (const ModulatorSnapshot& snapshot, double ppq) noexcept;

/** The level a step pattern gives at a position: the step's level shaped by its step shape. */
float stepOutput (const ModulatorSnapshot& snapshot, StepPosition position) noexcept;

/** An LFO wave (0..1) at a position counted in cycles. Any shape outside the
    table is a sine. The random shapes are a fixed function of the cycle number
    and the seed, so they repeat exactly for the same position.
*/
float lfoShape (int shape, double phaseCycles, int seed) noexcept;

/** A well-mixed hash of a cycle number and a seed, as a fraction in [0, 1). */
float hashNoise (int64_t n, int seed) noexcept;

/** A modulator's raw output (0..1) at a beat position, before smoothing. The
    seed (the modulator's index) keeps the four random sequences apart.
*/
float modulatorOutputAt (const ModulatorSnapshot& snapshot, double ppq, int seed) noexcept;
} // namespace tw
