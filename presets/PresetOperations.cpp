#include "presets/PresetOperations.h"
#include "core/PluginProcessor.h"
#include "presets/PresetFiles.h"

const juce::String TarnwellAudioProcessor::defaultPresetFileName { "Tarnwell Machine.twpreset" };

namespace
{
/** Only these two can be kept across preset changes. */
bool isLockable (int index) noexcept
{
    return index == tw::P::mix || index == tw::P::output_gain;
}

juce::StringArray lockedTokens (const juce::var& lockedText)
{
    // No trimming and no quotes: foreign or empty tokens a stored state carries stay.
    return juce::StringArray::fromTokens (lockedText.toString(), ",", "");
}

/** The pack folder name when the file lies in Presets/Packs/<pack>/<category>/. */
juce::String packNameOf (const juce::File& presetFile)
{
    const auto presetsFolder = tw::getPresetsFolder();

    if (presetsFolder == juce::File())
        return {};

    const auto packFolder = presetFile.getParentDirectory().getParentDirectory();
    return packFolder.getParentDirectory() == presetsFolder.getChildFile ("Packs") ? packFolder.getFileName()
                                                                                   : juce::String();
}
} // namespace

//==============================================================================
juce::String TarnwellAudioProcessor::getPresetName() const
{
    const auto name = getStateProperty (tw::presetProperty::name);
    return name.isVoid() ? juce::String ("Init") : name.toString();
}

juce::String TarnwellAudioProcessor::getPresetCategory() const
{
    return getStateProperty (tw::presetProperty::category).toString();
}

juce::String TarnwellAudioProcessor::getPresetPack() const
{
    return getStateProperty (tw::presetProperty::pack).toString();
}

//==============================================================================
bool TarnwellAudioProcessor::savePreset (const juce::String& name, const juce::String& category)
{
    // Name and category come from the user: the file must land directly inside
    // one of the category folders, never elsewhere.
    const auto target = tw::getPresetSaveFile (name, category);

    if (target == juce::File())
        return false;

    juce::ValueTree copy;

    {
        const juce::ScopedLock lock (getStateLock());
        copy = apvts.copyState();
    }

    copy.removeProperty (tw::presetProperty::uiScale, nullptr);
    copy.setProperty (tw::presetProperty::name, name, nullptr);
    copy.setProperty (tw::presetProperty::category, category, nullptr);

    const auto xml = copy.createXml();

    if (xml == nullptr || ! tw::replaceFileAtomically (target, xml->toString()))
        return false;

    setStateProperty (tw::presetProperty::name, name);
    setStateProperty (tw::presetProperty::category, category);
    setStateProperty (tw::presetProperty::pack, juce::String());
    return true;
}

bool TarnwellAudioProcessor::loadPresetFile (const juce::File& file)
{
    // Read through the gate: only a regular file of bounded size, parsed from
    // checked text, so a preset can neither hang the reader nor pull in other files.
    const auto xml = tw::readPresetXml (file);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return false;

    tw::applyPresetTree (*this, *xml);
    setStateProperty (tw::presetProperty::pack, packNameOf (file));
    return true;
}

void TarnwellAudioProcessor::resetToInit()
{
    juce::XmlElement init (stateType.toString());
    init.setAttribute (tw::presetProperty::name, "Init");
    tw::applyPresetTree (*this, init);
}

//==============================================================================
void TarnwellAudioProcessor::setParameterLocked (int index, bool shouldBeLocked)
{
    if (! isLockable (index))
        return;

    const auto& id = tw::getParamSpecs()[(size_t) index].id;

    // Read and rewrite under one lock so two lock changes cannot interleave.
    const juce::ScopedLock lock (getStateLock());
    auto tokens = lockedTokens (getStateProperty (tw::presetProperty::locked));
    tokens.removeString (id);

    if (shouldBeLocked)
        tokens.add (id);

    setStateProperty (tw::presetProperty::locked, tokens.joinIntoString (","));
}

bool TarnwellAudioProcessor::isParameterLocked (int index) const
{
    if (! isLockable (index))
        return false;

    return lockedTokens (getStateProperty (tw::presetProperty::locked)).contains (tw::getParamSpecs()[(size_t) index].id);
}
