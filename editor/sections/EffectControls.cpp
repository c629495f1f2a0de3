/*
 * Holds a single static table that lists, for each effect, its on-switch parameter, the parameters
 * shown as menus and the parameters shown as captioned knobs. EffectPanel builds a card's controls
 * from the entry it looks up here.
 */
#include "EffectControls.h"

#include <array>

namespace tw
{
const EffectControls& getEffectControls (EffectId effect)
{
    // Entries must stay in tw::EffectId order, because the table is indexed by the effect's
    // numeric value. The static local is built once, on the first call. An empty caption ({})
    // means the control is drawn without one, as for the filter, drive and grain menus. Every spec
    // in the menus list becomes a ParamMenu in EffectPanel, including the timing parameters.
    static const std::array<EffectControls, numEffects> table {
        EffectControls { filter_on, { { filter_type, {} } }, { { filter_cutoff, "CUTOFF" }, { filter_resonance, "RESO" }, { filter_mix, "MIX" } } },
        EffectControls { volume_on, {}, { { volume_level, "LEVEL" }, { volume_pan, "PAN" } } },
        EffectControls { crush_on, {}, { { crush_bits, "BITS" }, { crush_rate, "RATE" }, { crush_mix, "MIX" } } },
        EffectControls { drive_on, { { drive_type, {} } }, { { drive_amount, "AMOUNT" }, { drive_tone, "TONE" }, { drive_mix, "MIX" } } },
        EffectControls { delay_on, { { delay_time, "TIME" } }, { { delay_feedback, "FEEDBACK" }, { delay_pingpong, "PING PONG" }, { delay_tone, "TONE" }, { delay_mix, "MIX" } } },
        EffectControls { reverb_on, {}, { { reverb_size, "SIZE" }, { reverb_damping, "DAMPING" }, { reverb_mix, "MIX" } } },
        EffectControls { stutter_on, { { stutter_length, "SLICE" }, { stutter_hold, "EVERY" } }, { { stutter_decay, "DECAY" }, { stutter_pitch, "PITCH" }, { stutter_mix, "MIX" } } },
        EffectControls { tapestop_on, { { tapestop_time, "TIME" } }, { { tapestop_curve, "CURVE" }, { tapestop_mix, "MIX" } } },
        EffectControls { reverse_on, { { reverse_length, "PIECE" } }, { { reverse_mix, "MIX" } } },
        EffectControls { grain_on, { { grain_mode, {} } }, { { grain_size, "SIZE" }, { grain_density, "DENSITY" }, { grain_pitch, "PITCH" }, { grain_spray, "SPRAY" }, { grain_feedback, "FEEDBACK" }, { grain_mix, "MIX" } } },
    };

    // The effect must lie in 0 to numEffects - 1; the cast and std::array indexing do not check
    // it.
    return table[(size_t) effect];
}
} // namespace tw
