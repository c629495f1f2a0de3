#pragma once

// Drives the plug-in the way a host does: a play head that moves with the
// audio, blocks of any size, parameter and state changes between blocks.
// Shared by the core tests, the real-time tests, the editor tests and the
// benchmarks.
#include "plugin/TarnwellPlugin.h"

#include <functional>
#include <vector>

namespace tw::test
{
/** A host transport: tempo and position, playing or stopped, or no position at all. */
class TestPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;

        if (hasTempo)
            info.setBpm (bpm);

        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    void advance (int numSamples, double sampleRate) noexcept
    {
        if (playing)
            ppq += numSamples * bpm / (60.0 * sampleRate);
    }

    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = true;
    bool hasTempo = true;
    bool hasPosition = true;
};

/** Sets a plain parameter value as the editor or a host would. Message thread. */
inline void setPlain (TarnwellAudioProcessor& processor, int index, float value)
{
    processor.setParameterValue (index, value);
}

/** Every effect off, master at unity and fully wet, no routes, grid off, default
    order: the processor then only delays its input by the latency.
*/
inline void setCleanPatch (TarnwellAudioProcessor& processor)
{
    const auto& specs = getParamSpecs();

    for (int i = 0; i < numParams; ++i)
        setPlain (processor, i, specs[(size_t) i].defaultValue);

    for (const auto& controls : effectSwitchTable)
        setPlain (processor, controls.onParam, 0.0f);

    setPlain (processor, input_gain, 0.0f);
    setPlain (processor, output_gain, 0.0f);
    setPlain (processor, mix, 100.0f);

    for (int e = 0; e < numEffects; ++e)
        processor.setGridEntry (e, {});

    processor.setChainOrder (defaultChainOrder());
}

/** All ten effects on, Grain dense with long grains, four LFO modulators feeding
    all 16 routes, every grid row on: the costliest patch the program makes.
*/
inline void setHeavyPatch (TarnwellAudioProcessor& processor)
{
    setCleanPatch (processor);

    for (const auto& controls : effectSwitchTable)
    {
        setPlain (processor, controls.onParam, 1.0f);

        if (controls.mixParam != noMixParam)
            setPlain (processor, controls.mixParam, 60.0f);
    }

    setPlain (processor, drive_amount, 60.0f);
    setPlain (processor, delay_feedback, 60.0f);
    setPlain (processor, reverb_size, 80.0f);
    setPlain (processor, grain_density, 60.0f);
    setPlain (processor, grain_size, 500.0f);
    setPlain (processor, grain_pitch, 7.0f);
    setPlain (processor, grain_spray, 50.0f);
    setPlain (processor, grain_mode, 2.0f);
    setPlain (processor, stutter_pitch, 5.0f);

    for (int m = 0; m < numModulators; ++m)
    {
        setPlain (processor, modParam (m, modMode), 0.0f);
        setPlain (processor, modParam (m, modShape), (float) (m + 1));
        setPlain (processor, modParam (m, modRate), (float) (6 + m));
        setPlain (processor, modParam (m, modSmooth), 20.0f);
    }

    const auto targets = (int) getModulationTargets().size();

    for (int r = 0; r < numRoutes; ++r)
    {
        setPlain (processor, routeParam (r, routeSource), (float) (1 + r % numModulators));
        setPlain (processor, routeParam (r, routeTarget), (float) (1 + (r * 7) % (targets - 1)));
        setPlain (processor, routeParam (r, routeDepth), r % 2 == 0 ? 40.0f : -40.0f);
    }

    for (int e = 0; e < numEffects; ++e)
        processor.setGridEntry (e, { 0xeeee, true });
}

/** Deterministic white noise. */
inline std::vector<float> makeNoise (int numSamples, float level, int64_t seed = 1)
{
    juce::Random random (seed);
    std::vector<float> noise ((size_t) numSamples);

    for (auto& x : noise)
        x = level * (2.0f * random.nextFloat() - 1.0f);

    return noise;
}

/** A new plug-in (on the default preset) with its own play head and buffers,
    fed and read in whole signals cut into host blocks. Not prepared until
    `prepare`.
*/
class ProcessorDriver
{
public:
    explicit ProcessorDriver (double rate = 48000.0, int blockSize = 512, int channels = 2)
        : sampleRate (rate), maxBlock (blockSize), buffer (channels, blockSize)
    {
        processor.setPlayHead (&playHead);
    }

    /** As a host does before playback; call again after setting up a patch so
        that the first block starts from it without fades.
    */
    void prepare() { processor.prepareToPlay (sampleRate, maxBlock); }

    ~ProcessorDriver() { processor.setPlayHead (nullptr); }

    /** Processes one host block of the given input (the same signal on every channel). */
    void processBlock (const float* input, int numSamples, bool bypassed = false)
    {
        buffer.setSize (buffer.getNumChannels(), numSamples, false, false, true);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, input, numSamples);

        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        playHead.advance (numSamples, sampleRate);
    }

    /** Runs a whole signal through in blocks of blockSize; returns channel 0
        (and channel 1 into right when given). betweenBlocks runs before each
        block with the index of its first sample.
    */
    std::vector<float> run (const std::vector<float>& input, int blockSize,
                            const std::function<void (int)>& betweenBlocks = {},
                            std::vector<float>* right = nullptr)
    {
        std::vector<float> output (input.size());

        if (right != nullptr)
            right->assign (input.size(), 0.0f);

        for (int start = 0; start < (int) input.size(); start += blockSize)
        {
            const auto n = std::min (blockSize, (int) input.size() - start);

            if (betweenBlocks)
                betweenBlocks (start);

            processBlock (input.data() + start, n);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, output.begin() + start);

            if (right != nullptr)
                std::copy (buffer.getReadPointer (buffer.getNumChannels() - 1),
                           buffer.getReadPointer (buffer.getNumChannels() - 1) + n, right->begin() + start);
        }

        return output;
    }

    double sampleRate;
    int maxBlock;
    TestPlayHead playHead;
    TarnwellPlugin processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

/** Plays silence through the processor for a while, so the grid step, the
    modulator positions and outputs and the XY position are real. */
inline void play (ProcessorDriver& driver, int blocks, int blockSize = 512)
{
    static const std::vector<float> silence (4096, 0.0f);

    for (int i = 0; i < blocks; ++i)
        driver.processBlock (silence.data(), blockSize);
}
} // namespace tw::test
