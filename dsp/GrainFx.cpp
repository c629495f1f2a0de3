#include "dsp/GrainFx.h"

#include "dsp/CubicRead.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tw
{
namespace
{
    constexpr uint64_t generatorSeed = 24301;
    constexpr double writeClearance = 64.0; // samples between the newest audio and any grain
    constexpr double maxSpraySeconds = 1.5;
    constexpr double maxGrainSeconds = 0.5;
    constexpr double maxPitch = 24.0;
    constexpr double maxRate = 4.0; // two octaves up

    // The block-wise summing below relies on grains never reading audio of the
    // sub-block being written (the cubic read reaches 2 samples ahead).
    static_assert (writeClearance - 2.0 > GrainFx::maxBlockSize);

    /** The furthest a grain reads back is a reversed grain at the top pitch,
        size and spray: it starts spray + rate x size behind the write head and
        ends, a grain length later, another (rate + 1) x size further back than
        when it was spawned. The history holds that plus the clearance and the
        cubic read's reach, so no read wraps round to the newest audio.
    */
    double historySeconds (double sampleRate) noexcept
    {
        return maxSpraySeconds + (maxRate + 1.0) * maxGrainSeconds + (writeClearance + 8.0) / sampleRate;
    }
} // namespace

void GrainFx::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    history.prepare (historySeconds (sampleRate), sampleRate, true);

    for (size_t j = 0; j < windowTable.size(); ++j)
        windowTable[j] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) j / windowTableSize));

    dcPole = (float) (1.0 - 10.0 * juce::MathConstants<double>::pi / sampleRate);
    reset();
}

void GrainFx::reset() noexcept
{
    dc[0].reset();
    dc[1].reset();

    for (auto& grain : grains)
        grain.active = false;

    generator = generatorSeed;
    feedbackMemory[0] = feedbackMemory[1] = 0.0f;
    countdown = 0.0;
}

uint32_t GrainFx::nextBits() noexcept
{
    generator = (generator * 25214903917ull + 11ull) & ((1ull << 48) - 1);
    return (uint32_t) (generator >> 16);
}

double GrainFx::nextUniform() noexcept
{
    return nextBits() * (1.0 / 4294967296.0);
}

void GrainFx::spawn (int writeIndex, const Settings& s) noexcept
{
    auto free = std::find_if (grains.begin(), grains.end(), [] (const Grain& g) { return ! g.active; });

    if (free == grains.end())
        return;

    const bool reversed = s.mode == reverse || (s.mode == both && (nextBits() & (1u << 30)) != 0);
    auto travel = s.grainLength * s.rate;

    if (! reversed && s.mode != freeze)
        travel = std::max ((s.rate - 1.0) * s.grainLength, 0.0);

    const auto offset = nextUniform() * s.spray * 0.01 * maxSpraySeconds * sampleRate + travel + writeClearance;

    auto& grain = *free;
    grain.active = true;
    grain.position = reversed ? writeIndex - offset + travel : writeIndex - offset;
    grain.speed = reversed ? -s.rate : s.rate;
    grain.age = 0.0;
    grain.length = s.grainLength;

    const auto u = std::min (nextUniform(), 0.9999999);
    const auto pan = (2.0 * u - 1.0) * 0.6;
    grain.gainLeft = (float) (std::sqrt ((1.0 - pan) * 0.5) * juce::MathConstants<double>::sqrt2);
    grain.gainRight = (float) (std::sqrt ((1.0 + pan) * 0.5) * juce::MathConstants<double>::sqrt2);
}

float GrainFx::window (double phase) const noexcept
{
    const auto x = (float) (phase * windowTableSize);
    const auto j = (int) x;
    return windowTable[(size_t) j] + (windowTable[(size_t) j + 1] - windowTable[(size_t) j]) * (x - (float) j);
}

void GrainFx::addGrains (int from, int to) noexcept
{
    const auto length = history.getLength();

    for (auto& grain : grains)
    {
        if (! grain.active)
            continue;

        const auto copy = HistoryBuffer::copyForSpeed (history.getCopyCount(), grain.speed);
        const auto* left = history.getLine (copy, 0).data();
        const auto* right = history.getLine (copy, 1).data();

        // The read position is wrapped once here and then only stepped.
        double wrapped = std::fmod (grain.position, (double) length);

        if (wrapped < 0.0)
            wrapped += length;

        for (int k = from; k < to; ++k)
        {
            const auto i = std::min ((int) wrapped, length - 1);
            const auto t = (float) (wrapped - i);
            const auto w = window (grain.age / grain.length);
            sumLeft[k] += readCubicAt (left, length, i, t) * w * grain.gainLeft;
            sumRight[k] += readCubicAt (right, length, i, t) * w * grain.gainRight;

            grain.position += grain.speed;
            wrapped += grain.speed;

            if (wrapped >= length)
                wrapped -= length;
            else if (wrapped < 0.0)
                wrapped += length;

            grain.age += 1.0;

            if (grain.age >= grain.length)
            {
                grain.active = false;
                break;
            }
        }
    }
}

void GrainFx::process (float* const* channels, int numChannels, int numSamples,
                       int mode, float sizeMs, float density, float pitch, float spray, float feedback) noexcept
{
    const auto requested = std::min ((double) sizeMs, maxGrainSeconds * 1000.0) * 0.001 * sampleRate;
    Settings settings {};
    settings.mode = mode;
    settings.grainLength = requested < 64.0 ? 64.0 : std::min (0.6 * sampleRate, requested);
    settings.rate = std::pow (2.0, std::clamp ((double) pitch, -maxPitch, maxPitch) / 12.0);
    settings.spray = std::clamp ((double) spray, 0.0, 100.0);

    const auto interval = sampleRate / std::max ((double) density, 0.5);
    const auto normaliser = (float) (1.0 / std::sqrt (std::max (settings.grainLength / interval, 1.0)));
    const auto fb = feedback * 0.01f;
    const bool stereo = numChannels >= 2;
    const bool frozen = mode == freeze;
    const auto firstWrite = history.getWriteIndex();
    jassert (numSamples <= maxBlockSize);

    std::fill (sumLeft, sumLeft + numSamples, 0.0f);
    std::fill (sumRight, sumRight + numSamples, 0.0f);

    // Every grain reads at least the write clearance (less the cubic read's
    // reach) behind the newest sample, further back than a sub-block is long:
    // nothing written in this sub-block is read in it. So the grains are
    // summed first, each over the whole stretch between two spawns, and the
    // history is written afterwards; the result is the sample-by-sample one.
    int from = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        countdown -= 1.0;

        if (countdown <= 0.0)
        {
            addGrains (from, i);
            from = i;
            countdown = interval * (0.75 + 0.5 * nextUniform()) + countdown;
            // Frozen, the grains hold on the newest audio in the history, which
            // the chain keeps current while the Grain is idle.
            spawn (frozen ? history.getNewestIndex() : (firstWrite + i) % history.getLength(), settings);
        }
    }

    addGrains (from, numSamples);

    // What each sample writes into the history depends on the output before
    // it, so the frames are gathered here and written in one go afterwards.
    float feedLeft[maxBlockSize], feedRight[maxBlockSize];

    for (int i = 0; i < numSamples; ++i)
    {
        feedLeft[i] = channels[0][i] + std::tanh (fb * feedbackMemory[0]);
        feedRight[i] = channels[stereo ? 1 : 0][i] + std::tanh (fb * feedbackMemory[1]);

        const auto yL = dc[0].process (sumLeft[i] * normaliser, dcPole);
        const auto yR = dc[1].process (sumRight[i] * normaliser, dcPole);
        feedbackMemory[0] = yL;
        feedbackMemory[1] = yR;

        if (stereo)
        {
            channels[0][i] = yL;
            channels[1][i] = yR;
        }
        else
        {
            channels[0][i] = (yL + yR) * 0.5f;
        }
    }

    if (! frozen)
        history.write (feedLeft, feedRight, numSamples);

    history.snapToZero();
}
} // namespace tw
