/*
 * Loads a parsed preset tree into the processor. Each parameter is sent to the host as a gesture,
 * from its stored value or its default, and then the chain order, grid and name properties are
 * set.
 */
#include "presets/PresetOperations.h"

#include "core/HostStateChunk.h"
#include "core/PluginProcessor.h"

namespace tw
{
namespace
{
    void sendAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
    {
        parameter.beginChangeGesture();
        // The caller passes a plain value; it is converted to the 0 to 1 range that the host sees.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
        parameter.endChangeGesture();
    }

    juce::String propertyOr (const juce::XmlElement& preset, const juce::Identifier& key, const juce::String& fallback)
    {
        return preset.hasAttribute (key.toString()) ? preset.getStringAttribute (key) : fallback;
    }
} // namespace

void applyPresetTree (TarnwellAudioProcessor& processor, const juce::XmlElement& preset)
{
    // Raised at the start and again at the end, so its value differs before, during and after the
    // apply.
    ++processor.stateGeneration;

    const auto elements = firstElementsById (preset);
    const auto& specs = getParamSpecs();

    for (size_t i = 0; i < specs.size(); ++i)
    {
        // Locked base parameters keep their values; any spec beyond numBaseParams is always
        // applied.
        if (i < (size_t) numBaseParams && processor.isParameterLocked ((int) i))
            continue;

        const auto found = elements.find (specs[i].id);
        // A parameter missing from the preset falls back to its default.
        const auto value = storedValueOrDefault (found != elements.end() ? found->second : nullptr, specs[i].defaultValue);

        sendAsGesture (*processor.parameterObjects[i], value);
    }

    processor.setStateProperty (presetProperty::chainOrder, propertyOr (preset, presetProperty::chainOrder, {}));
    processor.setStateProperty (presetProperty::grid, propertyOr (preset, presetProperty::grid, {}));
    // Both properties must be set before these calls parse them.
    processor.parseChainOrder();
    processor.parseGrid();

    processor.setStateProperty (presetProperty::name, propertyOr (preset, presetProperty::name, "Untitled"));
    processor.setStateProperty (presetProperty::category, propertyOr (preset, presetProperty::category, {}));
    processor.setStateProperty (presetProperty::pack, propertyOr (preset, presetProperty::pack, {}));

    ++processor.stateGeneration;
}
} // namespace tw
