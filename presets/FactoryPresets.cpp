#include "presets/FactoryPresets.h"

#include "core/StateProperties.h"
#include "presets/FactoryPresetData.h"
#include "presets/PresetFiles.h"
#include "presets/PresetOperations.h"

namespace tw
{
const juce::String defaultPresetFileName { "Tarnwell Machine.twpreset" };

namespace
{
    struct FactoryPreset
    {
        const char* data = nullptr;
        int size = 0;
    };

    FactoryPreset findResource (const char* resourceName)
    {
        FactoryPreset preset;
        preset.data = presetResources::getNamedResource (resourceName, preset.size);
        return preset;
    }

    std::unique_ptr<juce::XmlElement> parse (const FactoryPreset& preset)
    {
        if (preset.data == nullptr || preset.size <= 0)
            return {};

        return juce::parseXML (juce::String::fromUTF8 (preset.data, preset.size));
    }

    /** The file a factory preset goes to, or an empty file when its name or
        category could not be stored safely. */
    juce::File installTargetFor (const juce::XmlElement& preset, const juce::File& presetsFolder)
    {
        const auto category = preset.getStringAttribute (presetProperty::category, "Other");
        return getPresetFileIn (getSafeChildFolder (presetsFolder, category),
                                preset.getStringAttribute (presetProperty::name));
    }

    /** True when the preset is on disk afterwards, whether written now or already there. */
    bool installOne (const char* resourceName, const juce::File& presetsFolder)
    {
        const auto preset = findResource (resourceName);
        const auto xml = parse (preset);

        if (xml == nullptr)
            return true; // nothing installable: no reason to keep trying

        const auto target = installTargetFor (*xml, presetsFolder);

        if (target == juce::File())
            return true;

        if (target.existsAsFile())
            return true; // a user's file or an earlier copy: never overwritten

        return replaceFileAtomically (target, preset.data, (size_t) preset.size);
    }
} // namespace

void applyDefaultPreset (TarnwellAudioProcessor& processor)
{
    for (int i = 0; i < presetResources::namedResourceListSize; ++i)
    {
        const auto* name = presetResources::namedResourceList[i];
        const auto* fileName = presetResources::getResourceOriginalFilename (name);

        if (fileName == nullptr || defaultPresetFileName != fileName)
            continue;

        if (const auto xml = parse (findResource (name)))
            applyPresetTree (processor, *xml);

        return;
    }
}

void installFactoryPresets()
{
    const auto presetsFolder = getPresetsFolder();
    const auto marker = getFactoryPresetMarker();

    if (presetsFolder == juce::File() || marker.existsAsFile())
        return;

    bool allOnDisk = true;

    for (int i = 0; i < presetResources::namedResourceListSize; ++i)
        allOnDisk = installOne (presetResources::namedResourceList[i], presetsFolder) && allOnDisk;

    // Without the marker the next editor tries the missing ones again.
    if (allOnDisk)
        replaceFileAtomically (marker, nullptr, 0);
}
} // namespace tw
