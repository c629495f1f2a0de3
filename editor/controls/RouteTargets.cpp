/*
 * Works out each parameter's group from the word its id starts with, using GLOBAL for ids that no
 * effect word prefixes. Those groups are used both to name route targets and to build the target
 * chooser. Menu item ids are positions in the modulation target list, and the chooser maps them
 * back to parameter indices before calling back.
 */
#include "RouteTargets.h"

#include "core/Parameters.h"
#include "editor/EffectNames.h"
#include "editor/LookAndFeel.h"

namespace
{
// The word that starts the ids of each effect's parameters, by tw::EffectId.
constexpr std::array<const char*, tw::numEffects> effectIdWords {
    "filter",
    "volume",
    "crush",
    "drive",
    "delay",
    "reverb",
    "stutter",
    "tapestop",
    "reverse",
    "grain"
};

// The group for parameters that no effect word matches. It comes before effect 0 in the chooser.
constexpr int globalGroup = -1;

juce::String groupName (int group)
{
    return group == globalGroup ? juce::String ("GLOBAL") : juce::String (tw::effectDisplayNames[(size_t) group]);
}
} // namespace

namespace tw
{
int getEffectIndexForParam (int paramIndex)
{
    const auto& id = getParamSpecs()[(size_t) paramIndex].id;

    // The word must be followed by an underscore, so "delay_" prefixes match the delay effect
    // while an id merely starting with "delay" does not.
    for (int effect = 0; effect < numEffects; ++effect)
        if (id.startsWith (juce::String (effectIdWords[(size_t) effect]) + "_"))
            return effect;

    return globalGroup;
}

juce::String getParamShortName (int paramIndex)
{
    const auto& name = getParamSpecs()[(size_t) paramIndex].name;

    if (getEffectIndexForParam (paramIndex) == globalGroup)
        return name;

    // Drops the name's first word, so "Tape Stop Curve" gives "Stop Curve". An effect parameter
    // with a one-word name gives an empty string.
    return name.containsChar (' ') ? name.fromFirstOccurrenceOf (" ", false, false) : juce::String();
}

juce::String getTargetDisplayName (int targetValue)
{
    const auto& targets = getModulationTargets();

    // Entry 0 and any value past the end of the list show as (none).
    if (targetValue < 1 || targetValue >= (int) targets.size())
        return "(none)";

    const auto parameter = targets[(size_t) targetValue];
    return groupName (getEffectIndexForParam (parameter)) + "  " + getParamShortName (parameter);
}

juce::PopupMenu buildTargetMenu()
{
    const auto& targets = getModulationTargets();
    juce::PopupMenu menu;

    // GLOBAL comes first, then the effects in EffectId order. A group with no targets gets no
    // submenu.
    for (int group = globalGroup; group < numEffects; ++group)
    {
        juce::PopupMenu groupMenu;

        // The loop starts at entry 1, so entry 0 never appears in the chooser.
        for (int entry = 1; entry < (int) targets.size(); ++entry)
            if (getEffectIndexForParam (targets[(size_t) entry]) == group)
                groupMenu.addItem (entry, getParamShortName (targets[(size_t) entry]));

        if (groupMenu.getNumItems() > 0)
            menu.addSubMenu (groupName (group), groupMenu);
    }

    return menu;
}

void showTargetMenu (juce::Component& anchor, std::function<void (int)> onChosen)
{
    showMenu (buildTargetMenu(), anchor,
              [chosen = std::move (onChosen)] (int entry)
              {
                  // A dismissed menu gives 0, which calls nothing.
                  if (entry >= 1 && chosen != nullptr)
                      chosen (getModulationTargets()[(size_t) entry]);
              });
}
} // namespace tw
