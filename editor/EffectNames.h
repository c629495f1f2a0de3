#pragma once

#include "core/Parameters.h"

#include <array>

namespace tw
{
/** The name each effect's card and the route target names show, by tw::EffectId. */
inline constexpr std::array<const char*, numEffects> effectDisplayNames {
    "FILTER",
    "VOLUME",
    "CRUSH",
    "DRIVE",
    "DELAY",
    "REVERB",
    "STUTTER",
    "TAPE STOP",
    "REVERSE",
    "GRAIN"
};
} // namespace tw
