// Prints how every factory preset measures on the program's own drum loop,
// chord and speech-like signal, as a Markdown table.
//
//   bank_levels [--presets FOLDER] [--only TEXT] [--threads N] [--detail]
//
// --presets reads .twpreset files from a folder (resources/presets while
// re-voicing) instead of the embedded bank; --only keeps the presets whose
// name contains TEXT (or one of several texts between commas); --detail adds a line per preset and material.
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

    // The value is the argument right after the flag, or empty when the flag is absent. A flag
    // given last reads one past the end, which StringArray answers with an empty string.
    const auto option = [&args] (const char* name)
    {
        return args.indexOf (name) >= 0 ? args[args.indexOf (name) + 1] : juce::String();
    };
    const auto folder = option ("--presets");
    const auto only = option ("--only");
    // An absent or non-numeric value reads as 0, and any count of 0 or less falls back to
    // defaultThreadCount below.
    const auto threads = option ("--threads").getIntValue();

    auto presets = folder.isNotEmpty() ? tw::bank::presetsInFolder (juce::File::getCurrentWorkingDirectory().getChildFile (folder))
                                       : tw::bank::embeddedPresets();

    // A preset stays when its name contains any of the comma-separated texts, matched with case.
    // For example, "--only Kick,Snare" keeps "Big Kick" and drops "Pad".
    if (only.isNotEmpty())
        presets.erase (std::remove_if (presets.begin(), presets.end(), [&only] (const auto& p)
                                       {
                                           for (const auto& part : juce::StringArray::fromTokens (only, ",", {}))
                                               if (p.name.contains (part))
                                                   return false;

                                           return true;
                                       }),
                       presets.end());

    const auto materials = tw::bank::makeMaterials();

    // Each input is reported first, so the table can be read against what went in.
    for (const auto& material : materials)
    {
        float peak = 0.0f;

        for (auto x : material.samples)
            peak = std::max (peak, std::abs (x));

        // A silent material has a peak of 0, and its log10 prints as minus infinity.
        std::cout << "Input " << material.name << ": " << juce::String (tw::bank::integratedLoudness (material.samples), 1)
                  << " LUFS, peak " << juce::String (20.0 * std::log10 (peak), 1) << " dBFS\n";
    }

    // The timing covers the rendering and measuring only, not making the materials or printing.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto bank = tw::bank::measureBank (presets, materials, threads > 0 ? threads : tw::bank::defaultThreadCount());
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    std::cout << "\n"
              << tw::bank::formatTable (bank, materials) << "\n";

    // preset.materials is indexed in the same order as materials, so m names the same input in
    // both.
    if (args.contains ("--detail"))
        for (const auto& preset : bank)
            for (size_t m = 0; m < materials.size(); ++m)
            {
                const auto& measures = preset.materials[m];
                std::cout << preset.name << " / " << materials[m].name << ": " << juce::String (measures.loudness, 1) << " LU, peak "
                          << juce::String (measures.peak, 1) << " dBFS, diff " << juce::String (measures.difference, 1)
                          << " dB, beat balance " << juce::String (measures.beatBalance, 1) << " dB, click "
                          << juce::String (measures.click, 1) << " (dry " << juce::String (measures.dryClick, 1) << ") at "
                          << juce::String (measures.clickSeconds, 3) << " s\n";
            }

    // The break counts a preset once however many rules it breaks, and only presets held to the
    // rules are counted.
    int outOfRange = 0;

    for (const auto& preset : bank)
        for (const auto& rule : tw::bank::voicingRules())
            if (tw::bank::isHeldToRules (preset) && rule.check (preset).isNotEmpty())
            {
                ++outOfRange;
                break;
            }

    std::cout << bank.size() << " presets, " << outOfRange << " out of range; rendered in " << juce::String (seconds, 1) << " s\n";
    // The result is 0 even when presets are out of range: the count is printed for a reader, not
    // reported as an exit status.
    return 0;
}
