// The whole audio path as a host runs it: stereo at 48 kHz in 512-sample blocks.
// "realtime_x" is seconds of audio per second of CPU on one core; the worst-block
// figures compare the slowest single block with the block's own duration.
#include "tests/core/ProcessorDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using namespace tw;
using namespace tw::test;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double blockMicroseconds = 1.0e6 * blockSize / sampleRate;

/** A prepared processor fed with noise one block at a time. */
struct Bench
{
    explicit Bench (const std::function<void (TarnwellAudioProcessor&)>& setUp)
    {
        setUp (driver.processor);
        driver.prepare();
        processBlocks (96); // past the first second's fades and smoothing
    }

    void processBlock()
    {
        const auto* source = noise.data() + (position % 64) * blockSize;
        driver.processBlock (source, blockSize);
        ++position;
    }

    void processBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
            processBlock();
    }

    /** The time of one block, in microseconds. */
    double timeBlock()
    {
        const auto start = std::chrono::steady_clock::now();
        processBlock();
        return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
    }

    ProcessorDriver driver { sampleRate, blockSize };
    std::vector<float> noise = makeNoise (65 * blockSize, 0.5f);
    int position = 0;
};

void reportRealTimeFactor (benchmark::State& state)
{
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                       benchmark::Counter::kIsRate);
}

void runPatch (benchmark::State& state, const std::function<void (TarnwellAudioProcessor&)>& setUp)
{
    Bench bench (setUp);

    for (auto _ : state)
        bench.processBlock();

    reportRealTimeFactor (state);
}

void defaultPreset (benchmark::State& state)
{
    runPatch (state, [] (TarnwellAudioProcessor&) {});
}

void heavyPatch (benchmark::State& state)
{
    runPatch (state, [] (TarnwellAudioProcessor& processor) { setHeavyPatch (processor); });
}

void effectAlone (benchmark::State& state)
{
    const auto effect = (int) state.range (0);
    state.SetLabel (getParamSpecs()[(size_t) effectSwitchTable[(size_t) effect].onParam].id.toStdString());

    runPatch (state, [effect] (TarnwellAudioProcessor& processor)
    {
        setCleanPatch (processor);
        setPlain (processor, effectSwitchTable[(size_t) effect].onParam, 1.0f);

        if (effect == fxGrain)
        {
            setPlain (processor, grain_density, 60.0f);
            setPlain (processor, grain_size, 500.0f);
        }
    });
}

void reportWorstBlock (benchmark::State& state, double worstMicroseconds)
{
    state.counters["worst_us"] = worstMicroseconds;
    state.counters["block_us"] = blockMicroseconds;
}

/** A preset load on the heavy patch: the fade-out, the reset of every effect and
    the fade-in, block by block.
*/
void worstBlockPresetLoad (benchmark::State& state)
{
    Bench bench ([] (TarnwellAudioProcessor& processor) { setHeavyPatch (processor); });

    juce::MemoryBlock heavy;
    bench.driver.processor.getStateInformation (heavy);
    auto worst = 0.0;

    for (auto _ : state)
    {
        bench.driver.processor.setStateInformation (heavy.getData(), (int) heavy.getSize());

        for (int i = 0; i < 4; ++i)
            worst = std::max (worst, bench.timeBlock());
    }

    reportWorstBlock (state, worst);
}

/** The Delay switched back on after it went idle: its wake-up reset. */
void worstBlockDelayWake (benchmark::State& state)
{
    Bench bench ([] (TarnwellAudioProcessor& processor) { setHeavyPatch (processor); });
    auto& processor = bench.driver.processor;
    auto worst = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        setPlain (processor, delay_on, 0.0f);
        bench.processBlocks (4);
        setPlain (processor, delay_on, 1.0f);
        state.ResumeTiming();

        worst = std::max (worst, bench.timeBlock());
    }

    reportWorstBlock (state, worst);
}
} // namespace

BENCHMARK (defaultPreset)->Unit (benchmark::kMicrosecond);
BENCHMARK (heavyPatch)->Unit (benchmark::kMicrosecond);
BENCHMARK (effectAlone)->DenseRange (0, tw::numEffects - 1)->Unit (benchmark::kMicrosecond);
BENCHMARK (worstBlockPresetLoad)->Iterations (40)->Unit (benchmark::kMicrosecond);
BENCHMARK (worstBlockDelayWake)->Iterations (40)->Unit (benchmark::kMicrosecond);

// The processor's parameter tree needs JUCE's message manager, which has to go
// before the program's statics do: hence a main of its own.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
