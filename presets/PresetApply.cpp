#include "presets/PresetApply.h"

#include "core/PluginProcessor.h"

#include <cmath>
#include <unordered_map>

namespace tw
{
namespace
{
    /** The first child carrying each id, as the preset lists them. */
    std::unordered_map<juce::String, juce::var> valuesById (const juce::ValueTree& tree)
    {
        static const juce::Identifier idKey { "id" }, valueKey { "value" };
        std::unordered_map<juce::String, juce::var> values;

        for (const auto& child : tree)
            if (child.hasProperty (idKey))
                values.emplace (child[idKey].toString(), child.hasProperty (valueKey) ? child[valueKey] : juce::var());

        return values;
    }

    /** A stored value as a float: unreadable text reads as 0, and anything that is
        not finite as a float (nan, infinities, 1e39) falls back to the default. */
    float storedValueOrDefault (const juce::var& stored, float defaultValue)
    {
        if (stored.isVoid())
            return defaultValue;

        const auto value = (float) stored.toString().getDoubleValue();
        return std::isfinite (value) ? value : defaultValue;
    }

    void sendAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
        parameter.endChangeGesture();
    }

    juce::String propertyOr (const juce::ValueTree& tree, const juce::Identifier& key, const juce::String& fallback)
    {
        return tree.hasProperty (key) ? tree[key].toString() : fallback;
    }
} // namespace

void applyPresetTree (TarnwellAudioProcessor& processor, const juce::XmlElement& preset)
{
    ++processor.stateGeneration;

    const auto tree = juce::ValueTree::fromXml (preset);
    const auto values = valuesById (tree);
    const auto& specs = getParamSpecs();

    for (size_t i = 0; i < specs.size(); ++i)
    {
        if (i < (size_t) numBaseParams && processor.isParameterLocked ((int) i))
            continue;

        const auto found = values.find (specs[i].id);
        const auto value = found != values.end() ? storedValueOrDefault (found->second, specs[i].defaultValue)
                                                 : specs[i].defaultValue;

        sendAsGesture (*processor.parameterObjects[i], value);
    }

    processor.setStateProperty (presetProperty::chainOrder, propertyOr (tree, presetProperty::chainOrder, {}));
    processor.setStateProperty (presetProperty::grid, propertyOr (tree, presetProperty::grid, {}));
    processor.parseChainOrder();
    processor.parseGrid();

    processor.setStateProperty (presetProperty::name, propertyOr (tree, presetProperty::name, "Untitled"));
    processor.setStateProperty (presetProperty::category, propertyOr (tree, presetProperty::category, {}));
    processor.setStateProperty (presetProperty::pack, propertyOr (tree, presetProperty::pack, {}));

    ++processor.stateGeneration;
}
} // namespace tw
