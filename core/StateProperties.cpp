/*
 * Brings the root properties of a stored state or preset into the form the program writes.
 * holdStatePropertiesToShape walks the known property list and asks shapeStateProperty for the
 * shaped text of each attribute present. It sets that text, or removes the attribute when nothing
 * comes back. The two helpers cover the properties whose shaping needs more than a cut or a round
 * trip.
 */
#include "core/StateProperties.h"

#include "core/ChainState.h"
#include "core/OutsideNumber.h"
#include "core/Parameters.h"

#include <cmath>

namespace tw
{
namespace
{
    juce::String lockedIds (const juce::String& stored)
    {
        if (stored.length() <= maxLockedLength)
            return stored;

        juce::StringArray lockable, ids;

        for (int i = 0; i < numBaseParams; ++i)
            if (isLockableParameter (i))
                lockable.add (getParamSpecs()[(size_t) i].id);

        // Tokens are split on commas only. A token that is not a lockable id, or repeats one
        // already kept, is dropped, so "mix,foo,mix" keeps just "mix".
        for (const auto& token : juce::StringArray::fromTokens (stored, ",", ""))
            if (lockable.contains (token))
                ids.addIfNotAlreadyThere (token);

        return ids.joinIntoString (",");
    }

    juce::String foldedMask (const juce::String& stored)
    {
        constexpr int allEffects = (1 << numEffects) - 1;
        const auto number = readOutsideNumber (stored);
        // A NaN or a number outside 0..allEffects fails the test and stores 0; a fraction inside
        // the range is truncated, so 5.7 stores as 5.
        return juce::String (number >= 0.0 && number <= (double) allEffects ? (int) number : 0);
    }
} // namespace

const juce::StringArray& getPresetCategories()
{
    static const juce::StringArray categories { "Gates", "Rhythmic", "Glitch", "Lo-Fi",
                                                "Space", "Textures", "Transitions", "User" };
    return categories;
}

bool isPresetCategory (const juce::String& category)
{
    return getPresetCategories().contains (category); // exact, case-sensitive
}

std::optional<juce::String> shapeStateProperty (const juce::Identifier& property, const juce::String& stored)
{
    if (property == presetProperty::name || property == presetProperty::pack)
        return stored.substring (0, maxNameLength);

    if (property == presetProperty::category)
        return isPresetCategory (stored) ? stored : juce::String();

    // Parsing and writing back gives the stored text the form chainOrderToText writes; empty text
    // is passed through so it stays empty.
    if (property == presetProperty::chainOrder)
        return stored.isEmpty() ? stored : chainOrderToText (chainOrderFromText (stored));

    if (property == presetProperty::grid)
        return stored.isEmpty() ? stored : gridToText (gridFromText (stored));

    if (property == presetProperty::locked)
        return lockedIds (stored);

    if (property == presetProperty::folded)
        return foldedMask (stored);

    if (property == presetProperty::uiScale)
    {
        const auto scale = readOutsideNumber (stored);
        // A non-finite scale yields nothing, so holdStatePropertiesToShape drops the attribute
        // instead of keeping an unusable number.
        return std::isfinite (scale) ? std::optional<juce::String> (juce::String (scale)) : std::nullopt;
    }

    return std::nullopt;
}

void holdStatePropertiesToShape (juce::XmlElement& root)
{
    for (const auto& property : getStateProperties())
    {
        // Attributes the root lacks are skipped, so shaping never adds a property that was not
        // stored.
        if (! root.hasAttribute (property.toString()))
            continue;

        if (const auto shaped = shapeStateProperty (property, root.getStringAttribute (property)))
            root.setAttribute (property, *shaped);
        else
            root.removeAttribute (property);
    }
}
} // namespace tw
