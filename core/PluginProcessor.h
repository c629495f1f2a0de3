#pragma once

#include "ChainState.h"
#include "Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** Tarnwell's processor: the parameters, the host state, the chain order, the
    FX grid, the modulation engine and the audio path.

    Members are public to the program's other subsystems (editor, presets,
    modulation), which read and write them directly.
*/
class TarnwellAudioProcessor final : public juce::AudioProcessor
{
public:
    TarnwellAudioProcessor();
    ~TarnwellAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Tarnwell"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 6.2; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; } // hosts reject an unnamed program
    void changeProgramName (int, const juce::String&) override {}

    /** Host state: may be called from the message thread or a host thread. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Chain order and FX grid. The getters run on any thread; the setters and
    // parsers on the message thread (or a host thread inside setStateInformation).

    tw::ChainOrder getChainOrder() const noexcept;
    void setChainOrder (const tw::ChainOrder& order);
    void moveEffectInChain (int effect, int delta);
    void parseChainOrder();

    tw::GridEntry getGridEntry (int effect) const noexcept;
    void setGridEntry (int effect, tw::GridEntry entry);
    void parseGrid();

    //==============================================================================
    // Root properties of the state tree. Every write goes through here so that it
    // never overlaps a host's state copy or replacement on another thread.
    // Never called on the audio thread.

    void setStateProperty (const juce::Identifier& name, const juce::var& value);
    juce::var getStateProperty (const juce::Identifier& name) const;

    /** Held while the state tree is copied, replaced or has a root property written. */
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    //==============================================================================
    static const juce::Identifier stateType;           // "Tarnwell"
    static constexpr size_t maxStateChunkBytes = 16 * 1024 * 1024;

    juce::AudioProcessorValueTreeState apvts;

    // Display values: written by the audio thread once per sub-block, polled by the editor.
    std::atomic<int> currentGridStep { 0 };
    std::array<std::atomic<float>, 2> xyPosition;
    std::array<std::atomic<float>, tw::numModulators> modulatorOutputs;
    std::array<std::atomic<double>, tw::numModulators> modulatorPositions;
    std::array<std::atomic<float>, tw::numBaseParams> modulatedValues;

    std::array<std::atomic<float>*, tw::numParams> rawParameterValues {};
    std::array<juce::RangedAudioParameter*, tw::numParams> parameterObjects {};

    std::atomic<uint64_t> chainOrderBits;
    std::array<std::atomic<uint32_t>, tw::numEffects> gridEntries;

    /** Raised before and after every wholesale state change; the audio thread
        answers a change with a fade, a reset of all effects and a fade back in. */
    std::atomic<int> stateGeneration { 0 };

private:
    static BusesProperties stereoInAndOut();

    mutable juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessor)
};
