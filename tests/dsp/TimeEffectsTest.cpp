#include "KernelTestSupport.h"

#include "dsp/GrainFx.h"
#include "dsp/HistoryBuffer.h"
#include "dsp/ReverseFx.h"
#include "dsp/StutterFx.h"
#include "dsp/TapeStopFx.h"

namespace tw::test
{
namespace
{
    BlockTiming timingAt (double bpm, double sampleRate, int offset, double startPpq = 0.0)
    {
        const auto samplesPerBeat = sampleRate * 60.0 / bpm;
        return { bpm, startPpq + offset / samplesPerBeat, samplesPerBeat };
    }

    /** A signal whose every sample is different, so a read shows where it came from. */
    Signal rampSignal (int numSamples, int offset = 0)
    {
        Signal s (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            s[0][(size_t) i] = (float) (i + offset) * 1.0e-6f;
            s[1][(size_t) i] = -s[0][(size_t) i];
        }

        return s;
    }

    Signal runStutter (StutterFx& fx, const Signal& input, double rate, double bpm, double lengthBeats,
                       double repeatBeats, float decay, float pitch)
    {
        auto s = input;
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                     {
                         fx.process (ch, nch, n, timingAt (bpm, rate, offset), lengthBeats, repeatBeats, decay, pitch);
                     });
        return s;
    }
} // namespace

TEST (HistoryBuffer, FastReadsUseTheLowPassedCopies)
{
    constexpr double rate = 48000.0;
    auto levelAt = [&] (bool filtered, double speed)
    {
        HistoryBuffer history;
        history.prepare (1.0, rate, filtered);
        const auto s = sine (2, 9600, 0.3 * rate, rate, 0.5f); // above both low-pass cutoffs
        float* pointers[] { const_cast<float*> (s[0].data()), const_cast<float*> (s[1].data()) };
        history.pushBlock (pointers, 2, 9600);

        double sum = 0.0;

        for (int i = 4800; i < 9600; ++i)
            sum += std::pow (history.read (1, i, speed), 2.0f);

        return toDecibels (std::sqrt (sum / 4800.0) / (0.5 / std::sqrt (2.0)));
    };

    EXPECT_NEAR (levelAt (true, 1.0), 0.0, 0.1);
    EXPECT_LT (levelAt (true, 1.5), -20.0);
    EXPECT_LT (levelAt (true, 2.5), levelAt (true, 1.5) - 20.0);
    EXPECT_NEAR (levelAt (false, 2.5), 0.0, 0.1);
    EXPECT_EQ (HistoryBuffer::copyForSpeed (3, -1.5), 1);
    EXPECT_EQ (HistoryBuffer::copyForSpeed (3, 2.5), 2);
}

TEST (StutterFx, SliceLengthFollowsTheNoteWithAFloorOfFourFades)
{
    struct Case
    {
        double rate, bpm, lengthBeats;
        int sliceSamples;
    };

    const Case cases[] { { 48000.0, 120.0, 0.25, 6000 }, { 44100.0, 300.0, 0.0625, 882 } };

    for (const auto& c : cases)
    {
        StutterFx fx;
        fx.prepare (c.rate);
        fx.arm();
        const auto input = whiteNoise (2, 4 * c.sliceSamples, 61);
        // Free repeat, no decay; the pitch only applies from the second pass.
        const auto out = runStutter (fx, input, c.rate, c.bpm, c.lengthBeats, -1.0, 0.0f, 0.0f);
        const auto fade = (int) std::ceil (0.005 * c.rate);

        for (int pass = 0; pass < 4; ++pass)
            for (int j = 0; j < c.sliceSamples - fade; ++j)
                ASSERT_EQ (out[1][(size_t) (pass * c.sliceSamples + j)], input[1][(size_t) j])
                    << "pass " << pass << " sample " << j;
    }
}

TEST (StutterFx, FirstPassPlaysTheInputAndPitchAppliesFromTheSecond)
{
    StutterFx fx;
    fx.prepare (48000.0);
    fx.arm();
    const auto input = sine (2, 24000, 50.0, 48000.0);
    const auto out = runStutter (fx, input, 48000.0, 120.0, 0.25, -1.0, 0.0f, 12.0f);

    for (int j = 0; j < 6000 - 240; ++j)
        ASSERT_EQ (out[0][(size_t) j], input[0][(size_t) j]) << j;

    // An octave up: the second pass plays the slice in half the time.
    for (int j = 0; j < 2870; j += 7)
        ASSERT_NEAR (out[0][(size_t) (6000 + j)], input[0][(size_t) (2 * j)], 0.02f) << j;
}

TEST (StutterFx, DecayHalvesEachPassAtFullSetting)
{
    StutterFx fx;
    fx.prepare (48000.0);
    fx.arm();
    const auto input = whiteNoise (2, 6000 * 5, 62);
    const auto out = runStutter (fx, input, 48000.0, 120.0, 0.25, -1.0, 100.0f, 0.0f);

    for (int pass = 1; pass < 4; ++pass)
    {
        const auto ratio = rms (out[0], pass * 6000 + 600, pass * 6000 + 5000)
                           / rms (out[0], (pass - 1) * 6000 + 600, (pass - 1) * 6000 + 5000);
        EXPECT_NEAR (ratio, 0.5, 0.02) << pass;
    }
}

TEST (StutterFx, RepeatGridCapturesANewSliceOnEachBoundary)
{
    StutterFx fx;
    fx.prepare (48000.0);
    fx.arm();
    const auto input = whiteNoise (2, 30000, 63);
    // 1/32 slices (3,000 samples) re-captured every 1/8 note (12,000 samples).
    const auto out = runStutter (fx, input, 48000.0, 120.0, 0.125, 0.5, 0.0f, 0.0f);

    for (int j = 0; j < 3000 - 240; ++j)
    {
        ASSERT_EQ (out[0][(size_t) (3000 + j)], input[0][(size_t) j]);
        // After the 5 ms cross-fade from the old slice the new one plays the input.
        if (j >= 240)
        {
            ASSERT_EQ (out[0][(size_t) (12000 + j)], input[0][(size_t) (12000 + j)]) << j;
        }
    }

    EXPECT_GT (std::abs (out[0][12100] - input[0][12100]), 0.0f); // still fading there
}

TEST (StutterFx, ALongFreeSliceKeepsTheAudioItCaptured)
{
    // A one-second slice repeating for ten seconds outlasts the 4.5 s history
    // twice over; every pass must still be the captured second.
    constexpr int slice = 48000;
    StutterFx fx;
    fx.prepare (48000.0);
    fx.arm();
    const auto input = whiteNoise (2, 10 * slice, 64);
    const auto out = runStutter (fx, input, 48000.0, 120.0, 2.0, -1.0, 0.0f, 0.0f);

    for (int pass = 1; pass < 10; ++pass)
        for (int j = 0; j < slice - 240; j += 13)
            ASSERT_EQ (out[0][(size_t) (pass * slice + j)], input[0][(size_t) j]) << "pass " << pass;
}

TEST (TapeStopFx, StopsOverTheNoteLengthFadingTheLastTenthThenStaysSilent)
{
    struct Case
    {
        double stopBeats;
        int stopSamples;
    };

    for (const auto& c : { Case { 4.0, 96000 }, Case { 0.001, 256 } })
    {
        TapeStopFx fx;
        fx.prepare (48000.0);
        // Constant input isolates the envelope: every read gives 0.5.
        auto before = constant (2, 4800, 0.5f);
        float* pointers[] { before[0].data(), before[1].data() };
        fx.getHistory().pushBlock (pointers, 2, 4800);
        fx.arm();

        auto s = constant (2, c.stopSamples + 2000, 0.5f);
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                     {
                         fx.process (ch, nch, n, timingAt (120.0, 48000.0, offset), c.stopBeats, 50.0f);
                     });

        EXPECT_FLOAT_EQ (s[0][(size_t) (c.stopSamples * 8 / 10)], 0.5f);
        EXPECT_NEAR (s[1][(size_t) (c.stopSamples * 95 / 100)], 0.25f, 0.01f);
        EXPECT_GT (s[0][(size_t) (c.stopSamples - 4)], 0.0f);
        EXPECT_EQ (peak (s[0], c.stopSamples + 1, c.stopSamples + 2000), 0.0);
        EXPECT_EQ (peak (s[1], c.stopSamples + 1, c.stopSamples + 2000), 0.0);
    }
}

TEST (TapeStopFx, SlowDownMatchesAPowPerSampleBelowMinus100Decibels)
{
    // The plain computation: the read position steps by (1 - progress)^e,
    // one pow per sample, on the same history.
    constexpr double rate = 48000.0;

    for (const auto curve : { 0.0f, 35.0f, 100.0f })
    {
        for (const auto stopBeats : { 0.25, 4.0 })
        {
            TapeStopFx fx;
            fx.prepare (rate);
            HistoryBuffer plainHistory;
            plainHistory.prepare (13.0, rate, false);
            const auto input = whiteNoise (2, 3 * 48000, 5, 0.7f);
            auto fast = input, plain = input;
            const auto stopLength = std::max (256.0, stopBeats * rate / 2.0);
            double readPosition = 0.0, headPosition = 0.0, progress = 2.0;

            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const auto w = plainHistory.push (input[0][(size_t) i], input[1][(size_t) i]);
                headPosition += 1.0;

                if (i % 48000 == 96) // where the kernel below is armed, at the start of a sub-block
                {
                    progress = 0.0;
                    readPosition = headPosition = w;
                }

                for (int ch = 0; ch < 2; ++ch)
                    plain[ch][(size_t) i] = progress >= 1.0 ? 0.0f
                                                            : plainHistory.read (ch, std::min (readPosition, headPosition - 2.0), 1.0)
                                                                  * (progress > 0.9 ? (float) ((1.0 - progress) / 0.1) : 1.0f);

                if (progress < 1.0)
                {
                    readPosition += std::pow (1.0 - progress, 1.0 + curve * 2.0 * 0.01);
                    progress += 1.0 / stopLength;
                }
            }

            runInBlocks (fast, [&] (float* const* ch, int nch, int n, int offset)
                         {
                             if (offset % 48000 == 96)
                                 fx.arm();

                             fx.process (ch, nch, n, timingAt (120.0, rate, offset), stopBeats, curve);
                         });

            double residual = 0.0;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 96; i < input.getNumSamples(); ++i)
                    if (i % 48000 >= 96)
                        residual = std::max (residual, (double) std::abs (fast[ch][(size_t) i] - plain[ch][(size_t) i]));

            EXPECT_LT (toDecibels (residual / 0.7), -100.0) << "curve " << curve << ", " << stopBeats << " beats";
        }
    }
}

TEST (TapeStopFx, SlowsDownAndNeverReadsAheadOfTheWriteHead)
{
    constexpr double rate = 22050.0;
    TapeStopFx fx;
    fx.prepare (rate);

    // Loud noise fills the whole history; then half a second of constant input.
    auto noise = whiteNoise (2, 14 * 22050, 71, 1.0f);
    auto steady = constant (2, 11025, 0.5f);

    for (auto* block : { &noise, &steady })
    {
        float* pointers[] { (*block)[0].data(), (*block)[1].data() };
        fx.getHistory().pushBlock (pointers, 2, block->getNumSamples());
    }

    fx.arm();
    auto s = constant (2, 6000, 0.5f);
    runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     fx.process (ch, nch, n, timingAt (120.0, rate, offset), 4.0, 50.0f);
                 });

    // Just ahead of the write head lies the oldest audio (the noise): any
    // of it in the output would show as a deviation from 0.5.
    for (int i = 0; i < 6000; ++i)
        ASSERT_NEAR (s[0][(size_t) i], 0.5f, 1.0e-6f) << i;
}

TEST (ReverseFx, PlaysSegmentsBackwardsFromEachGridBoundary)
{
    constexpr double rate = 48000.0;
    constexpr int start = 48000; // one second of history first: 2 beats at 120 bpm
    ReverseFx fx;
    fx.prepare (rate);
    auto history = rampSignal (start);
    float* pointers[] { history[0].data(), history[1].data() };
    fx.getHistory().pushBlock (pointers, 2, start);

    const auto input = rampSignal (14000, start);
    auto s = input;
    runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     fx.process (ch, nch, n, timingAt (120.0, rate, offset, 2.0), 0.25);
                 });

    auto rampAt = [] (int n)
    {
        return (float) n * 1.0e-6f;
    };

    // First segment after the reset: a linear fade from the dry input...
    EXPECT_NEAR (s[0][120], 0.5f * input[0][120] + 0.5f * rampAt (start - 120), 1.0e-6f);

    // ...then the audio before its start, backwards; a new segment every 6,000 samples.
    for (int segment = 0; segment < 2; ++segment)
        for (int j = 240; j < 6000; ++j)
        {
            const auto k = segment * 6000 + j;
            ASSERT_FLOAT_EQ (s[0][(size_t) k], rampAt (start + segment * 6000 - j)) << k;
            ASSERT_FLOAT_EQ (s[1][(size_t) k], -rampAt (start + segment * 6000 - j)) << k;
        }
}

TEST (ReverseFx, ArmingStartsASegmentFromTheDryInputAtOnce)
{
    ReverseFx fx;
    fx.prepare (48000.0);
    auto s = rampSignal (3000);
    runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                 {
                     if (offset == 1600)
                         fx.arm();

                     fx.process (ch, nch, n, timingAt (120.0, 48000.0, offset), 1.0);
                 });

    EXPECT_FLOAT_EQ (s[0][1600], 1600.0e-6f); // the dry input, fading out
    EXPECT_FLOAT_EQ (s[0][1600 + 300], 1300.0e-6f);
}

TEST (ReverseFx, OneBarIsNeverSilentFrom40To300Bpm)
{
    // Noise all along; after the history has filled, every 10 ms of the
    // reversed output must carry sound, through three whole segments.
    constexpr double rate = 22050.0;
    constexpr int window = 220;

    for (const double bpm : { 40.0, 60.0, 97.0, 300.0 })
    {
        ReverseFx fx;
        fx.prepare (rate);
        const auto bar = (int) std::ceil (4.0 * 60.0 / bpm * rate);
        const auto settle = (int) (13.0 * rate);
        auto s = whiteNoise (2, settle + 3 * bar, 7);

        runInBlocks (s, [&] (float* const* ch, int nch, int n, int offset)
                     {
                         fx.process (ch, nch, n, timingAt (bpm, rate, offset), 4.0);
                     });

        int silentWindows = 0;

        for (int from = settle; from + window <= (int) s[0].size(); from += window)
            silentWindows += toDecibels (rms (s[0], from, from + window)) < -40.0 ? 1 : 0;

        EXPECT_EQ (silentWindows, 0) << bpm << " bpm";
    }
}

namespace
{
    struct GrainSnapshot
    {
        bool active;
        double distance, speed, age, length;
        float gainLeft, gainRight;

        bool operator== (const GrainSnapshot& o) const
        {
            if (! active || ! o.active)
                return active == o.active; // an idle slot's fields are leftovers

            return std::abs (distance - o.distance) < 1.0e-6 && speed == o.speed && age == o.age
                   && length == o.length && gainLeft == o.gainLeft && gainRight == o.gainRight;
        }
    };

    /** How far back from the newest written sample a grain's position lies. */
    double readDistance (const GrainFx& fx, const Grain& g)
    {
        const auto& history = fx.getHistory();
        const auto length = (double) history.getLength();
        const auto distance = std::fmod (history.getNewestIndex() - g.position, length);
        return distance < 0.0 ? distance + length : distance;
    }

    std::vector<GrainSnapshot> snapshot (const GrainFx& fx)
    {
        std::vector<GrainSnapshot> result;

        for (const auto& g : fx.getGrains())
            result.push_back ({ g.active, g.active ? readDistance (fx, g) : 0.0, g.speed, g.age, g.length, g.gainLeft, g.gainRight });

        return result;
    }

    void runGrain (GrainFx& fx, Signal& s, int mode, float size, float density, float pitch, float spray, float feedback,
                   std::vector<std::vector<GrainSnapshot>>* record = nullptr)
    {
        runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                     {
                         fx.process (ch, nch, n, mode, size, density, pitch, spray, feedback);

                         if (record != nullptr)
                             record->push_back (snapshot (fx));
                     });
    }
} // namespace

TEST (GrainFx, PatternIsReproducibleAfterAReset)
{
    GrainFx fx;
    fx.prepare (48000.0);
    std::vector<std::vector<GrainSnapshot>> first, second;
    auto a = whiteNoise (2, 48000, 81);
    runGrain (fx, a, GrainFx::both, 120.0f, 30.0f, 7.0f, 60.0f, 30.0f, &first);

    fx.reset();
    auto b = whiteNoise (2, 48000, 82);
    runGrain (fx, b, GrainFx::both, 120.0f, 30.0f, 7.0f, 60.0f, 30.0f, &second);

    ASSERT_EQ (first.size(), second.size());

    for (size_t block = 0; block < first.size(); ++block)
        for (size_t g = 0; g < first[block].size(); ++g)
            ASSERT_TRUE (first[block][g] == second[block][g])
                << "block " << block << " grain " << g << ": " << first[block][g].distance << " vs " << second[block][g].distance
                << ", age " << first[block][g].age << " vs " << second[block][g].age;
    EXPECT_GT (rms (b[0], 0, 48000), 0.01);
}

TEST (GrainFx, FreezeHoldsTheAudioStillWhateverComesIn)
{
    GrainFx a, b;
    a.prepare (48000.0);
    b.prepare (48000.0);
    auto warmA = whiteNoise (2, 48000, 83), warmB = warmA;
    runGrain (a, warmA, GrainFx::forward, 90.0f, 16.0f, 0.0f, 30.0f, 0.0f);
    runGrain (b, warmB, GrainFx::forward, 90.0f, 16.0f, 0.0f, 30.0f, 0.0f);

    const auto writeIndex = a.getHistory().getWriteIndex();
    auto silent = Signal (2, 48000);
    auto loud = whiteNoise (2, 48000, 84, 1.0f);
    runGrain (a, silent, GrainFx::freeze, 90.0f, 16.0f, 0.0f, 30.0f, 50.0f);
    runGrain (b, loud, GrainFx::freeze, 90.0f, 16.0f, 0.0f, 30.0f, 50.0f);

    EXPECT_EQ (silent.channels, loud.channels);
    EXPECT_EQ (a.getHistory().getWriteIndex(), writeIndex);
    EXPECT_GT (rms (silent[0], 0, 48000), 0.02);
}

TEST (GrainFx, FreezeAfterIdleHoldsTheNewestAudio)
{
    GrainFx fx;
    fx.prepare (48000.0);
    auto noise = whiteNoise (2, 48000, 85);
    runGrain (fx, noise, GrainFx::forward, 90.0f, 16.0f, 0.0f, 30.0f, 0.0f);

    // Idle: the chain keeps the history fed with three seconds of silence.
    Signal silence (2, 3 * 48000);
    float* pointers[] { silence[0].data(), silence[1].data() };
    fx.getHistory().pushBlock (pointers, 2, silence.getNumSamples());

    fx.reset(); // waking up
    auto out = whiteNoise (2, 48000, 86);
    runGrain (fx, out, GrainFx::freeze, 90.0f, 16.0f, 0.0f, 30.0f, 0.0f);
    EXPECT_EQ (peak (out[0], 0, 48000), 0.0);
    EXPECT_EQ (peak (out[1], 0, 48000), 0.0);
}

TEST (GrainFx, FurthestReversedGrainStaysInsideTheHistory)
{
    // Reversed, two octaves up, the largest size and spray: the grains that
    // draw the highest spray end more than 4 s back. Every read must stay
    // between the write clearance and the oldest sample still held.
    constexpr double rate = 22050.0;
    GrainFx fx;
    fx.prepare (rate);
    const auto length = fx.getHistory().getLength();
    auto s = whiteNoise (2, 60 * 22050, 87);
    double nearest = 1.0e9, furthest = 0.0;

    // A grain steps its read position by its speed while the write head
    // steps by one, so the distances of its reads lie on a line: from the
    // next read's, back to its first and on to its last. Every grain lives
    // longer than a sub-block, so each is seen active at least once.
    runInBlocks (s, [&] (float* const* ch, int nch, int n, int)
                 {
                     fx.process (ch, nch, n, GrainFx::reverse, 500.0f, 60.0f, 24.0f, 100.0f, 0.0f);

                     for (const auto& g : fx.getGrains())
                         if (g.active)
                         {
                             const auto next = readDistance (fx, g);
                             const auto perRead = 1.0 - g.speed;
                             const auto first = next - (g.age - 1.0) * perRead;
                             const auto last = next + (std::ceil (g.length - g.age) - 1.0) * perRead;
                             nearest = std::min ({ nearest, first, last });
                             furthest = std::max ({ furthest, first, last });
                         }
                 });

    EXPECT_GT (furthest, 4.0 * rate + 4.0); // the case reaches past a 4 s history
    // The next read lies one sample further back, its oldest tap up to two
    // more, and the oldest sample held is length - 1 behind the newest.
    EXPECT_LE (furthest + 4.0, length);
    EXPECT_GE (nearest, 60.0);
}

TEST (TimeEffects, SilentStretchesLeaveTheInputAndResumeExactlyWherePlayingWouldHave)
{
    // The chain runs a triggered effect silently while the grid holds it at
    // wet 0. A silent sub-block must leave the channels as they came and the
    // effect where it would have stood, armed or not as it becomes audible
    // again: outside the silent stretches the output is the one of the
    // effect played throughout.
    constexpr double rate = 48000.0, bpm = 97.0;
    constexpr int blockSize = 29, numSamples = 3 * 48000;

    /** An effect's process (audible or not) and arm, on one shared kernel. */
    struct Effect
    {
        std::function<void (float* const*, int, int, int, bool)> process;
        std::function<void()> arm;
    };

    struct Case
    {
        const char* name;
        std::function<Effect()> make;
    };

    const Case cases[] {
        { "Stutter", []
          {
              auto fx = std::make_shared<StutterFx>();
              fx->prepare (rate);
              return Effect { [fx] (float* const* ch, int nch, int n, int offset, bool audible)
                              {
                                  fx->process (ch, nch, n, timingAt (bpm, rate, offset), 0.25, 1.0, 30.0f, 5.0f, audible);
                              },
                              [fx]
                              {
                                  fx->arm();
                              } };
          } },
        { "Tape Stop", []
          {
              auto fx = std::make_shared<TapeStopFx>();
              fx->prepare (rate);
              return Effect { [fx] (float* const* ch, int nch, int n, int offset, bool audible)
                              {
                                  fx->process (ch, nch, n, timingAt (bpm, rate, offset), 2.0, 60.0f, audible);
                              },
                              [fx]
                              {
                                  fx->arm();
                              } };
          } },
        { "Reverse", []
          {
              auto fx = std::make_shared<ReverseFx>();
              fx->prepare (rate);
              return Effect { [fx] (float* const* ch, int nch, int n, int offset, bool audible)
                              {
                                  fx->process (ch, nch, n, timingAt (bpm, rate, offset), 0.5, audible);
                              },
                              [fx]
                              {
                                  fx->arm();
                              } };
          } },
    };

    const auto input = whiteNoise (2, numSamples, 17, 0.6f);
    // Silent over the middle half of every second; the returns alternate
    // between being armed and not.
    auto isSilent = [] (int offset)
    {
        return offset % 48000 >= 12000 && offset % 48000 < 36000;
    };

    for (const auto& c : cases)
    {
        Signal outputs[] { input, input };

        for (int silentRuns = 0; silentRuns < 2; ++silentRuns)
        {
            auto effect = c.make();
            effect.arm();
            auto wasSilent = false;
            auto returns = 0;

            runInBlocks (
                outputs[silentRuns], [&] (float* const* ch, int nch, int n, int offset)
                {
                    const auto silent = isSilent (offset);

                    if (wasSilent && ! silent && returns++ % 2 == 0)
                        effect.arm();

                    wasSilent = silent;
                    effect.process (ch, nch, n, offset, ! (silent && silentRuns == 1));
                },
                blockSize);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto silent = isSilent (i / blockSize * blockSize);
                const auto expected = silent ? input[ch][(size_t) i] : outputs[0][ch][(size_t) i];
                ASSERT_EQ (outputs[1][ch][(size_t) i], expected) << c.name << ", channel " << ch << ", at " << i;
            }
        }
    }
}
} // namespace tw::test
