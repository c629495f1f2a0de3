#include "PluginProcessor.h"
#include "editor/PluginEditor.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetApply.h"
#include "presets/PresetFiles.h"

#include <cmath>

const juce::Identifier TarnwellAudioProcessor::stateType { "Tarnwell" };

namespace
{
/** The XML text inside a "VC2!" chunk of more than 8 bytes, or nothing. */
juce::String textOfStateChunk (const void* data, int sizeInBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != juce::ByteOrder::littleEndianInt ("VC2!"))
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return {};

    return juce::String::fromUTF8 (bytes + 8, juce::jmin (length, sizeInBytes - 8));
}

/** Gives every table row a finite value: a missing PARAM is added, a missing
    or non-finite value takes the row's default. Other children stay as they are.
*/
void repairParameterValues (juce::XmlElement& state)
{
    for (const auto& spec : tw::getParamSpecs())
    {
        auto* param = state.getChildByAttribute ("id", spec.id);

        if (param == nullptr)
        {
            param = state.createNewChildElement ("PARAM");
            param->setAttribute ("id", spec.id);
        }

        if (! param->hasAttribute ("value") || ! std::isfinite (param->getStringAttribute ("value").getDoubleValue()))
            param->setAttribute ("value", (double) spec.defaultValue);
    }
}
} // namespace

//==============================================================================
juce::AudioProcessor::BusesProperties TarnwellAudioProcessor::stereoInAndOut()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

TarnwellAudioProcessor::TarnwellAudioProcessor()
    : AudioProcessor (stereoInAndOut()),
      apvts (*this, nullptr, stateType, tw::createParameterLayout()),
      chainOrderBits (tw::packChainOrder (tw::defaultChainOrder()))
{
    xyPosition[0].store (50.0f);
    xyPosition[1].store (100.0f);

    for (auto& output : modulatorOutputs)
        output.store (0.0f);

    for (auto& position : modulatorPositions)
        position.store (0.0);

    for (auto& value : modulatedValues)
        value.store (-1.0f); // no route moves the parameter

    for (auto& entry : gridEntries)
        entry.store (0);

    const auto& specs = tw::getParamSpecs();

    for (size_t i = 0; i < specs.size(); ++i)
    {
        rawParameterValues[i] = apvts.getRawParameterValue (specs[i].id);
        parameterObjects[i] = apvts.getParameter (specs[i].id);
    }

    // Built here so the audio thread never builds it.
    tw::getModulationTargets();

    // Last: a new instance starts with the default factory preset's sound.
    tw::applyDefaultPreset (*this);
}

TarnwellAudioProcessor::~TarnwellAudioProcessor() = default;

//==============================================================================
// prepareToPlay and processBlock live in ProcessCycle.cpp.

bool TarnwellAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorEditor* TarnwellAudioProcessor::createEditor()
{
    return new TarnwellAudioProcessorEditor (*this);
}

//==============================================================================
void TarnwellAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    std::unique_ptr<juce::XmlElement> xml;

    {
        const juce::ScopedLock lock (stateLock);
        const auto state = apvts.copyState();

        if (state.isValid())
            xml = state.createXml();
    }

    if (xml != nullptr)
        copyXmlToBinary (*xml, destData);
}

void TarnwellAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A chunk is outside input: absurd sizes are refused before anything is read.
    if (data == nullptr || sizeInBytes <= 8 || (size_t) sizeInBytes > maxStateChunkBytes)
        return;

    auto xml = tw::parseOutsideXml (textOfStateChunk (data, sizeInBytes));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    xml->setTagName (stateType.toString());
    repairParameterValues (*xml);

    const juce::ScopedLock lock (stateLock);
    ++stateGeneration;
    apvts.replaceState (juce::ValueTree::fromXml (*xml));
    parseChainOrder();
    parseGrid();
    ++stateGeneration;
}

//==============================================================================
void TarnwellAudioProcessor::setStateProperty (const juce::Identifier& name, const juce::var& value)
{
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty (name, value, nullptr);
}

juce::var TarnwellAudioProcessor::getStateProperty (const juce::Identifier& name) const
{
    const juce::ScopedLock lock (stateLock);
    return apvts.state.getProperty (name);
}

//==============================================================================
tw::ChainOrder TarnwellAudioProcessor::getChainOrder() const noexcept
{
    return tw::unpackChainOrder (chainOrderBits.load());
}

void TarnwellAudioProcessor::setChainOrder (const tw::ChainOrder& order)
{
    if (! tw::isValidChainOrder (order))
        return;

    chainOrderBits.store (tw::packChainOrder (order));
    setStateProperty (tw::presetProperty::chainOrder, tw::chainOrderToText (order));
}

void TarnwellAudioProcessor::moveEffectInChain (int effect, int delta)
{
    auto order = getChainOrder();
    const auto found = std::find (order.begin(), order.end(), effect);

    if (found == order.end())
        return;

    const auto from = (int) std::distance (order.begin(), found);
    const auto to = from + delta;

    if (to < 0 || to >= (int) order.size())
        return;

    std::swap (order[(size_t) from], order[(size_t) to]);
    setChainOrder (order);
}

void TarnwellAudioProcessor::parseChainOrder()
{
    const auto text = getStateProperty (tw::presetProperty::chainOrder).toString();
    chainOrderBits.store (tw::packChainOrder (tw::chainOrderFromText (text)));
}

tw::GridEntry TarnwellAudioProcessor::getGridEntry (int effect) const noexcept
{
    return tw::GridEntry::unpack (gridEntries[(size_t) effect].load());
}

void TarnwellAudioProcessor::setGridEntry (int effect, tw::GridEntry entry)
{
    gridEntries[(size_t) effect].store (entry.pack());

    tw::GridEntries all;

    for (size_t i = 0; i < all.size(); ++i)
        all[i] = getGridEntry ((int) i);

    setStateProperty (tw::presetProperty::grid, tw::gridToText (all));
}

void TarnwellAudioProcessor::parseGrid()
{
    const auto entries = tw::gridFromText (getStateProperty (tw::presetProperty::grid).toString());

    for (size_t i = 0; i < entries.size(); ++i)
        gridEntries[i].store (entries[i].pack());
}

void TarnwellAudioProcessor::notifyNonParameterStateChanged()
{
    JUCE_ASSERT_MESSAGE_THREAD
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnwellAudioProcessor();
}
