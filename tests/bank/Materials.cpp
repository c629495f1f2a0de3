/*
 * Builds the four test materials the bank is rendered on: a drum loop, a chord progression,
 * synthesised speech, and a voice spoken by espeak-ng. The first three are made sample by sample
 * from fixed seeds, so every run gives the same signal; the voice depends on an outside program
 * and is empty when that cannot run. makeMaterials scales each non-empty material to the session's
 * input loudness; the voice is then peak-limited and scaled again, because limiting lowers its
 * loudness.
 */
#include "Materials.h"

#include "Biquad.h"
#include "Loudness.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace tw::bank
{
namespace
{
    using session::sampleRate;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr int sixteenth = session::samplesPerBeat / 4;

    // MIDI note 69 is 440 Hz, with 12 notes to the octave: note 57 gives 220 Hz.
    double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    /** Adds a decaying sound, made sample by sample by voice (t in seconds), at a
        position; its last 10 ms fade out so that it ends without a step. */
    template <typename Voice>
    void addHit (std::vector<float>& out, int start, double seconds, Voice&& voice)
    {
        const auto length = (int) (seconds * sampleRate);
        // The hit is cut off at the end of the buffer; a start past the end makes n negative and
        // adds nothing.
        const auto n = std::min (length, (int) out.size() - start);

        // The fade factor (length − i) / (10 ms in samples) stays at 1 until the last 10 ms, then
        // falls linearly toward 0.
        for (int i = 0; i < n; ++i)
            out[(size_t) (start + i)] += (float) (voice (i / sampleRate) * std::min (1.0, (length - i) / (0.01 * sampleRate)));
    }

    /** A one-pole low-pass, for the glottal pulses' tilt. */
    struct OnePole
    {
        double coefficient, state = 0.0;
        // Each sample, the state moves the fraction coefficient of the way toward the input.
        double process (double x) { return state += (x - state) * coefficient; }
    };

    /** Noise through a band-pass. */
    class NoiseBand
    {
    public:
        NoiseBand (double centreHz, double q, juce::int64 seed)
            : random (seed), band (Biquad::bandPass (centreHz, q, sampleRate))
        {
        }

        // Uniform noise in [-1, 1) through the band-pass, repeatable for a given seed.
        double next() { return band.process (2.0 * random.nextDouble() - 1.0); }

    private:
        juce::Random random;
        Biquad band;
    };

    double attack (double t, double seconds) { return std::min (1.0, t / seconds); }

    std::vector<float> makeDrumLoop()
    {
        std::vector<float> out ((size_t) session::length, 0.0f);
        // The seed goes up for every noise hit, so no two hits share noise, yet each run repeats
        // the same signal.
        juce::int64 seed = 7;

        for (int bar = 0; bar < session::bars; ++bar)
        {
            const auto barStart = bar * 16 * sixteenth;

            // Kicks on four steps of each bar; step 7 is played softer.
            for (int step : { 0, 7, 8, 10 })
            {
                double phase = 0.0;
                addHit (out, barStart + step * sixteenth, 0.45, [&phase, step] (double t)
                        {
                            // The pitch sweeps from 130 Hz down toward 45 Hz with a 35 ms time
                            // constant; accumulating the phase keeps the sweep continuous.
                            phase += twoPi * (45.0 + 85.0 * std::exp (-t / 0.035)) / sampleRate;
                            return (step == 7 ? 0.6 : 1.0) * std::sin (phase) * std::exp (-t / 0.22);
                        });
            }

            for (int step : { 4, 12 })
            {
                // A snare on steps 4 and 12: a 190 Hz body plus band-passed noise.
                NoiseBand noise (2500.0, 0.7, ++seed);
                addHit (out, barStart + step * sixteenth, 0.3, [&noise] (double t)
                        {
                            const auto body = 0.5 * std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.06);
                            return attack (t, 0.001) * (body + 1.4 * noise.next() * std::exp (-t / 0.09));
                        });
            }

            for (int step = 0; step < 16; ++step)
            {
                const bool open = step == 14;
                // A hat on every step, with even steps louder than odd ones and a longer, open hat
                // on step 14.
                const auto level = open ? 0.35 : (step % 2 == 0 ? 0.3 : 0.16);
                NoiseBand noise (9000.0, 1.2, ++seed);
                addHit (out, barStart + step * sixteenth, open ? 0.35 : 0.06, [&noise, level, open] (double t)
                        {
                            return attack (t, 0.0005) * level * noise.next() * std::exp (-t / (open ? 0.12 : 0.018));
                        });
            }
        }

        return out;
    }

    std::vector<float> makeChord()
    {
        // Am7, Fmaj7, Cmaj7, G7, twice: one chord a bar, each note two detuned saws.
        const int chords[4][5] = { { 45, 57, 60, 64, 67 }, { 41, 57, 60, 64, 65 }, { 48, 55, 59, 60, 64 }, { 43, 55, 59, 62, 65 } };
        const auto barLength = 16 * sixteenth;
        std::vector<float> out ((size_t) session::length, 0.0f);

        for (int bar = 0; bar < session::bars; ++bar)
        {
            const auto start = bar * barLength;
            const auto fade = (int) (0.04 * sampleRate);

            // Five notes, each played as two saws detuned by ±5 cents: ten voices a bar.
            for (auto note : chords[bar % 4])
                for (auto cents : { -5.0, 5.0 })
                {
                    const auto f = midiToHz (note) * std::pow (2.0, cents / 1200.0);
                    // Harmonics stop below 9 kHz, up to at most 12; even the highest note here,
                    // about 392 Hz, allows 22, so every note gets 12.
                    const auto harmonics = std::min (12, (int) (9000.0 / f));
                    // Each note rings one fade length into the next bar, so the chords overlap
                    // instead of stopping with a step.
                    const auto n = std::min (barLength + fade, session::length - start);

                    for (int i = 0; i < n; ++i)
                    {
                        const auto t = i / sampleRate;
                        const auto envelope = attack (t, 0.01) * (0.6 + 0.4 * std::exp (-t / 0.25))
                                              * (i < barLength ? 1.0 : 1.0 - (double) (i - barLength) / fade);
                        double x = 0.0;

                        // The k-th harmonic is divided by k(k+1)/2: weights of 1, 1/3, 1/6 and so
                        // on.
                        for (int k = 1; k <= harmonics; ++k)
                            x += std::sin (twoPi * f * k * t) / (k * k * 0.5 + k * 0.5);

                        out[(size_t) (start + i)] += (float) (envelope * x);
                    }
                }
        }

        return out;
    }

    /** Pulse-train vowels through three formant resonators, with noise
        consonants, in phrases of syllables between pauses. */
    std::vector<float> makeSpeech()
    {
        struct Vowel
        {
            double f1, f2, f3;
        };
        // Formant frequency triples in Hz.
        const Vowel vowels[] = { { 730, 1090, 2440 }, { 270, 2290, 3010 }, { 300, 870, 2240 }, { 530, 1840, 2480 }, { 570, 840, 2410 } };
        std::vector<float> out ((size_t) session::length, 0.0f);
        juce::Random random (23);
        NoiseBand hiss (5000.0, 0.8, 29);
        auto position = (int) (0.1 * sampleRate);

        while (position < session::length)
        {
            // Phrases of 3 to 7 syllables.
            const auto syllables = 3 + random.nextInt (5);

            for (int s = 0; s < syllables && position < session::length; ++s)
            {
                const auto duration = 0.12 + 0.16 * random.nextDouble();
                const auto vowel = vowels[random.nextInt (5)];
                const auto next = vowels[random.nextInt (5)];
                // The pitch falls by up to 25 Hz across the phrase, plus a random offset of up to
                // 20 Hz.
                const auto pitch = 150.0 - 25.0 * s / syllables + 20.0 * random.nextDouble();
                // Half of the syllables open with 30 to 70 ms of hiss.
                const auto consonant = random.nextBool() ? 0.03 + 0.04 * random.nextDouble() : 0.0;
                const auto total = consonant + duration;
                const auto n = std::min ((int) (total * sampleRate), session::length - position);
                // Resonator and tilt state starts from zero for each syllable.
                double phase = 0.0, resonators[3][2] = {};
                OnePole tilt[2] { { 0.15 }, { 0.15 } };

                for (int i = 0; i < n; ++i)
                {
                    const auto t = i / sampleRate;
                    double x = 0.0;

                    if (t < consonant)
                    {
                        x = 0.5 * hiss.next() * attack (t, 0.005) * std::min (1.0, (consonant - t) / 0.01);
                    }
                    else
                    {
                        const auto v = t - consonant;
                        const auto glide = v / duration;
                        const auto envelope = attack (v, 0.02) * std::min (1.0, (duration - v) / 0.04);
                        // The pitch swings up to 8% over one sine cycle per syllable.
                        phase += pitch * (1.0 + 0.08 * std::sin (twoPi * v / duration)) / sampleRate;
                        // An impulse whenever the phase wraps, which is once per pitch period,
                        // softened by two one-pole stages.
                        const auto excitation = tilt[1].process (tilt[0].process (phase >= 1.0 ? 1.0 : 0.0));
                        phase -= std::floor (phase);
                        // The formants glide linearly from this vowel toward the next one over the
                        // syllable.
                        const double formants[] = { vowel.f1 + (next.f1 - vowel.f1) * glide,
                                                    vowel.f2 + (next.f2 - vowel.f2) * glide,
                                                    vowel.f3 + (next.f3 - vowel.f3) * glide };
                        const double gains[] = { 1.0, 0.5, 0.25 };

                        for (int k = 0; k < 3; ++k)
                        {
                            // Two-pole resonators with bandwidths of 80, 110 and 140 Hz set the
                            // pole radius r.
                            const auto r = std::exp (-juce::MathConstants<double>::pi * (80.0 + 30.0 * k) / sampleRate);
                            const auto c = 2.0 * r * std::cos (twoPi * formants[k] / sampleRate);
                            const auto y = excitation + c * resonators[k][0] - r * r * resonators[k][1];
                            resonators[k][1] = resonators[k][0];
                            resonators[k][0] = y;
                            // Scaling by (1 − r) offsets the resonators' gain at their peak.
                            x += gains[k] * y * (1.0 - r);
                        }

                        x *= envelope;
                    }

                    out[(size_t) (position + i)] += (float) x;
                }

                // 20 ms between syllables.
                position += n + (int) (0.02 * sampleRate);
            }

            // A pause of 250 to 600 ms between phrases.
            position += (int) ((0.25 + 0.35 * random.nextDouble()) * sampleRate);
        }

        return out;
    }

    /** A real voice reading a short bulletin, spoken by espeak-ng (a Debian
        package the install script brings) into a temporary file and brought to
        the session's rate. Empty when espeak-ng cannot be run.
    */
    std::vector<float> speakVoice()
    {
        const juce::TemporaryFile wav (".wav");
        juce::ChildProcess speaker;
        const juce::StringArray command { "espeak-ng", "-v", "en-us", "-s", "155", "-w", wav.getFile().getFullPathName(),
                                          "Good evening. This is the late news, read slowly and clearly. The river rose "
                                          "again overnight, and the old bridge at the mill is closed until further notice. "
                                          "In the hills, the first snow of the year is expected by Thursday. And finally, "
                                          "the town band will play in the square on Saturday afternoon, weather permitting." };

        // Empty when espeak-ng does not start, runs for more than 30 seconds, or exits with an
        // error.
        if (! speaker.start (command, 0) || ! speaker.waitForProcessToFinish (30000) || speaker.getExitCode() != 0)
            return {};

        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (wav.getFile().createInputStream().release(), true));

        if (reader == nullptr || reader->lengthInSamples <= 0)
            return {};

        juce::AudioBuffer<float> spoken (1, (int) reader->lengthInSamples);
        // Only the first channel is read.
        reader->read (&spoken, 0, spoken.getNumSamples(), 0, true, false);

        // Resampled to the session's rate; the bulletin runs past the session's end.
        std::vector<float> out ((size_t) session::length, 0.0f);
        // Input samples per output sample.
        const auto ratio = reader->sampleRate / sampleRate;
        // Output length that keeps a margin of 4 input samples at the end of the recording.
        const auto available = (int) std::floor ((spoken.getNumSamples() - 4) / ratio);
        juce::LagrangeInterpolator resampler;
        // Anything past the session's end is dropped; a shorter recording leaves the rest at zero.
        resampler.process (ratio, spoken.getReadPointer (0), out.data(), std::min (available, session::length));
        return out;
    }

    /** A voice recorded for broadcast passes a peak limiter: the synthesiser's
        glottal pulses stand almost 20 dB over its loudness, a limited voice
        some 12 dB. Looks 1 ms ahead, so each peak is met by a gain already
        down, and lets go over 50 ms.
    */
    void limitPeaks (std::vector<float>& signal, float ceiling)
    {
        constexpr int ahead = 48;
        const auto release = (float) std::exp (-1.0 / (0.05 * sampleRate));
        auto gain = 1.0f;

        for (size_t i = 0; i < signal.size(); ++i)
        {
            auto peak = 0.0f;

            // The loudest sample in the next 48 samples, including this one.
            for (auto k = i; k < std::min (signal.size(), i + ahead); ++k)
                peak = std::max (peak, std::abs (signal[k]));

            const auto needed = peak > ceiling ? ceiling / peak : 1.0f;
            // The gain drops at once to what is needed and recovers exponentially: a peak at twice
            // the ceiling sets it to 0.5 immediately.
            gain = std::min (needed, needed + (gain - needed) * release);
            signal[i] *= gain;
        }
    }

    void scaleToLoudness (std::vector<float>& signal, double targetLufs)
    {
        // A DC blocker near 10 Hz: the formant resonators pass some DC.
        double previousIn = 0.0, previousOut = 0.0;

        for (auto& x : signal)
        {
            // A first-order DC blocker, y = x − x₁ + R·y₁, with R = 1 − 2π·10/sampleRate.
            previousOut = x - previousIn + (1.0 - 20.0 * juce::MathConstants<double>::pi / sampleRate) * previousOut;
            previousIn = x;
            x = (float) previousOut;
        }

        // A signal measured at -26 LUFS with a target of -23 gets +3 dB, a gain of about 1.41.
        const auto gain = (float) std::pow (10.0, (targetLufs - integratedLoudness (signal)) / 20.0);

        for (auto& x : signal)
            x *= gain;
    }
} // namespace

std::vector<Material> makeMaterials()
{
    std::vector<Material> materials { { "drums", makeDrumLoop() }, { "chord", makeChord() }, { "speech", makeSpeech() }, { "voice", speakVoice() } };

    // Empty materials are skipped, since their loudness would measure as -200.
    for (auto& material : materials)
        if (! material.samples.empty())
            scaleToLoudness (material.samples, session::inputLufs);

    // The voice as a broadcast recording brings it: limited 12 dB over its loudness.
    auto& voice = materials.back().samples;

    if (! voice.empty())
    {
        // A ceiling 12 dB above the input loudness, taken as an amplitude.
        limitPeaks (voice, (float) std::pow (10.0, (session::inputLufs + 12.0) / 20.0));
        // Limiting lowers the loudness, so the voice is brought back to the target.
        scaleToLoudness (voice, session::inputLufs);
    }

    return materials;
}
} // namespace tw::bank
