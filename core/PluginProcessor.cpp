/*
 * Wires up the processor's parameters and state. The constructor builds the parameter tree and
 * caches each row's raw value and parameter object by table index. Host state is saved as XML of a
 * locked state copy. It is restored by parsing, rebuilding, replacing the tree and matching every
 * parameter, all inside one WholesaleStateChange. Root properties go through stateGate's lock, and
 * the chain order and grid live in atomics for lock-free reading; each setter mirrors its atomic
 * into a text property, and the parse methods read that text back after a restore.
 */
#include "PluginProcessor.h"

#include "HostStateChunk.h"
#include "StateProperties.h"

// The state tree's type, also passed to the chunk parser and the rebuilder.
const juce::Identifier TarnwellAudioProcessor::stateType { "Tarnwell" };

namespace
{
/** JUCE's tree adapter skips a parameter whose stored value it already holds,
    so a switch a host had left at 0.77 would keep reading 0.77 after the
    restore: every parameter is brought to exactly the stored value. */
void matchParametersToState (const juce::XmlElement& state,
                             const std::array<juce::RangedAudioParameter*, tw::numParams>& parameters)
{
    // Child i is taken as parameter i's record, so the rebuilt state must list its children in
    // table order; a missing child or parameter is skipped.
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto* stored = state.getChildElement ((int) i);

        if (parameters[i] == nullptr || stored == nullptr)
            continue;

        // Stored values are plain, so they are converted to 0..1 first; a child with no "value"
        // attribute reads as 0.
        const auto normalised = parameters[i]->convertTo0to1 ((float) stored->getDoubleAttribute ("value"));

        // Only a value that differs exactly is written, so the host hears only of parameters that
        // changed.
        if (parameters[i]->getValue() != normalised)
            parameters[i]->setValueNotifyingHost (normalised);
    }
}

juce::StringArray lockedTokens (const juce::var& lockedText)
{
    // No trimming and no quotes: foreign or empty tokens a stored state carries stay.
    return juce::StringArray::fromTokens (lockedText.toString(), ",", "");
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
    // The array has no initializer, so each grid entry is set to 0 here.
    for (auto& entry : gridEntries)
        entry.store (0);

    const auto& specs = tw::getParamSpecs();

    for (size_t i = 0; i < specs.size(); ++i)
    {
        // Cached by table index so that getParameterValue and getParameterObject need no id
        // lookup, including on the audio thread.
        rawParameterValues[i] = apvts.getRawParameterValue (specs[i].id);
        parameterObjects[i] = apvts.getParameter (specs[i].id);
    }

    // Built here so the audio thread never builds it.
    tw::getModulationTargets();
}

TarnwellAudioProcessor::~TarnwellAudioProcessor() = default;

//==============================================================================
// prepareToPlay and processBlock live in ProcessCycle.cpp.

bool TarnwellAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    // Accepts mono or stereo output with an input of the same set; mono in with stereo out is
    // refused.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void TarnwellAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = copyState();

    // With an invalid tree, destData is left untouched.
    if (! state.isValid())
        return;

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TarnwellAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A chunk is outside input: only what the program uses is taken from it,
    // so nothing it repeats, misnames or adds reaches the parameters or stays
    // in the state.
    const auto stored = tw::parseHostStateChunk (data, sizeInBytes, stateType);

    // A refused chunk leaves the current state as it was.
    if (stored == nullptr)
        return;

    const auto state = tw::rebuildHostState (*stored, stateType, parameterObjects);

    // The change holds the state's lock until this function ends, so the tree replacement, the
    // parameter matching and both parses see one consistent state. The parses come last because
    // they read the chain order and grid text that the new tree carries.
    const WholesaleStateChange change (*this);
    apvts.replaceState (juce::ValueTree::fromXml (*state));
    matchParametersToState (*state, parameterObjects);
    parseChainOrder();
    parseGrid();
}

//==============================================================================
void TarnwellAudioProcessor::setStateProperty (const juce::Identifier& name, const juce::var& value)
{
    const juce::ScopedLock lock (stateGate.getLock());
    apvts.state.setProperty (name, value, nullptr);
}

juce::var TarnwellAudioProcessor::getStateProperty (const juce::Identifier& name) const
{
    const juce::ScopedLock lock (stateGate.getLock());
    return apvts.state.getProperty (name);
}

juce::ValueTree TarnwellAudioProcessor::copyState()
{
    const juce::ScopedLock lock (stateGate.getLock());
    return apvts.copyState();
}

//==============================================================================
juce::String TarnwellAudioProcessor::getPresetName() const
{
    const auto name = getStateProperty (tw::presetProperty::name);
    // Only a missing property gives "Init"; a stored empty name stays empty.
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

void TarnwellAudioProcessor::setParameterLocked (int index, bool shouldBeLocked)
{
    if (! tw::isLockableParameter (index))
        return;

    const auto& id = tw::getParamSpecs()[(size_t) index].id;

    // Read and rewrite under one lock so two lock changes cannot interleave.
    const juce::ScopedLock lock (stateGate.getLock());
    // getStateProperty takes the same lock again, which the re-entrant critical section allows on
    // this thread.
    auto tokens = lockedTokens (getStateProperty (tw::presetProperty::locked));
    // removeString drops every copy of the id, so locking twice leaves one token, and the other
    // tokens keep their order.
    tokens.removeString (id);

    if (shouldBeLocked)
        tokens.add (id);

    setStateProperty (tw::presetProperty::locked, tokens.joinIntoString (","));
}

bool TarnwellAudioProcessor::isParameterLocked (int index) const
{
    if (! tw::isLockableParameter (index))
        return false;

    // Tokens must match the id exactly, since the stored text is not trimmed.
    return lockedTokens (getStateProperty (tw::presetProperty::locked)).contains (tw::getParamSpecs()[(size_t) index].id);
}

//==============================================================================
tw::ChainOrder TarnwellAudioProcessor::getChainOrder() const noexcept
{
    return tw::unpackChainOrder (chainOrderBits.load());
}

void TarnwellAudioProcessor::setChainOrder (const tw::ChainOrder& order)
{
    // An invalid order is ignored: neither the atomic nor the property changes.
    if (! tw::isValidChainOrder (order))
        return;

    // The atomic serves the getters on any thread; the property keeps the order in the saved
    // state.
    chainOrderBits.store (tw::packChainOrder (order));
    setStateProperty (tw::presetProperty::chainOrder, tw::chainOrderToText (order));
}

void TarnwellAudioProcessor::moveEffectInChain (int effect, int delta)
{
    auto order = getChainOrder();
    const auto found = std::find (order.begin(), order.end(), effect);

    if (found == order.end())
        return;

    // Swaps the effect with the one delta places away: in a chain starting A, B, C, moving A by 2
    // gives C, B, A. A target outside the chain changes nothing.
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
    // Whatever order chainOrderFromText returns for the text is packed and stored.
    chainOrderBits.store (tw::packChainOrder (tw::chainOrderFromText (text)));
}

tw::GridEntry TarnwellAudioProcessor::getGridEntry (int effect) const noexcept
{
    return tw::GridEntry::unpack (gridEntries[(size_t) effect].load());
}

void TarnwellAudioProcessor::setGridEntry (int effect, tw::GridEntry entry)
{
    // The one entry is stored first, then all entries are read back to rewrite the whole grid
    // text.
    gridEntries[(size_t) effect].store (entry.pack());

    tw::GridEntries all;

    for (size_t i = 0; i < all.size(); ++i)
        all[i] = getGridEntry ((int) i);

    setStateProperty (tw::presetProperty::grid, tw::gridToText (all));
}

void TarnwellAudioProcessor::parseGrid()
{
    const auto entries = tw::gridFromText (getStateProperty (tw::presetProperty::grid).toString());

    // Each entry that gridFromText returns replaces the atomic at the same index.
    for (size_t i = 0; i < entries.size(); ++i)
        gridEntries[i].store (entries[i].pack());
}

void TarnwellAudioProcessor::notifyNonParameterStateChanged()
{
    // Asserts the message thread in debug builds before telling the host.
    JUCE_ASSERT_MESSAGE_THREAD
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}
