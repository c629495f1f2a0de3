#pragma once

#include <juce_core/juce_core.h>

class TarnwellAudioProcessor;

namespace tw
{
/** The embedded factory preset every new plug-in starts with. */
extern const juce::String defaultPresetFileName; // "Tarnwell Machine.twpreset"

/** Applies the embedded default preset; the processor keeps its table
    defaults when that resource is missing or unreadable. A new plug-in calls
    it once, as it is made. Message thread.
*/
void applyDefaultPreset (TarnwellAudioProcessor& processor);

/** Writes every factory preset that is missing into Presets/<category>/, never
    overwriting an existing file. Once all of them are on disk a marker file
    records it, and later calls do nothing; a write that failed is retried on
    the next call. Called by every new editor. Message thread.
*/
void installFactoryPresets();
} // namespace tw
