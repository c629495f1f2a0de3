#include "FoldedEffects.h"

#include "core/PluginProcessor.h"
#include "core/StateProperties.h"

namespace tw
{
int getFoldedEffects (const TarnwellAudioProcessor& processor)
{
    return (int) processor.getStateProperty (presetProperty::folded);
}

void setEffectFolded (TarnwellAudioProcessor& processor, EffectId effect, bool folded)
{
    const auto mask = getFoldedEffects (processor);
    const auto bit = 1 << (int) effect;
    const auto newMask = folded ? (mask | bit) : (mask & ~bit);

    if (newMask == mask)
        return;

    processor.setStateProperty (presetProperty::folded, newMask);
    processor.notifyNonParameterStateChanged();
}

bool isEffectFolded (const TarnwellAudioProcessor& processor, EffectId effect)
{
    return ((getFoldedEffects (processor) >> (int) effect) & 1) != 0;
}
} // namespace tw
