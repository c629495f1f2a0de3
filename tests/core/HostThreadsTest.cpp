// A host plays audio on one thread while another replaces the state, loads
// presets, reorders the chain and paints grid cells. The output must stay
// finite and free of clicks, and always be one patch's sound, never a mix of
// two patches' parameters.
#include "presets/PatchGenerator.h"
#include "presets/PresetOperations.h"
#include "tests/core/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace tw::test
{
namespace
{
    /** Volume on at full level, everything else off; the gains as given. */
    std::unique_ptr<juce::XmlElement> makePatch (float inputGainDb, float outputGainDb)
    {
        TarnwellAudioProcessor processor;
        setCleanPatch (processor);
        setPlain (processor, volume_on, 1.0f);
        setPlain (processor, volume_level, 100.0f);
        setPlain (processor, input_gain, inputGainDb);
        setPlain (processor, output_gain, outputGainDb);

        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    using Patch = std::vector<float>;

    /** Every plain parameter value, one load each in index order, as the audio thread reads them. */
    Patch readParameters (const TarnwellAudioProcessor& processor)
    {
        Patch values ((size_t) numParams);

        for (int i = 0; i < numParams; ++i)
            values[(size_t) i] = processor.getParameterValue (i);

        return values;
    }

    /** The parameters a fresh processor holds after the change. */
    template <typename Change>
    Patch patchAfter (Change&& change)
    {
        TarnwellAudioProcessor processor;
        change (processor);
        return readParameters (processor);
    }

    /** True when x lies within a thousandth of one of the levels. */
    bool isOneOf (float x, std::initializer_list<float> levels)
    {
        for (const auto level : levels)
            if (std::abs (x - level) <= 1.0e-3f * std::max (level, 1.0f))
                return true;

        return false;
    }
} // namespace

TEST (HostThreads, StateChangesFromAnotherThreadAreWholeAndFadedWhileAudioRuns)
{
    // Patch A sounds at unity (+6 dB in, -6 dB out), patch B at half (-6 dB
    // in, 0 dB out). A sub-block that took one patch's input gain and the
    // other's output gain would sound at +6 dB or -12 dB.
    const auto patchA = makePatch (6.0f, -6.0f);
    const auto patchB = makePatch (-6.0f, 0.0f);
    ASSERT_NE (patchA, nullptr);
    ASSERT_NE (patchB, nullptr);

    juce::MemoryBlock chunkA;
    juce::AudioProcessor::copyXmlToBinary (*patchA, chunkA);

    ProcessorDriver driver (48000.0, 128);
    auto& processor = driver.processor;
    processor.setStateInformation (chunkA.getData(), (int) chunkA.getSize());
    driver.prepare();

    constexpr int blockSize = 128, numBlocks = 1500;
    const std::vector<float> input ((size_t) blockSize, 0.5f);
    std::vector<float> left, right;
    left.reserve ((size_t) (blockSize * numBlocks));
    right.reserve ((size_t) (blockSize * numBlocks));
    std::atomic<bool> finished { false };
    std::atomic<int> changes { 0 };

    std::thread audioThread ([&]
                             {
                                 // However fast the engine runs, the audio lasts until enough changes have met it.
                                 for (int block = 0; block < numBlocks || changes.load() <= 20; ++block)
                                 {
                                     driver.processBlock (input.data(), blockSize);
                                     left.insert (left.end(), driver.buffer.getReadPointer (0), driver.buffer.getReadPointer (0) + blockSize);
                                     right.insert (right.end(), driver.buffer.getReadPointer (1), driver.buffer.getReadPointer (1) + blockSize);
                                 }

                                 finished = true;
                             });

    juce::Random random (17);

    while (! finished)
    {
        switch (changes++ % 4)
        {
            case 0:
                processor.setStateInformation (chunkA.getData(), (int) chunkA.getSize());
                break;
            case 1:
                applyPresetTree (processor, *patchB);
                break;

            case 2:
            {
                auto order = defaultChainOrder();
                std::shuffle (order.begin(), order.end(), std::mt19937 ((unsigned) random.nextInt()));
                processor.setChainOrder (order);
                break;
            }

            default:
                processor.setGridEntry (fxVolume, { (uint16_t) random.nextInt (0x10000), random.nextBool() });
                break;
        }

        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    audioThread.join();
    ASSERT_GT (changes.load(), 20) << "the changes overlapped the audio";

    const auto unity = 0.5f;
    const auto start = processor.getLatencySamples() + 64; // the input steps on from silence at the start
    const auto steadyRun = 480;
    const auto largestFadeStep = unity * (2.0f / 144.0f + 1.0f / 240.0f) * 1.05f; // chain, grid and state fades at once

    for (const auto* channel : { &left, &right })
    {
        const auto& x = *channel;
        int runStart = start;

        for (int n = start; n < (int) x.size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (x[(size_t) n])) << n;
            ASSERT_LE (x[(size_t) n], unity * 1.001f) << "louder than either patch at " << n;
            ASSERT_LE (std::abs (x[(size_t) n] - x[(size_t) n - 1]), largestFadeStep) << "click at " << n;

            if (x[(size_t) n] != x[(size_t) runStart])
                runStart = n;

            // Anything that holds still is patch A, patch B or the silence of
            // a gated grid step or a fade's turning point.
            if (n - runStart == steadyRun)
            {
                ASSERT_TRUE (isOneOf (x[(size_t) n], { unity, 0.5f * unity, 0.0f })) << x[(size_t) n] << " at " << n;
            }
        }
    }

    EXPECT_EQ (left, right);
}
} // namespace tw::test

namespace tw::test
{
TEST (HostThreads, WritersOnTwoThreadsTakeTurnsAndTheAudioThreadOnlyTakesWholePatches)
{
    // A host restores its state on a thread of its own while the message
    // thread loads a preset and makes RANDOM patches. Whenever the audio
    // thread's lock-free check says the parameters are settled (the
    // generation even and unchanged across its reading of them), what it read
    // must be one of those patches whole.
    const auto patchA = makePatch (6.0f, -6.0f);
    const auto patchB = makePatch (-6.0f, 0.0f);
    ASSERT_NE (patchA, nullptr);
    ASSERT_NE (patchB, nullptr);

    juce::MemoryBlock chunkA;
    juce::AudioProcessor::copyXmlToBinary (*patchA, chunkA);

    constexpr int numSeeds = 8;
    std::vector<Patch> wholePatches {
        patchAfter ([&] (TarnwellAudioProcessor& p)
                    {
                        p.setStateInformation (chunkA.getData(), (int) chunkA.getSize());
                    }),
        patchAfter ([&] (TarnwellAudioProcessor& p)
                    {
                        applyPresetTree (p, *patchB);
                    }),
    };

    for (int seed = 0; seed < numSeeds; ++seed)
        wholePatches.push_back (patchAfter ([seed] (TarnwellAudioProcessor& p)
                                            {
                                                juce::Random random (seed);
                                                makeRandomPatch (p, random);
                                            }));

    ProcessorDriver driver (48000.0, 128);
    auto& processor = driver.processor;
    processor.setStateInformation (chunkA.getData(), (int) chunkA.getSize());
    driver.prepare();

    std::atomic<bool> finished { false };
    std::atomic<int> hostRestores { 0 }, messageChanges { 0 };

    std::thread hostThread ([&]
                            {
                                while (! finished)
                                {
                                    processor.setStateInformation (chunkA.getData(), (int) chunkA.getSize());
                                    ++hostRestores;
                                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                                }
                            });

    const std::vector<float> input (128, 0.5f);
    std::atomic<int> settledReads { 0 }, halfPatches { 0 }, unfiniteBlocks { 0 };

    std::thread audioThread ([&]
                             {
                                 const auto start = std::chrono::steady_clock::now();

                                 // Until both writers have met the audio often and it has
                                 // found settled moments between their writes, for at least
                                 // a second (at most a minute, however slow the build).
                                 const auto running = [&]
                                 {
                                     const auto elapsed = std::chrono::steady_clock::now() - start;

                                     if (elapsed > std::chrono::minutes (1))
                                         return false;

                                     return hostRestores.load() < 50 || messageChanges.load() < 50
                                            || settledReads.load() < 100 || elapsed < std::chrono::seconds (1);
                                 };

                                 while (running())
                                 {
                                     const auto generation = processor.getStateGeneration();
                                     const auto values = readParameters (processor);

                                     if ((generation & 1) == 0 && processor.getStateGeneration() == generation)
                                     {
                                         ++settledReads;

                                         if (std::find (wholePatches.begin(), wholePatches.end(), values) == wholePatches.end())
                                             ++halfPatches;
                                     }

                                     driver.processBlock (input.data(), (int) input.size());

                                     for (int channel = 0; channel < 2; ++channel)
                                         for (int n = 0; n < (int) input.size(); ++n)
                                             if (! std::isfinite (driver.buffer.getSample (channel, n)))
                                                 ++unfiniteBlocks;
                                 }

                                 finished = true;
                             });

    // This thread is the message thread.
    for (int change = 0; ! finished; ++change)
    {
        if (change % 2 == 0)
        {
            applyPresetTree (processor, *patchB);
        }
        else
        {
            juce::Random random ((change / 2) % numSeeds);
            makeRandomPatch (processor, random);
        }

        ++messageChanges;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    audioThread.join();
    hostThread.join();

    EXPECT_EQ (unfiniteBlocks.load(), 0);
    EXPECT_GT (settledReads.load(), 0);
    EXPECT_EQ (halfPatches.load(), 0) << "of " << settledReads.load() << " settled reads, with " << hostRestores.load()
                                      << " host restores and " << messageChanges.load() << " presets and RANDOM patches";
}
} // namespace tw::test
