// Every way an effect goes off and comes back on, heard on a pure tone: by its
// on switch, through the FX grid, by the host's bypass and by a preset load
// during playback. A click is a sample whose second difference stands far
// above anything the tone itself (or the effect's own steady sound) makes.
#include "dsp/DriveFx.h"
#include "presets/FactoryPresetData.h"
#include "presets/PresetOperations.h"
#include "tests/core/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw::test
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr float toneLevel = 0.25f;
    constexpr double offSeconds = 0.4, onSeconds = 0.8, lengthSeconds = 1.2;
    constexpr double settleSeconds = 0.15; // an edge's fades and smoothing are over well within this

    enum class Switch
    {
        onParameter,
        grid,
        hostBypass,
        presetLoad
    };

    const char* nameOf (Switch how)
    {
        switch (how)
        {
            case Switch::onParameter:
                return "on switch";
            case Switch::grid:
                return "grid";
            case Switch::hostBypass:
                return "host bypass";
            case Switch::presetLoad:
                return "preset load";
        }

        return "";
    }

    /** One effect alone on its default settings, plus whatever `extra` changes. */
    struct Patch
    {
        int effect;
        juce::String name;
        std::function<void (TarnwellAudioProcessor&)> extra;
    };

    std::vector<Patch> patches()
    {
        std::vector<Patch> all;

        for (int effect = 0; effect < numEffects; ++effect)
            all.push_back ({ effect, getParamSpecs()[(size_t) effectSwitchTable[(size_t) effect].onParam].id, {} });

        all.push_back ({ fxDrive, "drive_on at its mix 50", [] (TarnwellAudioProcessor& p)
                         {
                             setPlain (p, drive_mix, 50.0f);
                         } });
        all.push_back ({ fxDrive, "drive_on under the master Mix 50", [] (TarnwellAudioProcessor& p)
                         {
                             setPlain (p, mix, 50.0f);
                         } });
        // The Tube's DC blocker and the tone low-pass shape the Drive's sound
        // but not the signal it plays while idle.
        for (const auto driveMix : { 100.0f, 50.0f })
            all.push_back ({ fxDrive, "drive_on as a Tube with the tone down at its mix " + juce::String (driveMix),
                             [driveMix] (TarnwellAudioProcessor& p)
                             {
                                 setPlain (p, drive_type, (float) DriveFx::tube);
                                 setPlain (p, drive_amount, 22.0f);
                                 setPlain (p, drive_tone, 40.0f);
                                 setPlain (p, drive_mix, driveMix);
                             } });
        return all;
    }

    std::vector<float> tone (double frequency, int length)
    {
        std::vector<float> x ((size_t) length);

        for (int n = 0; n < length; ++n)
            x[(size_t) n] = toneLevel * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * n / rate);

        return x;
    }

    /** The processor's whole state as a preset, with the effect's on switch set. */
    std::unique_ptr<juce::XmlElement> presetWith (TarnwellAudioProcessor& processor, int effect, bool on)
    {
        auto xml = processor.copyState().createXml();
        const auto onId = getParamSpecs()[(size_t) effectSwitchTable[(size_t) effect].onParam].id;

        for (auto* param : xml->getChildIterator())
            if (param->getStringAttribute ("id") == onId)
                param->setAttribute ("value", on ? 1.0 : 0.0);

        return xml;
    }

    /** The largest |second difference| of the signal over [from, to). */
    double largestCurvature (const std::vector<float>& x, int from, int to)
    {
        double largest = 0.0;

        for (auto n = std::max (from, 1); n < std::min (to, (int) x.size() - 1); ++n)
            largest = std::max (largest, (double) std::abs (x[(size_t) n + 1] - 2.0f * x[(size_t) n] + x[(size_t) n - 1]));

        return largest;
    }

    struct EdgeMeasure
    {
        double steady, offEdge, onEdge;
        double worstRatio() const { return std::max (offEdge, onEdge) / steady; }
    };

    /** Plays the tone with the effect switched off at offSeconds and back on
        at onSeconds, the switches falling between host blocks. */
    EdgeMeasure measureEdges (const Patch& patch, Switch how, double frequency, int blockSize)
    {
        ProcessorDriver driver (rate, blockSize);
        auto& processor = driver.processor;
        setCleanPatch (processor);
        setPlain (processor, effectSwitchTable[(size_t) patch.effect].onParam, 1.0f);

        if (patch.extra)
            patch.extra (processor);

        driver.prepare();

        const auto presetOff = presetWith (processor, patch.effect, false);
        const auto presetOn = presetWith (processor, patch.effect, true);
        const auto at = [blockSize] (double seconds)
        {
            return (int) (seconds * rate) / blockSize * blockSize;
        };
        const auto off = at (offSeconds), on = at (onSeconds), length = at (lengthSeconds);
        const auto input = tone (frequency, length);
        std::vector<float> output ((size_t) length);

        for (int start = 0; start < length; start += blockSize)
        {
            if (start == off || start == on)
            {
                const auto switchOn = start == on;

                switch (how)
                {
                    case Switch::onParameter:
                        setPlain (processor, effectSwitchTable[(size_t) patch.effect].onParam, switchOn ? 1.0f : 0.0f);
                        break;
                    case Switch::grid:
                        processor.setGridEntry (patch.effect, { 0, ! switchOn }); // an enabled row with no step is shut
                        break;
                    case Switch::presetLoad:
                        applyPresetTree (processor, switchOn ? *presetOn : *presetOff);
                        break;
                    case Switch::hostBypass:
                        break;
                }
            }

            driver.processBlock (input.data() + start, blockSize, how == Switch::hostBypass && start >= off && start < on);
            std::copy (driver.buffer.getReadPointer (0), driver.buffer.getReadPointer (0) + blockSize, output.begin() + start);
        }

        const auto settle = (int) (settleSeconds * rate);
        return { std::max (largestCurvature (output, off - settle, off), largestCurvature (output, on - settle, on)),
                 largestCurvature (output, off, off + settle),
                 largestCurvature (output, on, on + settle) };
    }
} // namespace

TEST (SwitchEdges, NoEffectClicksWhenItGoesOffOrComesBackOn)
{
    // An edge's worst sample against the steady playing on either side of it
    // (the larger of the two: an effect's own sound, a crusher's steps say,
    // is not a click).
    constexpr double allowed = 5.0;
    juce::StringArray clicks;

    for (const auto& patch : patches())
        for (const auto how : { Switch::onParameter, Switch::grid, Switch::hostBypass, Switch::presetLoad })
            for (const auto frequency : { 220.0, 1000.0 })
                for (const auto blockSize : { 64, 512 })
                {
                    const auto m = measureEdges (patch, how, frequency, blockSize);
                    if (m.worstRatio() > allowed)
                        clicks.add (patch.name + juce::String (" by ") + nameOf (how) + ", " + juce::String (frequency)
                                    + " Hz, blocks of " + juce::String (blockSize) + ": off "
                                    + juce::String (m.offEdge / m.steady, 1) + "x, on "
                                    + juce::String (m.onEdge / m.steady, 1) + "x the steady " + juce::String (m.steady, 6));
                }

    EXPECT_TRUE (clicks.isEmpty()) << clicks.joinIntoString ("\n");
}

TEST (SwitchEdges, AFactoryPresetLoadedDuringPlaybackComesInWithoutAStep)
{
    // "Ghost Notes Gate" over the default sound, whose Tube Drive it switches
    // off and sets back to Soft: loaded whole, or arriving as the parameter
    // changes a host sends when it applies a preset value by value, which
    // take effect at once with no state fade.
    int size = 0;
    const auto* text = presetResources::getNamedResource ("Ghost_Notes_Gate_twpreset", size);
    const auto ghost = juce::parseXML (juce::String::fromUTF8 (text, size));
    ASSERT_NE (ghost, nullptr);

    std::vector<float> ghostValues ((size_t) numParams);
    {
        TarnwellPlugin loaded;
        applyPresetTree (loaded, *ghost);

        for (int i = 0; i < numParams; ++i)
            ghostValues[(size_t) i] = loaded.getParameterValue (i);
    }

    for (const auto byParameters : { false, true })
        for (const auto frequency : { 220.0, 1000.0 })
            for (const auto blockSize : { 64, 512 })
            {
                ProcessorDriver driver (rate, blockSize);
                driver.prepare();
                const auto load = (int) (offSeconds * rate) / blockSize * blockSize;
                const auto length = (int) (lengthSeconds * rate) / blockSize * blockSize;
                const auto output = driver.run (tone (frequency, length), blockSize, [&] (int start)
                                                {
                                                    if (start != load)
                                                        return;

                                                    if (! byParameters)
                                                        applyPresetTree (driver.processor, *ghost);
                                                    else
                                                        for (int i = 0; i < numParams; ++i)
                                                            setPlain (driver.processor, i, ghostValues[(size_t) i]);
                                                });

                const auto settle = (int) (settleSeconds * rate);
                const auto steady = std::max (largestCurvature (output, load - settle, load),
                                              largestCurvature (output, load + settle, length));
                EXPECT_LT (largestCurvature (output, load, load + settle), 5.0 * steady)
                    << (byParameters ? "by parameters, " : "whole, ") << frequency << " Hz, blocks of " << blockSize;
            }
}
} // namespace tw::test
