/*
 * Runs each effect kernel over a harsh signal at four sample rates, at both ends of its parameter
 * ranges, in mono and stereo. It expects every output sample to pass firstUncleanSample.
 * allKernels gives each kernel a factory that prepares one shared instance at a rate and returns a
 * KernelRun closure holding it. The four runs at a rate therefore reuse the same kernel state,
 * with no reset between them. The suite is parameterised by index into that list and named after
 * each kernel.
 */
#include "KernelTestSupport.h"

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

#include <memory>

namespace tw::test
{
namespace
{
    /** Runs a sub-block (channels, numChannels, numSamples, offset) with the
        parameters at the low (0) or high (1) end of their ranges.
    */
    using KernelRun = std::function<void (float* const*, int, int, int, int end)>;

    /** One kernel behind a uniform face: prepared once at a rate (preparing
        the long histories is the costly part), then run at either end.
    */
    struct KernelCase
    {
        const char* name;
        // Builds and prepares a kernel at the given rate and returns the closure that processes
        // it.
        std::function<KernelRun (double rate)> make;
    };

    BlockTiming timingAt (double rate, int offset)
    {
        // The second field grows by 2 for every rate samples of offset. For example, offset 24000
        // at 48 kHz gives 1.0.
        return { 120.0, offset * 2.0 / rate, rate / 2.0 };
    }

    template <typename Kernel>
    std::shared_ptr<Kernel> prepared (double rate)
    {
        // Held by shared_ptr so that the copyable std::function closures can share the kernel.
        auto kernel = std::make_shared<Kernel>();
        kernel->prepare (rate);
        return kernel;
    }

    std::vector<KernelCase> allKernels()
    {
        return {
            { "Filter", [] (double rate)
              {
                  auto k = prepared<FilterFx> (rate);
                  return KernelRun ([k] (float* const* ch, int nch, int n, int offset, int end)
                                    {
                                        // The mode cycles 0, 1, 2 every 4096 samples of offset.
                                        k->process (ch, nch, n, (offset / 4096) % 3, end ? 20000.0f : 20.0f, end ? 100.0f : 0.0f);
                                    });
              } },
            { "Volume", [] (double rate)
              {
                  auto k = prepared<VolumeFx> (rate);
                  return KernelRun ([k] (float* const* ch, int nch, int n, int, int end)
                                    {
                                        k->process (ch, nch, n, end ? 100.0f : 0.0f, end ? 100.0f : -100.0f);
                                    });
              } },
            { "Crush", [] (double rate)
              {
                  auto k = prepared<CrushFx> (rate);
                  return KernelRun ([k] (float* const* ch, int nch, int n, int, int end)
                                    {
                                        k->process (ch, nch, n, end ? 16.0f : 1.0f, end ? 48000.0f : 200.0f);
                                    });
              } },
            { "Drive", [] (double rate)
              {
                  auto k = std::make_shared<DriveFx>();
                  k->prepare (rate, 2);
                  return KernelRun ([k] (float* const* ch, int nch, int n, int offset, int end)
                                    {
                                        // At the low end, a buffer of 32 values of 0.5 is passed
                                        // and nullptr at the high end. The block sizes used here
                                        // are at most 31, so 32 is enough.
                                        static const std::vector<float> halfWet (32, 0.5f);
                                        k->process (ch, nch, n, (offset / 4096) % 4, end ? 100.0f : 0.0f, end ? 100.0f : 0.0f,
                                                    end ? nullptr : halfWet.data());
                                    });
              } },
            { "Delay", [] (double rate)
              {
                  auto k = prepared<DelayFx> (rate);
                  return KernelRun ([k] (float* const* ch, int nch, int n, int, int end)
                                    {
                                        k->process (ch, nch, n, end ? 300.0 : 40.0, end ? 0 : 12, end ? 95.0f : 0.0f,
                                                    end ? 100.0f : 0.0f, end ? 100.0f : 0.0f);
                                    });
              } },
            { "Reverb", [] (double rate)
              {
                  auto k = prepared<ReverbFx> (rate);
                  return KernelRun ([k] (float* const* ch, int nch, int n, int, int end)
                                    {
                                        k->process (ch, nch, n, end ? 100.0f : 0.0f, end ? 100.0f : 0.0f);
                                    });
              } },
            { "Stutter", [] (double rate)
              {
                  auto k = prepared<StutterFx> (rate);
                  // Armed once, when the kernel is made at a rate.
                  k->arm();
                  return KernelRun ([k, rate] (float* const* ch, int nch, int n, int offset, int end)
                                    {
                                        k->process (ch, nch, n, timingAt (rate, offset), end ? 2.0 : 0.0625, end ? -1.0 : 0.25,
                                                    end ? 100.0f : 0.0f, end ? 12.0f : -12.0f);
                                    });
              } },
            { "TapeStop", [] (double rate)
              {
                  auto k = prepared<TapeStopFx> (rate);
                  return KernelRun ([k, rate] (float* const* ch, int nch, int n, int offset, int end)
                                    {
                                        // Re-armed whenever a block starts on a multiple of 8192,
                                        // so the effect is started again during the run.
                                        if (offset % 8192 == 0)
                                            k->arm();

                                        k->process (ch, nch, n, timingAt (rate, offset), end ? 8.0 : 0.25, end ? 100.0f : 0.0f);
                                    });
              } },
            { "Reverse", [] (double rate)
              {
                  auto k = prepared<ReverseFx> (rate);
                  return KernelRun ([k, rate] (float* const* ch, int nch, int n, int offset, int end)
                                    {
                                        k->process (ch, nch, n, timingAt (rate, offset), end ? 4.0 : 0.25);
                                    });
              } },
            { "Grain", [] (double rate)
              {
                  auto k = prepared<GrainFx> (rate);
                  return KernelRun ([k] (float* const* ch, int nch, int n, int offset, int end)
                                    {
                                        // The mode cycles 0–3 every 8192 samples of offset.
                                        k->process (ch, nch, n, (offset / 8192) % 4, end ? 500.0f : 10.0f, end ? 60.0f : 1.0f,
                                                    end ? 24.0f : -24.0f, end ? 100.0f : 0.0f, end ? 90.0f : 0.0f);
                                    });
              } },
        };
    }

    /** White noise, then silence (where states decay towards denormals), then
        a full-scale square wave.
    */
    Signal torture (int numChannels, double rate)
    {
        // Four parts of 0.15 s each (7200 samples at 48 kHz): noise, then two parts of silence,
        // then a square wave. The square flips every 50 samples, so its period is 100 samples.
        const auto part = (int) (rate * 0.15);
        auto s = whiteNoise (numChannels, 4 * part, 91, 1.0f);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = part; i < 4 * part; ++i)
                s[ch][(size_t) i] = i < 3 * part ? 0.0f : (((i / 50) % 2) == 0 ? 1.0f : -1.0f);

        return s;
    }
} // namespace

/** One kernel per test, so that the kernels' runs can go side by side. */
class KernelRobustness : public testing::TestWithParam<int>
{
};

TEST_P (KernelRobustness, GivesFiniteNormalSamplesAtEveryRateAndRangeEnd)
{
    // A fresh list is built and the chosen case copied out of it.
    const auto kernel = allKernels()[(size_t) GetParam()];

    for (double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        // One prepared kernel serves all four runs at this rate.
        const auto run = kernel.make (rate);

        for (int end : { 0, 1 })
            for (int numChannels : { 1, 2 })
            {
                auto s = torture (numChannels, rate);
                runInBlocks (
                    s, [&] (float* const* ch, int nch, int n, int offset)
                    {
                        run (ch, nch, n, offset, end);
                    },
                    32 - (int) (rate / 22050.0)); // odd block sizes too
                EXPECT_EQ (firstUncleanSample (s), -1)
                    << kernel.name << " at " << rate << " Hz, range end " << end << ", channels " << numChannels;
            }
    }
}

// One instance per index into allKernels, named by the kernel's name field.
INSTANTIATE_TEST_SUITE_P (EveryKernel, KernelRobustness, testing::Range (0, (int) allKernels().size()),
                          [] (const testing::TestParamInfo<int>& kernel)
                          {
                              return std::string (allKernels()[(size_t) kernel.param].name);
                          });
} // namespace tw::test
