// What the editor costs: one full repaint of the window at two scales, one
// idle refresh tick, what the screen backdrops save on a window repaint of
// the step editor and of a modulator tab, and the share of one core that an
// open editor takes over ten seconds, idle and with audio and four
// modulators running.

#include "editor/PluginEditor.h"
#include "editor/sections/ModulatorSection.h"
#include "editor/sections/StepEditor.h"
#include "plugin/TarnwellPlugin.h"
#include "tests/core/ProcessorDriver.h"
#include "tests/editor/Snapshot.h"
#include "tests/support/GuiDriving.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <thread>

#if JUCE_LINUX
    #include <time.h>
#endif

namespace tw::test
{
void installLenientX11ErrorHandler();
}

namespace juce
{
// The message loop's own step, which an application's loop runs: it sleeps
// until the next event. runDispatchLoopUntil polls every millisecond instead,
// which would be measured as the editor's cost.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** The message manager and a throwaway home for the editor's files, while main runs. */
struct Environment
{
    Environment()
    {
        home = juce::File::createTempFile ("home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        auto settings = home.getChildFile (".config/Marrowfield/Tarnwell/Settings.xml");
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText ("<?xml version=\"1.0\"?>\n<TARNWELL_SETTINGS autoUpdateCheck=\"0\"/>\n");
    }

    ~Environment()
    {
        initialiser.reset();
        home.deleteRecursively();
    }

    juce::File home;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

void fullRepaint (benchmark::State& state)
{
    TarnwellPlugin processor;
    TarnwellAudioProcessorEditor editor (processor, processor.getUpdateChecker());
    editor.setUiScale ((float) state.range (0) / 100.0f);

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }

    state.SetLabel ("scale " + std::to_string (state.range (0)) + " %");
}
BENCHMARK (fullRepaint)->Arg (85)->Arg (125)->Unit (benchmark::kMillisecond);

void idleRefreshTick (benchmark::State& state)
{
    TarnwellPlugin processor;
    TarnwellAudioProcessorEditor editor (processor, processor.getUpdateChecker());

    for (auto _ : state)
        editor.getMainPanel().refreshFromProcessor();
}
BENCHMARK (idleRefreshTick)->Unit (benchmark::kMicrosecond);

/** One window repaint of the pixels of the step editor (third argument 0)
    or of a modulator tab (1) on screen, at the scale in percent (second
    argument): from its screen backdrop (first argument 1), or as it paints
    without one (0), its parents and its still layers painted again under
    what moves. The modulators have played, as they do when it matters.
*/
void backdropRepaint (benchmark::State& state)
{
    const auto fromBackdrop = state.range (0) != 0;
    const auto scale = (float) state.range (1) / 100.0f;
    const auto tab = state.range (2) != 0;

    tw::test::ProcessorDriver driver;
    driver.prepare();
    TarnwellAudioProcessorEditor editor (driver.processor, driver.processor.getUpdateChecker());
    editor.setUiScale (scale);
    editor.addToDesktop (0);
    editor.setVisible (true);

    for (int tick = 0; tick < 8; ++tick)
    {
        tw::test::play (driver, 3);
        editor.getMainPanel().refreshFromProcessor();
    }

    auto* section = tw::test::findDescendant<ModulatorSection> (editor);
    juce::Component* component = section == nullptr ? nullptr
                                 : tab              ? &section->getTab (section->getSelectedModulator())
                                                    : static_cast<juce::Component*> (section->getStepEditor());

    if (component == nullptr || ! component->isOpaque())
    {
        state.SkipWithError ("no component painting from a screen backdrop");
        return;
    }

    const auto pixels = editor.getLocalArea (component, component->getLocalBounds().toFloat()).getSmallestIntegerContainer();
    juce::Image image (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
    tw::test::paintWindowPixels (editor, pixels, image); // renders the backdrop, once

    if (! fromBackdrop)
        component->setOpaque (false); // no tick comes to make it opaque again

    for (auto _ : state)
    {
        tw::test::paintWindowPixels (editor, pixels, image);
        benchmark::DoNotOptimize (image.getPixelData());
    }

    state.counters["pixels"] = (double) (pixels.getWidth() * pixels.getHeight());
    state.SetLabel (std::string (tab ? "modulator tab" : "step editor") + ", scale " + std::to_string (state.range (1)) + " %, "
                    + (fromBackdrop ? "backdrop" : "painted again"));
}
BENCHMARK (backdropRepaint)->ArgsProduct ({ { 1, 0 }, { 85, 125 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);

double threadCpuSeconds()
{
#if JUCE_LINUX
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
#else
    return 0.0;
#endif
}

/** Four modulators routed to knobs that are on screen, so their rings move. */
void startModulators (TarnwellAudioProcessor& processor)
{
    for (int m = 0; m < tw::numModulators; ++m)
    {
        processor.setParameterValue (tw::modParam (m, tw::modRate), (float) (6 + m));
        processor.setRoute (m, m, std::array<int, 4> { 5, 6, 1, 9 }[(size_t) m], 40.0f);
    }
}

struct Measured
{
    double cpuSeconds, wallSeconds;
};

/** Runs the message loop for ten seconds as an application does and returns
    what the message thread, where the editor does all its work, spent.
*/
Measured runMessageLoopMeasured()
{
    const auto cpuStart = threadCpuSeconds();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();

    while (juce::Time::getMillisecondCounterHiRes() - wallStart < 10000.0)
        juce::dispatchNextMessageOnSystemQueue (false);

    return { threadCpuSeconds() - cpuStart, (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0 };
}

/** The same for a bare window of the editor's size with a 33 ms timer that
    does nothing: what waking up 30 times a second costs on this machine.
*/
void bareWindowCpuShare (benchmark::State& state)
{
    struct Bare final : juce::Component, juce::Timer
    {
        void timerCallback() override {}
    };

    for (auto _ : state)
    {
        Bare window;
        window.setSize (1360, 697);
        window.addToDesktop (0);
        window.setVisible (true);
        window.startTimer (TarnwellAudioProcessorEditor::refreshIntervalMs);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);

        const auto measured = runMessageLoopMeasured();
        state.counters["cpu_percent"] = 100.0 * measured.cpuSeconds / measured.wallSeconds;
    }
}
BENCHMARK (bareWindowCpuShare)->Iterations (1)->Unit (benchmark::kSecond);

/** The share of one core that the message thread, where the editor does all
    its work, spends over ten seconds with the editor on screen; beside it the
    audio thread's share. Drawing to the screen's pixels is the X server's.
*/
void openEditorCpuShare (benchmark::State& state)
{
    const auto withAudio = state.range (0) != 0;

    for (auto _ : state)
    {
        TarnwellPlugin processor;
        TarnwellAudioProcessorEditor editor (processor, processor.getUpdateChecker());
        editor.addToDesktop (0);
        editor.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2000); // the first paints, before measuring

        std::atomic<bool> running { true };
        std::atomic<double> audioCpu { 0.0 };
        std::thread audio;

        if (withAudio)
        {
            startModulators (processor);
            processor.prepareToPlay (48000.0, 512);
            audio = std::thread ([&]
                                 {
                                     juce::AudioBuffer<float> buffer (2, 512);
                                     juce::MidiBuffer midi;
                                     auto next = std::chrono::steady_clock::now();
                                     const auto start = threadCpuSeconds();

                                     while (running)
                                     {
                                         buffer.clear();
                                         processor.processBlock (buffer, midi);
                                         next += std::chrono::microseconds (10667); // 512 samples at 48 kHz
                                         std::this_thread::sleep_until (next);
                                     }

                                     audioCpu = threadCpuSeconds() - start;
                                 });
        }

        const auto measured = runMessageLoopMeasured();

        running = false;
        if (audio.joinable())
            audio.join();

        state.counters["editor_cpu_percent"] = 100.0 * measured.cpuSeconds / measured.wallSeconds;
        state.counters["audio_cpu_percent"] = 100.0 * audioCpu.load() / measured.wallSeconds;

        if (withAudio)
            processor.releaseResources();
    }

    state.SetLabel (withAudio ? "audio and four modulators" : "idle");
}
BENCHMARK (openEditorCpuShare)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace

int main (int argc, char** argv)
{
    tw::test::installLenientX11ErrorHandler();
    const Environment environment;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
