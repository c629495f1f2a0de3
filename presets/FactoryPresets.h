#pragma once

class TarnwellAudioProcessor;

namespace tw
{
/** Applies the embedded "Tarnwell Machine" preset; the processor keeps its
    table defaults when that resource is missing or unreadable. Called last in
    the processor's constructor. Message thread.
*/
void applyDefaultPreset (TarnwellAudioProcessor& processor);

/** Writes every factory preset that is missing into Presets/<category>/, never
    overwriting an existing file. Once all of them are on disk a marker file
    records it, and later calls do nothing; a write that failed is retried on
    the next call. Called by every new editor. Message thread.
*/
void installFactoryPresets();
} // namespace tw
