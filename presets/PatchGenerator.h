#pragma once

#include "core/PluginProcessor.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace tw
{
/** Draws an index with probability proportional to its weight; a weight of 0
    is never drawn. One call on the generator.
*/
int weightedChoice (juce::Random& rng, std::initializer_list<int> weights);

/** lo * (hi / lo)^x: even spread over octaves, for frequencies and times. */
float randomExponential (juce::Random& rng, float lo, float hi);

/** lo + (hi - lo) * x. */
float randomLinear (juce::Random& rng, float lo, float hi);

/** The ten rhythmic gate patterns RANDOM starts its gates from: 16 step levels each. */
const std::vector<std::array<float, 16>>& getGatePatterns();

/** The working record of one RANDOM patch: writes plain values into the
    processor and remembers which routes it filled and which parameters the XY
    pad may later be tied to. Message thread.
*/
class PatchBuilder final
{
public:
    PatchBuilder (TarnwellAudioProcessor& processorToChange, juce::Random& generator);

    /** Sends a plain value to the parameter, clamped and snapped by its range. */
    void setPatchParam (int paramIndex, float plainValue);

    void enableEffect (int effect);

    /** Enables the effect's grid row with exactly the given 0-based steps, and the effect. */
    void setGridRow (int effect, std::initializer_list<int> steps);

    /** Turns modulator m (0-based) into a step sequencer with these levels (0 to 1),
        a rate choice, step shapes drawn from the weights and a smoothing in percent.
    */
    void setStepModulator (int m, const std::array<float, 16>& levels, int rate,
                           std::initializer_list<int> shapeWeights, float smooth);

    /** Turns modulator 2 into an LFO. */
    void setLfoModulator (int shape, int rate);

    /** Fills the next free route slot (from route 1 up) with source m + 1, the
        parameter as target and the depth; does nothing once 16 are written.
    */
    void addPatchRoute (int m, int paramIndex, float depth);

    /** Remembers a parameter as a candidate target for the XY routes. */
    void touch (int paramIndex) { touched.push_back (paramIndex); }

    TarnwellAudioProcessor& processor;
    juce::Random& rng;
    int routeCount = 0;
    std::vector<int> touched;

private:
    JUCE_DECLARE_NON_COPYABLE (PatchBuilder)
};

/** RANDOM: resets to Init and builds a new patch from two or three weighted
    ingredients, names it "Random". One seed always gives one patch. Message thread.
*/
void makeRandomPatch (TarnwellAudioProcessor& processor, juce::Random& rng);

/** MUTATE: nudges the active effects, the modulators that feed routes and
    maybe one grid step, and marks the preset name with " *". Message thread.
*/
void mutatePatch (TarnwellAudioProcessor& processor, juce::Random& rng);
} // namespace tw
