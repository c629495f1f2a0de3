/*
 * Builds the editor's whole surface and keeps it in step with the processor. The constructor makes
 * one effect card per effect id, the three master knobs, the tabs, the buttons and the update
 * banner, and wires their callbacks back into this panel. resized places everything at fixed
 * logical coordinates and then calls layoutChain, which reads cachedChainOrder and the processor's
 * folded mask. Card drags go through handleEffectDrag, which writes a new order to the processor
 * and updates the cache itself. refreshFromProcessor later compares the processor with those two
 * caches to decide whether the chain needs laying out again. paint draws from a cached picture of
 * the static background.
 */
#include "MainPanel.h"

#include "ChainLayout.h"
#include "EditorScale.h"
#include "LookAndFeel.h"
#include "ScreenBackdrop.h"
#include "SettingsMenu.h"
#include "Theme.h"
#include "UiResources.h"
#include "presets/PatchGenerator.h"
#include "presets/PresetList.h"
#include "sections/FoldedEffects.h"
#include "updates/Settings.h"
#include "updates/UpdatePolicy.h"

namespace
{
// One case-insensitive suffix test, shared by isInterestedInFileDrag and filesDropped so that the
// files a drag is accepted for are exactly the files that get installed.
bool isPackFile (const juce::String& path)
{
    return path.endsWithIgnoreCase (".twpack");
}
} // namespace

MainPanel::MainPanel (TarnwellAudioProcessor& processorToUse, std::shared_ptr<tw::updates::Checker> checker,
                      tw::editorScale::WindowSizing& windowToSize)
    : processor (processorToUse),
      window (windowToSize),
      modulatorSection (processorToUse),
      gridView (processorToUse),
      xyPad (processorToUse),
      presetBar (processorToUse),
      updateFlow (*this, std::move (checker), [this] (const tw::updates::Release& release)
                  {
                      // updateNotice is declared before updateFlow, so it is constructed before
                      // this callback can exist and is destroyed after it.
                      updateNotice.setRelease (release);
                  })
{
    addAndMakeVisible (presetBar);

    const auto logoFile = tw::UiResources::MarrowfieldLogo_png();
    logo = juce::ImageCache::getFromMemory (logoFile.data, logoFile.size);

    // One handler shared by every effect card and every master knob: any control asking to show a
    // modulator selects it in the one modulator section.
    const auto showModulator = [this] (int modulator)
    {
        modulatorSection.selectModulator (modulator);
    };

    // Cards are pushed in effect-id order, so effectPanels[id] is always the card of effect id;
    // layoutChain and handleEffectDrag index it that way.
    for (int effectId = 0; effectId < tw::numEffects; ++effectId)
    {
        effectPanels.push_back (std::make_unique<EffectPanel> (processor, (tw::EffectId) effectId, showModulator));
        chainContent.addAndMakeVisible (*effectPanels.back());
    }

    // false: the viewport does not own chainContent, which is a member. Scroll bars and
    // drag-scrolling are off because cards handle their own drags, and handleEffectDrag scrolls
    // the strip through autoScroll.
    chainViewport.setViewedComponent (&chainContent, false);
    chainViewport.setScrollBarsShown (false, false);
    chainViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    addAndMakeVisible (chainViewport);

    // The knobs are pushed in this order, and resized stacks them by index from top to bottom.
    const std::pair<int, const char*> masters[] = { { 0, "INPUT" }, { 1, "MIX" }, { 2, "OUTPUT" } };
    for (const auto& [parameter, caption] : masters)
    {
        masterKnobs.push_back (std::make_unique<Knob> (processor, parameter, caption, tw::Palette::accent));
        masterKnobs.back()->onShowModulator = showModulator;
        addAndMakeVisible (*masterKnobs.back());
    }

    addAndMakeVisible (modulatorSection);
    addChildComponent (gridView);
    addAndMakeVisible (xyPad);

    for (auto* tab : { &modulatorsButton, &fxGridButton })
    {
        // The tabs do not toggle themselves; showTab sets both toggle states, so the lit tab
        // always matches the section shown.
        tab->setClickingTogglesState (false);
        tab->setColour (juce::TextButton::buttonOnColourId, tw::Palette::outline.brighter (0.15f));
        tab->setColour (juce::TextButton::textColourOnId, tw::Palette::text);
        addAndMakeVisible (tab);
    }

    modulatorsButton.setTooltip ("LFOs and step sequencers that move any knob");
    fxGridButton.setTooltip ("Paint on which steps each effect plays");
    modulatorsButton.onClick = [this]
    {
        showTab (0);
    };
    fxGridButton.onClick = [this]
    {
        showTab (1);
    };
    showTab (0);

    for (auto& card : effectPanels)
    {
        // The drag report's final bool is ignored; every report, including the last, goes through
        // the same reorder.
        card->onDrag = [this] (tw::EffectId dragged, int x, bool)
        {
            handleEffectDrag ((int) dragged, x);
        };
        // Folding changes a card's width, so the whole strip is laid out again.
        card->onFold = [this]
        {
            layoutChain();
        };
    }

    randomButton.setTooltip ("A new random patch: gates, filter moves, glitches, textures and space, always musical");
    mutateButton.setTooltip ("A variation of the current sound: knobs nudged, a few steps changed");
    randomButton.onClick = [this]
    {
        tw::makeRandomPatch (processor, random);
    };
    mutateButton.onClick = [this]
    {
        tw::mutatePatch (processor, random);
    };
    addAndMakeVisible (randomButton);
    addAndMakeVisible (mutateButton);

    settingsButton.setTooltip ("Window size, preset packs, updates, website and version");
    settingsButton.onClick = [this]
    {
        showSettingsMenu();
    };
    addAndMakeVisible (settingsButton);

    updateNotice.onSkip = [] (const juce::String& version)
    {
        tw::updates::skipVersion (version);
    };
    addChildComponent (updateNotice);

    // This must come before setSize: setSize runs resized, which runs layoutChain, and layoutChain
    // reads cachedChainOrder.
    cachedChainOrder = processor.getChainOrder();
    setSize (tw::editorScale::logicalWidth, tw::editorScale::logicalHeight);

    showStoredRelease();
    scheduleAutomaticUpdateCheck();
}

MainPanel::~MainPanel() = default;

//==============================================================================
juce::Rectangle<int> MainPanel::getMasterArea() const
{
    // The column starts 128 px from the right edge, is 112 px wide, and runs from y 424 to 12 px
    // above the bottom.
    return { getWidth() - 128, 424, 112, getHeight() - 436 };
}

void MainPanel::resized()
{
    const auto w = getWidth(), h = getHeight();

    settingsButton.setBounds (w - 124, 19, 84, 24);
    presetBar.setBounds ((w - 440) / 2 + 40, 19, 440, 24);
    randomButton.setBounds (presetBar.getRight() + 24, 19, 84, 24);
    mutateButton.setBounds (randomButton.getRight() + 8, 19, 84, 24);
    updateNotice.setBounds (w - 796, 57, 780, 22);

    // The three knobs share the height below 489. For example, h = 600 gives a pitch of 37, so the
    // knobs sit at y 462, 499 and 536, each 31 px tall.
    const auto pitch = std::max (0, h - 489) / 3;
    for (size_t i = 0; i < masterKnobs.size(); ++i)
        masterKnobs[i]->setBounds (w - 112, 462 + (int) i * pitch, 80, pitch - 6);

    // The viewport is sized first because layoutChain reads its width.
    chainViewport.setBounds (16, 80, w - 32, tw::effectPanelHeight);
    layoutChain();

    xyPad.setBounds (w - 362, 424, 236, h - 436);
    modulatorSection.setBounds (16, 424, xyPad.getX() - 14, h - 436);
    // The grid shares the modulator section's bounds; showTab decides which of the two is visible.
    gridView.setBounds (modulatorSection.getBounds());
    modulatorsButton.setBounds (34, 436, 100, 22);
    fxGridButton.setBounds (138, 436, 76, 22);
}

void MainPanel::paint (juce::Graphics& g)
{
    // The surface never changes, but its shadows are costly and every child's
    // repaint paints what lies under it: it is drawn once per pixel scale.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The surface is rendered again when there is no image yet or the pixel scale has changed. An
    // RGB image with no alpha is enough because the gradient fills every pixel.
    if (! surface.isValid() || surfaceScale != scale)
    {
        surfaceScale = scale;
        surface = juce::Image (juce::Image::RGB, juce::roundToInt ((float) getWidth() * scale), juce::roundToInt ((float) getHeight() * scale), false);
        juce::Graphics surfaceGraphics (surface);
        // The transform lets paintSurface draw in logical units onto the physical-pixel image.
        surfaceGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintSurface (surfaceGraphics);
    }

    // Only the part under the clip: JUCE clips a whole image's area to the
    // clip's rectangles, which costs more than the copy when they are many.
    const auto part = (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer().getIntersection (surface.getBounds());

    // part is in the image's physical pixels; it is empty when the clip lies wholly outside the
    // surface.
    if (part.isEmpty())
        return;

    // The piece's origin is part's corner, so it is moved there in physical pixels and then scaled
    // back by 1 / scale into logical units.
    g.drawImageTransformed (surface.getClippedImage (part),
                            tw::screenBackdrop::wholePixelTranslation ((float) part.getX(), (float) part.getY()).scaled (1.0f / scale));
}

void MainPanel::paintSurface (juce::Graphics& g) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (tw::Palette::surfaceTop, w / 2, 0.0f, tw::Palette::surfaceBottom, w / 2, h, false));
    g.fillAll();

    juce::Path whole;
    whole.addRectangle (0.0f, 0.0f, w, h);
    tw::drawNoiseOverlay (g, whole, 0.6f);

    tw::drawPanelBackground (g, { 14.0f, 6.0f, w - 28.0f, 50.0f });
    tw::drawScrewHead (g, { 23.0f, 31.0f }, 3.2f, 0.7f);
    tw::drawScrewHead (g, { w - 23.0f, 31.0f }, 3.2f, 2.0f);

    // Header: logo, then the title column.
    const auto aw = std::max (0, getWidth() - 64);
    const auto ah = std::max (0, std::min (getHeight(), 64) - 20);
    const auto lw = logo.isValid() ? std::min (44, aw) : 0;

    if (logo.isValid())
        g.drawImage (logo, juce::Rectangle<int> (32, 10, lw, ah).toFloat(), juce::RectanglePlacement::centred);

    const auto rest = aw - lw;
    const auto gap = std::min (14, rest);
    const auto titleX = 32 + lw + gap;
    const auto titleWidth = std::min (360, rest - gap);
    const auto th = std::min (30, ah);

    g.setFont (tw::makeUiFont (tw::FontSize::display));
    // The title is drawn three times: dark one pixel above, light one pixel below, then the text
    // itself at y 10, giving an engraved edge.
    const std::pair<juce::Colour, int> titleLayers[] = {
        { tw::blackWithAlpha (0xbf), 9 },
        { tw::whiteWithAlpha (0x1f), 11 },
        { tw::Palette::text, 10 }
    };
    for (const auto& [colour, y] : titleLayers)
    {
        g.setColour (colour);
        g.drawText ("TARNWELL!", titleX, y, titleWidth, th, juce::Justification::bottomLeft);
    }

    g.setColour (tw::Palette::accent);
    g.setFont (tw::makeUiFont (tw::FontSize::body));
    // The subtitle takes whatever header height is left below the title.
    g.drawText ("by MARROWFIELD", titleX, 10 + th, titleWidth, ah - th, juce::Justification::centredLeft);

    g.setColour (tw::Palette::textDim);
    g.setFont (tw::makeUiFont (tw::FontSize::label));
    g.drawText ("IN  >  EFFECT CHAIN  >  OUT", 24, 64, 400, 14, juce::Justification::centredLeft);

    // The card's height is clamped at zero so short heights do not give a negative rectangle.
    tw::drawCard (g, { w - 124.0f, 428.0f, 104.0f, std::max (0.0f, h - 447.0f) }, tw::Palette::accent, true, true, 12.0f);
    g.setColour (tw::Palette::text.withAlpha ((juce::uint8) 0x99));
    g.setFont (tw::makeUiFont (tw::FontSize::control));
    g.drawText ("MASTER", juce::Rectangle<float> (w - 124.0f, 436.0f, 104.0f, 34.0f), juce::Justification::centred);
}

void MainPanel::showTab (int tab)
{
    // Any tab other than 0 or 1 hides both sections and unlights both tabs.
    gridView.setVisible (tab == 1);
    modulatorSection.setVisible (tab == 0);
    fxGridButton.setToggleState (tab == 1, juce::dontSendNotification);
    modulatorsButton.setToggleState (tab == 0, juce::dontSendNotification);
}

//==============================================================================
bool MainPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The drag is accepted if at least one file is a pack; on drop, the other files are skipped.
    return std::any_of (files.begin(), files.end(), isPackFile);
}

void MainPanel::filesDropped (const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
        if (isPackFile (path))
            presetBar.installPack (juce::File (path));
}

//==============================================================================
void MainPanel::layoutChain()
{
    // The mask is stored so that refreshFromProcessor can tell when the folds change; bit effectId
    // set means that card is folded.
    cachedFoldedMask = tw::getFoldedEffects (processor);

    for (size_t effectId = 0; effectId < effectPanels.size(); ++effectId)
        effectPanels[effectId]->setFolded (((cachedFoldedMask >> effectId) & 1) != 0);

    const auto layout = tw::layoutChainCards (cachedChainOrder, cachedFoldedMask, chainViewport.getWidth(), tw::effectPanelWidths);

    // position is the place in the chain, and cachedChainOrder[position] is the id of the effect
    // in that place.
    for (size_t position = 0; position < cachedChainOrder.size(); ++position)
    {
        auto& card = *effectPanels[(size_t) cachedChainOrder[position]];
        card.setBounds (layout.x[position], 0, layout.width[position], tw::effectPanelHeight);
        card.setChainPosition ((int) position);
    }

    chainContent.setSize (layout.contentWidth, tw::effectPanelHeight);
}

void MainPanel::handleEffectDrag (int dragged, int x)
{
    const auto order = processor.getChainOrder();
    // Centres are in chainContent's coordinates, the same ones as x, because the cards are its
    // children. Entries past order.size() stay 0.
    std::array<int, 10> centres {};

    for (size_t position = 0; position < order.size(); ++position)
    {
        const auto& card = *effectPanels[(size_t) order[position]];
        centres[position] = card.getX() + card.getWidth() / 2;
    }

    const auto target = tw::findDragTarget (order, centres, dragged, x);
    const auto moved = tw::moveEffectToPosition (order, dragged, target);

    // Only a real move touches the processor. The cache is updated here so that the next
    // refreshFromProcessor does not see the change again and lay the strip out twice.
    if (moved != order)
    {
        processor.setChainOrder (moved);
        processor.notifyNonParameterStateChanged();
        cachedChainOrder = moved;
        layoutChain();
    }

    // Scrolling runs on every report, moved or not. x is converted from the content to the
    // viewport, with a fixed y of 20 inside the strip; scrolling starts within 60 px of an edge at
    // speed 12.
    const auto inViewport = chainViewport.getLocalPoint (&chainContent, juce::Point<int> (x, 20));
    chainViewport.autoScroll (inViewport.x, inViewport.y, 60, 12);
}

void MainPanel::refreshFromProcessor()
{
    const auto order = processor.getChainOrder();
    const auto orderChanged = order != cachedChainOrder;

    if (orderChanged)
        cachedChainOrder = order;

    for (auto& card : effectPanels)
        card->refreshOnState();

    // Cards are laid out again only when the folds or the order changed since the last layout.
    if (tw::getFoldedEffects (processor) != cachedFoldedMask || orderChanged)
        layoutChain();

    for (auto& knob : masterKnobs)
        knob->refreshModulation();

    presetBar.refreshDisplay();
    xyPad.refresh();

    // Only the visible one of the two tabbed sections gets its full refresh.
    if (modulatorSection.isVisible())
        modulatorSection.refresh();
    else
        gridView.refreshGridStep();
}

//==============================================================================
juce::PopupMenu MainPanel::makeSettingsMenu() const
{
    // The automatic-check setting reads as "1" when it has never been stored.
    return tw::buildSettingsMenu (window.getShownScale(), window.getRoom(), tw::updates::readSetting ("autoUpdateCheck", "1"));
}

void MainPanel::showSettingsMenu()
{
    // The menu result arrives asynchronously and the panel may be deleted before then, so the
    // callback holds a SafePointer instead of this.
    tw::showMenu (makeSettingsMenu(), settingsButton,
                  [panel = juce::Component::SafePointer<MainPanel> (this)] (int result)
                  {
                      handleSettingsMenuResult (panel, result);
                  });
}

void MainPanel::handleSettingsMenuResult (juce::Component::SafePointer<MainPanel> panel, int result)
{
    using namespace tw::settingsMenuItem;

    // A result of 0 means the menu was dismissed.
    if (panel == nullptr || result == 0)
        return;

    switch (result)
    {
        case website:
            tw::updates::openLinkInBrowser (tw::updates::getMakerHomePage());
            return;
        case installPack:
            panel->presetBar.choosePackToInstall();
            return;
        case checkNow:
            panel->checkForUpdates (true);
            return;
        case checkAutomatically:
            tw::toggleAutomaticUpdateChecks();
            return;
        case showPresetsFolder:
            tw::revealPresetsFolder (panel->presetBar.revealFolder);
            return;
        default:
            // Results up to largestWindowSize are window sizes in percent, so 125 becomes a scale
            // of 1.25; any larger unnamed result does nothing.
            if (result <= largestWindowSize)
                panel->window.setUiScale ((float) result / 100.0f);
            return;
    }
}
