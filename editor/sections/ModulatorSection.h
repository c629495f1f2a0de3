#pragma once

#include "core/PluginProcessor.h"
#include "editor/ScreenBackdrop.h"
#include "editor/controls/Knob.h"
#include "editor/controls/ParamMenu.h"
#include "editor/controls/RouteList.h"
#include "editor/sections/CardCache.h"
#include "editor/sections/StepEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/**
    The panel in which the four modulators are edited: a column of tabs (name,
    mode, shape, rate, targets and a running meter per modulator), the selected
    modulator's mode buttons, FOLLOWS XY switch, menus, knobs and step editor,
    and its routes as rows under TARGETS with "+ ADD TARGET".

    The controls of the selected modulator are rebuilt whole when another one
    is selected; nothing else of a modulator is cached, but for the screen
    backdrops of the tabs and the step editor. Message thread only.
*/
class ModulatorSection final : public juce::Component
{
public:
    explicit ModulatorSection (TarnwellAudioProcessor& processor);
    ~ModulatorSection() override;

    /** Shows modulator m (clamped to 0..3); does nothing when it is already shown. */
    void selectModulator (int m);

    /** The periodic poll while the section is shown: re-lays out on a mode
        change, remakes the route rows when the routes changed, moves the step
        editor's trail and repaints the tabs' meters. */
    void refresh();

    void paint (juce::Graphics&) override;
    void resized() override;

    int getSelectedModulator() const noexcept { return selectedModulator; }
    StepEditor* getStepEditor() const noexcept { return stepEditor.get(); }
    int getNumRouteRows() const noexcept { return routeList.getNumRows(); }

    /** A tab: one modulator's summary; a click selects it. */
    struct Tab final : public juce::Component
    {
        Tab (ModulatorSection& owner, int modulatorIndex);

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        /** Everything but the meter. */
        void paintStill (juce::Graphics&);
        void paintMeter (juce::Graphics&);

        /** The second line: mode or wave, the rate and the XY speed. */
        juce::String describeMode() const;

        /** The third line: how many routes this modulator drives. */
        juce::String describeTargets() const;

        /** How many of the meter's 12 segments the current output lights. */
        int litMeterSegments() const;

        /** The periodic poll: repaints only when what the tab shows changed,
            only the meter when nothing else did. */
        void repaintIfChanged();

        /** Where the name, the two lines under it and the meter lie. */
        struct Rows
        {
            juce::Rectangle<float> name, mode, targets, meter;
        };

        Rows getRows() const;

        ModulatorSection& section;
        const int index;
        juce::String shownTexts; // the texts and XY badge of the last poll
        int shownLitSegments = -1;
        tw::screenBackdrop::Backdrop<juce::String> backdrop;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tab)
    };

    Tab& getTab (int m) const { return *tabs[(size_t) m]; }

private:
    int paramIndex (int offset) const noexcept { return tw::modParam (selectedModulator, offset); }
    float plainValue (int index) const { return processor.getParameterValue (index); }

    void rebuildModulatorControls();
    void addTarget();
    void layoutBand (juce::Rectangle<int> band);
    static void placeLabelledControl (juce::Rectangle<int>& area, juce::Label& label, juce::Component& control, int width);

    TarnwellAudioProcessor& processor;
    int selectedModulator = 0;
    std::vector<std::unique_ptr<Tab>> tabs;

    // The selected modulator's controls, replaced whole by each selection. Each
    // child carries its member's name as its component ID.
    juce::TextButton lfoButton { "LFO" }, stepsButton { "STEPS" }, followXyButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> followXyAttachment;
    std::unique_ptr<juce::ParameterAttachment> modeAttachment;
    std::unique_ptr<ParamMenu> shapeMenu, rateMenu, stepsMenu;
    std::unique_ptr<Knob> smoothKnob, swingKnob, phaseKnob;
    std::unique_ptr<StepEditor> stepEditor;
    juce::Label shapeLabel, rateLabel, stepsLabel;
    juce::TextButton addTargetButton { "+ ADD TARGET" };
    RouteList routeList; // the selected modulator's routes
    bool stepsMode = false;
    CardCache card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorSection)
};
