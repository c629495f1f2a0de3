#include "HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& ownerToWatch)
    : owner (ownerToWatch)
{
    owner.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    owner.removeMouseListener (this);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (! window.has_value())
        window.emplace (&owner);
}

void HoverTooltips::mouseExit (const juce::MouseEvent&)
{
    // Moving between two children also leaves one of them; by now the mouse
    // source already names the component it entered.
    if (! owner.isMouseOver (true))
        window.reset();
}
