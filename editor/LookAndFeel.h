#pragma once

#include "editor/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

#include <functional>

namespace tw
{
/** The text of the bar-style linear slider: "+" above 0.5, then the rounded value and " %". */
juce::String getLinearSliderText (double value);

/** Where a menu of the editor opens: over `screenArea` (a control's bounds on
    screen, or the mouse's position), sized as the host sizes the editor but
    not by the editor's own window size. Like the tooltips and dialogs, every
    menu then reads at one size however small or large the window is.
*/
juce::PopupMenu::Options makeMenuOptions (juce::Component& target, juce::Rectangle<int> screenArea);

/** Opens a menu under a control of the editor, drawn in the control's
    look-and-feel (a menu given none is drawn in JUCE's default look);
    onResult gets the chosen item's id, 0 when the menu was dismissed.
*/
void showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult);

/** The same at the mouse's position: the menu of a right-click. */
void showMenuAtMouse (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult);
} // namespace tw

/**
    The editor's one look-and-feel: the theme's colours as JUCE colour ids, the
    embedded typeface for every text, and the program's own buttons, lamp
    toggles, combo boxes, menus, bar sliders and metal knobs.

    The editor owns one and installs it on itself; it must outlive every
    component (and every alert window it made) that uses it. Message thread only.
*/
class TarnwellLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    TarnwellLookAndFeel();

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    //==============================================================================
    // Tooltips, alert windows and the default font lookup resolve their fonts
    // without asking for this look-and-feel's typeface; these hand it over.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // Menus, drop-down lists and dialogs keep their shadow only where the
    // display shows it (WindowShadows.h).
    int getMenuWindowFlags() override;
    int getAlertBoxWindowFlags() override;

    //==============================================================================
    /** The metal knob body for a diameter in logical pixels, rendered at three times
        that resolution on first use and kept. */
    const juce::Image& renderKnobBody (int size);

private:
    std::map<int, juce::Image> knobCache;
    tw::ArcStrokeCache arcStrokes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellLookAndFeel)
};
