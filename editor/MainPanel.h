#pragma once

#include "EditorScale.h"
#include "UpdateFlow.h"
#include "controls/Knob.h"
#include "core/PluginProcessor.h"
#include "sections/EffectPanel.h"
#include "sections/GridView.h"
#include "sections/ModulatorSection.h"
#include "sections/PresetBar.h"
#include "sections/UpdateNotice.h"
#include "sections/XYPad.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/**
    The editor's whole surface, always laid out at its logical size
    (EditorScale.h; the editor shell scales it): the header with the logo,
    the preset bar, RANDOM, MUTATE and SETTINGS; the update banner; the strip
    of effect cards in chain order; the master knobs; the modulator section
    and the FX grid behind two tabs; and the XY pad. Preset packs dropped on
    it are installed.

    The editor's 33 ms timer calls refreshFromProcessor, which brings every
    section up to date with the processor, repainting only what changed.
    Message thread only.
*/
class MainPanel final : public juce::Component,
                        public juce::FileDragAndDropTarget
{
public:
    /** The window is the editor that shows the panel: the settings menu's
        window sizes read and set its size. */
    MainPanel (TarnwellAudioProcessor& processor, std::shared_ptr<tw::updates::Checker> checker,
               tw::editorScale::WindowSizing& window);
    ~MainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** 0 shows the modulator section, 1 the FX grid. */
    void showTab (int tab);

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The column of the master card. */
    juce::Rectangle<int> getMasterArea() const;

    //==============================================================================
    /** Places the effect cards in chain order, folded from the state's mask. */
    void layoutChain();

    /** A card's drag report (x in the strip's coordinates): moves the card
        through the chain as the mouse passes other cards' centres, and scrolls
        the strip near its edges.
    */
    void handleEffectDrag (int dragged, int x);

    /** Polls the processor and refreshes whatever changed. Called every 33 ms. */
    void refreshFromProcessor();

    //==============================================================================
    /** The settings menu as it would open now: the window size shown is
        ticked, the sizes that do not fit the window's display are disabled. */
    juce::PopupMenu makeSettingsMenu() const;

    void showSettingsMenu();

    /** Acts on a choice in the settings menu, if the panel still exists. */
    static void handleSettingsMenuResult (juce::Component::SafePointer<MainPanel> panel, int result);

    void showStoredRelease() { updateFlow.showStoredRelease(); }
    void scheduleAutomaticUpdateCheck() { updateFlow.scheduleAutomaticCheck(); }
    void checkForUpdates (bool manual) { updateFlow.checkForUpdates (manual); }

private:
    /** Background, header, captions and the master card. */
    void paintSurface (juce::Graphics&) const;

    UpdateNotice updateNotice;
    TarnwellAudioProcessor& processor;
    tw::editorScale::WindowSizing& window;
    juce::Image logo;
    juce::Viewport chainViewport;
    juce::Component chainContent;
    std::vector<std::unique_ptr<EffectPanel>> effectPanels;
    int cachedFoldedMask = -1;
    std::vector<std::unique_ptr<Knob>> masterKnobs;
    ModulatorSection modulatorSection;
    GridView gridView;
    XYPad xyPad;
    juce::TextButton modulatorsButton { "MODULATORS" };
    juce::TextButton fxGridButton { "FX GRID" };
    juce::TextButton settingsButton { "SETTINGS" };
    juce::TextButton randomButton { "RANDOM" };
    juce::TextButton mutateButton { "MUTATE" };
    juce::Random random;
    PresetBar presetBar;
    tw::ChainOrder cachedChainOrder {};
    tw::UpdateFlow updateFlow;
    juce::Image surface; // paintSurface's picture at surfaceScale pixels per unit
    float surfaceScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};
