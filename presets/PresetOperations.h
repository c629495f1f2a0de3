#pragma once

#include "core/StateProperties.h"

#include <juce_core/juce_core.h>

class TarnwellAudioProcessor;

namespace tw
{
/** Applies a parsed preset to the processor.

    Every unlocked parameter is set, inside a change gesture, to the preset's
    value (missing or non-finite values take the table default, the rest is
    clamped and snapped to the parameter's range); the chain order, the grid
    and the preset's name, category and pack are taken from the preset. Locks,
    folding and the UI scale are left alone. stateGeneration is raised before
    and after, so the audio thread fades across the change.

    Message thread.
*/
void applyPresetTree (TarnwellAudioProcessor& processor, const juce::XmlElement& preset);
} // namespace tw
