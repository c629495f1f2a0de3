// The whole audio path as a host runs it: stereo at 48 kHz in 512-sample blocks.
// "realtime_x" is seconds of audio per second of CPU on one core; the worst-block
// figures compare the slowest single block with the block's own duration.
// Before the Google benchmarks, a summary gives the default preset and the
// heavy patch in x real time and in units of juce::Reverb on the same signal,
// timed side by side so that a busy machine shifts all three alike. Run it
// pinned to one core (taskset -c N).
#include "tests/core/ProcessorDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
using namespace tw;
using namespace tw::test;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** A prepared processor fed with noise one block at a time. */
struct Bench
{
    explicit Bench (const std::function<void (TarnwellAudioProcessor&)>& setUp,
                    double rate = sampleRate, int samplesPerBlock = blockSize)
        : driver (rate, samplesPerBlock), block (samplesPerBlock), noise (makeNoise (65 * samplesPerBlock, 0.5f))
    {
        setUp (driver.processor);
        driver.prepare();
        processBlocks ((int) (2.0 * rate / samplesPerBlock)); // past the first second's fades and smoothing
    }

    void processBlock (bool bypassed = false)
    {
        const auto* source = noise.data() + (position % 64) * block;
        driver.processBlock (source, block, bypassed);
        ++position;
    }

    void processBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
            processBlock();
    }

    /** The CPU time of one block, in microseconds (time spent waiting for the
        core on a busy machine is left out).
    */
    double timeBlock (bool bypassed = false)
    {
        const auto start = std::clock();
        processBlock (bypassed);
        return 1.0e6 * (double) (std::clock() - start) / CLOCKS_PER_SEC;
    }

    ProcessorDriver driver;
    int block;
    std::vector<float> noise;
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
    runPatch (state, [] (TarnwellAudioProcessor& processor)
              {
                  setHeavyPatch (processor);
              });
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

/** The changes a host or the editor makes between blocks that cost the most
    in the block after them, each on the heavy patch.
*/
enum WorstBlockEvent
{
    presetLoad, // the fade-out, the reset of every effect and the fade-in
    reorder,
    bypass,   // the host's bypass on and off again
    delayWake // the Delay switched back on after it went idle
};

/** The slowest single block around an event, as a share of the block's
    duration. Arguments: sample rate in kHz, block size, event.

    Each block after the event is timed at every repetition of it, and its cost
    is the median of those times: an interrupt or another process taking the
    core during one repetition is no cost of the event, while a block the event
    makes slower is slower at every repetition. "worst_percent" is the costliest
    block so measured; "raw_max_percent" is the slowest single time seen,
    outliers included, for comparison.
*/
void worstBlock (benchmark::State& state)
{
    const auto rate = 1000.0 * (double) state.range (0);
    const auto samplesPerBlock = (int) state.range (1);
    const auto event = (int) state.range (2);
    const char* names[] { "preset load", "reorder", "bypass", "delay wake" };
    state.SetLabel (names[event]);

    Bench bench ([] (TarnwellAudioProcessor& processor)
                 {
                     setHeavyPatch (processor);
                 },
                 rate, samplesPerBlock);
    auto& processor = bench.driver.processor;
    juce::MemoryBlock heavy;
    processor.getStateInformation (heavy);
    auto order = defaultChainOrder();
    // Enough blocks after each event to cover every fade it starts.
    const auto blocksAfter = 1 + (int) (0.03 * rate / samplesPerBlock);
    std::vector<std::vector<double>> times ((size_t) blocksAfter);

    for (auto _ : state)
    {
        state.PauseTiming();

        if (event == delayWake)
        {
            setPlain (processor, delay_on, 0.0f);
            bench.processBlocks (1 + (int) (0.02 * rate / samplesPerBlock));
            setPlain (processor, delay_on, 1.0f);
        }

        state.ResumeTiming();

        if (event == presetLoad)
            processor.setStateInformation (heavy.getData(), (int) heavy.getSize());
        else if (event == reorder)
        {
            std::rotate (order.begin(), order.begin() + 1, order.end());
            processor.setChainOrder (order);
        }

        for (int i = 0; i < blocksAfter; ++i)
            times[(size_t) i].push_back (bench.timeBlock (event == bypass && i < blocksAfter / 2));
    }

    auto worst = 0.0, rawMax = 0.0;

    for (auto& blockTimes : times)
    {
        const auto middle = blockTimes.begin() + (std::ptrdiff_t) (blockTimes.size() / 2);
        std::nth_element (blockTimes.begin(), middle, blockTimes.end());
        worst = std::max (worst, *middle);
        rawMax = std::max (rawMax, *std::max_element (blockTimes.begin(), blockTimes.end()));
    }

    const auto blockMicroseconds = 1.0e6 * samplesPerBlock / rate;
    state.counters["worst_percent"] = 100.0 * worst / blockMicroseconds;
    state.counters["raw_max_percent"] = 100.0 * rawMax / blockMicroseconds;
}
} // namespace

BENCHMARK (defaultPreset)->Unit (benchmark::kMicrosecond);
BENCHMARK (heavyPatch)->Unit (benchmark::kMicrosecond);
BENCHMARK (effectAlone)->DenseRange (0, tw::numEffects - 1)->Unit (benchmark::kMicrosecond);
BENCHMARK (worstBlock)
    ->ArgsProduct ({ { 48 }, { 64, 512 }, { presetLoad, reorder, bypass, delayWake } })
    ->Args ({ 192, 512, presetLoad })
    ->Args ({ 192, 512, reorder })
    ->Args ({ 192, 512, bypass })
    ->Args ({ 192, 512, delayWake })
    ->Iterations (40)
    ->Unit (benchmark::kMicrosecond);

namespace
{
/** juce::Reverb in stereo on the benchmark's noise: the unit that carries over
    between machines.
*/
struct ReverbUnit
{
    ReverbUnit()
    {
        reverb.setSampleRate (sampleRate);
        processBlocks (96);
    }

    void processBlock()
    {
        const auto* source = noise.data() + (position % 64) * blockSize;
        std::copy (source, source + blockSize, left.begin());
        std::copy (source, source + blockSize, right.begin());
        reverb.processStereo (left.data(), right.data(), blockSize);
        ++position;
    }

    void processBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
            processBlock();
    }

    juce::Reverb reverb;
    std::vector<float> noise = makeNoise (65 * blockSize, 0.5f);
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    int position = 0;
};

/** CPU nanoseconds per stereo frame of `blocks` blocks: the process's CPU
    time, so that time spent waiting for the core on a busy machine is left out.
*/
template <typename Processing>
double timeFrames (Processing& processing, int blocks)
{
    const auto start = std::clock();
    processing.processBlocks (blocks);
    const auto elapsed = (double) (std::clock() - start) / CLOCKS_PER_SEC;
    return 1.0e9 * elapsed / ((double) blocks * blockSize);
}

/** Rounds of one second of audio each, taking the best round of every subject. */
void printSummary()
{
    constexpr int rounds = 25;
    constexpr int blocksPerRound = (int) (sampleRate / blockSize);

    ReverbUnit reverb;
    Bench defaultBench ([] (TarnwellAudioProcessor&) {});
    Bench heavyBench ([] (TarnwellAudioProcessor& processor)
                      {
                          setHeavyPatch (processor);
                      });
    auto bestReverb = 1.0e30, bestDefault = 1.0e30, bestHeavy = 1.0e30;

    for (int round = 0; round < rounds; ++round)
    {
        bestReverb = std::min (bestReverb, timeFrames (reverb, blocksPerRound));
        bestDefault = std::min (bestDefault, timeFrames (defaultBench, blocksPerRound));
        bestHeavy = std::min (bestHeavy, timeFrames (heavyBench, blocksPerRound));
    }

    const auto print = [bestReverb] (const char* name, double nanoseconds)
    {
        std::printf ("%-16s %8.1f ns/frame %7.1fx real time %6.2f reverb units\n",
                     name, nanoseconds, 1.0e9 / (nanoseconds * sampleRate), nanoseconds / bestReverb);
    };

    std::printf ("Best of %d rounds, 48 kHz stereo, %d-sample blocks\n", rounds, blockSize);
    print ("juce::Reverb", bestReverb);
    print ("default preset", bestDefault);
    print ("heavy patch", bestHeavy);
    std::fflush (stdout);
}
} // namespace

// The processor's parameter tree needs JUCE's message manager, which has to go
// before the program's statics do: hence a main of its own.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    printSummary();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
