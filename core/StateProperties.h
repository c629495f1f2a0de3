#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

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

/** The longest preset or pack name, in characters, that the state holds: it
    has to fit the preset bar and, as a file name inside a pack folder, stay
    well within Windows' path limit. Names given by the user are held to it
    when made (presets/PresetNames.h) and names read from outside when read. */
constexpr int maxNameLength = 64;

/** The longest `locked` text a state keeps as it was stored. The program
    writes at most "mix,output_gain"; ids it does not know (locks of a later
    version) ride along untouched up to this length, and a longer text keeps
    only the ids this version can lock. */
constexpr int maxLockedLength = 256;

/** The eight preset categories in menu order, "Gates" to "User": the values
    presetCategory takes besides empty. Any thread. */
const juce::StringArray& getPresetCategories();

/** True when the text is exactly one of getPresetCategories(). */
bool isPresetCategory (const juce::String& category);

/** Every root property the state defines: a restored state keeps these and nothing else. */
inline const std::array<juce::Identifier, 8>& getStateProperties()
{
    static const std::array<juce::Identifier, 8> properties { presetProperty::name, presetProperty::category,
                                                              presetProperty::pack, presetProperty::locked,
                                                              presetProperty::uiScale, presetProperty::chainOrder,
                                                              presetProperty::grid, presetProperty::folded };
    return properties;
}

/** A root property as the program itself would have written it, made from
    stored text, so that nothing read from outside can grow the state past
    what the program writes and its readers accept:
    - presetName and presetPack: at most maxNameLength characters (cut);
    - presetCategory: one of the categories, else empty;
    - chainOrder and grid: their fixed shape, read forgivingly as the chain
      and grid themselves read them (empty stays empty);
    - locked: as stored up to maxLockedLength characters, else the
      lockable ids it names, each once, in its order;
    - folded: a mask of the ten effects (unreadable text gives 0);
    - uiScale: a number, or nothing when it is not finite.
    Any other property is not shaped: nothing. Any thread.
*/
std::optional<juce::String> shapeStateProperty (const juce::Identifier& property, const juce::String& stored);

/** Replaces each root attribute of getStateProperties() that a stored state or
    preset holds by its shape (see shapeStateProperty), removing those without
    one. Other attributes and the children are left alone. Any thread.
*/
void holdStatePropertiesToShape (juce::XmlElement& root);
} // namespace tw
