// The same input with the same moving transport must sound the same whatever
// block size the host uses: an offline bounce has to match playback.
#include "tests/core/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw::test
{
namespace
{
    /** Every effect, all four modulators (two of them step sequencers) and the grid on. */
    void setEverythingOn (TarnwellAudioProcessor& processor)
    {
        setHeavyPatch (processor);

        for (const auto m : { 1, 3 })
        {
            setPlain (processor, modParam (m, modMode), 1.0f);
            setPlain (processor, modParam (m, modRate), 3.0f); // 1/16

            for (int step = 0; step < numSteps; ++step)
                setPlain (processor, modParam (m, modStepLevel0 + step), (float) ((step * 37) % 101));
        }
    }

    std::vector<float> render (const std::function<void (TarnwellAudioProcessor&)>& setUp,
                               const std::vector<float>& input, int blockSize)
    {
        ProcessorDriver driver (48000.0, blockSize);

        if (setUp)
            setUp (driver.processor);

        driver.playHead.ppq = 0.75; // a beat boundary a quarter of a second in
        driver.prepare();
        return driver.run (input, blockSize);
    }
} // namespace

TEST (BlockSize, EveryHostBlockSizeGivesTheSameOutput)
{
    struct Patch
    {
        const char* name;
        std::function<void (TarnwellAudioProcessor&)> setUp;
    };
    const Patch patches[] = { { "default preset", {} }, { "everything on", setEverythingOn } };

    // 0.75 s at 120 bpm from a quarter to the next beat: two beat boundaries
    // and several grid and step changes.
    auto input = makeNoise (36000, 0.3f, 5);

    for (size_t n = 0; n < input.size(); ++n)
        input[n] += 0.3f * (float) std::sin ((double) n * 0.0419);

    for (const auto& patch : patches)
    {
        const auto reference = render (patch.setUp, input, 512);
        auto peak = 0.0f;

        for (const auto x : reference)
            peak = std::max (peak, std::abs (x));

        ASSERT_GT (peak, 0.05f) << patch.name << " makes sound";

        for (const auto blockSize : { 1, 37, 64, 1024, 4096 })
        {
            const auto output = render (patch.setUp, input, blockSize);
            auto worst = 0.0f;

            for (size_t n = 0; n < output.size(); ++n)
                worst = std::max (worst, std::abs (output[n] - reference[n]));

            EXPECT_LE (worst, peak * 1.0e-5f) << patch.name << ", blocks of " << blockSize;
        }
    }
}
} // namespace tw::test
