/*
 * Each test starts from the same fixture: a prepared processor with a clean patch, a swung 12-step
 * pattern on the first modulator, a handful of modulation routes and a grid entry for every
 * effect. The test then wraps one section in Themed at the size it is given in the editor.
 * playTicks moves the XY pad and plays three blocks before each refresh, so the section draws live
 * playback state. Snapshots of the result are written to the gallery folder, some also at 1.25
 * times scale.
 */
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "editor/sections/GridView.h"
#include "editor/sections/ModulatorSection.h"
#include "editor/sections/StepEditor.h"
#include "editor/sections/XYPad.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/Snapshot.h"

#include <gtest/gtest.h>

// Renders the modulator section, the step editor, the FX grid and the XY pad in
// their main states over a playing processor and writes them as PNGs under
// <build folder>/tests/sections-gallery/, so a person can look at them.
using namespace tw::test;

namespace
{
// Passed to writeGalleryImage as the subfolder that every image of this file goes into.
constexpr const char* folder = "sections-gallery";

struct SectionsGallery : ::testing::Test
{
    SectionsGallery()
    {
        setCleanPatch (processor);

        // Mod 1: a 12-step pattern using every step shape, swung a little.
        for (int s = 0; s < tw::numSteps; ++s)
        {
            // Stepping by 37 modulo 100 scatters the bar heights so that neighbouring steps
            // differ: step 0 gets 8, step 1 gets 45, step 2 gets 82 and step 3 gets 19.
            setPlain (processor, tw::modParam (0, tw::modStepLevel0 + s), (float) ((s * 37) % 100 + 8));
            // Shapes cycle through every shape index in turn, wrapping at numStepShapes, so each
            // shape shows up on several steps.
            setPlain (processor, tw::modParam (0, tw::modStepShape0 + s), (float) (s % tw::numStepShapes));
        }
        setPlain (processor, tw::modParam (0, tw::modLength), 12.0f);
        setPlain (processor, tw::modParam (0, tw::modSwing), 30.0f);
        setPlain (processor, tw::modParam (0, tw::modRate), 6.0f);
        processor.addRoute (0, tw::filter_cutoff);
        processor.addRoute (0, tw::delay_mix);
        processor.addRoute (1, tw::reverb_size);
        processor.addRoute (4, tw::grain_pitch);
        processor.addRoute (5, tw::mix);

        // A busy grid: most rows painted, one row's grid off, 12 steps.
        for (int e = 0; e < tw::numEffects; ++e)
        {
            // The second field is false only for the delay row, which is the one row whose grid is
            // off; the mask comes from the row index, so every row gets its own pattern.
            processor.setGridEntry (e, { (uint16_t) (0x9249u * (unsigned) (e + 1) ^ 0x0f0fu), e != tw::fxDelay });
            // Effects 0, 3, 6 and so on are switched off through their on-parameter, and the rest
            // are switched on, so both looks appear in the grid.
            setPlain (processor, tw::effectSwitchTable[(size_t) e].onParam, e % 3 == 0 ? 0.0f : 1.0f);
        }
        setPlain (processor, tw::grid_length, 12.0f);
        // Runs after every parameter write above, so playback in the tests starts from the
        // finished patch.
        driver.prepare();
    }

    /** Plays the processor in ticks of the editor's refresh, moving the pad. */
    template <typename Refresh>
    void playTicks (int ticks, Refresh&& refresh)
    {
        for (int tick = 0; tick < ticks; ++tick)
        {
            // The pad follows sine and cosine at different rates around (50, 55), so x stays
            // between 20 and 80 and y between 30 and 80, and the trail never retraces the same
            // line.
            setPlain (processor, tw::xy_x, 50.0f + 30.0f * std::sin ((float) tick * 0.21f));
            setPlain (processor, tw::xy_y, 55.0f + 25.0f * std::cos ((float) tick * 0.17f));
            // Three blocks of 512 samples per tick advance the modulators between two refreshes.
            play (driver, 3, 512);
            // Called after playing, so the section always reads the state of the tick that just
            // ran.
            refresh();
        }
    }

    static void write (juce::Component& component, const juce::String& name, float scale = 1.0f)
    {
        // The file name is streamed into the failure message, so a failed write says which image
        // it was.
        EXPECT_TRUE (writeGalleryImage (snapshot (component, scale), folder, name)) << name;
    }

    // Declared first, so it is destroyed after the driver; the Themed wrappers in each test reset
    // their look and feel on destruction, and that happens before the fixture goes.
    TarnwellLookAndFeel lookAndFeel;
    ProcessorDriver driver;
    // A reference into driver, valid for as long as the fixture lives.
    TarnwellAudioProcessor& processor = driver.processor;
};
} // namespace

TEST_F (SectionsGallery, ModulatorSectionInStepsAndLfoMode)
{
    Themed<ModulatorSection> section (lookAndFeel, 1224, 384, processor);
    playTicks (40, [&]
               {
                   section.component.refresh();
               });
    write (section.component, "modulator-section-steps.png");
    // The same state drawn at 1.25 times scale, to check scaled drawing.
    write (section.component, "modulator-section-steps@1.25x.png", 1.25f);

    // Index 1 got no step pattern from the fixture; the image written after this is named as the
    // LFO view.
    section.component.selectModulator (1);
    playTicks (40, [&]
               {
                   section.component.refresh();
               });
    write (section.component, "modulator-section-lfo.png");
}

TEST_F (SectionsGallery, StepEditorInEveryLfoShape)
{
    constexpr int width = 806, height = 232;
    // One row of height pixels per LFO shape; the final true clears the image to transparent.
    juce::Image sheet (juce::Image::ARGB, width, height * tw::numLfoShapes, true);
    juce::Graphics g (sheet);

    // Only modulator 1 is changed here, and it is the one each StepEditor below shows.
    setPlain (processor, tw::modParam (1, tw::modRate), 9.0f);

    for (int shape = 0; shape < tw::numLfoShapes; ++shape)
    {
        setPlain (processor, tw::modParam (1, tw::modShape), (float) shape);
        // Built after the shape is written, so each editor starts on its own shape and trail.
        Themed<StepEditor> editor (lookAndFeel, width, height, processor, 1);
        playTicks (30, [&]
                   {
                       editor.component.advanceTrail();
                   });
        // Row shape*height of the sheet, so the shapes stack top to bottom in index order.
        g.drawImageAt (snapshot (editor.component), 0, shape * height);
    }

    EXPECT_TRUE (writeGalleryImage (sheet, folder, "step-editor-lfo-shapes.png"));
}

TEST_F (SectionsGallery, BusyGridWithTheRunningStep)
{
    Themed<GridView> grid (lookAndFeel, 1224, 384, processor);
    // Only a few ticks are needed, because the grid shows only the current running step.
    playTicks (5, [&]
               {
                   grid.component.refreshGridStep();
               });
    write (grid.component, "grid-busy.png");
    write (grid.component, "grid-busy@1.25x.png", 1.25f);
}

TEST_F (SectionsGallery, XyPadWithItsTrailAndRoutes)
{
    Themed<XYPad> pad (lookAndFeel, 236, 384, processor);
    playTicks (20, [&]
               {
                   pad.component.refresh();
               });
    write (pad.component, "xy-pad-trail.png");
    write (pad.component, "xy-pad-trail@1.25x.png", 1.25f);
}
