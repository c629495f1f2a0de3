/*
 * Shows a banner for one release and turns its three buttons into actions. The constructor wires
 * the buttons. setRelease stores the release, shows the banner and lays it out. DOWNLOAD and
 * WHAT'S NEW each walk an ordered list of candidate links and hand the first that passes
 * tw::updates::isSafeLink to openLink. The skip button hides the banner and reports the stored
 * version through onSkip. resized places the buttons from the right edge, and paint fits the title
 * and the note into whatever lies left of WHAT'S NEW.
 */
#include "editor/sections/UpdateNotice.h"

#include "editor/Theme.h"

namespace
{
constexpr int downloadWidth = 92;
constexpr int whatsNewWidth = 100;
constexpr int buttonGap = 4;
constexpr int textLeft = 12;
constexpr int textGap = 10;
constexpr float cornerSize = 5.0f;
} // namespace

UpdateNotice::UpdateNotice()
{
    for (auto* button : { &downloadButton, &whatsNewButton, &skipButton })
    {
        // With no keyboard focus wanted, clicking a button leaves focus where it was.
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    }

    downloadButton.setColour (juce::TextButton::textColourOffId, tw::Palette::accent);

    downloadButton.setTooltip (juce::String ("Download the installer for this computer. ") + note);
    whatsNewButton.setTooltip ("What's new, on " + tw::updates::getMakerHost());
    skipButton.setTooltip ("Skip this version");

    downloadButton.onClick = [this]
    {
        openDownload();
    };
    whatsNewButton.onClick = [this]
    {
        openReleasePage();
    };
    skipButton.onClick = [this]
    {
        // The banner hides even when no onSkip is set; release keeps its version, so the callback
        // still receives it.
        setVisible (false);

        if (onSkip)
            onSkip (release.version);
    };
}

UpdateNotice::~UpdateNotice() = default;

void UpdateNotice::setRelease (const tw::updates::Release& newRelease)
{
    release = newRelease;
    setVisible (true);
    // resized is called directly because showing the banner does not change its size, so JUCE
    // would not call it.
    resized();
    repaint();
}

//==============================================================================
void UpdateNotice::openDownload()
{
    openFirstSafeLink ({ release.downloadUrl(), release.page, tw::updates::getMakerHomePage() });
}

void UpdateNotice::openReleasePage()
{
    openFirstSafeLink ({ release.page, tw::updates::getMakerHomePage() });
}

void UpdateNotice::openFirstSafeLink (std::initializer_list<juce::String> candidates)
{
    // The release may come from a file or a service: every link is judged again now.
    for (const auto& link : candidates)
    {
        // The first passing candidate ends the search even when openLink is empty, so a later
        // candidate is never tried; when none pass, nothing opens.
        if (tw::updates::isSafeLink (link))
        {
            if (openLink)
                openLink (link);

            return;
        }
    }
}

//==============================================================================
juce::Rectangle<int> UpdateNotice::getTextArea() const
{
    const auto right = whatsNewButton.getX() - textGap;
    // Clamping left to right keeps the width from going negative: with WHAT'S NEW at x 8, right is
    // -2, left is -2 and the width is 0.
    const auto left = juce::jmin (textLeft, right);
    return { left, 0, right - left, getHeight() };
}

void UpdateNotice::paint (juce::Graphics& g)
{
    // The half-pixel inset puts the 1-pixel outline on pixel centres, and jmax keeps the size at
    // zero or more for an unsized banner.
    const auto r = juce::Rectangle<float> (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0),
                                           (float) juce::jmax (getHeight() - 1, 0));
    tw::drawSlot (g, r, cornerSize);
    g.setColour (tw::Palette::accent.withAlpha ((juce::uint8) 0xcc));
    g.drawRoundedRectangle (r, cornerSize, 1.0f);

    auto textArea = getTextArea();
    const auto title = "TARNWELL " + release.version + " IS AVAILABLE";
    const auto titleFont = tw::makeUiFont (tw::FontSize::body);
    // Measured width plus 14 pixels, capped at the text area: a 180-pixel title in a 400-pixel
    // area takes 194, leaving 206 for the note.
    const auto titleWidth = juce::jmin (juce::roundToInt (titleFont.getStringWidthFloat (title)) + 14, textArea.getWidth());

    g.setFont (titleFont);
    g.setColour (tw::Palette::accent);
    g.drawText (title, textArea.removeFromLeft (titleWidth), juce::Justification::centredLeft, false);

    g.setFont (tw::makeUiFont (tw::FontSize::label));
    g.setColour (tw::Palette::textDim);
    // The note stays on one line and may be squeezed to 80 % of its width before it is cut.
    g.drawFittedText (note, textArea, juce::Justification::centredLeft, 1, 0.8f);
}

void UpdateNotice::resized()
{
    auto area = getLocalBounds().reduced (3, 2);

    // Laid out right to left: ×, DOWNLOAD, then WHAT'S NEW, which getTextArea treats as the text's
    // right limit. At a height of 30 the reduced area is 26 high, so × is 34 wide.
    skipButton.setBounds (area.removeFromRight (area.getHeight() + 8));
    area.removeFromRight (buttonGap);
    downloadButton.setBounds (area.removeFromRight (downloadWidth));
    area.removeFromRight (buttonGap);
    whatsNewButton.setBounds (area.removeFromRight (whatsNewWidth));
}
