// Loads the built Tarnwell.vst3 with JUCE's own VST3 hosting and checks what a
// DAW sees of it.
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#if JUCE_LINUX
namespace tw::test
{
void installLenientX11ErrorHandler();
}
#endif

namespace
{
juce::String modulePath() { return TARNWELL_VST3_PATH; }

class HostEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

class HostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, modulePath());
        ASSERT_EQ (found.size(), 1) << "no plug-in found in " << modulePath();
        description = *found[0];

        juce::String error;
        instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    // The editor installs the factory presets into the user's folder: a throwaway one here.
    tw::test::TemporaryHome home;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

TEST_F (HostedPlugin, DescribesItselfAsTheTarnwellEffect)
{
    EXPECT_EQ (description.name, "Tarnwell");
    EXPECT_EQ (description.manufacturerName, "Marrowfield");
    EXPECT_EQ (description.version, TARNWELL_VERSION);
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostedPlugin, HasStereoBusesNoMidiAndItsTail)
{
    EXPECT_EQ (instance->getBusCount (true), 1);
    EXPECT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getChannelCountOfBus (true, 0), 2);
    EXPECT_EQ (instance->getChannelCountOfBus (false, 0), 2);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_NEAR (instance->getTailLengthSeconds(), 12.0, 1.0e-6); // the largest Reverb's decay to -60 dB
}

TEST_F (HostedPlugin, ShowsAllParametersInTableOrder)
{
    // The VST3 wrapper adds the host's bypass switch after the program's own 263.
    const auto& params = instance->getParameters();
    ASSERT_EQ (params.size(), 264);
    ASSERT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_EQ (instance->getBypassParameter(), params[263]);

    struct Expected
    {
        int index;
        const char* id;
        const char* name;
    };
    const Expected rows[] = {
        { 0, "input_gain", "Input" },
        { 5, "filter_cutoff", "Filter Cutoff" },
        { 54, "xy_y", "XY Y (Intensity)" },
        { 55, "mod1_mode", "Mod 1 Mode" },
        { 95, "mod2_mode", "Mod 2 Mode" },
        { 214, "mod4_step16_shape", "Mod 4 Step 16 Shape" },
        { 215, "route01_source", "Route 1 Source" },
        { 262, "route16_depth", "Route 16 Depth" },
    };

    for (const auto& row : rows)
    {
        auto* param = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[row.index]);
        ASSERT_NE (param, nullptr);
        // A VST3 host sees the hash of the id, kept positive.
        const auto hostId = (juce::uint32) juce::String (row.id).hashCode() & 0x7fffffffu;
        EXPECT_EQ (param->getParameterID(), juce::String (hostId)) << row.id;
        EXPECT_EQ (param->getName (100), row.name) << row.index;
    }

    // Defaults as the host reads them (normalised).
    EXPECT_NEAR (params[1]->getDefaultValue(), 1.0f, 1.0e-6f);          // mix 100 %
    EXPECT_NEAR (params[5]->getDefaultValue(), 0.5f, 1.0e-4f);          // cutoff 1 kHz sits mid-range
    EXPECT_NEAR (params[2]->getDefaultValue(), 24.0f / 36.0f, 1.0e-6f); // output 0 dB
}

TEST_F (HostedPlugin, IntegerParametersAreSteppedWithTheirRealStepCount)
{
    const auto& params = instance->getParameters();
    struct Expected
    {
        int index;
        int steps;
        const char* textAtTop;
    };
    const Expected rows[] = {
        { 44, 16, "16" },     // grid_length 1..16
        { 58, 16, "16" },     // mod1_length 1..16
        { 216, 256, "None" }, // route01_target 0..255
    };

    for (const auto& row : rows)
    {
        auto* param = params[row.index];
        EXPECT_TRUE (param->isDiscrete()) << param->getName (100);
        EXPECT_EQ (param->getNumSteps(), row.steps) << param->getName (100);
        EXPECT_EQ (param->getText (1.0f, 100), row.textAtTop) << param->getName (100);
    }

    EXPECT_EQ (params[44]->getText (0.0f, 100), "1");
    EXPECT_EQ (params[216]->getText (0.0f, 100), "None");
}

TEST_F (HostedPlugin, ValueTextsChooseTheirUnitAfterRounding)
{
    const auto& params = instance->getParameters();
    EXPECT_EQ (params[5]->getText (params[5]->getDefaultValue(), 100), "1.00 kHz"); // Filter Cutoff's default

    // Every parameter across its range, finely around each unit's thresholds:
    // a number that rounds to 1000 Hz is shown in kHz, one that rounds to 10 kHz
    // with one decimal, and one that rounds to 10 /s without tenths.
    for (auto* param : params)
    {
        for (int i = 0; i <= 4000; ++i)
        {
            const auto text = param->getText ((float) i / 4000.0f, 100);
            const auto number = text.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();

            if (text.endsWith (" Hz"))
                ASSERT_LT (number, 1000.0) << text;
            else if (text.endsWith (" kHz"))
                ASSERT_TRUE (number >= 10.0 ? text.fromLastOccurrenceOf (".", false, false).length() == 5
                                            : text.fromLastOccurrenceOf (".", false, false).length() == 6)
                    << text;
            else if (text.endsWith (" /s") && number >= 10.0)
                ASSERT_FALSE (text.endsWith (".0 /s")) << text; // tenths only below 10
        }
    }
}

TEST_F (HostedPlugin, StateSurvivesARoundTrip)
{
    auto& params = instance->getParameters();
    params[5]->setValueNotifyingHost (0.25f);
    params[262]->setValueNotifyingHost (0.1f);

    juce::MemoryBlock chunk;
    instance->getStateInformation (chunk);
    ASSERT_GT (chunk.getSize(), 8u);

    params[5]->setValueNotifyingHost (0.9f);
    params[262]->setValueNotifyingHost (0.9f);
    instance->setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_NEAR (params[5]->getValue(), 0.25f, 1.0e-4f);
    EXPECT_NEAR (params[262]->getValue(), 0.1f, 1.0e-4f);
}

TEST_F (HostedPlugin, EveryParameterReadsBackItsStoredValueAfterARestore)
{
    // A host may leave any parameter, switches included, between its steps.
    auto& params = instance->getParameters();
    juce::MemoryBlock chunk;
    instance->getStateInformation (chunk);

    std::vector<float> stored;
    for (auto* param : params)
        stored.push_back (param->getValue());

    for (auto* param : params)
        param->setValueNotifyingHost (0.77f);

    instance->setStateInformation (chunk.getData(), (int) chunk.getSize());

    // The last parameter is the wrapper's own bypass switch, outside the state.
    for (int i = 0; i + 1 < params.size(); ++i)
        EXPECT_NEAR (params[i]->getValue(), stored[(size_t) i], 1.0e-6f) << params[i]->getName (64);
}

TEST_F (HostedPlugin, PlaysAudioThroughTheDefaultPresetWithAMovingPlayHead)
{
    // A transport at 124 bpm that moves with every block, as a DAW's does.
    struct Transport final : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (124.0);
            info.setPpqPosition (ppq);
            info.setTimeInSamples ((juce::int64) (ppq * 60.0 / 124.0 * 48000.0));
            info.setIsPlaying (true);
            return info;
        }

        double ppq = 0.0;
    };

    Transport transport;
    instance->setPlayHead (&transport);
    instance->prepareToPlay (48000.0, 512);

    // The module reports a latency change through the host's restart call,
    // which arrives on the message thread.
    for (int wait = 0; wait < 50 && instance->getLatencySamples() == 0; ++wait)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_GT (instance->getLatencySamples(), 0) << "the Drive's oversampling delay, whatever is on";

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    auto sumOfSquares = 0.0;
    auto samples = 0;
    auto phase = 0.0;

    for (int block = 0; block < 188; ++block) // two seconds
    {
        for (int n = 0; n < 512; ++n, phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 48000.0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, n, 0.25f * (float) std::sin (phase));

        instance->processBlock (buffer, midi);
        transport.ppq += 512.0 * 124.0 / (60.0 * 48000.0);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 512; ++n)
            {
                const auto x = buffer.getSample (ch, n);
                ASSERT_TRUE (std::isfinite (x)) << "block " << block;
                sumOfSquares += (double) x * x;
                ++samples;
            }
    }

    instance->releaseResources();
    instance->setPlayHead (nullptr);
    EXPECT_GT (std::sqrt (sumOfSquares / samples), 0.01) << "the output is silent";
}

TEST_F (HostedPlugin, EditorOpensResizesAndClosesTwentyTimes)
{
    // The editor keeps the 1600 x 820 proportions within its limits and
    // follows the host's resizing. (Without a window manager JUCE's host now
    // and then lays a new window out from a stale size first, and the editor
    // then opens at its smallest size, so the opening size is not compared
    // with the last one here; the editor tests do that.)
    const auto expectProportions = [] (const juce::Component& editor, int round)
    {
        EXPECT_GE (editor.getWidth(), 960) << "round " << round;
        EXPECT_LE (editor.getWidth(), 2000) << "round " << round;
        EXPECT_NEAR (editor.getHeight(), editor.getWidth() * 820.0 / 1600.0, 1.0) << "round " << round;
    };

    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << round;

        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (60);
        expectProportions (*editor, round);

        const auto width = round % 2 == 0 ? 1200 : 1500;
        editor->setSize (width, juce::roundToInt (width * 820.0 / 1600.0));
        pumpMessages (60);
        EXPECT_EQ (editor->getWidth(), width) << "round " << round;
        expectProportions (*editor, round);

        // JUCE's own host answers the embedded window's X events with calls
        // that must run before its window goes, as a real host's event loop
        // runs them before it closes a window.
        editor->setVisible (false);
        pumpMessages (40);
        editor->removeFromDesktop();
        pumpMessages (40);
        editor.reset();
        pumpMessages (20);
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }
}
} // namespace

int main (int argc, char** argv)
{
#if JUCE_LINUX
    tw::test::installLenientX11ErrorHandler();
#endif
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new HostEnvironment());
    return RUN_ALL_TESTS();
}
