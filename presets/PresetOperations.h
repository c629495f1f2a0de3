#pragma once

#include <juce_core/juce_core.h>

class TarnwellAudioProcessor;

// What presets do to a processor: save its state as a preset file, apply a
// preset, and reset it to "Init". Message thread.
namespace tw
{
/** Writes the current state as Presets/<category>/<name>.twpreset and makes
    it the current preset. False, with nothing changed, for an unknown
    category, an unsafe name or a failed write.
*/
bool savePreset (TarnwellAudioProcessor& processor, const juce::String& name, const juce::String& category);

/** Applies a preset file; false, with nothing changed, when it is not a preset. */
bool loadPresetFile (TarnwellAudioProcessor& processor, const juce::File& file);

/** "Init": every unlocked parameter at its default, default chain, empty grid. */
void resetToInit (TarnwellAudioProcessor& processor);

/** Applies a parsed preset to the processor.

    Every unlocked parameter is set, inside a change gesture, to the preset's
    value (missing or non-finite values take the table default, the rest is
    clamped and snapped to the parameter's range); the chain order, the grid
    and the preset's name, category and pack are taken from the preset. Locks,
    folding and the UI scale are left alone. stateGeneration is raised before
    and after, so the audio thread fades across the change.
*/
void applyPresetTree (TarnwellAudioProcessor& processor, const juce::XmlElement& preset);
} // namespace tw
