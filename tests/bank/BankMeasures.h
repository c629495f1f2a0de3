#pragma once

#include "Materials.h"

#include <functional>

namespace tw::bank
{
/** A factory preset's name, category and XML text. */
struct PresetText
{
    juce::String name, category, text;
};

/** The presets built into the program, in their embedded order. */
std::vector<PresetText> embeddedPresets();

/** Every .twpreset file below a folder (for auditioning edits before a
    rebuild), sorted by category, then name. */
std::vector<PresetText> presetsInFolder (const juce::File& folder);

/** What one preset does to one material. */
struct MaterialMeasures
{
    double loudness = 0.0;          // LU against the input
    double peak = 0.0;              // dBFS, both channels
    double difference = 0.0;        // dB: the part of the output that no gain on the dry signal explains
    double beatBalance = 0.0;       // dB, left over right, in the first sixteenth of every beat
    double click = 0.0;             // dB: the loudest burst above 7 kHz against the signal's typical one
    double clickSeconds = 0.0;      // where that step is
    double dryClick = 0.0;          // the same for the input
    std::vector<float> fingerprint; // band levels per sixteenth and channel, dB against the loudness
};

/** What one preset does to every material, and the preset that measures most like it. */
struct PresetMeasures
{
    juce::String name, category;
    std::vector<MaterialMeasures> materials;
    juce::String nearest;
    double nearestDistance = 0.0;

    double worstPeak() const;
    double smallestDifference() const;
    double largestBeatImbalance() const;
    double worstClickAboveDry() const;
};

/** Renders every preset through its own processor on every material (eight
    bars, a moving play head, host blocks of 512) on `threads` threads, and
    measures the results. Call from the main thread.
*/
std::vector<PresetMeasures> measureBank (const std::vector<PresetText>& presets,
                                         const std::vector<Material>& materials,
                                         int threads);

/** The machine's cores, or TARNWELL_BANK_THREADS when it is set. */
int defaultThreadCount();

/** One range a factory preset must stay in: a name and a check that returns
    what is wrong, or an empty text. */
struct VoicingRule
{
    const char* name;
    std::function<juce::String (const PresetMeasures&)> check;
};

/** Loudness, peak, audible change, distinctness, clicks and stereo balance. */
const std::vector<VoicingRule>& voicingRules();

/** The default preset keeps the values it has always had: it is measured, not held to the rules. */
bool isHeldToRules (const PresetMeasures& preset);

/** The measures as a Markdown table, one row per preset, with the broken rules. */
juce::String formatTable (const std::vector<PresetMeasures>& bank, const std::vector<Material>& materials);
} // namespace tw::bank
