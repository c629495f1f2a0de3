/*
 * Wraps the processor behind the plain C calls: twWritePatchState serialises a new plugin's state,
 * twCreateEngine restores that state into an engine and prepares it, twProcessBlock runs blocks in
 * place and moves the play head, and twDestroyEngine ends it.
 */
#include "DirectEngine.h"

#include "plugin/TarnwellPlugin.h"
#include "tests/core/ProcessorDriver.h"

#include <cstring>

struct TwDirectEngine
{
    // Each engine keeps this module's JUCE (the parameter tree needs its
    // message manager) alive while it exists.
    juce::ScopedJuceInitialiser_GUI juce;
    tw::test::TestPlayHead playHead;
    TarnwellAudioProcessor processor;
    juce::MidiBuffer midi;
    double sampleRate = 48000.0;
};

int twWritePatchState (int patch, void* dest, int capacity)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // The state lives outside the inner scope, so it outlasts the plugin, which is destroyed while
    // JUCE is still initialised.
    juce::MemoryBlock state;
    {
        TarnwellPlugin processor; // starts on the default preset, as a host finds it

        if (patch == 1)
            tw::test::setHeavyPatch (processor);

        processor.getStateInformation (state);
    }

    // A capacity of 0 only asks the size; callers then pass a buffer of the returned size.
    if ((int) state.getSize() <= capacity)
        std::memcpy (dest, state.getData(), state.getSize());

    return (int) state.getSize();
}

TwDirectEngine* twCreateEngine (double sampleRate, int blockSize, const void* state, int stateSize)
{
    auto* engine = new TwDirectEngine();
    engine->sampleRate = sampleRate;
    engine->processor.setStateInformation (state, stateSize);
    engine->processor.setPlayHead (&engine->playHead);
    engine->processor.prepareToPlay (sampleRate, blockSize);
    return engine;
}

void twProcessBlock (TwDirectEngine* engine, float* const* channels, int numChannels, int numSamples)
{
    // The buffer refers to the caller's channels without copying, so output replaces input.
    juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
    engine->processor.processBlock (buffer, engine->midi);
    // Advanced after processing, so the next block sees the position past this one.
    engine->playHead.advance (numSamples, engine->sampleRate);
}

void twDestroyEngine (TwDirectEngine* engine)
{
    engine->processor.setPlayHead (nullptr);
    delete engine;
}
