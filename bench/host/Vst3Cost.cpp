// What a host pays for the engine: the built Tarnwell.vst3 loaded with JUCE's
// VST3 hosting, beside the same processor called directly (the library path,
// as bench_process_cycle drives it) and juce::Reverb as the unit that carries
// over between machines, in one process, on one thread, in alternating rounds.
//
// Every subject processes stereo noise at 48 kHz in 512-sample blocks with a
// play head at 120 bpm, and is timed by the CPU time of the processing call
// alone (time spent waiting for the core on a busy machine is left out). Two
// ways of feeding it:
// - paced: blocks at real-time pace as an audio device delivers them, with a
//   pass over a large buffer between blocks, as the rest of a host's work
//   would push the engine's state out of the caches;
// - back to back: blocks one after another with nothing between them.
// A round is one second of audio of each subject; the figure of a subject is
// the median of its rounds, and the VST3 path's cost is given against the
// library's round by round (the median of those ratios and their range).
//
// Usage: bench_vst3_cost [--rounds N] [--only paced|back-to-back] [--evict-mb N]
//            [--patch default|heavy]
//        bench_vst3_cost --subject library|vst3 [--blocks N] [--patch default|heavy]
//            [--evict-mb N]
// The second form only processes N blocks back to back through one path (with
// the pass between blocks when --evict-mb is given), for a profiler; the
// processing calls are processThroughLibrary and processThroughVst3 (for
// callgrind: --toggle-collect='*processThrough*').
#include "DirectEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#if JUCE_LINUX
namespace tw::test
{
void installLenientX11ErrorHandler();
}
#endif

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerRound = (int) (sampleRate / blockSize);
const std::chrono::nanoseconds blockPeriod ((long long) (1.0e9 * blockSize / sampleRate));

double threadCpuNanoseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return 1.0e9 * (double) t.tv_sec + (double) t.tv_nsec;
}

double processCpuNanoseconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1.0e9 * (double) t.tv_sec + (double) t.tv_nsec;
}

/** A host's transport: playing at 120 bpm, moving with the audio. */
class HostPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        return info;
    }

    void advance (int numSamples) noexcept { ppq += numSamples * 120.0 / (60.0 * sampleRate); }

private:
    double ppq = 0.0;
};

[[gnu::noinline]] void processThroughLibrary (TwDirectEngine* engine, juce::AudioBuffer<float>& buffer)
{
    twProcessBlock (engine, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

[[gnu::noinline]] void processThroughVst3 (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    instance.processBlock (buffer, midi);
}

/** One way of processing a block, fed with the same noise as the others. */
class Subject
{
public:
    explicit Subject (const char* subjectName) : name (subjectName)
    {
        juce::Random random (1);
        noise.resize ((size_t) (65 * blockSize));

        for (auto& x : noise)
            x = 0.5f * (2.0f * random.nextFloat() - 1.0f);
    }

    virtual ~Subject() = default;

    /** Processes the next block; returns the CPU time of the processing call, in nanoseconds. */
    double processNextBlock()
    {
        const auto* source = noise.data() + (position++ % 64) * blockSize;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, source, blockSize);

        const auto start = threadCpuNanoseconds();
        process();
        return threadCpuNanoseconds() - start;
    }

    /** What the last block gave, channel by channel. */
    const juce::AudioBuffer<float>& getOutput() const noexcept { return buffer; }

    const char* name;

protected:
    virtual void process() = 0;

    juce::AudioBuffer<float> buffer { 2, blockSize };

private:
    std::vector<float> noise;
    int position = 0;
};

class LibraryPath final : public Subject
{
public:
    explicit LibraryPath (const juce::MemoryBlock& state)
        : Subject ("library"), engine (twCreateEngine (sampleRate, blockSize, state.getData(), (int) state.getSize()))
    {
    }

    ~LibraryPath() override { twDestroyEngine (engine); }

private:
    void process() override { processThroughLibrary (engine, buffer); }

    TwDirectEngine* engine;
};

class Vst3Path final : public Subject
{
public:
    Vst3Path (std::unique_ptr<juce::AudioPluginInstance> pluginInstance, const juce::MemoryBlock& state)
        : Subject ("VST3"), instance (std::move (pluginInstance))
    {
        // JUCE's host keeps a plug-in's state in a wrapper of its own, with
        // the chunk that the plug-in gave as the component's state.
        juce::XmlElement wrapper ("VST3PluginState");
        wrapper.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());
        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (wrapper, hostState);
        instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
        instance->setPlayHead (&playHead);
        instance->prepareToPlay (sampleRate, blockSize);
    }

    ~Vst3Path() override { instance->releaseResources(); }

private:
    void process() override
    {
        processThroughVst3 (*instance, buffer, midi);
        playHead.advance (blockSize);
    }

    HostPlayHead playHead;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MidiBuffer midi;
};

class ReverbUnit final : public Subject
{
public:
    ReverbUnit() : Subject ("juce::Reverb") { reverb.setSampleRate (sampleRate); }

private:
    void process() override { reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize); }

    juce::Reverb reverb;
};

//==============================================================================
/** Writes to every cache line of a buffer larger than the caches. */
class CacheEvictor
{
public:
    explicit CacheEvictor (int megabytes) : lines ((size_t) megabytes * 1024 * 1024 / sizeof (Line)) {}

    void pass()
    {
        for (auto& line : lines)
            ++line.value;
    }

private:
    struct alignas (64) Line
    {
        long long value = 0;
    };

    std::vector<Line> lines;
};

struct Round
{
    double nanosecondsPerFrame;  // the processing calls' CPU time
    double otherThreadsPerFrame; // what the process's other threads spent meanwhile
};

/** One second of audio through a subject, paced or back to back. */
Round runRound (Subject& subject, CacheEvictor* evictor)
{
    double processing = 0.0;
    const auto processStart = processCpuNanoseconds(), threadStart = threadCpuNanoseconds();
    auto next = std::chrono::steady_clock::now();

    for (int i = 0; i < blocksPerRound; ++i)
    {
        processing += subject.processNextBlock();

        if (evictor != nullptr)
        {
            evictor->pass();
            next += blockPeriod;

            // Late (a busy machine): the pace starts again from now instead of catching up.
            if (const auto now = std::chrono::steady_clock::now(); now > next)
                next = now;
            else
                std::this_thread::sleep_until (next);
        }
    }

    const auto others = (processCpuNanoseconds() - processStart) - (threadCpuNanoseconds() - threadStart);
    const auto frames = (double) blocksPerRound * blockSize;
    return { processing / frames, others / frames };
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

//==============================================================================
struct Options
{
    int rounds = 10;
    int evictMegabytes = 64;
    bool evictWhenProfiling = false; // --evict-mb given with --subject
    bool paced = true, backToBack = true;
    std::vector<int> patches { 0, 1 };
    juce::String subject; // a single path for a profiler
    int blocks = 300;
};

const char* patchName (int patch) { return patch == 0 ? "default preset" : "heavy patch"; }

juce::MemoryBlock makePatchState (int patch)
{
    juce::MemoryBlock state ((size_t) twWritePatchState (patch, nullptr, 0));
    twWritePatchState (patch, state.getData(), (int) state.getSize());
    return state;
}

std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, TARNWELL_VST3_PATH);

    if (found.size() != 1)
        return {};

    juce::String error;
    return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}

/** Alternating rounds of the three subjects on one patch; prints the figures. */
void comparePaths (int patch, bool paced, const Options& options)
{
    const auto state = makePatchState (patch);
    LibraryPath library (state);
    Vst3Path vst3 (loadVst3(), state);
    ReverbUnit reverb;
    std::vector<Subject*> subjects { &library, &vst3, &reverb };
    std::unique_ptr<CacheEvictor> evictor;

    if (paced)
        evictor = std::make_unique<CacheEvictor> (options.evictMegabytes);

    // Past the first seconds' fades and smoothing.
    for (auto* subject : subjects)
        for (int i = 0; i < 2; ++i)
            runRound (*subject, nullptr);

    // The two paths run the same code on the same input from the same state.
    auto largestDifference = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            largestDifference = juce::jmax (largestDifference, std::abs (library.getOutput().getSample (ch, i) - vst3.getOutput().getSample (ch, i)));

    std::vector<std::vector<Round>> rounds (subjects.size());

    for (int r = 0; r < options.rounds; ++r)
        for (size_t k = 0; k < subjects.size(); ++k)
        {
            // Every other round in the opposite order, so no subject always follows the same one.
            const auto s = r % 2 == 0 ? k : subjects.size() - 1 - k;
            rounds[s].push_back (runRound (*subjects[s], evictor.get()));
        }

    const auto column = [&rounds] (size_t s, auto field)
    {
        std::vector<double> values;
        for (const auto& round : rounds[s])
            values.push_back (field (round));
        return values;
    };

    const auto processing = [] (const Round& round)
    {
        return round.nanosecondsPerFrame;
    };

    std::printf ("\n%s, %s%s: median of %d rounds of 1 s\n", patchName (patch), paced ? "paced at real time" : "back to back",
                 paced ? (", " + juce::String (options.evictMegabytes) + " MB written between blocks").toRawUTF8() : "", options.rounds);

    if (largestDifference == 0.0f)
        std::printf ("  the VST3 path's output is identical to the library path's\n");
    else
        std::printf ("  the VST3 path's output differs from the library path's by up to %g: the figures do not compare the same work\n", (double) largestDifference);

    const auto reverbRounds = column (2, processing);

    for (size_t s = 0; s < subjects.size(); ++s)
    {
        const auto times = column (s, processing);
        std::vector<double> units;

        for (size_t r = 0; r < times.size(); ++r)
            units.push_back (times[r] / reverbRounds[r]);

        const auto nanoseconds = median (times);
        std::printf ("  %-14s %8.1f ns/frame %7.1fx real time %6.2f reverb units   other threads %6.1f ns/frame\n",
                     subjects[s]->name, nanoseconds, 1.0e9 / (nanoseconds * sampleRate), median (units),
                     median (column (s, [] (const Round& round)
                                     {
                                         return round.otherThreadsPerFrame;
                                     })));
    }

    std::vector<double> ratios;
    const auto libraryRounds = column (0, processing), vst3Rounds = column (1, processing);

    for (size_t r = 0; r < libraryRounds.size(); ++r)
        ratios.push_back (vst3Rounds[r] / libraryRounds[r]);

    std::printf ("  VST3 / library, round by round: median %+.1f %%, range %+.1f to %+.1f %%\n", 100.0 * (median (ratios) - 1.0),
                 100.0 * (*std::min_element (ratios.begin(), ratios.end()) - 1.0), 100.0 * (*std::max_element (ratios.begin(), ratios.end()) - 1.0));
    std::fflush (stdout);
}

/** N blocks back to back through one path, and nothing else: for a profiler. */
int profileOnePath (const Options& options)
{
    const auto state = makePatchState (options.patches.front());
    std::unique_ptr<Subject> subject;

    if (options.subject == "library")
        subject = std::make_unique<LibraryPath> (state);
    else
        subject = std::make_unique<Vst3Path> (loadVst3(), state);

    std::unique_ptr<CacheEvictor> evictor;

    if (options.evictWhenProfiling)
        evictor = std::make_unique<CacheEvictor> (options.evictMegabytes);

    for (int i = 0; i < options.blocks; ++i)
    {
        subject->processNextBlock();

        if (evictor != nullptr)
            evictor->pass();
    }

    std::printf ("%d blocks of the %s through the %s path\n", options.blocks, patchName (options.patches.front()), subject->name);
    return 0;
}

bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        const auto value = juce::String (i + 1 < argc ? argv[i + 1] : "");

        if (option == "--rounds" && value.getIntValue() > 0)
            options.rounds = value.getIntValue();
        else if (option == "--evict-mb" && value.getIntValue() > 0)
        {
            options.evictMegabytes = value.getIntValue();
            options.evictWhenProfiling = true;
        }
        else if (option == "--blocks" && value.getIntValue() > 0)
            options.blocks = value.getIntValue();
        else if (option == "--only" && (value == "paced" || value == "back-to-back"))
            options.paced = ! (options.backToBack = value == "back-to-back");
        else if (option == "--patch" && (value == "default" || value == "heavy"))
            options.patches = { value == "default" ? 0 : 1 };
        else if (option == "--subject" && (value == "library" || value == "vst3"))
            options.subject = value;
        else
            return false;

        ++i;
    }

    return true;
}
} // namespace

int main (int argc, char** argv)
{
#if JUCE_LINUX
    tw::test::installLenientX11ErrorHandler();
#endif
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Options options;

    if (! parse (argc, argv, options))
    {
        std::printf ("usage: %s [--rounds N] [--only paced|back-to-back] [--evict-mb N] [--patch default|heavy]\n"
                     "       %s --subject library|vst3 [--blocks N] [--patch default|heavy] [--evict-mb N]\n",
                     argv[0], argv[0]);
        return 2;
    }

    if (loadVst3() == nullptr)
    {
        std::printf ("cannot load %s\n", TARNWELL_VST3_PATH);
        return 1;
    }

    if (options.subject.isNotEmpty())
        return profileOnePath (options);

    std::printf ("48 kHz stereo, %d-sample blocks; CPU time of the processing call; load average %s\n", blockSize,
                 juce::File ("/proc/loadavg").loadFileAsString().trim().toRawUTF8());

    for (const auto paced : { true, false })
        if (paced ? options.paced : options.backToBack)
            for (const auto patch : options.patches)
                comparePaths (patch, paced, options);

    return 0;
}
