#pragma once

#include "ChainSlot.h"
#include "ChainState.h"
#include "ModulationEngine.h"
#include "Parameters.h"
#include "ProcessCycle.h"
#include "ProcessorView.h"
#include "StateGate.h"
#include "SubBlockQueue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** Tarnwell's processor: the parameters, the host state, the chain order, the
    FX grid, the modulation engine and the audio path.

    The rest of the program writes through its operations below and reads
    through its accessors and its view (getView), which holds what the audio
    thread publishes and the routes as records. The engine has no editor of
    its own: the plug-in that a host loads derives from it and adds one.
*/
class TarnwellAudioProcessor : public juce::AudioProcessor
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

    /** The largest Reverb's decay to -60 dB (measured: about 11 s), with margin. */
    static constexpr double tailSeconds = 12.0;
    double getTailLengthSeconds() const override { return tailSeconds; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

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

    /** Tells the host that state outside the parameters changed (the chain order,
        the grid, the folded cards, the locks), so that it marks the project as modified and
        saves the edit. The editor calls it after each such edit of its own.
        Message thread only. */
    void notifyNonParameterStateChanged();

    //==============================================================================
    // Root properties of the state tree. Every write goes through here so that it
    // never overlaps a host's state copy or replacement on another thread.
    // Never called on the audio thread.

    void setStateProperty (const juce::Identifier& name, const juce::var& value);
    juce::var getStateProperty (const juce::Identifier& name) const;

    /** A copy of the whole state tree with the parameters' current values,
        never overlapping a host's state replacement. Never called on the
        audio thread. */
    juce::ValueTree copyState();

    static const juce::Identifier stateType; // "Tarnwell"

    //==============================================================================
    /** Raised before and after every wholesale state change: the audio thread
        answers a change with a fade, a reset of all effects and a fade back in,
        and while the count is odd it stays silent. Any thread. */
    int getStateGeneration() const noexcept { return stateGate.getGeneration(); }

    /** The one writer of the state as a whole (a host's state restored, a
        preset applied, RANDOM): while one lives it holds the state's lock, so
        writers on other threads wait, and the generation is odd; its end
        starts the audio thread's reset. Writers nest on one thread. Never on
        the audio thread. */
    class WholesaleStateChange final
    {
    public:
        explicit WholesaleStateChange (TarnwellAudioProcessor& processorToChange)
            : writer (processorToChange.stateGate)
        {
        }

    private:
        tw::StateGate::Writer writer;

        JUCE_DECLARE_NON_COPYABLE (WholesaleStateChange)
    };

    //==============================================================================
    // The parameters, by table index (tw::P).

    /** The parameter tree, for JUCE's control attachments. Message thread. */
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }

    /** Parameter `index` of the table. Any thread. */
    juce::RangedAudioParameter& getParameterObject (int index) const noexcept { return *parameterObjects[(size_t) index]; }

    /** A plain parameter value as last set, before modulation. Any thread, without locking. */
    float getParameterValue (int index) const noexcept { return rawParameterValues[(size_t) index]->load(); }

    /** What the editor shows: the display values the audio thread publishes and
        the routes as records. Any thread. */
    const tw::ProcessorView& getView() const noexcept { return view; }

    /** The view with its publishing side, for tests and pictures that must show
        a display value without running the audio thread. */
    tw::ProcessorView& getViewForTesting() noexcept { return view; }

    //==============================================================================
    // The current preset's identity and the parameter locks, as the state tree
    // holds them; saving, loading and Init are the presets' own operations on
    // the processor. Message thread.

    juce::String getPresetName() const;     // "Init" when none is stored
    juce::String getPresetCategory() const; // empty when none is stored
    juce::String getPresetPack() const;     // empty unless loaded from an installed pack

    /** Only a lockable parameter (tw::isLockableParameter) takes a lock. */
    void setParameterLocked (int index, bool locked);
    bool isParameterLocked (int index) const;

    //==============================================================================
    // Modulation routes and the modulation engine. Routes are plain parameters
    // (source, target, depth); the operations below only write parameters.
    // Defined in core/Routes.cpp; the engine in core/ModulationEngine.cpp.

    /** The first route (0..15) joining source (0..3 modulators, 4 X, 5 Y) to the
        parameter, or -1. Message thread. */
    int findRoute (int source, int paramIndex) const;

    /** The route joining source to the parameter, made on the first free route
        when there is none; -1 when all 16 are in use. Message thread. */
    int addRoute (int source, int paramIndex);

    /** Writes route 0..15 whole: source as for findRoute, the parameter as its
        target, and the depth in percent. Message thread. */
    void setRoute (int route, int source, int paramIndex, float depth);

    /** Switches route 0..15 off and resets its target and depth. Message thread. */
    void clearRoute (int route);

    /** The summed depths (1 = +100 %) of the active routes on the parameter. Message thread. */
    float sumRouteAmounts (int paramIndex) const;

    /** Writes a plain value (snapped to the parameter's range) and tells the host,
        without a change gesture. Message thread. */
    void setParameterValue (int paramIndex, float value);

    /** Audio thread, first thing in every sub-block: ppqEnd is the beat position
        at the sub-block's end, numSamples its length (at most 32). Pass
        holdParameterSnapshot = true while a state reset is pending, so the
        fade-out keeps the values it started with. Fills the working values and
        publishes the display values. */
    void updateModulators (double ppqEnd, int numSamples, bool holdParameterSnapshot) noexcept
    {
        modulation.update (ppqEnd, numSamples, holdParameterSnapshot);
    }

    /** A plain parameter value of the current sub-block after modulation. Audio thread. */
    float getWorkingValue (int index) const noexcept { return modulation.getWorkingValue (index); }

    /** An effect's grid entry as the current sub-block uses it. Audio thread. */
    tw::GridEntry getWorkingGridEntry (int effect) const noexcept { return modulation.getGridSnapshot (effect); }

    //==============================================================================
    // The audio path: the process cycle (core/ProcessCycle.cpp) and the effect
    // chain (core/ChainSlot.cpp). prepareToPlay runs before playback; everything
    // else here belongs to the audio thread and never allocates, locks or waits.

    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    /** Clears every effect's memory and the master mix's dry path. */
    void resetEffects() noexcept;

    /** Re-seeds the slots, fades, smoothers and modulation from the current
        parameters, grid and chain order. */
    void reinitEngine() noexcept;

    /** Runs the effect chain in the given order on one sub-block (at most 32 samples) in place. */
    void processChain (const tw::ChainOrder& order, float* const* channels, int numChannels, int numSamples,
                       const tw::BlockTiming& timing) noexcept;

    /** The effect slots as the audio thread left them, and the Drive's latency. */
    const tw::EffectChain& getEffectChain() const noexcept { return effectChain; }

private:
    // The engine is the processor's own audio-thread part: it reads the
    // parameters, the grid and the write counts, and publishes into the view.
    friend class tw::ModulationEngine;

    juce::AudioProcessorValueTreeState apvts;
    std::array<std::atomic<float>*, tw::numParams> rawParameterValues {};
    std::array<juce::RangedAudioParameter*, tw::numParams> parameterObjects {};

    std::atomic<uint64_t> chainOrderBits;
    std::array<std::atomic<uint32_t>, tw::numEffects> gridEntries;

    /** Per route, raised before and after setRoute and clearRoute write its three
        parameters: the engine skips a route whose count was odd or moved while
        it read them, so it never mixes fields of two writes. */
    std::array<std::atomic<uint32_t>, tw::numRoutes> routeWrites {};

    tw::ProcessorView view { *this };

    /** prepareToPlay calls modulation.prepare (sampleRate); reinitEngine calls
        modulation.reset(). */
    tw::ModulationEngine modulation { *this };
    tw::EffectChain effectChain;

    struct CycleCoefficients
    {
        float fade3ms, fade5ms; // per-sample steps of the chain and state fades
        float gain, mix;        // smoother coefficients of the gains (10 ms) and the mix (5 ms)
    };

    void processQueued (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    void runSubBlock (float* const* channels, int numChannels, int64_t firstSample, double bpm, bool bypassed) noexcept;
    double readHostTiming() noexcept;
    void answerStateChanges() noexcept;
    CycleCoefficients makeCycleCoefficients() const noexcept;
    /** bypassTarget: 1 while processing, 0 while the host's bypass fades the output to the input. */
    void processSubBlock (float* const* channels, int numChannels, int numSamples, const tw::BlockTiming& timing,
                          const tw::ChainOrder& newOrder, float bypassTarget) noexcept;
    void resetInSilence() noexcept;
    float fadeInStart() const noexcept;
    void advanceGridStep (const tw::BlockTiming& timing, int numSamples, const float* values) noexcept;
    void applyGain (tw::RampedValue& gain, float target, float* const* channels, int numChannels,
                    int numSamples, float coefficient) noexcept;
    void mixWithDry (float target, float* const* dry, float* const* channels, int numChannels,
                     int numSamples, float coefficient) noexcept;
    void applyOutputGainAndFades (float target, bool changing, float* const* channels, int numChannels,
                                  int numSamples, const CycleCoefficients& coefficients) noexcept;
    void crossFadeFromInput (float* const* input, float* const* channels, int numChannels,
                             int numSamples, float target, float step) noexcept;

    double engineSampleRate = 0.0; // 0 until prepareToPlay
    int engineChannels = 0;
    int64_t timelineSample = 0;          // the next host block's first sample on the host's timeline
    double timelineSamplesPerBeat = 0.0; // the tempo timelineSample was counted in
    CycleCoefficients cycleCoefficients {};
    tw::SubBlockQueue<tw::EffectChain::maxSubBlock> subBlocks;
    int gridStep = 0;
    tw::ChainOrder runningChainOrder = tw::defaultChainOrder();
    float chainFade = 1.0f; // 1 = chain audible
    int seenGeneration = 0;
    float stateFade = 1.0f;    // 1 = audible; at or below 0 silent
    bool resetPending = false; // a state change was seen while running: fade out, then reset
    bool hasProcessed = false;
    float bypassCrossFade = 1.0f; // below 1 the output is blended from the delayed input; 0 = bypassed
    bool bypassResetRequest = false;
    tw::RampedValue inputGain, mixLevel, outputGain;
    juce::AudioBuffer<float> globalDry; // channels x 32: the master mix's dry copy
    tw::WarmOversampler globalDryPath;  // takes globalDry the Drive's way: its latency, and its phase while it runs
    tw::DryDelayLine inputLine;         // delays the raw input by the latency
    float inputCopy[2][tw::EffectChain::maxSubBlock] {};

private:
    static BusesProperties stereoInAndOut();

    tw::StateGate stateGate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessor)
};
