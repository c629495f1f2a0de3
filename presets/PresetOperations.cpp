#include "presets/PresetOperations.h"

#include "core/HostStateChunk.h"
#include "core/PluginProcessor.h"
#include "core/StateProperties.h"
#include "presets/PresetFiles.h"

namespace tw
{
namespace
{
    /** The pack folder name when the file lies in Presets/Packs/<pack>/<category>/. */
    juce::String packNameOf (const juce::File& presetFile)
    {
        const auto presetsFolder = getPresetsFolder();

        if (presetsFolder == juce::File())
            return {};

        const auto packFolder = presetFile.getParentDirectory().getParentDirectory();
        return packFolder.getParentDirectory() == presetsFolder.getChildFile ("Packs") ? packFolder.getFileName()
                                                                                       : juce::String();
    }

    void sendAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
        parameter.endChangeGesture();
    }

    juce::String propertyOr (const juce::XmlElement& preset, const juce::Identifier& key, const juce::String& fallback)
    {
        return preset.hasAttribute (key.toString()) ? preset.getStringAttribute (key) : fallback;
    }
} // namespace

//==============================================================================
bool savePreset (TarnwellAudioProcessor& processor, const juce::String& name, const juce::String& category)
{
    // Name and category come from the user: the file must land directly inside
    // one of the category folders, never elsewhere.
    const auto target = getPresetSaveFile (name, category);

    if (target == juce::File())
        return false;

    auto copy = processor.copyState();
    copy.removeProperty (presetProperty::uiScale, nullptr);
    copy.setProperty (presetProperty::name, name, nullptr);
    copy.setProperty (presetProperty::category, category, nullptr);

    const auto xml = copy.createXml();

    if (xml == nullptr || ! replaceFileAtomically (target, xml->toString()))
        return false;

    processor.setStateProperty (presetProperty::name, name);
    processor.setStateProperty (presetProperty::category, category);
    processor.setStateProperty (presetProperty::pack, juce::String());
    return true;
}

bool loadPresetFile (TarnwellAudioProcessor& processor, const juce::File& file)
{
    // Read through the gate: only a regular file of bounded size, parsed from
    // checked text, so a preset can neither hang the reader nor pull in other files.
    const auto xml = readPresetXml (file);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (TarnwellAudioProcessor::stateType.toString()))
        return false;

    // The pack is part of the same write, so a host copying the state never sees one without the other.
    // A pack folder made by hand can have any name: the state keeps the shape it writes.
    const TarnwellAudioProcessor::WholesaleStateChange change (processor);
    applyPresetTree (processor, *xml);
    processor.setStateProperty (presetProperty::pack, shapeStateProperty (presetProperty::pack, packNameOf (file)).value_or (juce::String()));
    return true;
}

void resetToInit (TarnwellAudioProcessor& processor)
{
    juce::XmlElement init (TarnwellAudioProcessor::stateType.toString());
    init.setAttribute (presetProperty::name, "Init");
    applyPresetTree (processor, init);
}

void applyPresetTree (TarnwellAudioProcessor& processor, const juce::XmlElement& preset)
{
    const TarnwellAudioProcessor::WholesaleStateChange change (processor);

    const auto elements = firstElementsById (preset);
    const auto& specs = getParamSpecs();

    for (size_t i = 0; i < specs.size(); ++i)
    {
        if (i < (size_t) numBaseParams && processor.isParameterLocked ((int) i))
            continue;

        const auto found = elements.find (specs[i].id);
        const auto value = storedValueOrDefault (found != elements.end() ? found->second : nullptr, specs[i].defaultValue);

        sendAsGesture (processor.getParameterObject ((int) i), value);
    }

    processor.setStateProperty (presetProperty::chainOrder, propertyOr (preset, presetProperty::chainOrder, {}));
    processor.setStateProperty (presetProperty::grid, propertyOr (preset, presetProperty::grid, {}));
    processor.parseChainOrder();
    processor.parseGrid();

    processor.setStateProperty (presetProperty::name, propertyOr (preset, presetProperty::name, "Untitled"));
    processor.setStateProperty (presetProperty::category, propertyOr (preset, presetProperty::category, {}));
    processor.setStateProperty (presetProperty::pack, propertyOr (preset, presetProperty::pack, {}));
}
} // namespace tw
