#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace tw
{
/** Root properties of the state tree. A preset file carries all but uiScale;
    locked, folded and uiScale stay with the instance when a preset is applied.
*/
namespace presetProperty
{
    inline const juce::Identifier name { "presetName" };
    inline const juce::Identifier category { "presetCategory" };
    inline const juce::Identifier pack { "presetPack" };
    inline const juce::Identifier locked { "locked" };
    inline const juce::Identifier uiScale { "uiScale" };
    inline const juce::Identifier chainOrder { "chainOrder" };
    inline const juce::Identifier grid { "grid" };
    inline const juce::Identifier folded { "folded" };
} // namespace presetProperty

/** Every root property the state defines: a restored state keeps these and nothing else. */
inline const std::array<juce::Identifier, 8>& getStateProperties()
{
    static const std::array<juce::Identifier, 8> properties { presetProperty::name, presetProperty::category,
                                                              presetProperty::pack, presetProperty::locked,
                                                              presetProperty::uiScale, presetProperty::chainOrder,
                                                              presetProperty::grid, presetProperty::folded };
    return properties;
}
} // namespace tw
