#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tw::bank
{
/** The listening conditions of a render: eight bars at 120 bpm, 48 kHz, host blocks of 512. */
namespace session
{
    constexpr double sampleRate = 48000.0;
    constexpr double bpm = 120.0;
    constexpr int blockSize = 512;
    constexpr int samplesPerBeat = 24000;
    constexpr int bars = 8;
    constexpr int length = bars * 4 * samplesPerBeat;
    constexpr double inputLufs = -18.0;
} // namespace session

/** A mono test signal, scaled to session::inputLufs. */
struct Material
{
    juce::String name;
    std::vector<float> samples;
};

/** The drum loop, the sustained chord and the speech-like signal that the
    program makes itself, and a real spoken voice from espeak-ng (empty when
    espeak-ng is missing), in that order. Deterministic for one espeak-ng
    version. Any thread.
*/
std::vector<Material> makeMaterials();
} // namespace tw::bank
