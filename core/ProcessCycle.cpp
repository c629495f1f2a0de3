// The audio thread's side of the processor: preparation, the sub-block cycle,
// host bypass, and the engine-wide reset and re-seed.
#include "core/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int subBlockSize = tw::EffectChain::maxSubBlock;
constexpr double defaultTempo = 120.0;

/** Clears the output channels the input does not feed, never past the buffer's own. */
void clearUnfedOutputs (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs)
{
    for (auto ch = numInputs; ch < std::min (numOutputs, buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

/** x := dry + w (x - dry) with one w per sample. */
void blendTowardsDry (float* x, const float* dry, const float* weights, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
        x[k] = dry[k] + weights[k] * (x[k] - dry[k]);
}

void multiplyEach (float* x, const float* gains, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
        x[k] *= gains[k];
}
} // namespace

//==============================================================================
void TarnwellAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const auto channels = juce::jlimit (1, 2, getTotalNumOutputChannels());
    engineSampleRate = sampleRate;
    engineChannels = channels;

    effectChain.prepare (sampleRate, channels);

    globalDryPath.prepare();
    inputLine.setLength (effectChain.getLatency());

    if (globalDry.getNumChannels() != channels || globalDry.getNumSamples() != subBlockSize)
        globalDry.setSize (channels, subBlockSize);

    // One sub-block of queueing on top of the Drive's delay: the engine is cut
    // at fixed places of the stream, so every host block size sounds the same.
    const auto latency = effectChain.getLatency() + subBlockSize;

    if (latency != getLatencySamples())
        setLatencySamples (latency);

    cycleCoefficients = makeCycleCoefficients();
    subBlocks.clear();
    timelineSample = 0;
    timelineSamplesPerBeat = 0.0;

    modulation.prepare (sampleRate);
    bypassResetRequest = false;
    reinitEngine();
}

void TarnwellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    midi.clear();
    processQueued (buffer, false);
}

void TarnwellAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Nothing has been heard yet, so there is nothing to fade from.
    if (! hasProcessed)
        bypassCrossFade = 0.0f;

    processQueued (buffer, true);
}

void TarnwellAudioProcessor::processQueued (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    clearUnfedOutputs (buffer, getTotalNumInputChannels(), getTotalNumOutputChannels());

    // Before the first prepareToPlay nothing is sized: the audio passes untouched.
    if (engineSampleRate <= 0.0)
        return;

    const auto numChannels = std::min (engineChannels, buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();
    const auto bpm = readHostTiming();
    const auto blockStart = timelineSample;

    if (numChannels > 0)
    {
        float* channels[2] = { buffer.getWritePointer (0), buffer.getWritePointer (numChannels - 1) };

        subBlocks.process (channels, numChannels, numSamples, [&] (float* const* subBlock, int offset)
                           {
                               runSubBlock (subBlock, numChannels, blockStart + offset, bpm, bypassed);
                           });
    }

    timelineSample = blockStart + numSamples;
}

void TarnwellAudioProcessor::runSubBlock (float* const* channels, int numChannels, int64_t firstSample,
                                          double bpm, bool bypassed) noexcept
{
    // Fully bypassed: the host hears the input delayed by the latency it was
    // told about, and the input line stays current for the way back.
    if (bypassed && bypassCrossFade <= 0.0f)
    {
        effectChain.listen (channels, numChannels, subBlockSize);
        globalDryPath.listen (channels, numChannels, subBlockSize);
        inputLine.process (channels, numChannels, subBlockSize);
        bypassResetRequest = true;
        return;
    }

    answerStateChanges();

    // Positions come from whole sample counts, so they round the same way
    // whatever host block the sub-block arrived in.
    const tw::BlockTiming timing { bpm, (double) firstSample / timelineSamplesPerBeat, timelineSamplesPerBeat };
    const auto newOrder = tw::unpackChainOrder (chainOrderBits.load());

    processSubBlock (channels, numChannels, subBlockSize, timing, newOrder, bypassed ? 0.0f : 1.0f);
}

void TarnwellAudioProcessor::resetEffects() noexcept
{
    effectChain.resetKernels();
    globalDryPath.reset();
}

void TarnwellAudioProcessor::reinitEngine() noexcept
{
    modulation.reset();
    effectChain.reinit (modulation.getWorkingValues().data());

    inputGain.disarm();
    mixLevel.disarm();
    outputGain.disarm();

    runningChainOrder = tw::unpackChainOrder (chainOrderBits.load());
    chainFade = 1.0f;

    seenGeneration = stateGate.getGeneration();
    stateFade = 1.0f;
    resetPending = false;
    hasProcessed = false;
    bypassCrossFade = 1.0f;
}

void TarnwellAudioProcessor::processChain (const tw::ChainOrder& order, float* const* channels, int numChannels,
                                           int numSamples, const tw::BlockTiming& timing) noexcept
{
    std::array<tw::GridEntry, tw::numEffects> grids;

    for (int effect = 0; effect < tw::numEffects; ++effect)
        grids[(size_t) effect] = modulation.getGridSnapshot (effect);

    effectChain.process (order, channels, numChannels, numSamples, timing,
                         modulation.getWorkingValues().data(), grids, gridStep);
}

//==============================================================================
double TarnwellAudioProcessor::readHostTiming() noexcept
{
    auto bpm = defaultTempo;
    juce::Optional<double> hostPpq;

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            // A host's numbers are taken only when they are real numbers.
            if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && std::isfinite (*hostBpm))
                bpm = juce::jlimit (40.0, 300.0, *hostBpm);

            if (position->getIsPlaying())
                if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
                    hostPpq = juce::jlimit (-1.0e9, 1.0e9, *ppq);
        }
    }

    const auto samplesPerBeat = engineSampleRate * 60.0 / bpm;

    // The timeline counts whole samples: from the host's position while it
    // plays, otherwise running on from where it stood (rescaled at a change
    // of tempo, so the beat position does not jump).
    if (hostPpq.hasValue())
        timelineSample = std::llround (*hostPpq * samplesPerBeat);
    else if (timelineSamplesPerBeat > 0.0 && samplesPerBeat != timelineSamplesPerBeat)
        timelineSample = std::llround ((double) timelineSample * samplesPerBeat / timelineSamplesPerBeat);

    timelineSamplesPerBeat = samplesPerBeat;
    return bpm;
}

void TarnwellAudioProcessor::answerStateChanges() noexcept
{
    const auto generation = stateGate.getGeneration();

    if (generation != seenGeneration)
    {
        if (hasProcessed)
        {
            // Fade out first; the reset happens in silence (see processSubBlock).
            seenGeneration = generation;
            resetPending = true;
        }
        else
        {
            resetEffects();
            reinitEngine();
        }
    }

    hasProcessed = true;

    if (bypassResetRequest)
    {
        bypassResetRequest = false;
        resetEffects();
        const auto generationNow = stateGate.getGeneration();
        reinitEngine();
        seenGeneration = generationNow;
        hasProcessed = true;
        bypassCrossFade = fadeInStart();
    }
}

float TarnwellAudioProcessor::fadeInStart() const noexcept
{
    // After a reset the effects' delay still holds the flushed silence: the
    // fade-in starts below 0 and stays silent until real audio comes through,
    // so it begins smoothly.
    return -(float) effectChain.getLatency() * cycleCoefficients.fade5ms;
}

TarnwellAudioProcessor::CycleCoefficients TarnwellAudioProcessor::makeCycleCoefficients() const noexcept
{
    return { (float) (1.0 / (engineSampleRate * 0.003)),
             (float) (1.0 / (engineSampleRate * 0.005)),
             tw::smoothingCoefficient (engineSampleRate, 0.01),
             tw::smoothingCoefficient (engineSampleRate, 0.005) };
}

void TarnwellAudioProcessor::processSubBlock (float* const* channels, int numChannels, int numSamples,
                                              const tw::BlockTiming& timing, const tw::ChainOrder& newOrder,
                                              float bypassTarget) noexcept
{
    const auto& k = cycleCoefficients;
    updateModulators (timing.ppq + numSamples / timing.samplesPerBeat, numSamples, resetPending);
    const auto* values = modulation.getWorkingValues().data();

    advanceGridStep (timing, numSamples, values);

    // The raw input, delayed by the latency, is what the bypass cross-fade starts from.
    float* inputCopies[2] = { inputCopy[0], inputCopy[1] };

    for (int ch = 0; ch < numChannels; ++ch)
        std::copy (channels[ch], channels[ch] + numSamples, inputCopy[ch]);

    inputLine.process (inputCopies, numChannels, numSamples);

    applyGain (inputGain, tw::decibelsToGain (values[tw::input_gain]), channels, numChannels, numSamples, k.gain);

    float* dryCopies[2] = { globalDry.getWritePointer (0), globalDry.getWritePointer (numChannels - 1) };

    for (int ch = 0; ch < numChannels; ++ch)
        std::copy (channels[ch], channels[ch] + numSamples, dryCopies[ch]);

    processChain (runningChainOrder, channels, numChannels, numSamples, timing);

    mixWithDry (values[tw::mix] * 0.01f, dryCopies, channels, numChannels, numSamples, k.mix);

    const auto changing = newOrder != runningChainOrder && ! resetPending;
    applyOutputGainAndFades (tw::decibelsToGain (values[tw::output_gain]), changing, channels, numChannels, numSamples, k);

    if (bypassCrossFade != bypassTarget)
        crossFadeFromInput (inputCopies, channels, numChannels, numSamples, bypassTarget, k.fade5ms);

    if (changing && chainFade <= 0.0f)
        runningChainOrder = newOrder; // adopted in silence, faded in from the next sub-block

    if (resetPending && stateFade <= 0.0f)
        resetInSilence();
}

void TarnwellAudioProcessor::resetInSilence() noexcept
{
    // A state change raises the generation before and after it writes, so an
    // odd count means one is half-written: stay silent until it is whole.
    const auto generation = stateGate.getGeneration();

    if ((generation & 1) != 0)
        return;

    const auto crossFade = bypassCrossFade;
    resetEffects();
    reinitEngine();
    bypassCrossFade = crossFade;
    stateFade = fadeInStart();
    hasProcessed = true;
    seenGeneration = generation;

    // Another change began while the engine re-seeded: try again, still silent.
    resetPending = stateGate.getGeneration() != generation;
}

void TarnwellAudioProcessor::advanceGridStep (const tw::BlockTiming& timing, int numSamples, const float* values) noexcept
{
    const auto length = (double) juce::jlimit (1, 16, juce::roundToInt (values[tw::grid_length]));
    const auto rate = tw::rateBeatsForChoice (values[tw::grid_rate]);

    // The step at the middle of the sub-block; fmod keeps any beat position in range.
    const auto step = std::floor ((timing.ppq + 0.5 * numSamples / timing.samplesPerBeat) / rate);
    auto wrapped = std::fmod (step, length);

    if (wrapped < 0.0)
        wrapped += length;

    gridStep = juce::jlimit (0, 15, (int) wrapped);
    view.publishGridStep (gridStep);
}

void TarnwellAudioProcessor::applyGain (tw::RampedValue& gain, float target, float* const* channels,
                                        int numChannels, int numSamples, float coefficient) noexcept
{
    gain.setTarget (target, numSamples);

    if (gain.isSteady())
    {
        gain.skipSteadySubBlock (coefficient);

        if (target != 1.0f)
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::multiply (channels[ch], target, numSamples);

        return;
    }

    float gains[subBlockSize];

    for (int i = 0; i < numSamples; ++i)
        gains[i] = gain.next (coefficient);

    for (int ch = 0; ch < numChannels; ++ch)
        multiplyEach (channels[ch], gains, numSamples);
}

void TarnwellAudioProcessor::mixWithDry (float target, float* const* dry, float* const* channels,
                                         int numChannels, int numSamples, float coefficient) noexcept
{
    mixLevel.setTarget (target, numSamples);
    mixLevel.armAtTarget();

    if (mixLevel.getSmoothedValue() >= 1.0f && mixLevel.getRampValue() >= 1.0f && target >= 1.0f)
    {
        globalDryPath.listen (dry, numChannels, numSamples); // fully wet: the dry copy plays no part
        return;
    }

    // The dry copy takes the way the chain's signal took through the Drive:
    // its oversampling filters (without the shaping) or its plain delay. The
    // two then meet in phase at every frequency and nothing cancels.
    if (effectChain.isDriveOversampling())
    {
        globalDryPath.up (dry, numChannels, numSamples);
        globalDryPath.down (dry, numChannels, numSamples);
    }
    else
    {
        globalDryPath.delayOnly (dry, numChannels, numSamples);
    }

    float weights[subBlockSize];

    if (mixLevel.isSteady())
    {
        mixLevel.skipSteadySubBlock (coefficient);
        std::fill (weights, weights + numSamples, target);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            weights[i] = mixLevel.next (coefficient);
    }

    for (int ch = 0; ch < numChannels; ++ch)
        blendTowardsDry (channels[ch], dry[ch], weights, numSamples);
}

void TarnwellAudioProcessor::applyOutputGainAndFades (float target, bool changing, float* const* channels,
                                                      int numChannels, int numSamples, const CycleCoefficients& k) noexcept
{
    const auto fadesAtRest = ! changing && chainFade >= 1.0f && ! resetPending && stateFade >= 1.0f;

    if (fadesAtRest)
    {
        applyGain (outputGain, target, channels, numChannels, numSamples, k.gain);
        return;
    }

    outputGain.setTarget (target, numSamples);
    float gains[subBlockSize];

    for (int i = 0; i < numSamples; ++i)
    {
        auto g = outputGain.next (k.gain);

        if (changing)
        {
            chainFade = std::max (chainFade - k.fade3ms, 0.0f);
            g *= tw::fadeCurve (chainFade);
        }
        else if (chainFade < 1.0f)
        {
            chainFade = std::min (chainFade + k.fade3ms, 1.0f);
            g *= tw::fadeCurve (chainFade);
        }

        if (resetPending)
        {
            stateFade = std::max (stateFade - k.fade5ms, 0.0f);
            g *= tw::fadeCurve (stateFade);
        }
        else if (stateFade < 1.0f)
        {
            stateFade = std::min (stateFade + k.fade5ms, 1.0f);
            g *= tw::fadeCurve (stateFade);
        }

        gains[i] = g;
    }

    for (int ch = 0; ch < numChannels; ++ch)
        multiplyEach (channels[ch], gains, numSamples);
}

void TarnwellAudioProcessor::crossFadeFromInput (float* const* input, float* const* channels, int numChannels,
                                                 int numSamples, float target, float step) noexcept
{
    float weights[subBlockSize];

    for (int i = 0; i < numSamples; ++i)
    {
        bypassCrossFade = target > bypassCrossFade ? std::min (bypassCrossFade + step, target)
                                                   : std::max (bypassCrossFade - step, target);
        weights[i] = tw::fadeCurve (bypassCrossFade);
    }

    for (int ch = 0; ch < numChannels; ++ch)
        blendTowardsDry (channels[ch], input[ch], weights, numSamples);
}
