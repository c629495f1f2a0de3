#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Names of route targets for display, and the pop-up chooser of targets
// grouped by effect. Message thread only.
namespace tw
{
/** The effect (a tw::EffectId) whose id word prefixes a base parameter's id, or -1 for a global one. */
int getEffectIndexForParam (int paramIndex);

/** An effect parameter's display name without the effect's word ("Stop Curve"
    for "Tape Stop Curve"); a global parameter's whole display name. */
juce::String getParamShortName (int paramIndex);

/** "GROUP  Short Name" for an entry of the modulation target list; "(none)" outside 1 to 35. */
juce::String getTargetDisplayName (int targetValue);

/** The chooser: one submenu per group ("GLOBAL", then the effects) that holds
    targets; item ids are the entries' positions in the target list. */
juce::PopupMenu buildTargetMenu();

/** Shows the chooser at `anchor`; onChosen gets the chosen parameter's index, and is
    not called when the menu is dismissed. */
void showTargetMenu (juce::Component& anchor, std::function<void (int)> onChosen);
} // namespace tw
