#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A small raised button that shows one chevron icon. Message thread only.
*/
class IconButton final : public juce::Button
{
public:
    enum Kind : int
    {
        earlier = 0, // a chevron pointing left
        later,       // a chevron pointing right
        fold,        // two chevrons pointing inwards
        unfold       // two chevrons pointing outwards
    };

    IconButton (int kind, const juce::String& tooltip);

    /** Switches the icon (the fold button turns into the open button). */
    void setKind (int newKind);
    int getKind() const noexcept { return kind; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    int kind;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

namespace tw
{
/** The icon's polylines for a button of the given size, as one path (not closed). */
juce::Path makeIconButtonPath (int kind, int width, int height);
} // namespace tw
