#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tw
{
/** The ten effects, in the fixed order that indexes every per-effect array. */
enum EffectId : int
{
    fxFilter = 0,
    fxVolume,
    fxCrush,
    fxDrive,
    fxDelay,
    fxReverb,
    fxStutter,
    fxTapeStop,
    fxReverse,
    fxGrain,
    numEffects
};

/** Parameter indices: a parameter's row in the parameter table. */
enum P : int
{
    input_gain = 0,
    mix,
    output_gain,
    filter_on,
    filter_type,
    filter_cutoff,
    filter_resonance,
    filter_mix,
    volume_on,
    volume_level,
    volume_pan,
    crush_on,
    crush_bits,
    crush_rate,
    crush_mix,
    drive_on,
    drive_type,
    drive_amount,
    drive_tone,
    drive_mix,
    delay_on,
    delay_time,
    delay_feedback,
    delay_pingpong,
    delay_tone,
    delay_mix,
    reverb_on,
    reverb_size,
    reverb_damping,
    reverb_mix,
    stutter_on,
    stutter_length,
    stutter_hold,
    stutter_decay,
    stutter_pitch,
    stutter_mix,
    tapestop_on,
    tapestop_time,
    tapestop_curve,
    tapestop_mix,
    reverse_on,
    reverse_length,
    reverse_mix,
    grid_rate,
    grid_length,
    grain_on,
    grain_mode,
    grain_size,
    grain_density,
    grain_pitch,
    grain_spray,
    grain_feedback,
    grain_mix,
    xy_x,
    xy_y,

    numBaseParams,           // 55
    modBase = numBaseParams, // modulator m starts at modBase + modStride * m
    modStride = 40,
    routeBase = modBase + 4 * modStride, // 215: route r starts at routeBase + routeStride * r
    routeStride = 3,
    numParams = routeBase + 16 * routeStride // 263
};

constexpr int numModulators = 4;
constexpr int numRoutes = 16;
constexpr int numSteps = 16;

/** Offsets inside one modulator's block of 40 parameters. */
enum ModOffset : int
{
    modMode = 0,
    modShape,
    modRate,
    modLength,
    modSmooth,
    modSwing,
    modPhase,
    modFollowsXy,
    modStepLevel0,                           // step s (0-based) level at modStepLevel0 + s
    modStepShape0 = modStepLevel0 + numSteps // step s shape at modStepShape0 + s
};

/** Offsets inside one route's block of three parameters. */
enum RouteOffset : int
{
    routeSource = 0,
    routeTarget,
    routeDepth
};

constexpr int modParam (int modulator, int offset) noexcept { return modBase + modStride * modulator + offset; }
constexpr int routeParam (int route, int offset) noexcept { return routeBase + routeStride * route + offset; }

/** The parameters a user may lock so that they stay when presets change. */
constexpr bool isLockableParameter (int index) noexcept { return index == mix || index == output_gain; }

/** One row of the parameter table. */
struct ParamSpec
{
    enum Type : int
    {
        typeFloat = 0,
        typeBool = 1,
        typeChoice = 2,
        typeInt = 3
    };

    juce::String id;
    juce::String name;
    int type = typeFloat;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float skewCentre = 0.0f;
    int unit = 0;
    juce::String choices;
};

/** Unit kinds of the float parameters' value texts. */
enum Unit : int
{
    unitNone = 0,
    unitDecibels,
    unitPercent,
    unitHertz,
    unitBits,
    unitPan,
    unitSemitones,
    unitMilliseconds,
    unitPerSecond
};

/** All 263 rows in index order; built once, never changed. Any thread. */
const std::vector<ParamSpec>& getParamSpecs();

/** The parameters routes may modulate; entry 0 stands for no target. Any thread. */
const std::vector<int>& getModulationTargets();

/** A parameter's entry in the modulation target list, 0 when routes cannot
    reach it (entry 0 itself only stands for "no target"). Any thread. */
int targetEntryOf (int paramIndex);

/** One JUCE parameter per table row, in table order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The text of a float parameter's plain value for a unit kind. */
juce::String parameterValueToText (int unit, float value);

/** The text of a route target value: "None" or the target's display name. */
juce::String routeTargetName (int targetValue);

/** Gain factor of a decibel value; exactly 1 near 0 dB, 0 from -100 dB down. */
float decibelsToGain (float dB);

/** The normalisable range a float row uses (skewed so its centre sits at 0.5). */
juce::NormalisableRange<float> makeFloatRange (const ParamSpec& spec);
} // namespace tw
