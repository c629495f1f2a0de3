#pragma once

#include "core/Parameters.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tw
{
/** One control of an effect's card: its parameter and its caption (empty: none). */
struct ControlSpec
{
    int parameter;
    juce::String caption;
};

/** What an effect's card shows besides its on switch. */
struct EffectControls
{
    int onParameter;
    std::vector<ControlSpec> menus;
    std::vector<ControlSpec> knobs;
};

/** The fixed table of each effect's controls, by tw::EffectId. Message thread. */
const EffectControls& getEffectControls (EffectId effect);
} // namespace tw
