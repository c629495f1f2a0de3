// The master Mix blends the chain with a dry copy of the input. Wherever the
// chain's signal went through the Drive's oversampling filters, the dry copy
// must arrive in the same phase, or the blend notches the top of the band.
#include "tests/core/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace tw::test
{
namespace
{
    /** The Drive alone at its gentlest: Soft, no added gain, tone open, fully wet. */
    void gentlestDrive (TarnwellAudioProcessor& processor, float masterMix)
    {
        setCleanPatch (processor);
        setPlain (processor, drive_on, 1.0f);
        setPlain (processor, drive_type, 0.0f);
        setPlain (processor, drive_amount, 0.0f);
        setPlain (processor, drive_tone, 100.0f);
        setPlain (processor, drive_mix, 100.0f);
        setPlain (processor, mix, masterMix);
    }

    /** The processor's magnitude response in dB, one value per bin of an
        8192-point transform, from a small impulse (the shaping stays linear).
    */
    std::vector<double> magnitudeResponse (double rate, float masterMix)
    {
        constexpr int order = 13, size = 1 << order, impulseAt = 4096;
        constexpr float level = 0.05f;
        ProcessorDriver driver (rate, 512);
        gentlestDrive (driver.processor, masterMix);
        driver.prepare();

        std::vector<float> input ((size_t) (impulseAt + size), 0.0f);
        input[(size_t) impulseAt] = level;
        const auto output = driver.run (input, 512);

        std::vector<float> spectrum ((size_t) (2 * size), 0.0f);
        std::copy (output.begin() + impulseAt, output.end(), spectrum.begin());
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (spectrum.data());

        std::vector<double> decibels ((size_t) (size / 2));

        for (size_t k = 0; k < decibels.size(); ++k)
            decibels[k] = 20.0 * std::log10 (std::max (1.0e-9, (double) spectrum[k] / level));

        return decibels;
    }
} // namespace

TEST (MasterMix, PartialMixWithTheDriveOnStaysFlatTo20kHz)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto masterMix : { 25.0f, 50.0f, 75.0f })
        {
            const auto response = magnitudeResponse (rate, masterMix);
            const auto binHz = rate / (double) (2 * response.size());
            double lowest = 0.0, highest = 0.0;

            for (auto k = (size_t) std::ceil (50.0 / binHz); k <= (size_t) (20000.0 / binHz); ++k)
            {
                lowest = std::min (lowest, response[k]);
                highest = std::max (highest, response[k]);
            }

            EXPECT_GT (lowest, -0.5) << rate << " Hz, Mix " << masterMix;
            EXPECT_LT (highest, 0.5) << rate << " Hz, Mix " << masterMix;
        }
}

TEST (MasterMix, FullMixIsTheDriveAloneToTheBit)
{
    // At Mix 100 the dry copy plays no part: the output is the Drive's own,
    // one sub-block of queueing later.
    constexpr int queueDelay = EffectChain::maxSubBlock;
    const auto input = makeNoise (9600, 0.5f);

    for (const auto amount : { 0.0f, 40.0f })
    {
        ProcessorDriver driver;
        gentlestDrive (driver.processor, 100.0f);
        setPlain (driver.processor, drive_amount, amount);
        driver.prepare();
        const auto output = driver.run (input, 512);

        DriveFx drive;
        drive.prepare (driver.sampleRate, 2);
        auto left = input, right = input;

        for (int start = 0; start < (int) input.size(); start += queueDelay)
        {
            float* channels[] { left.data() + start, right.data() + start };
            drive.process (channels, 2, queueDelay, DriveFx::soft, amount, 100.0f, nullptr);
        }

        for (int n = queueDelay; n < (int) input.size(); ++n)
            ASSERT_EQ (output[(size_t) n], left[(size_t) (n - queueDelay)]) << amount << " at " << n;
    }
}
} // namespace tw::test
