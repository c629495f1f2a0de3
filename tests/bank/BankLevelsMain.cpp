// Prints how every factory preset measures on the program's own drum loop,
// chord and speech-like signal, as a Markdown table.
//
//   bank_levels [--presets FOLDER] [--only TEXT] [--threads N]
//
// --presets reads .twpreset files from a folder (resources/presets while
// re-voicing) instead of the embedded bank; --only keeps the presets whose
// name contains TEXT.
#include "BankMeasures.h"
#include "Loudness.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto option = [&args] (const char* name) { return args.indexOf (name) >= 0 ? args[args.indexOf (name) + 1] : juce::String(); };
    const auto folder = option ("--presets");
    const auto only = option ("--only");
    const auto threads = option ("--threads").getIntValue();

    auto presets = folder.isNotEmpty() ? tw::bank::presetsInFolder (juce::File::getCurrentWorkingDirectory().getChildFile (folder))
                                       : tw::bank::embeddedPresets();

    if (only.isNotEmpty())
        presets.erase (std::remove_if (presets.begin(), presets.end(), [&only] (const auto& p) { return ! p.name.contains (only); }),
                       presets.end());

    const auto materials = tw::bank::makeMaterials();

    for (const auto& material : materials)
    {
        float peak = 0.0f;

        for (auto x : material.samples)
            peak = std::max (peak, std::abs (x));

        std::cout << "Input " << material.name << ": " << juce::String (tw::bank::integratedLoudness (material.samples), 1)
                  << " LUFS, peak " << juce::String (20.0 * std::log10 (peak), 1) << " dBFS\n";
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto bank = tw::bank::measureBank (presets, materials, threads > 0 ? threads : tw::bank::defaultThreadCount());
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    std::cout << "\n" << tw::bank::formatTable (bank, materials) << "\n";

    int outOfRange = 0;

    for (const auto& preset : bank)
        for (const auto& rule : tw::bank::voicingRules())
            if (tw::bank::isHeldToRules (preset) && rule.check (preset).isNotEmpty())
            {
                ++outOfRange;
                break;
            }

    std::cout << bank.size() << " presets, " << outOfRange << " out of range; rendered in " << juce::String (seconds, 1) << " s\n";
    return 0;
}
