// The cost of one repaint of each section of the modulation and grid editors,
// drawn into an image at the editor's scales 0.85 and 1.25 (the scale arrives
// as a transform, as the editor shell applies it). The processor has played a
// busy patch, so playheads, trails, route rows and the running grid step are
// all drawn. Each figure is one full paint of the component and its children;
// the argument is the scale in percent. The preset bar is drawn with the
// longest text the state can hold: a name and a pack name of the most
// characters, in wide glyphs, under the longest category.
#include "core/StateProperties.h"
#include "editor/LookAndFeel.h"
#include "editor/sections/GridView.h"
#include "editor/sections/ModulatorSection.h"
#include "editor/sections/PresetBar.h"
#include "editor/sections/StepEditor.h"
#include "editor/sections/XYPad.h"
#include "tests/core/ProcessorDriver.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tw;
using namespace tw::test;

/** A playing processor with a busy patch, and the editor's look. */
struct Scene
{
    Scene()
    {
        setHeavyPatch (driver.processor);

        for (int s = 0; s < numSteps; ++s)
            setPlain (driver.processor, modParam (0, modStepShape0 + s), (float) (s % numStepShapes));

        setPlain (driver.processor, modParam (0, modMode), 1.0f);
        driver.processor.addRoute (4, grain_pitch);
        driver.processor.addRoute (5, mix);
        driver.prepare();
    }

    template <typename Refresh>
    void play (int ticks, Refresh&& refresh)
    {
        static const std::vector<float> silence (512, 0.0f);

        for (int tick = 0; tick < ticks; ++tick)
        {
            setPlain (driver.processor, xy_x, 50.0f + 30.0f * std::sin ((float) tick * 0.3f));
            driver.processBlock (silence.data(), 512);
            refresh();
        }
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TarnwellLookAndFeel lookAndFeel;
    ProcessorDriver driver;
};

/** Paints the whole component, children and all, once per iteration at the scale in percent of state.range (0). */
void paintRepeatedly (benchmark::State& state, juce::Component& component)
{
    const auto scale = (float) state.range (0) / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
    }
}

template <typename ComponentType, typename Refresh>
void benchRepaint (benchmark::State& state, int width, int height, Refresh&& refresh)
{
    Scene scene;

    auto component = [&]
    {
        if constexpr (std::is_same_v<ComponentType, StepEditor>)
            return std::make_unique<StepEditor> (scene.driver.processor, 0);
        else
            return std::make_unique<ComponentType> (scene.driver.processor);
    }();

    component->setLookAndFeel (&scene.lookAndFeel);
    component->setBounds (0, 0, width, height);
    scene.play (40, [&]
                {
                    refresh (*component);
                });

    paintRepeatedly (state, *component);
    component->setLookAndFeel (nullptr);
}

void ModulatorSectionRepaint (benchmark::State& state)
{
    benchRepaint<ModulatorSection> (state, 1224, 384, [] (ModulatorSection& c)
                                    {
                                        c.refresh();
                                    });
}

void StepEditorRepaint (benchmark::State& state)
{
    benchRepaint<StepEditor> (state, 806, 232, [] (StepEditor& c)
                              {
                                  c.advanceTrail();
                              });
}

void GridViewRepaint (benchmark::State& state)
{
    benchRepaint<GridView> (state, 1224, 384, [] (GridView& c)
                            {
                                c.refreshGridStep();
                            });
}

void XYPadRepaint (benchmark::State& state)
{
    benchRepaint<XYPad> (state, 236, 384, [] (XYPad& c)
                         {
                             c.refresh();
                         });
}
void PresetBarRepaint (benchmark::State& state, const char* utf8Glyph)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TarnwellLookAndFeel lookAndFeel;
    TarnwellAudioProcessor processor;

    const auto longest = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 (utf8Glyph)), maxNameLength);
    processor.setStateProperty (presetProperty::name, longest);
    processor.setStateProperty (presetProperty::category, "Transitions");
    processor.setStateProperty (presetProperty::pack, longest);

    PresetBar bar (processor);
    bar.setLookAndFeel (&lookAndFeel);
    bar.setBounds (0, 0, 440, 24);
    paintRepeatedly (state, bar);
    bar.setLookAndFeel (nullptr);
}
} // namespace

BENCHMARK_CAPTURE (PresetBarRepaint, latin_W, "W")->Arg (85)->Arg (125)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (PresetBarRepaint, cjk, "\xe9\xbe\x98")->Arg (85)->Arg (125)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (PresetBarRepaint, emoji, "\xf0\x9f\x98\x80")->Arg (85)->Arg (125)->Unit (benchmark::kMillisecond);
BENCHMARK (ModulatorSectionRepaint)->Arg (85)->Arg (125)->Unit (benchmark::kMillisecond);
BENCHMARK (StepEditorRepaint)->Arg (85)->Arg (125)->Unit (benchmark::kMillisecond);
BENCHMARK (GridViewRepaint)->Arg (85)->Arg (125)->Unit (benchmark::kMillisecond);
BENCHMARK (XYPadRepaint)->Arg (85)->Arg (125)->Unit (benchmark::kMillisecond);
