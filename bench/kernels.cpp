// Cost of each effect kernel per second of stereo audio at 48 kHz (run in the
// process cycle's 32-sample sub-blocks; the Grain also at 192 kHz), the worst
// single sub-block (a Delay waking up, a reset of every effect) at 48 and
// 192 kHz, and the memory one set of kernels holds. Google Benchmark prints
// the per-sample counter with an "s" unit because it is derived from a rate:
// read it as nanoseconds.

#include "dsp/CrushFx.h"
#include "dsp/DelayFx.h"
#include "dsp/DriveFx.h"
#include "dsp/FilterFx.h"
#include "dsp/GrainFx.h"
#include "dsp/ReverbFx.h"
#include "dsp/ReverseFx.h"
#include "dsp/StutterFx.h"
#include "dsp/TapeStopFx.h"
#include "dsp/VolumeFx.h"

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

namespace
{
using namespace tw;

constexpr double benchRate = 48000.0;
constexpr int subBlock = 32;

/** One second of stereo noise, processed in place sub-block by sub-block. */
struct StereoSecond
{
    explicit StereoSecond (double rate) : numSamples ((int) rate)
    {
        std::mt19937 generator (7);
        std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);

        for (auto& channel : source)
        {
            channel.resize ((size_t) numSamples);

            for (auto& x : channel)
                x = uniform (generator);
        }

        work = source;
    }

    template <typename Process>
    void run (Process&& process)
    {
        work = source;

        for (int offset = 0; offset < numSamples; offset += subBlock)
        {
            float* channels[] { work[0].data() + offset, work[1].data() + offset };
            process (channels, std::min (subBlock, numSamples - offset), offset);
        }

        benchmark::DoNotOptimize (work[0].data());
    }

    int numSamples;
    std::array<std::vector<float>, 2> source, work;
};

BlockTiming timingAt (double rate, int offset)
{
    return { 120.0, offset * 2.0 / rate, rate / 2.0 };
}

/** Reports the time per iteration as the cost of one second of stereo audio. */
template <typename Process>
void runPerSecond (benchmark::State& state, Process&& process)
{
    StereoSecond audio (benchRate);

    for (auto _ : state)
        audio.run (process);

    state.SetItemsProcessed (state.iterations() * audio.numSamples);
    state.counters["ns_per_stereo_sample"] = benchmark::Counter (
        (double) audio.numSamples * 1.0e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Filter (benchmark::State& state)
{
    FilterFx fx;
    fx.prepare (benchRate);
    const bool moving = state.range (0) != 0;
    runPerSecond (state, [&] (float* const* ch, int n, int offset)
                  {
                      fx.process (ch, 2, n, 0, moving ? 500.0f + (float) (offset % 4800) : 1200.0f, 40.0f);
                  });
}
BENCHMARK (Filter)->Arg (0)->Arg (1)->ArgName ("moving_cutoff");

void Volume (benchmark::State& state)
{
    VolumeFx fx;
    fx.prepare (benchRate);
    runPerSecond (state, [&] (float* const* ch, int n, int)
                  {
                      fx.process (ch, 2, n, 80.0f, 20.0f);
                  });
}
BENCHMARK (Volume);

void Crush (benchmark::State& state)
{
    CrushFx fx;
    fx.prepare (benchRate);
    runPerSecond (state, [&] (float* const* ch, int n, int)
                  {
                      fx.process (ch, 2, n, 6.0f, 11025.0f);
                  });
}
BENCHMARK (Crush);

void Drive (benchmark::State& state)
{
    DriveFx fx;
    fx.prepare (benchRate, 2);
    runPerSecond (state, [&] (float* const* ch, int n, int)
                  {
                      fx.process (ch, 2, n, (int) state.range (0), 60.0f, 70.0f, nullptr);
                  });
}
BENCHMARK (Drive)->DenseRange (0, 3)->ArgName ("type");

void Delay (benchmark::State& state)
{
    DelayFx fx;
    fx.prepare (benchRate);
    runPerSecond (state, [&] (float* const* ch, int n, int)
                  {
                      fx.process (ch, 2, n, 120.0, 6, 60.0f, 50.0f, 70.0f);
                  });
}
BENCHMARK (Delay);

void Reverb (benchmark::State& state)
{
    ReverbFx fx;
    fx.prepare (benchRate);
    runPerSecond (state, [&] (float* const* ch, int n, int)
                  {
                      fx.process (ch, 2, n, 60.0f, 40.0f);
                  });
}
BENCHMARK (Reverb);

void Stutter (benchmark::State& state)
{
    StutterFx fx;
    fx.prepare (benchRate);
    fx.arm();
    runPerSecond (state, [&] (float* const* ch, int n, int offset)
                  {
                      fx.process (ch, 2, n, timingAt (benchRate, offset), 0.25, 1.0, 30.0f, 5.0f);
                  });
}
BENCHMARK (Stutter);

void TapeStop (benchmark::State& state)
{
    TapeStopFx fx;
    fx.prepare (benchRate);
    runPerSecond (state, [&] (float* const* ch, int n, int offset)
                  {
                      if (offset == 0)
                          fx.arm();

                      fx.process (ch, 2, n, timingAt (benchRate, offset), 2.0, 50.0f);
                  });
}
BENCHMARK (TapeStop);

void Reverse (benchmark::State& state)
{
    ReverseFx fx;
    fx.prepare (benchRate);
    runPerSecond (state, [&] (float* const* ch, int n, int offset)
                  {
                      fx.process (ch, 2, n, timingAt (benchRate, offset), 0.5);
                  });
}
BENCHMARK (Reverse);

void Grain (benchmark::State& state)
{
    // Size 90 ms at 16 grains per second keeps about 1.5 grains sounding;
    // 500 ms at 60 per second about 30 (the heavy case). At 192 kHz the
    // history no longer fits in the caches.
    const bool heavy = state.range (0) != 0;
    const auto rate = (double) state.range (1);
    GrainFx fx;
    fx.prepare (rate);
    StereoSecond warmUp (rate);
    warmUp.run ([&] (float* const* ch, int n, int)
                {
                    fx.process (ch, 2, n, GrainFx::both, heavy ? 500.0f : 90.0f, heavy ? 60.0f : 16.0f, 5.0f, 30.0f, 20.0f);
                });
    runPerSecond (state, [&] (float* const* ch, int n, int)
                  {
                      fx.process (ch, 2, n, GrainFx::both, heavy ? 500.0f : 90.0f, heavy ? 60.0f : 16.0f, 5.0f, 30.0f, 20.0f);
                  });
}
BENCHMARK (Grain)->Args ({ 0, 48000 })->Args ({ 1, 48000 })->Args ({ 1, 192000 })->ArgNames ({ "heavy", "rate" });

void IdleHistoryFeed (benchmark::State& state)
{
    // What an idle time effect with low-passed copies costs: its history push.
    StutterFx fx;
    fx.prepare (benchRate);
    runPerSecond (state, [&] (float* const* ch, int n, int)
                  {
                      fx.getHistory().pushBlock (ch, 2, n);
                  });
}
BENCHMARK (IdleHistoryFeed);

//==============================================================================
/** All ten kernels of one processor. */
struct KernelSet
{
    explicit KernelSet (double rate)
    {
        filter.prepare (rate);
        volume.prepare (rate);
        crush.prepare (rate);
        drive.prepare (rate, 2);
        delay.prepare (rate);
        reverb.prepare (rate);
        stutter.prepare (rate);
        tapeStop.prepare (rate);
        reverse.prepare (rate);
        grain.prepare (rate);
    }

    void resetAll()
    {
        filter.reset();
        volume.reset();
        crush.reset();
        drive.reset();
        delay.reset();
        reverb.reset();
        stutter.reset();
        tapeStop.reset();
        reverse.reset();
        grain.reset();
    }

    void processAll (float* const* ch, int n, double rate)
    {
        const auto timing = timingAt (rate, 0);
        filter.process (ch, 2, n, 0, 2000.0f, 30.0f);
        volume.process (ch, 2, n, 90.0f, 0.0f);
        crush.process (ch, 2, n, 8.0f, 11025.0f);
        drive.process (ch, 2, n, 1, 40.0f, 80.0f, nullptr);
        delay.process (ch, 2, n, 120.0, 6, 40.0f, 0.0f, 70.0f);
        reverb.process (ch, 2, n, 60.0f, 40.0f);
        stutter.process (ch, 2, n, timing, 0.25, 1.0, 0.0f, 0.0f);
        tapeStop.process (ch, 2, n, timing, 1.0, 50.0f);
        reverse.process (ch, 2, n, timing, 0.5);
        grain.process (ch, 2, n, 0, 90.0f, 16.0f, 0.0f, 30.0f, 0.0f);
    }

    size_t memoryBytes() const
    {
        return delay.getMemoryBytes() + stutter.getMemoryBytes() + tapeStop.getMemoryBytes()
               + reverse.getMemoryBytes() + grain.getMemoryBytes();
    }

    FilterFx filter;
    VolumeFx volume;
    CrushFx crush;
    DriveFx drive;
    DelayFx delay;
    ReverbFx reverb;
    StutterFx stutter;
    TapeStopFx tapeStop;
    ReverseFx reverse;
    GrainFx grain;
};

float noiseBlock[2][subBlock];

/** A Delay waking up: its reset and the first sub-block after it. */
void WorstBlockDelayWake (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    DelayFx fx;
    fx.prepare (rate);
    float* channels[] { noiseBlock[0], noiseBlock[1] };

    for (auto _ : state)
    {
        fx.reset();
        fx.process (channels, 2, subBlock, 120.0, 12, 50.0f, 0.0f, 70.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (WorstBlockDelayWake)->Arg (48000)->Arg (192000)->ArgName ("rate")->Unit (benchmark::kMicrosecond);

/** A state change: every kernel reset, then one sub-block through all ten. */
void WorstBlockResetAll (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    KernelSet kernels (rate);
    float* channels[] { noiseBlock[0], noiseBlock[1] };

    for (auto _ : state)
    {
        kernels.resetAll();
        kernels.processAll (channels, subBlock, rate);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (WorstBlockResetAll)->Arg (48000)->Arg (192000)->ArgName ("rate")->Unit (benchmark::kMicrosecond);

/** Memory held by the delay lines, histories and slice recordings of one set
    of kernels (the reverb's and the oversampler's buffers, a few hundred
    kilobytes, are JUCE's and not counted).
*/
void MemoryPerInstance (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    KernelSet kernels (rate);

    for (auto _ : state)
        benchmark::DoNotOptimize (kernels.memoryBytes());

    state.counters["MiB"] = (double) kernels.memoryBytes() / (1024.0 * 1024.0);
    state.counters["delay_MiB"] = (double) kernels.delay.getMemoryBytes() / (1024.0 * 1024.0);
    state.counters["stutter_MiB"] = (double) kernels.stutter.getMemoryBytes() / (1024.0 * 1024.0);
    state.counters["tapestop_MiB"] = (double) kernels.tapeStop.getMemoryBytes() / (1024.0 * 1024.0);
    state.counters["reverse_MiB"] = (double) kernels.reverse.getMemoryBytes() / (1024.0 * 1024.0);
    state.counters["grain_MiB"] = (double) kernels.grain.getMemoryBytes() / (1024.0 * 1024.0);
}
BENCHMARK (MemoryPerInstance)->Arg (48000)->Arg (192000)->ArgName ("rate")->Iterations (1);
} // namespace
