#include "dsp/DriveFx.h"

#include "dsp/FastTanh.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tw
{
namespace
{
    constexpr float halfPi = 1.5707964f;
    constexpr float tubeBias = 0.3f;
    constexpr float tubeOffset = 0.2913126f; // tanh (0.3): silence stays silent

    struct DriveGain
    {
        float gain, norm;
    };

    DriveGain driveGain (float decibels) noexcept
    {
        const auto gain = decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
        // Keeps small signals at about the same level whatever the drive.
        return { gain, 0.35f / std::tanh (0.35f * gain) };
    }

    float softShape (float h) noexcept { return fastTanh (h); }
    float foldShape (float h) noexcept { return std::sin (h * halfPi); }
    float tubeShape (float h) noexcept { return fastTanh (h + tubeBias) - tubeOffset; }

    float hardShape (float h) noexcept
    {
        const auto a = std::abs (h);

        if (a <= 0.75f)
            return h;

        if (a >= 1.25f)
            return std::copysign (1.0f, h);

        // A parabolic knee that leaves the line with its slope and meets the
        // ceiling flat at 1.25: no step for a grazing peak to flick across.
        const auto m = 2.0f * (a - 0.75f);
        return std::copysign (0.75f + 0.5f * (m - 0.5f * m * m), h);
    }

    /** One shape over a whole block at one gain: a loop per shape, with no
        branch on the type inside, so the Soft and Tube loops vectorise.
    */
    template <float (*shape) (float)>
    void shapeWith (float* x, int n, float gain, float norm) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] = shape (gain * x[i]) * norm;
    }

    int knownShape (int type) noexcept
    {
        return type == DriveFx::hard || type == DriveFx::fold || type == DriveFx::tube ? type : DriveFx::soft;
    }

    void shapeBlock (int type, float* x, int n, float gain, float norm) noexcept
    {
        switch (type)
        {
            case DriveFx::hard:
                shapeWith<hardShape> (x, n, gain, norm);
                break;
            case DriveFx::fold:
                shapeWith<foldShape> (x, n, gain, norm);
                break;
            case DriveFx::tube:
                shapeWith<tubeShape> (x, n, gain, norm);
                break;
            default:
                shapeWith<softShape> (x, n, gain, norm);
                break;
        }
    }
} // namespace

float DriveFx::shape (int type, float h) noexcept
{
    switch (type)
    {
        case hard:
            return hardShape (h);
        case fold:
            return foldShape (h);
        case tube:
            return tubeShape (h);
        default:
            return softShape (h);
    }
}

float DriveFx::tubeDcPole (double rate) noexcept
{
    return (float) std::pow (0.995, 44100.0 / rate);
}

void DriveFx::prepare (double newSampleRate, int numChannels)
{
    sampleRate = (float) newSampleRate;
    dcPole = tubeDcPole (newSampleRate);
    preparedChannels = juce::jlimit (1, 2, numChannels);
    oversampler.prepare();
    dryPath.prepare();
    latency = oversampler.getLatency();
    shapeFadeStep = (float) (1.0 / (0.005 * newSampleRate * WarmOversampler::factor));
    reset();
}

void DriveFx::reset() noexcept
{
    oversampler.reset();
    dryPath.reset();

    for (int ch = 0; ch < 2; ++ch)
    {
        lowPass[ch] = 0.0f;
        tubeDc[ch].reset();
    }

    gainRamp.disarm();
    toneRamp.disarm();
    std::fill (std::begin (shapeShares), std::end (shapeShares), 0.0f);
}

void DriveFx::processIdle (float* const* channels, int numChannels, int numSamples) noexcept
{
    dryPath.listen (channels, numChannels, numSamples);
    oversampler.delayOnly (channels, numChannels, numSamples);
}

void DriveFx::listen (const float* const* channels, int numChannels, int numSamples) noexcept
{
    oversampler.listen (channels, numChannels, numSamples);
    dryPath.listen (channels, numChannels, numSamples);
}

void DriveFx::process (float* const* channels, int numChannels, int numSamples,
                       int type, float amount, float tone, const float* wet) noexcept
{
    // The oversampler runs the channel count the Drive was prepared for: a
    // missing channel is fed silence, a surplus one is left as it came.
    numChannels = std::min (numChannels, preparedChannels);
    type = knownShape (type);
    startShapesIfReset (type);
    const auto steady = shapeShares[type] >= 1.0f;
    std::fill (tubeWeights, tubeWeights + WarmOversampler::maxInputSamples, fadeCurve (shapeShares[tube]));

    // A warm-up runs the recent input through everything linear, so the tone
    // filter too holds what it would hold had it been running. Waking into a
    // blend, the filter takes only the shaped part, which comes in from
    // nothing, so it starts from nothing too.
    const auto up = oversampler.up (channels, numChannels, numSamples, [this, tone, wet] (float* const* warmed, int n)
                                    {
                                        if (wet == nullptr)
                                            applyTone (warmed, preparedChannels, n, tone, tubeWeights);
                                    });
    constexpr auto factor = WarmOversampler::factor;
    const auto n = numSamples * factor;

    // The blend is made at the oversampled rate and down-sampled once. Only
    // where the tone or the Tube's DC blocker acts is its dry part down-sampled
    // apart too, to be kept out of them: the idle path carries neither.
    const auto keepDryOutOfTone = wet != nullptr && toneOrTubeActs (type, tone);

    if (wet != nullptr)
        std::copy (up, up + 2 * n, dryOversampled);

    if (keepDryOutOfTone)
    {
        float* dryChannels[] { dry[0], dry[1] };
        dryPath.downFrom (dryOversampled, channels, dryChannels, numChannels, numSamples);
    }
    else
    {
        dryPath.listen (channels, numChannels, numSamples);
    }

    gainRamp.setTarget (amount * 0.36f, n);

    if (! steady)
    {
        shapeCrossFading (up, n, type);
    }
    else if (gainRamp.isSettled())
    {
        // A settled drive has one gain for the whole sub-block: no powf per
        // sample, and both interleaved channels in one loop.
        const auto g = driveGain (gainRamp.next());
        gainRamp.finish();
        shapeBlock (type, up, 2 * n, g.gain, g.norm);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto g = driveGain (gainRamp.next());

            for (int ch = 0; ch < 2; ++ch)
            {
                auto& x = up[2 * i + ch];
                x = shape (type, g.gain * x) * g.norm;
            }
        }
    }

    if (wet != nullptr)
    {
        // Each sample's blend holds for its eight oversampled frames.
        for (int i = 0; i < 2 * n; ++i)
        {
            const auto dryFrame = dryOversampled[i];
            up[i] = dryFrame + wet[i / (2 * factor)] * (up[i] - dryFrame);
        }
    }

    oversampler.down (channels, numChannels, numSamples);

    if (! keepDryOutOfTone)
    {
        applyTone (channels, numChannels, numSamples, tone, tubeWeights);
        return;
    }

    // The tone and the DC blocker are linear: taking the dry part out of the
    // blend before them and putting it back after gives the blend of the
    // shaped part through them and the dry part untouched. The down-sampler
    // keeps one history whichever way, so nothing steps when they start or
    // stop acting.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] -= (1.0f - wet[i]) * dry[ch][i];

    applyTone (channels, numChannels, numSamples, tone, tubeWeights);

    // The dry part leaves the down-sampler's decaying tail as it is: flushed
    // here, as the tone filter flushes the shaped part.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] = flushTiny (channels[ch][i] + (1.0f - wet[i]) * dry[ch][i]);
}

bool DriveFx::toneOrTubeActs (int type, float tone) const noexcept
{
    return tone < toneOpen || (toneRamp.isArmed() && toneRamp.getCurrent() < 1.0f) || type == tube
           || shapeShares[tube] > 0.0f;
}

void DriveFx::startShapesIfReset (int type) noexcept
{
    if (std::all_of (std::begin (shapeShares), std::end (shapeShares), [] (float share)
                     {
                         return share <= 0.0f;
                     }))
        shapeShares[type] = 1.0f;
}

void DriveFx::shapeCrossFading (float* up, int numFrames, int type) noexcept
{
    // The Tube's DC blocker comes in with its shape, from a clear start.
    if (type == tube && shapeShares[tube] <= 0.0f)
        for (auto& blocker : tubeDc)
            blocker.reset();

    for (int i = 0; i < numFrames; ++i)
    {
        float weights[numShapes];
        auto total = 0.0f;

        for (int k = 0; k < numShapes; ++k)
        {
            shapeShares[k] = k == type ? std::min (shapeShares[k] + shapeFadeStep, 1.0f)
                                       : std::max (shapeShares[k] - shapeFadeStep, 0.0f);
            total += weights[k] = fadeCurve (shapeShares[k]);
        }

        const auto g = driveGain (gainRamp.next());

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& x = up[2 * i + ch];
            const auto h = g.gain * x;
            auto y = 0.0f;

            for (int k = 0; k < numShapes; ++k)
                if (weights[k] > 0.0f)
                    y += weights[k] * shape (k, h);

            x = y / total * g.norm;
        }

        if ((i + 1) % WarmOversampler::factor == 0)
            tubeWeights[i / WarmOversampler::factor] = weights[tube] / total;
    }
}

void DriveFx::applyTone (float* const* channels, int numChannels, int numSamples, float tone,
                         const float* tubeWeight) noexcept
{
    constexpr float twoPi = 6.2831855f;
    const auto target = tone >= toneOpen ? 1.0f
                                         : 1.0f - std::exp (-twoPi * 1000.0f * std::pow (20.0f, tone * 0.01f) / sampleRate);
    toneRamp.setTarget (target, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto c = toneRamp.next();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto x = channels[ch][i];

            if (const auto w = tubeWeight[i]; w > 0.0f)
            {
                const auto blocked = tubeDc[ch].process (x, dcPole);
                x = w >= 1.0f ? blocked : x + w * (blocked - x);
            }

            lowPass[ch] = flushTiny (lowPass[ch] + (x - lowPass[ch]) * c);
            channels[ch][i] = lowPass[ch];
        }
    }
}
} // namespace tw
