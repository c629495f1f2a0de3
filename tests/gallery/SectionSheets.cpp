/*
 * Draws the modulator section, the step editor, the FX grid and the XY pad over a processor that
 * is actually played, so their trails and moving state have content. Each writer makes its own
 * SectionStage. The stage sets up the same busy patch, prepares the driver and then plays in
 * ticks, calling the section's refresh after each tick before the snapshots are taken. The stage's
 * look is handed to each Themed section.
 */
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"
#include "editor/sections/GridView.h"
#include "editor/sections/ModulatorSection.h"
#include "editor/sections/StepEditor.h"
#include "editor/sections/XYPad.h"
#include "tests/core/ProcessorDriver.h"
#include "tests/editor/Snapshot.h"
#include "tests/gallery/Gallery.h"

// The modulator section, the step editor, the FX grid and the XY pad in their
// main states over a playing processor: modulator-section-*.png,
// step-editor-lfo-shapes.png, grid-busy*.png and xy-pad-trail*.png.
using namespace tw::test;

namespace
{
/** A playing processor with a busy patch: a swung 12-step pattern on Mod 1,
    routes from four sources and a grid with most rows painted. */
struct SectionStage
{
    SectionStage()
    {
        setCleanPatch (processor);

        // Mod 1: a 12-step pattern using every step shape, swung a little.
        for (int s = 0; s < tw::numSteps; ++s)
        {
            // Levels step by 37 modulo 100 plus 8, so neighbouring steps jump around: steps 0 to 3
            // get 8, 45, 82 and 19.
            setPlain (processor, tw::modParam (0, tw::modStepLevel0 + s), (float) ((s * 37) % 100 + 8));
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
            // Each effect gets a different step pattern derived from its index. The second field
            // is false only for the delay, which turns that row's grid off.
            processor.setGridEntry (e, { (uint16_t) (0x9249u * (unsigned) (e + 1) ^ 0x0f0fu), e != tw::fxDelay });
            // Effects whose index is a multiple of three are switched off; the rest are switched
            // on.
            setPlain (processor, tw::effectSwitchTable[(size_t) e].onParam, e % 3 == 0 ? 0.0f : 1.0f);
        }
        setPlain (processor, tw::grid_length, 12.0f);
        // Prepared last, once every parameter is in place.
        driver.prepare();
    }

    /** Plays the processor in ticks of the editor's refresh, moving the pad. */
    template <typename Refresh>
    void playTicks (int ticks, Refresh&& refresh)
    {
        for (int tick = 0; tick < ticks; ++tick)
        {
            // X swings from 20 to 80 and Y from 30 to 80, on a sine and a cosine at different
            // rates, so the point does not retrace one loop within the ticks played.
            setPlain (processor, tw::xy_x, 50.0f + 30.0f * std::sin ((float) tick * 0.21f));
            setPlain (processor, tw::xy_y, 55.0f + 25.0f * std::cos ((float) tick * 0.17f));
            // Three blocks of 512 samples per tick move the processor on between refreshes.
            play (driver, 3, 512);
            refresh();
        }
    }

    TarnwellLookAndFeel lookAndFeel;
    ProcessorDriver driver;
    TarnwellAudioProcessor& processor = driver.processor;
};

/** name.png at scale 1 and name@1.25x.png. */
void writeAtBothScales (tw::gallery::Folder& folder, juce::Component& component, const juce::String& name)
{
    folder.write (snapshot (component), name + ".png");
    folder.write (snapshot (component, 1.25f), name + "@1.25x.png");
}

void writeModulatorSection (tw::gallery::Folder& folder)
{
    SectionStage stage;
    Themed<ModulatorSection> section (stage.lookAndFeel, 1224, 384, stage.processor);
    stage.playTicks (40, [&]
                     {
                         section.component.refresh();
                     });
    writeAtBothScales (folder, section.component, "modulator-section-steps");

    section.component.selectModulator (1);
    stage.playTicks (40, [&]
                     {
                         section.component.refresh();
                     });
    // Only the LFO view at scale 1; by this point the section has played for 80 ticks.
    folder.write (snapshot (section.component), "modulator-section-lfo.png");
}

void writeStepEditorShapes (tw::gallery::Folder& folder)
{
    SectionStage stage;
    constexpr int width = 806, height = 232;
    juce::Image sheet (juce::Image::ARGB, width, height * tw::numLfoShapes, true);
    juce::Graphics g (sheet);

    // The rate is set once for all shapes. Each shape gets a fresh StepEditor, while the processor
    // keeps playing from where the last shape left it.
    setPlain (stage.processor, tw::modParam (1, tw::modRate), 9.0f);

    for (int shape = 0; shape < tw::numLfoShapes; ++shape)
    {
        setPlain (stage.processor, tw::modParam (1, tw::modShape), (float) shape);
        Themed<StepEditor> editor (stage.lookAndFeel, width, height, stage.processor, 1);
        stage.playTicks (30, [&]
                         {
                             editor.component.advanceTrail();
                         });
        // Shapes stack from top to bottom, each in its own 232-pixel band of the tall sheet.
        g.drawImageAt (snapshot (editor.component), 0, shape * height);
    }

    folder.write (sheet, "step-editor-lfo-shapes.png");
}

void writeBusyGrid (tw::gallery::Folder& folder)
{
    SectionStage stage;
    Themed<GridView> grid (stage.lookAndFeel, 1224, 384, stage.processor);
    stage.playTicks (5, [&]
                     {
                         grid.component.refreshGridStep();
                     });
    writeAtBothScales (folder, grid.component, "grid-busy");
}

void writeXyPad (tw::gallery::Folder& folder)
{
    SectionStage stage;
    // The same 236 by 384 size as the XY pad tests; 20 ticks of movement leave a trail to draw.
    Themed<XYPad> pad (stage.lookAndFeel, 236, 384, stage.processor);
    stage.playTicks (20, [&]
                     {
                         pad.component.refresh();
                     });
    writeAtBothScales (folder, pad.component, "xy-pad-trail");
}
} // namespace

// Because each writer builds its own stage, every sheet starts from the same patch rather than
// from another sheet's played state.
void tw::gallery::writeSectionSheets (Folder& folder)
{
    writeModulatorSection (folder);
    writeStepEditorShapes (folder);
    writeBusyGrid (folder);
    writeXyPad (folder);
}
