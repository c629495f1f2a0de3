#pragma once

#include "core/Parameters.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>

class TarnwellAudioProcessor;

namespace tw
{
/** One modulation route, decoded from its three parameters: source and target
    rounded as the engine reads them. */
struct RouteRecord
{
    /** The sources after the four modulators. */
    static constexpr int sourceX = 4, sourceY = 5;

    int source = -1;    // 0..3 the modulators, then sourceX and sourceY (as addRoute takes it); -1 while off
    int target = 0;     // its entry in the modulation target list; 0, or past the list's end, for none
    float depth = 0.0f; // percent, -100..100

    bool isActive() const noexcept { return source >= 0; }
};

//==============================================================================
/**
    What the editor shows of a processor: the values the audio thread
    publishes once per sub-block (the grid step, the XY position, each
    modulator's output and position, the modulated parameter values) and the
    routes as records, decoded here for all but the engine, which reads them
    from its own snapshot.

    The processor owns it and lends it out const, so the getters are all the
    rest of the program sees; they run on any thread and never lock. Only the
    processor's audio thread publishes.
*/
class ProcessorView final
{
public:
    explicit ProcessorView (const TarnwellAudioProcessor& processor) noexcept;

    /** The FX grid's step (0..15) at the middle of the last sub-block. */
    int getGridStep() const noexcept { return gridStep.load(); }

    /** The XY pad's point as the engine last read it: x and y each 0..100. */
    juce::Point<float> getXyPosition() const noexcept { return { xyPosition[0].load(), xyPosition[1].load() }; }

    /** Modulator m's smoothed output and its beat position at the end of the last sub-block. */
    float getModulatorOutput (int m) const noexcept { return modulatorOutputs[(size_t) m].load(); }
    double getModulatorPosition (int m) const noexcept { return modulatorPositions[(size_t) m].load(); }

    /** A base parameter's value after modulation, normalised; -1 while no route moves it. */
    float getModulatedValue (int paramIndex) const noexcept { return modulatedValues[(size_t) paramIndex].load(); }

    /** Route 0..15 as its parameters stand now. */
    RouteRecord getRoute (int route) const noexcept;

    //==============================================================================
    // Audio thread only.

    void publishGridStep (int step) noexcept { gridStep.store (step); }

    void publishXyPosition (float x, float y) noexcept
    {
        xyPosition[0].store (x, std::memory_order_relaxed);
        xyPosition[1].store (y, std::memory_order_relaxed);
    }

    void publishModulator (int m, float output, double position) noexcept
    {
        modulatorOutputs[(size_t) m].store (output, std::memory_order_relaxed);
        modulatorPositions[(size_t) m].store (position, std::memory_order_relaxed);
    }

    void publishModulatedValue (int paramIndex, float normalised) noexcept
    {
        modulatedValues[(size_t) paramIndex].store (normalised, std::memory_order_relaxed);
    }

private:
    const TarnwellAudioProcessor& processor;

    std::atomic<int> gridStep { 0 };
    std::array<std::atomic<float>, 2> xyPosition;
    std::array<std::atomic<float>, numModulators> modulatorOutputs;
    std::array<std::atomic<double>, numModulators> modulatorPositions;
    std::array<std::atomic<float>, numBaseParams> modulatedValues;

    JUCE_DECLARE_NON_COPYABLE (ProcessorView)
};
} // namespace tw
