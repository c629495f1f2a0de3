#pragma once

#include "core/Parameters.h"

class TarnwellAudioProcessor;

// Which effects' cards are folded away: one bit per effect in the state, kept
// with the instance when a preset is applied. Message thread only.
namespace tw
{
/** The folded effects as the state holds them: bit e is set while effect e's card is folded. */
int getFoldedEffects (const TarnwellAudioProcessor&);

/** Sets or clears the effect's folded bit and, when it changed, tells the host. */
void setEffectFolded (TarnwellAudioProcessor&, EffectId effect, bool folded);

bool isEffectFolded (const TarnwellAudioProcessor&, EffectId effect);
} // namespace tw
