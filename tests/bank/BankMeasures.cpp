/*
 * Renders each preset on each test material in its own processor, reduces every render to a
 * handful of numbers, and turns those numbers into rule checks and a Markdown table. measureBank
 * first measures the dry materials once, then hands preset-and-material jobs to worker threads
 * through a shared atomic counter. Each job calls render, which loads the preset XML into a fresh
 * driver and passes the stereo output to measure. After every worker has joined, findNearest
 * compares the band-level fingerprints of each pair of presets. The PresetMeasures accessors,
 * voicingRules and formatTable only read the finished bank.
 */
#include "BankMeasures.h"

#include "Biquad.h"
#include "Loudness.h"
#include "presets/FactoryPresetData.h"
#include "presets/PresetOperations.h"
#include "tests/core/ProcessorDriver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace tw::bank
{
namespace
{
    // A quarter of a beat in samples; it is both the fingerprint's frame and the window read after
    // each beat for the stereo balance.
    constexpr int sixteenth = session::samplesPerBeat / 4;
    // Fingerprint entries stop 50 dB below the loudness, so quiet and silent frames compare as
    // equal instead of reaching the -200 dB floor that decibels gives.
    constexpr double fingerprintFloor = -50.0;

    // Power is clamped at 1e-20, so a zero or silent power gives -200 dB rather than minus
    // infinity.
    double decibels (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-20)); }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text) { return juce::parseXML (text); }

    PresetText describe (const juce::String& text)
    {
        // The text is kept even when it does not parse; name and category then stay empty.
        PresetText preset { {}, {}, text };

        if (auto xml = parse (text))
        {
            preset.name = xml->getStringAttribute ("presetName");
            preset.category = xml->getStringAttribute ("presetCategory");
        }

        return preset;
    }

    /** Band levels per sixteenth: how the output moves in time, pitch and space. */
    void addFingerprint (const std::vector<float>& channel, double loudness, std::vector<float>& fingerprint)
    {
        // Entries go band by band: every frame of the 80 Hz band, then every frame of the 250 Hz
        // band, and so on. fingerprintDistance compares entries by index, so two fingerprints line
        // up only when the materials have the same lengths.
        for (auto centre : { 80.0, 250.0, 700.0, 2000.0, 5000.0, 11000.0 })
        {
            // Each band gets a new filter whose state starts at zero, so its first frames include
            // the filter settling.
            auto band = Biquad::bandPass (centre, 1.2, session::sampleRate);

            // Only whole sixteenths are measured; a shorter tail at the end is dropped.
            for (int start = 0; start + sixteenth <= (int) channel.size(); start += sixteenth)
            {
                double sum = 0.0;

                for (int i = start; i < start + sixteenth; ++i)
                {
                    const auto y = band.process (channel[(size_t) i]);
                    sum += y * y;
                }

                // The mean power of the frame in dB, minus the integrated loudness of the output:
                // a -30 dB frame in a -20 LUFS output stores -10, and a -80 dB frame stores -60,
                // which is raised to -50.
                fingerprint.push_back ((float) std::max (fingerprintFloor, decibels (sum / sixteenth) - loudness));
            }
        }
    }

    // The position is the first sample of the worst window; a burst of 0 dB at position 0 is what
    // an empty or click-free signal returns.
    struct Click
    {
        double decibels = 0.0;
        int position = 0;
    };

    /** A click is a short burst of high frequencies that the sound around it
        does not have: each 128-sample window of the signal above 7 kHz against
        the median window of the 130 ms around it, or against 40 dB below the
        signal's own level where that median is quieter. Steady brightness (a
        crusher's aliasing, a drive's harmonics) measures low; a jump in the
        waveform measures high. Returns the worst window.
    */
    Click findClick (const std::vector<float>& signal)
    {
        constexpr int window = 128;
        auto highPass = Biquad::highPass (7000.0, session::sampleRate);
        std::vector<double> windows;
        double total = 0.0, sum = 0.0;

        for (size_t i = 0; i < signal.size(); ++i)
        {
            const auto y = highPass.process (signal[i]);
            sum += y * y;
            total += (double) signal[i] * signal[i];

            // Only whole 128-sample windows are kept, but every sample still counts toward the
            // overall level in total.
            if ((i + 1) % window == 0)
            {
                windows.push_back (decibels (sum / window));
                sum = 0.0;
            }
        }

        if (windows.empty())
            return {};

        constexpr int around = 24;
        // The floor is the mean power of the whole signal minus 40 dB, so a window is never judged
        // against a neighbourhood quieter than that.
        const auto floor = decibels (total / (double) signal.size()) - 40.0;
        Click click;
        std::vector<double> neighbours;

        for (int w = 0; w < (int) windows.size(); ++w)
        {
            // Up to 24 windows on each side plus the window itself: 49 windows, or 6272 samples,
            // away from the ends, and fewer near them.
            neighbours.assign (windows.begin() + std::max (0, w - around),
                               windows.begin() + std::min ((int) windows.size(), w + around + 1));
            // nth_element puts the median in the middle slot; for an even count near the edges
            // that is the upper of the two middle values.
            std::nth_element (neighbours.begin(), neighbours.begin() + (long) neighbours.size() / 2, neighbours.end());
            // For example, a -20 dB window with a -50 dB median and a -60 dB floor is a 30 dB
            // burst.
            const auto burst = windows[(size_t) w] - std::max (neighbours[neighbours.size() / 2], floor);

            // The comparison is strict and starts from 0 dB, so only bursts above their
            // neighbourhood count, and among equal bursts the earliest one is kept.
            if (burst > click.decibels)
                click = { burst, w * window };
        }

        return click;
    }

    MaterialMeasures measure (const std::vector<float>& dry, double dryLoudness, double dryClick,
                              const std::vector<float>& left, const std::vector<float>& right, int latency)
    {
        MaterialMeasures m;
        const auto outputLoudness = integratedLoudness (left, right);
        m.loudness = outputLoudness - dryLoudness;
        m.dryClick = dryClick;
        // The louder of the two channels' clicks; on a tie std::max returns the left one.
        const auto click = std::max (findClick (left), findClick (right), [] (auto a, auto b)
                                     {
                                         return a.decibels < b.decibels;
                                     });
        m.click = click.decibels;
        m.clickSeconds = click.position / session::sampleRate;

        double peak = 0.0, cross = 0.0, outputPower = 0.0, dryPower = 0.0;

        for (size_t i = 0; i < left.size(); ++i)
        {
            peak = std::max ({ peak, (double) std::abs (left[i]), (double) std::abs (right[i]) });
            // The dry signal is delayed by the processor's latency so that it lines up with the
            // output; the first latency samples are compared against silence.
            const double d = i >= (size_t) latency ? dry[i - (size_t) latency] : 0.0;
            cross += (left[i] + right[i]) * d;
            outputPower += left[i] * left[i] + right[i] * right[i];
            // The dry power is counted once for each channel, matching the cross term that sums
            // both output channels. With left = right = g·dry, cross = 2g·S, output = 2g²·S and
            // dry = 2·S, so the correlation below is exactly 1 for any gain g.
            dryPower += 2.0 * d * d;
        }

        m.peak = 20.0 * std::log10 (std::max (peak, 1.0e-10));
        const auto correlation = outputPower > 0.0 ? cross * cross / (outputPower * dryPower) : 0.0;
        // 1 − correlation is the share of the output power that no gain on the dry explains: a
        // correlation of 0.9 gives -10 dB, and output equal to the dry gives the -200 dB floor.
        m.difference = decibels (1.0 - correlation);

        double leftBeats = 0.0, rightBeats = 0.0;

        // For each whole beat, the first sixteenth after the beat, shifted by the latency and cut
        // off at the end of the buffer.
        for (int beat = 0; beat + session::samplesPerBeat <= (int) left.size(); beat += session::samplesPerBeat)
            for (int i = beat + latency; i < std::min (beat + latency + sixteenth, (int) left.size()); ++i)
            {
                leftBeats += left[(size_t) i] * left[(size_t) i];
                rightBeats += right[(size_t) i] * right[(size_t) i];
            }

        // Positive means the left channel is louder; two silent channels give 0.
        m.beatBalance = decibels (leftBeats) - decibels (rightBeats);
        // The left frames come first, then the right, both measured against the same stereo
        // loudness, so the fingerprint is twice the size of one channel's.
        addFingerprint (left, outputLoudness, m.fingerprint);
        addFingerprint (right, outputLoudness, m.fingerprint);
        return m;
    }

    MaterialMeasures render (const PresetText& preset, const Material& material, double dryLoudness, double dryClick)
    {
        // A new driver for every job, so threads never share processor state.
        auto driver = std::make_unique<test::ProcessorDriver> (session::sampleRate, session::blockSize);
        driver->playHead.bpm = session::bpm;

        // The preset is applied before prepare; unparseable text leaves the processor as it was
        // built.
        if (auto xml = parse (preset.text))
            applyPresetTree (driver->processor, *xml);

        driver->prepare();
        std::vector<float> right;
        // The left channel comes back from run, and the right is filled through the pointer.
        const auto left = driver->run (material.samples, session::blockSize, {}, &right);
        return measure (material.samples, dryLoudness, dryClick, left, right, driver->processor.getLatencySamples());
    }

    // The RMS difference over all entries of all materials, driven by a's sizes; fingerprints that
    // differ by 3 dB in every entry are 3.0 apart. With no entries the count is raised to 1 and
    // the distance is 0.
    double fingerprintDistance (const PresetMeasures& a, const PresetMeasures& b)
    {
        double sum = 0.0;
        size_t count = 0;

        for (size_t m = 0; m < a.materials.size(); ++m)
        {
            const auto& fa = a.materials[m].fingerprint;
            const auto& fb = b.materials[m].fingerprint;

            for (size_t i = 0; i < fa.size(); ++i)
                sum += (fa[i] - fb[i]) * (fa[i] - fb[i]);

            count += fa.size();
        }

        return std::sqrt (sum / (double) std::max<size_t> (count, 1));
    }

    // Each preset is compared with every other one. The strict comparison keeps the first of
    // equally near presets, and a preset with no other to compare keeps the largest double and an
    // empty name.
    void findNearest (std::vector<PresetMeasures>& bank)
    {
        for (auto& preset : bank)
        {
            preset.nearestDistance = std::numeric_limits<double>::max();

            for (const auto& other : bank)
                if (&other != &preset)
                    if (const auto distance = fingerprintDistance (preset, other); distance < preset.nearestDistance)
                    {
                        preset.nearestDistance = distance;
                        preset.nearest = other.name;
                    }
        }
    }

    // The largest value over the materials; with no materials it is the lowest finite double.
    template <typename Value>
    double worstOf (const std::vector<MaterialMeasures>& materials, Value&& value)
    {
        double worst = -std::numeric_limits<double>::max();

        for (const auto& m : materials)
            worst = std::max (worst, value (m));

        return worst;
    }

    juce::String fixed (double value, int decimals = 1) { return juce::String (value, decimals); }
} // namespace

double PresetMeasures::worstPeak() const
{
    return worstOf (materials, [] (const MaterialMeasures& m)
                    {
                        return m.peak;
                    });
}

// The smallest difference, found by taking the largest negated value and negating it back.
double PresetMeasures::smallestDifference() const
{
    return -worstOf (materials, [] (const MaterialMeasures& m)
                     {
                         return -m.difference;
                     });
}

// The absolute value, so an imbalance to either side counts.
double PresetMeasures::largestBeatImbalance() const
{
    return worstOf (materials, [] (const MaterialMeasures& m)
                    {
                        return std::abs (m.beatBalance);
                    });
}

// The dry's own click is subtracted, so a burst already in the material is not counted against the
// preset.
double PresetMeasures::worstClickAboveDry() const
{
    return worstOf (materials, [] (const MaterialMeasures& m)
                    {
                        return m.click - m.dryClick;
                    });
}

std::vector<PresetText> embeddedPresets()
{
    std::vector<PresetText> presets;

    for (int i = 0; i < presetResources::namedResourceListSize; ++i)
    {
        int size = 0;

        // Resources that return no data are skipped.
        if (const auto* data = presetResources::getNamedResource (presetResources::namedResourceList[i], size))
            presets.push_back (describe (juce::String::fromUTF8 (data, size)));
    }

    return presets;
}

std::vector<PresetText> presetsInFolder (const juce::File& folder)
{
    std::vector<PresetText> presets;

    // The search is recursive, so files in subfolders are included.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*.twpreset"))
        presets.push_back (describe (file.loadFileAsString()));

    std::sort (presets.begin(), presets.end(), [] (const PresetText& a, const PresetText& b)
               {
                   // Category first, then name; std::sort is not stable, so presets with the same
                   // category and name come out in no fixed order.
                   return a.category != b.category ? a.category < b.category : a.name < b.name;
               });
    return presets;
}

int defaultThreadCount()
{
    const auto requested = juce::SystemStats::getEnvironmentVariable ("TARNWELL_BANK_THREADS", {}).getIntValue();
    // An unset or non-numeric variable reads as 0. hardware_concurrency can also return 0, hence
    // the lower bound of 1.
    return requested > 0 ? requested : (int) std::max (1u, std::thread::hardware_concurrency());
}

std::vector<PresetMeasures> measureBank (const std::vector<PresetText>& presets,
                                         const std::vector<Material>& materials,
                                         int threads)
{
    // The dry measures are taken once per material before any thread starts; the workers only read
    // them.
    std::vector<double> dryLoudness, dryClick;

    for (const auto& material : materials)
    {
        dryLoudness.push_back (integratedLoudness (material.samples));
        dryClick.push_back (findClick (material.samples).decibels);
    }

    // The bank and every materials vector are sized before the threads start, so each worker
    // writes only into its own existing slot and nothing is reallocated while they run.
    std::vector<PresetMeasures> bank (presets.size());

    for (size_t p = 0; p < presets.size(); ++p)
    {
        bank[p].name = presets[p].name;
        bank[p].category = presets[p].category;
        bank[p].materials.resize (materials.size());
    }

    // One render per preset and material, handed out to the threads in turn.
    std::atomic<size_t> next { 0 };
    const auto jobs = presets.size() * materials.size();
    std::vector<std::thread> workers;

    // A thread count below 1 still starts one worker.
    for (int t = 0; t < std::max (1, threads); ++t)
        workers.emplace_back ([&]
                              {
                                  // next++ is an atomic fetch-and-increment, so each job number
                                  // goes to exactly one worker, and a worker stops once the
                                  // counter passes the last job.
                                  for (auto job = next++; job < jobs; job = next++)
                                  {
                                      // Jobs are numbered preset by preset: with 4 materials, job
                                      // 9 is preset 2, material 1.
                                      const auto p = job / materials.size(), m = job % materials.size();
                                      bank[p].materials[m] = render (presets[p], materials[m], dryLoudness[m], dryClick[m]);
                                  }
                              });

    for (auto& worker : workers)
        worker.join();

    // Runs after every join, so all the fingerprints are complete.
    findNearest (bank);
    return bank;
}

// One preset, chosen by its name, is left out of the rules; every other preset is held to them.
bool isHeldToRules (const PresetMeasures& preset) { return preset.name != "Tarnwell Machine"; }

const std::vector<VoicingRule>& voicingRules()
{
    // A static local is built once on the first call, and C++ makes that initialisation safe when
    // several threads call it.
    static const std::vector<VoicingRule> rules {
        { "loudness near the input's", [] (const PresetMeasures& p)
          {
              // A gate takes beats away, so it may sit lower.
              const auto lowest = p.category == "Gates" ? -6.0 : -3.0;
              // Each out-of-range material adds its value: outside Gates, -4.2 and 3.6 LU produce
              // "-4.2 LU 3.6 LU".
              juce::String fault;

              for (const auto& m : p.materials)
                  if (m.loudness < lowest || m.loudness > 3.0)
                      fault << fixed (m.loudness) << " LU ";

              return fault.trim();
          } },
        { "headroom", [] (const PresetMeasures& p)
          {
              // The loudest sample of any material must stay at or below -1 dBFS.
              return p.worstPeak() > -1.0 ? "peak " + fixed (p.worstPeak()) + " dBFS" : juce::String();
          } },
        { "audible as loaded", [] (const PresetMeasures& p)
          {
              // A smallest difference below -18 dB means that at least one material comes out
              // barely changed from the dry.
              return p.smallestDifference() < -18.0 ? "only " + fixed (p.smallestDifference()) + " dB from dry" : juce::String();
          } },
        { "unlike every other preset", [] (const PresetMeasures& p)
          {
              // The RMS fingerprint distance to the nearest preset must be at least 1.5.
              return p.nearestDistance < 1.5 ? "like " + p.nearest + " (" + fixed (p.nearestDistance) + ")" : juce::String();
          } },
        { "no clicks", [] (const PresetMeasures& p)
          {
              return p.worstClickAboveDry() > 30.0 ? "click " + fixed (p.worstClickAboveDry()) + " dB over the dry's" : juce::String();
          } },
        { "beats centred", [] (const PresetMeasures& p)
          {
              return p.largestBeatImbalance() > 6.0 ? "beats " + fixed (p.largestBeatImbalance()) + " dB to one side" : juce::String();
          } },
    };
    return rules;
}

juce::String formatTable (const std::vector<PresetMeasures>& bank, const std::vector<Material>& materials)
{
    // The header and the separator row grow together, so every column gets its alignment mark;
    // ---: right-aligns the numeric columns.
    juce::String header = "| Preset | Category |", rule = "|---|---|";

    for (const auto& material : materials)
    {
        header << " LU " << material.name << " |";
        rule << "---:|";
    }

    header << " Peak dBFS |";
    rule << "---:|";

    for (const auto& material : materials)
    {
        header << " Diff " << material.name << " |";
        rule << "---:|";
    }

    header << " Beat bal. | Click dB over dry | Nearest | Dist. | Out of range |";
    rule << "---:|---:|---|---:|---|";
    juce::String table = header + "\n" + rule + "\n";

    for (const auto& p : bank)
    {
        juce::String row = "| " + p.name + " | " + p.category + " |";

        for (const auto& m : p.materials)
            row << " " << fixed (m.loudness) << " |";

        row << " " << fixed (p.worstPeak()) << " |";

        // Differences are clamped at -99, so an output equal to the dry shows -99.0 rather than
        // the -200 floor.
        for (const auto& m : p.materials)
            row << " " << fixed (std::max (m.difference, -99.0)) << " |";

        row << " " << fixed (p.largestBeatImbalance()) << " | " << fixed (p.worstClickAboveDry()) << " | " << p.nearest
            << " | " << fixed (p.nearestDistance) << " | ";

        juce::StringArray faults;

        for (const auto& voicing : voicingRules())
            if (const auto fault = voicing.check (p); fault.isNotEmpty())
                faults.add (fault);

        // The excluded preset still shows what it would break, behind a marker.
        row << (isHeldToRules (p) ? faults.joinIntoString ("; ") : "(fixed; not held) " + faults.joinIntoString ("; ")) << " |";
        table << row << "\n";
    }

    return table;
}
} // namespace tw::bank
