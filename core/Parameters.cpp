/*
 * Builds the 263-row parameter table once, in the index order of tw::P: the base rows first, then
 * four modulator blocks of 40 rows, then sixteen route blocks of three, each row made by a helper
 * for its type. getParamSpecs keeps the table in a function-local static. createParameterLayout
 * turns each row into the JUCE parameter of its type, and float rows get a range skewed about
 * their centre and a value text chosen by unit. getModulationTargets lists the rows that routes
 * may reach, and targetEntryOf and routeTargetName map between list entries and rows.
 */
#include "Parameters.h"

#include <algorithm>
#include <cmath>

namespace tw
{
namespace
{
    // Sixteen choices, indices 0 to 15, shared by grid_rate and every modulator's rate; index 3 is
    // "1/16" and index 12 is "1 Bar", the defaults used below.
    const juce::String gridRateChoices = "1/64|1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2|1 Bar|2 Bars|4 Bars|8 Bars";

    ParamSpec floatRow (const juce::String& id, const juce::String& name, float lo, float hi, float def, float centre,
                        int unit)
    {
        // The braces fill ParamSpec's fields in declaration order, so the argument order here must
        // follow the struct's; a centre of 0 leaves the range unskewed.
        return { id, name, ParamSpec::typeFloat, lo, hi, def, centre, unit, {} };
    }

    ParamSpec boolRow (const juce::String& id, const juce::String& name, bool def = false)
    {
        // Stored as 1 or 0 on a 0..1 range; createParameterLayout reads the default back as "above
        // 0.5".
        return { id, name, ParamSpec::typeBool, 0.0f, 1.0f, def ? 1.0f : 0.0f, 0.0f, unitNone, {} };
    }

    ParamSpec choiceRow (const juce::String& id, const juce::String& name, const juce::String& choices, float def)
    {
        // The range is the choice indices, so "Low Pass|High Pass|Band Pass" gives 0..2, and the
        // default passed in is an index, not a value.
        const auto count = juce::StringArray::fromTokens (choices, "|", "").size();
        return { id, name, ParamSpec::typeChoice, 0.0f, (float) (count - 1), def, 0.0f, unitNone, choices };
    }

    ParamSpec intRow (const juce::String& id, const juce::String& name, float lo, float hi, float def)
    {
        return { id, name, ParamSpec::typeInt, lo, hi, def, 0.0f, unitNone, {} };
    }

    // Each push takes the next index, so this order must match enum P from input_gain to xy_y. A
    // row moved here without moving its enum entry gives every later index the wrong parameter,
    // and the count check in buildParamSpecs does not catch that.
    void addBaseRows (std::vector<ParamSpec>& rows)
    {
        rows.push_back (floatRow ("input_gain", "Input", -24, 24, 0, 0, unitDecibels));
        rows.push_back (floatRow ("mix", "Mix", 0, 100, 100, 0, unitPercent));
        rows.push_back (floatRow ("output_gain", "Output", -24, 12, 0, 0, unitDecibels));

        rows.push_back (boolRow ("filter_on", "Filter On"));
        rows.push_back (choiceRow ("filter_type", "Filter Type", "Low Pass|High Pass|Band Pass", 0));
        rows.push_back (floatRow ("filter_cutoff", "Filter Cutoff", 20, 20000, 1000, 1000, unitHertz));
        rows.push_back (floatRow ("filter_resonance", "Filter Resonance", 0, 100, 20, 0, unitPercent));
        rows.push_back (floatRow ("filter_mix", "Filter Mix", 0, 100, 100, 0, unitPercent));

        rows.push_back (boolRow ("volume_on", "Volume On"));
        rows.push_back (floatRow ("volume_level", "Volume Level", 0, 100, 100, 0, unitPercent));
        rows.push_back (floatRow ("volume_pan", "Volume Pan", -100, 100, 0, 0, unitPan));

        rows.push_back (boolRow ("crush_on", "Crush On"));
        rows.push_back (floatRow ("crush_bits", "Crush Bits", 1, 16, 8, 0, unitBits));
        rows.push_back (floatRow ("crush_rate", "Crush Rate", 200, 48000, 11025, 4000, unitHertz));
        rows.push_back (floatRow ("crush_mix", "Crush Mix", 0, 100, 100, 0, unitPercent));

        rows.push_back (boolRow ("drive_on", "Drive On"));
        rows.push_back (choiceRow ("drive_type", "Drive Type", "Soft|Hard|Fold|Tube", 0));
        rows.push_back (floatRow ("drive_amount", "Drive Amount", 0, 100, 40, 0, unitPercent));
        rows.push_back (floatRow ("drive_tone", "Drive Tone", 0, 100, 100, 0, unitPercent));
        rows.push_back (floatRow ("drive_mix", "Drive Mix", 0, 100, 100, 0, unitPercent));

        rows.push_back (boolRow ("delay_on", "Delay On"));
        // Default index 6 is "1/8D" in this thirteen-choice list, not an index into the grid rate
        // list.
        rows.push_back (choiceRow ("delay_time", "Delay Time", "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2|1/2D|1 Bar", 6));
        rows.push_back (floatRow ("delay_feedback", "Delay Feedback", 0, 95, 40, 0, unitPercent));
        rows.push_back (floatRow ("delay_pingpong", "Delay Ping Pong", 0, 100, 0, 0, unitPercent));
        rows.push_back (floatRow ("delay_tone", "Delay Tone", 0, 100, 70, 0, unitPercent));
        rows.push_back (floatRow ("delay_mix", "Delay Mix", 0, 100, 30, 0, unitPercent));

        rows.push_back (boolRow ("reverb_on", "Reverb On"));
        rows.push_back (floatRow ("reverb_size", "Reverb Size", 0, 100, 60, 0, unitPercent));
        rows.push_back (floatRow ("reverb_damping", "Reverb Damping", 0, 100, 40, 0, unitPercent));
        rows.push_back (floatRow ("reverb_mix", "Reverb Mix", 0, 100, 25, 0, unitPercent));

        rows.push_back (boolRow ("stutter_on", "Stutter On"));
        rows.push_back (choiceRow ("stutter_length", "Stutter Length", "1/64|1/32|1/16|1/8|1/4|1/2", 2));
        rows.push_back (choiceRow ("stutter_hold", "Stutter Repeat", "1/16|1/8|1/4|1/2|1 Bar|Free", 2));
        rows.push_back (floatRow ("stutter_decay", "Stutter Decay", 0, 100, 0, 0, unitPercent));
        rows.push_back (floatRow ("stutter_pitch", "Stutter Pitch", -12, 12, 0, 0, unitSemitones));
        rows.push_back (floatRow ("stutter_mix", "Stutter Mix", 0, 100, 100, 0, unitPercent));

        rows.push_back (boolRow ("tapestop_on", "Tape Stop On"));
        rows.push_back (choiceRow ("tapestop_time", "Tape Stop Time", "1/16|1/8|1/4|1/2|1 Bar|2 Bars", 2));
        rows.push_back (floatRow ("tapestop_curve", "Tape Stop Curve", 0, 100, 50, 0, unitPercent));
        rows.push_back (floatRow ("tapestop_mix", "Tape Stop Mix", 0, 100, 100, 0, unitPercent));

        rows.push_back (boolRow ("reverse_on", "Reverse On"));
        rows.push_back (choiceRow ("reverse_length", "Reverse Length", "1/16|1/8|1/4|1/2|1 Bar", 1));
        rows.push_back (floatRow ("reverse_mix", "Reverse Mix", 0, 100, 100, 0, unitPercent));

        rows.push_back (choiceRow ("grid_rate", "Grid Rate", gridRateChoices, 3));
        rows.push_back (intRow ("grid_length", "Grid Steps", 1, 16, 16));

        rows.push_back (boolRow ("grain_on", "Grain On"));
        rows.push_back (choiceRow ("grain_mode", "Grain Mode", "Forward|Reverse|Both|Freeze", 0));
        rows.push_back (floatRow ("grain_size", "Grain Size", 10, 500, 90, 90, unitMilliseconds));
        rows.push_back (floatRow ("grain_density", "Grain Density", 1, 60, 16, 12, unitPerSecond));
        rows.push_back (floatRow ("grain_pitch", "Grain Pitch", -24, 24, 0, 0, unitSemitones));
        rows.push_back (floatRow ("grain_spray", "Grain Spray", 0, 100, 30, 0, unitPercent));
        rows.push_back (floatRow ("grain_feedback", "Grain Feedback", 0, 90, 0, 0, unitPercent));
        rows.push_back (floatRow ("grain_mix", "Grain Mix", 0, 100, 50, 0, unitPercent));

        rows.push_back (floatRow ("xy_x", "XY X (Speed)", 0, 100, 50, 0, unitPercent));
        rows.push_back (floatRow ("xy_y", "XY Y (Intensity)", 0, 100, 100, 0, unitPercent));
    }

    // Pads to two digits, so 7 becomes "07" and ids run "step01".."step16" and
    // "route01".."route16".
    juce::String twoDigits (int n) { return juce::String (n).paddedLeft ('0', 2); }

    // Appends modulator m's block, with m counting from 0 and ids from "mod1_". The block holds
    // eight controls, sixteen step levels, then sixteen step shapes: 40 rows, matching modStride
    // and the ModOffset layout.
    void addModulatorRows (std::vector<ParamSpec>& rows, int m)
    {
        const auto n = juce::String (m + 1);
        const auto id = [&] (const juce::String& suffix)
        {
            return "mod" + n + "_" + suffix;
        };
        const auto name = [&] (const juce::String& part)
        {
            return "Mod " + n + " " + part;
        };
        const bool isSequencer = (m % 2) == 0; // modulators 1 and 3

        // Sequencer modulators default to Steps at rate index 3 ("1/16"); the others default to
        // LFO at index 12 ("1 Bar").
        rows.push_back (choiceRow (id ("mode"), name ("Mode"), "LFO|Steps", isSequencer ? 1.0f : 0.0f));
        rows.push_back (choiceRow (id ("shape"), name ("Shape"), "Sine|Triangle|Saw Up|Saw Down|Square|Random|Smooth Random", 0));
        rows.push_back (choiceRow (id ("rate"), name ("Rate"), gridRateChoices, isSequencer ? 3.0f : 12.0f));
        rows.push_back (intRow (id ("length"), name ("Steps"), 1, 16, 16));
        rows.push_back (floatRow (id ("smooth"), name ("Smooth"), 0, 100, 0, 0, unitPercent));
        rows.push_back (floatRow (id ("swing"), name ("Swing"), 0, 100, 0, 0, unitPercent));
        rows.push_back (floatRow (id ("phase"), name ("Phase"), 0, 100, 0, 0, unitPercent));
        rows.push_back (boolRow (id ("xy"), name ("Follows XY"), true));

        // Odd steps full and even steps silent: a fresh pattern already gates.
        for (int s = 1; s <= numSteps; ++s)
            rows.push_back (floatRow (id ("step" + twoDigits (s)), name ("Step " + juce::String (s)),
                                      0, 100, (s % 2) == 1 ? 100.0f : 0.0f, 0, unitPercent));

        // The shapes follow all sixteen levels, as modStepShape0 = modStepLevel0 + numSteps
        // expects.
        for (int s = 1; s <= numSteps; ++s)
            rows.push_back (choiceRow (id ("step" + twoDigits (s) + "_shape"), name ("Step " + juce::String (s) + " Shape"),
                                       "Square|Ramp Down|Ramp Up|Curve|Glide", 0));
    }

    // Appends route r's three rows in RouteOffset order; a source of 0 is "Off".
    void addRouteRows (std::vector<ParamSpec>& rows, int r)
    {
        const auto idPrefix = "route" + twoDigits (r + 1) + "_";
        const auto namePrefix = "Route " + juce::String (r + 1) + " ";

        rows.push_back (choiceRow (idPrefix + "source", namePrefix + "Source", "Off|Mod 1|Mod 2|Mod 3|Mod 4|X|Y", 0));
        // The target is an entry of getModulationTargets, not a row index. The range reaches 255
        // while the list holds 36 entries, and routeTargetName names every value outside 1..35
        // "None".
        rows.push_back (intRow (idPrefix + "target", namePrefix + "Target", 0, 255, 0));
        rows.push_back (floatRow (idPrefix + "depth", namePrefix + "Depth", -100, 100, 50, 0, unitPercent));
    }

    std::vector<ParamSpec> buildParamSpecs()
    {
        std::vector<ParamSpec> rows;
        rows.reserve ((size_t) numParams);

        addBaseRows (rows);

        for (int m = 0; m < numModulators; ++m)
            addModulatorRows (rows, m);

        for (int r = 0; r < numRoutes; ++r)
            addRouteRows (rows, r);

        // Checks only the total row count, not the order, and only in debug builds.
        jassert ((int) rows.size() == numParams);
        return rows;
    }

    // "+" from 0.05 up, and no minus sign on values that read as zero.
    juce::String signedText (float x, const char* suffix)
    {
        // For example, -0.04 reads "0.0" without a minus, 3 reads "+3.0", and -3 keeps the minus
        // of the number itself.
        const double v = std::abs (x) < 0.05f ? 0.0 : (double) x;
        return juce::String (x >= 0.05f ? "+" : "") + juce::String (v, 1) + suffix;
    }
} // namespace

const std::vector<ParamSpec>& getParamSpecs()
{
    // Built on the first call; C++ makes that first initialisation safe across threads, and later
    // calls only return the reference.
    static const std::vector<ParamSpec> specs = buildParamSpecs();
    return specs;
}

const std::vector<int>& getModulationTargets()
{
    // Entry 0 holds modBase only as a filler: targetEntryOf never returns it as a match, and
    // routeTargetName names it "None".
    static const std::vector<int> targets {
        modBase, // entry 0: no target
        filter_cutoff, filter_resonance, filter_mix,
        volume_level, volume_pan,
        crush_bits, crush_rate, crush_mix,
        drive_amount, drive_tone, drive_mix,
        delay_feedback, delay_pingpong, delay_tone, delay_mix,
        reverb_size, reverb_damping, reverb_mix,
        P::mix, input_gain, output_gain,
        stutter_decay, stutter_pitch, stutter_mix,
        tapestop_curve, tapestop_mix,
        reverse_mix,
        grain_size, grain_density, grain_pitch, grain_spray, grain_feedback, grain_mix,
        xy_x, xy_y
    };
    return targets;
}

int targetEntryOf (int paramIndex)
{
    const auto& targets = getModulationTargets();
    // The search starts at entry 1, so modBase itself maps to 0. For example, filter_cutoff gives
    // 1, xy_y gives 35, and filter_on, which is not listed, gives 0.
    const auto found = std::find (targets.begin() + 1, targets.end(), paramIndex);
    return found == targets.end() ? 0 : (int) std::distance (targets.begin(), found);
}

juce::NormalisableRange<float> makeFloatRange (const ParamSpec& spec)
{
    // Interval 0 makes the range continuous, and skew 1 keeps it linear for rows without a centre.
    juce::NormalisableRange<float> range (spec.minValue, spec.maxValue, 0.0f, 1.0f);

    if (spec.skewCentre > 0.0f)
        range.skew = (float) (std::log (0.5) / std::log ((double) (spec.skewCentre - spec.minValue) / (double) (spec.maxValue - spec.minValue)));
    return range;
}

namespace
{
    /** An integer parameter that a host shows as stepped, with one step per value. */
    class SteppedIntParameter final : public juce::AudioParameterInt
    {
    public:
        using juce::AudioParameterInt::AudioParameterInt;
        bool isDiscrete() const override { return true; }
    };
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : getParamSpecs())
    {
        // Every parameter carries version 1 together with its table id.
        const juce::ParameterID pid (spec.id, 1);

        switch (spec.type)
        {
            case ParamSpec::typeBool:
                layout.add (std::make_unique<juce::AudioParameterBool> (pid, spec.name, spec.defaultValue > 0.5f));
                break;

            case ParamSpec::typeChoice:
                // The default index is rounded from the stored float.
                layout.add (std::make_unique<juce::AudioParameterChoice> (pid, spec.name,
                                                                          juce::StringArray::fromTokens (spec.choices, "|", ""),
                                                                          juce::roundToInt (spec.defaultValue)));
                break;

            case ParamSpec::typeInt:
            {
                auto attributes = juce::AudioParameterIntAttributes();

                // Of the table's ids, only the route targets contain "_target". They show the
                // target's name, while grid_length and the modulator lengths show numbers.
                if (spec.id.contains ("_target"))
                    attributes = attributes.withStringFromValueFunction ([] (int value, int)
                                                                         {
                                                                             return routeTargetName (value);
                                                                         });

                layout.add (std::make_unique<SteppedIntParameter> (pid, spec.name,
                                                                   juce::roundToInt (spec.minValue),
                                                                   juce::roundToInt (spec.maxValue),
                                                                   juce::roundToInt (spec.defaultValue),
                                                                   attributes));
                break;
            }

            // Float rows land here.
            default:
            {
                // The unit is copied into the lambda, which the parameter keeps after this loop
                // ends.
                const int unit = spec.unit;
                auto attributes = juce::AudioParameterFloatAttributes()
                                      .withStringFromValueFunction ([unit] (float value, int)
                                                                    {
                                                                        return parameterValueToText (unit, value);
                                                                    });

                layout.add (std::make_unique<juce::AudioParameterFloat> (pid, spec.name, makeFloatRange (spec),
                                                                         spec.defaultValue, attributes));
                break;
            }
        }
    }

    return layout;
}

juce::String parameterValueToText (int unit, float x)
{
    switch (unit)
    {
        case unitDecibels:
            return signedText (x, " dB");
        case unitSemitones:
            return signedText (x, " st");
        case unitPercent:
            // Rounded to whole numbers, so 99.6 reads "100 %".
            return juce::String (juce::roundToInt (x)) + " %";
        case unitBits:
            // Always one decimal: 8 reads "8.0 bit".
            return juce::String ((double) x, 1) + " bit";
        case unitMilliseconds:
            return juce::String (juce::roundToInt (x)) + " ms";

        case unitHertz:
        {
            // The unit and the decimals follow the rounded number, so 999.9999
            // reads "1.00 kHz" and 9999.9 "10.0 kHz".
            if (juce::roundToInt (x) < 1000)
                return juce::String (juce::roundToInt (x)) + " Hz";

            const auto kiloHertz = (double) x / 1000.0;
            // Two decimals while the rounded hundredths stay below 1000, otherwise one: 1234 Hz
            // reads "1.23 kHz" and 12000 Hz reads "12.0 kHz".
            return juce::String (kiloHertz, std::round (kiloHertz * 100.0) < 1000.0 ? 2 : 1) + " kHz";
        }

        case unitPan:
            // Anything under half a step either way reads "C"; -30 reads "L 30" and 0.6 reads "R
            // 1".
            if (std::abs (x) < 0.5f)
                return "C";
            return juce::String (x < 0.0f ? "L " : "R ") + juce::String (juce::roundToInt (std::abs (x)));

        case unitPerSecond:
        {
            // Tenths below 10, as many digits as the value needs above.
            const auto tenths = std::round ((double) x * 10.0) / 10.0;
            // For example, 3.44 reads "3.4 /s", and 9.96, which rounds to 10.0, reads "10 /s".
            return juce::String (tenths, tenths < 10.0 ? 1 : 0) + " /s";
        }

        default:
            // Floats without a unit get two decimals.
            return juce::String ((double) x, 2);
    }
}

juce::String routeTargetName (int targetValue)
{
    const auto& targets = getModulationTargets();

    // Entry 0 and any value past the list's end, which the 0..255 range allows, read "None".
    if (targetValue < 1 || targetValue >= (int) targets.size())
        return "None";

    // The entry gives a row index, and that row gives the display name.
    return getParamSpecs()[(size_t) targets[(size_t) targetValue]].name;
}

float decibelsToGain (float dB)
{
    // Values within 0.001 dB of zero give exactly 1 instead of pow's near-1 result.
    if (std::abs (dB) < 0.001f)
        return 1.0f;

    // Above -100 dB this is the usual 10^(dB / 20): -6 dB gives about 0.501 and +12 dB about 3.98.
    // At -100 dB and below the result is 0.
    if (dB > -100.0f)
        return std::pow (10.0f, dB * 0.05f);

    return 0.0f;
}
} // namespace tw
