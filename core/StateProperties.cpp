#include "core/StateProperties.h"

#include "core/ChainState.h"
#include "core/OutsideNumber.h"
#include "core/Parameters.h"
#include "presets/PresetFiles.h"
#include "presets/PresetNames.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tw
{
namespace
{
    constexpr int lockableParameters[] = { P::mix, P::output_gain };

    juce::String lockedIds (const juce::String& stored)
    {
        const auto& specs = getParamSpecs();
        juce::StringArray ids;

        for (const auto& token : juce::StringArray::fromTokens (stored, ",", ""))
            for (const auto index : lockableParameters)
                if (token == specs[(size_t) index].id)
                    ids.addIfNotAlreadyThere (token);

        return ids.joinIntoString (",");
    }

    juce::String foldedMask (const juce::String& stored)
    {
        constexpr int allEffects = (1 << numEffects) - 1;
        const auto number = readOutsideNumber (stored);
        return juce::String (number >= 0.0 && number <= (double) allEffects ? (int) number : 0);
    }
} // namespace

bool isLockableParameter (int index) noexcept
{
    return std::find (std::begin (lockableParameters), std::end (lockableParameters), index)
           != std::end (lockableParameters);
}

std::optional<juce::String> shapeStateProperty (const juce::Identifier& property, const juce::String& stored)
{
    if (property == presetProperty::name || property == presetProperty::pack)
        return stored.substring (0, maxNameLength);

    if (property == presetProperty::category)
        return isPresetCategory (stored) ? stored : juce::String();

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
        return std::isfinite (scale) ? std::optional<juce::String> (juce::String (scale)) : std::nullopt;
    }

    return std::nullopt;
}

void holdStatePropertiesToShape (juce::XmlElement& root)
{
    for (const auto& property : getStateProperties())
    {
        if (! root.hasAttribute (property.toString()))
            continue;

        if (const auto shaped = shapeStateProperty (property, root.getStringAttribute (property)))
            root.setAttribute (property, *shaped);
        else
            root.removeAttribute (property);
    }
}
} // namespace tw
