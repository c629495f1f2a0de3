/*
 * Reads a host's saved state chunk and rebuilds from it a state holding only what the program
 * uses. parseHostStateChunk checks the header tag, the announced text length, the UTF-8 and the
 * XML, then returns the document only if its root tag matches. rebuildHostState copies the known
 * root properties through shapeStateProperty. It then writes one PARAM per parameter spec, taking
 * each value from the first stored element with that id through firstElementsById and
 * storedValueOrDefault.
 */
#include "core/HostStateChunk.h"

#include "core/OutsideFile.h"
#include "core/OutsideNumber.h"
#include "core/StateProperties.h"

#include <cmath>

namespace tw
{
namespace
{
    const juce::Identifier idAttribute { "id" }, valueAttribute { "value" };
    constexpr int headerBytes = 8;
} // namespace

std::unordered_map<juce::String, const juce::XmlElement*> firstElementsById (const juce::XmlElement& parent)
{
    std::unordered_map<juce::String, const juce::XmlElement*> found;

    for (const auto* child : parent.getChildIterator())
        if (! child->isTextElement() && child->hasAttribute (idAttribute))
            found.emplace (child->getStringAttribute (idAttribute), child);

    return found;
}

float storedValueOrDefault (const juce::XmlElement* element, float defaultValue)
{
    if (element == nullptr || ! element->hasAttribute (valueAttribute))
        return defaultValue;

    const auto value = (float) readOutsideNumber (element->getStringAttribute (valueAttribute));
    return std::isfinite (value) ? value : defaultValue;
}

std::unique_ptr<juce::XmlElement> parseHostStateChunk (const void* data, int sizeInBytes, const juce::Identifier& stateType)
{
    const auto limits = hostStateLimits();

    // The chunk needs at least one byte after the 8-byte header. It may be at most the byte limit,
    // plus the header, plus one terminating zero.
    if (data == nullptr || sizeInBytes <= headerBytes || (size_t) sizeInBytes > limits.maxBytes + headerBytes + 1)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != juce::ByteOrder::littleEndianInt ("VC2!"))
        return {};

    // Only a chunk that holds all the text it announces is a state.
    auto length = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + 4);

    // Widening to 64 bits keeps the comparison with the remaining byte count exact. A 50-byte
    // chunk announcing 100 bytes of text fails here.
    if (length <= 0 || length > sizeInBytes - headerBytes)
        return {};

    while (length > 0 && bytes[headerBytes + length - 1] == 0) // a terminating zero some hosts count in
        --length;

    const auto text = textFromOutsideBytes (bytes + headerBytes, (size_t) length);

    if (! text.has_value())
        return {};

    auto xml = parseOutsideXml (*text, limits);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    return xml;
}

std::unique_ptr<juce::XmlElement> rebuildHostState (const juce::XmlElement& stored, const juce::Identifier& stateType,
                                                    const std::array<juce::RangedAudioParameter*, numParams>& parameters)
{
    auto state = std::make_unique<juce::XmlElement> (stateType);

    // Each known root property is kept only if the stored root has it and shapeStateProperty
    // yields a value; every other stored attribute is dropped.
    for (const auto& property : getStateProperties())
        if (stored.hasAttribute (property.toString()))
            if (const auto shaped = shapeStateProperty (property, stored.getStringAttribute (property.toString())))
                state->setAttribute (property, *shaped);

    const auto elements = firstElementsById (stored);
    const auto& specs = getParamSpecs();

    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto found = elements.find (specs[i].id);
        // A missing id gives a null element, so the spec's default is used.
        auto value = storedValueOrDefault (found != elements.end() ? found->second : nullptr, specs[i].defaultValue);

        // A null entry in parameters leaves the value unsnapped; otherwise snapToLegalValue clamps
        // it into the parameter's range.
        if (auto* parameter = parameters[i])
            value = parameter->getNormalisableRange().snapToLegalValue (value);

        auto* param = state->createNewChildElement ("PARAM");
        param->setAttribute (idAttribute, specs[i].id);
        param->setAttribute (valueAttribute, (double) value);
    }

    return state;
}
} // namespace tw
