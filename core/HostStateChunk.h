#pragma once

#include "core/OutsideXml.h"
#include "core/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <unordered_map>

namespace tw
{
/** A host's state chunk is tiny (about 11 KB): a chunk larger than this, or
    a state document deeper or with more elements than these, is not ours. */
inline XmlLimits hostStateLimits() { return XmlLimits::forFormat (1024 * 1024, 4096); }

/** The first child element carrying each id attribute, as a stored state or a
    preset lists them: whatever repeats an id later is ignored. Any thread. */
std::unordered_map<juce::String, const juce::XmlElement*> firstElementsById (const juce::XmlElement& parent);

/** The element's "value" attribute as a float, read with readOutsideNumber
    (unreadable text reads as 0); the default when the element or its value is
    missing, or the value is not finite as a float (nan, infinities, 1e39).
    Any thread. */
float storedValueOrDefault (const juce::XmlElement* element, float defaultValue);

/** The XML document inside a host's chunk ("VC2!", the text's length, the
    UTF-8 text, a zero byte): null unless the chunk holds the whole text its
    length announces, the text is valid UTF-8 and it is one complete document
    whose root tag is stateType in any letter case. Any thread.
*/
std::unique_ptr<juce::XmlElement> parseHostStateChunk (const void* data, int sizeInBytes, const juce::Identifier& stateType);

/** The state to restore from a stored one, holding what the program uses and
    nothing else: the root tag stateType, the root properties of
    getStateProperties() the stored state has, each in the shape the program
    writes (shapeStateProperty), and exactly one PARAM per
    parameter in table order. Its value is the stored one (from the first
    element carrying the parameter's id), snapped and clamped to the
    parameter's range, or the table default when it is missing or not finite.
    Any thread.
*/
std::unique_ptr<juce::XmlElement> rebuildHostState (const juce::XmlElement& stored, const juce::Identifier& stateType,
                                                    const std::array<juce::RangedAudioParameter*, numParams>& parameters);
} // namespace tw
