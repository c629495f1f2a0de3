// What the standalone app costs as a system monitor shows it: the built app
// with its editor open in a real window on a virtual display, the default
// preset on the MODULATORS tab, measured by the CPU time of each of its
// threads over a span of wall time.
//
// Each measurement starts a display of its own (Xvfb) and, with audio, a
// PulseAudio server of its own whose only sink is a null sink: the app opens
// its default audio device through ALSA's PulseAudio plug-in, so its audio
// thread runs at the device's pace and the modulators, playheads and meters
// move. Without audio the app starts with no audio device and nothing on
// screen moves. The app's settings give it the window scale and keep its
// automatic update check off. Before measuring, the program waits for the
// window and, with audio, until two screenshots differ (the modulators move).
//
// Usage: bench_standalone_cpu [--seconds S] [--rounds R] [--scales 85,100,125]
//            [--no-idle] [--app PATH]... [--output FOLDER]
// Up to four --app options measure as many builds in turn (A B A B ...) in the
// same minutes.
// Screenshots of every measurement land in the output folder.
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/X11Windows.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// environ is the parent's environment; Spawned copies it into each child's environment before
// adding the extra entries.
extern char** environ;

namespace tw::test
{
// main calls it first, before this program opens any connection to a display.
void installLenientX11ErrorHandler();
}

namespace
{
// Size of every Xvfb screen started here; the pointer is parked at its far corner, displayWidth -
// 1 by displayHeight - 1.
constexpr int displayWidth = 2400, displayHeight = 1400;

//==============================================================================
/** A child process with an environment of its own, stopped when it goes. */
class Spawned final
{
public:
    // The child's environment is the parent's plus extraEnvironment, which wins on equal names.
    // The command is searched on PATH. stdin and stderr go to /dev/null, and stdout goes to
    // stdoutFd when one is given. If the spawn fails, pid stays -1, so isRunning reports false and
    // stop does nothing.
    Spawned (const std::vector<std::string>& command, const std::map<std::string, std::string>& extraEnvironment, int stdoutFd = -1)
    {
        std::map<std::string, std::string> environment;

        // Each NAME=value entry is split at its first '=', so "A=b=c" gives the name "A" and the
        // value "b=c". Entries without '=' are dropped.
        for (auto** entry = environ; *entry != nullptr; ++entry)
            if (const std::string text (*entry); text.find ('=') != std::string::npos)
                environment[text.substr (0, text.find ('='))] = text.substr (text.find ('=') + 1);

        for (const auto& [name, value] : extraEnvironment)
            environment[name] = value;

        // The map yields one entry per name, in sorted order.
        std::vector<std::string> environmentTexts;
        for (const auto& [name, value] : environment)
            environmentTexts.push_back (name + "=" + value);

        // posix_spawn wants null-terminated arrays of char*. These pointers point into the strings
        // of the vector passed in, so those vectors must outlive the spawn call.
        const auto pointers = [] (std::vector<std::string>& texts)
        {
            std::vector<char*> result;
            for (auto& text : texts)
                result.push_back (text.data());
            result.push_back (nullptr);
            return result;
        };

        // A copy, because the pointers need non-const strings for data().
        auto arguments = command;
        auto argv = pointers (arguments);
        auto envp = pointers (environmentTexts);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

        // VirtualDisplay passes its pipe here, so Xvfb's stdout is the pipe it reports its display
        // number through.
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2 (&actions, stdoutFd, 1);
        else
            posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);

        // posix_spawnp searches PATH for argv[0], so "Xvfb" and "pulseaudio" are found by name
        // alone.
        if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
    }

    // Stopping on destruction ends each child when its Spawned goes out of scope, including on the
    // early returns in measure.
    ~Spawned() { stop(); }

    // A non-blocking waitpid reaps a child that has exited. After that, pid is -1, so the old id
    // is never signalled.
    bool isRunning()
    {
        if (pid <= 0)
            return false;

        if (waitpid (pid, nullptr, WNOHANG) == pid)
            pid = -1;

        return pid > 0;
    }

    /** Asks the process to end, and ends it after two seconds. */
    void stop()
    {
        // SIGTERM comes first, then up to 200 polls 10 ms apart (the two seconds) before SIGKILL.
        if (! isRunning())
            return;

        kill (pid, SIGTERM);

        for (int i = 0; i < 200 && isRunning(); ++i)
            juce::Thread::sleep (10);

        if (isRunning())
        {
            kill (pid, SIGKILL);
            // A blocking wait reaps the killed child so it leaves no zombie.
            waitpid (pid, nullptr, 0);
            pid = -1;
        }
    }

    pid_t getPid() const noexcept { return pid; }

private:
    pid_t pid = -1;

    JUCE_DECLARE_NON_COPYABLE (Spawned)
};

/** Waits up to a time for a condition, checking it every 50 ms. */
template <typename Condition>
bool waitFor (int milliseconds, Condition&& condition)
{
    // Each pass tests the condition before the deadline, so a condition that turns true during the
    // last sleep still counts. A condition that is true at once returns without sleeping.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;

        juce::Thread::sleep (50);
    }

    return true;
}

//==============================================================================
/** An X server of its own, large enough for the biggest window. */
class VirtualDisplay final
{
public:
    VirtualDisplay()
    {
        // fds[1] becomes Xvfb's stdout and its -displayfd. The parent closes its own copy after
        // spawning, so the read sees end of file if Xvfb dies before writing.
        int fds[2];

        if (pipe (fds) != 0)
            return;

        // -nolisten tcp keeps the server to local clients; the screen is displayWidth by
        // displayHeight at 24-bit depth.
        server = std::make_unique<Spawned> (std::vector<std::string> { "Xvfb", "-displayfd", std::to_string (fds[1]), "-nolisten", "tcp", "-screen", "0", std::to_string (displayWidth) + "x" + std::to_string (displayHeight) + "x24" },
                                            std::map<std::string, std::string> {}, fds[1]);
        close (fds[1]);

        // Xvfb writes its display number once it is ready for clients.
        std::string number;
        char c = 0;

        // Reads byte by byte up to the newline, blocking until Xvfb writes or the pipe closes.
        while (read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;

        close (fds[0]);

        // Only a non-empty, all-digit answer yields a name, so "5" gives ":5". Anything else
        // leaves name empty, which measure takes as a failed start.
        if (! number.empty() && number.find_first_not_of ("0123456789") == std::string::npos)
            name = ":" + number;
    }

    std::string name;
    std::unique_ptr<Spawned> server;
};

/** A PulseAudio server of its own whose default sink and source are a null
    sink and its monitor, reached through a socket in the folder. */
class PrivateAudioServer final
{
public:
    // Writes a startup script into the folder and runs pulseaudio in the foreground. Its HOME and
    // XDG_RUNTIME_DIR are set to the folder.
    explicit PrivateAudioServer (const juce::File& folder)
        : socket (folder.getChildFile ("native"))
    {
        const auto script = folder.getChildFile ("server.pa");
        // auth-anonymous=1 lets the app connect over this socket without a cookie.
        script.replaceWithText ("load-module module-native-protocol-unix auth-anonymous=1 socket=" + socket.getFullPathName() + "\n"
                                                                                                                                "load-module module-null-sink sink_name=bench channels=2\n"
                                                                                                                                "set-default-sink bench\n"
                                                                                                                                "set-default-source bench.monitor\n");

        // -n skips the default script so only the modules in server.pa load. --exit-idle-time=-1
        // keeps the server up while no client is connected.
        server = std::make_unique<Spawned> (std::vector<std::string> { "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "-F", script.getFullPathName().toStdString() },
                                            std::map<std::string, std::string> { { "HOME", folder.getFullPathName().toStdString() },
                                                                                 { "XDG_RUNTIME_DIR", folder.getFullPathName().toStdString() } });

        // Waits up to ten seconds until the socket accepts a connection or the server exits. ready
        // also requires the server to be running, so one that exited early is not ready.
        ready = waitFor (10000, [this]
                         {
                             return ! server->isRunning() || acceptsConnections();
                         })
                && server->isRunning();
    }

    // The form PULSE_SERVER takes: "unix:" followed by the socket path.
    std::string getAddress() const { return "unix:" + socket.getFullPathName().toStdString(); }

    juce::File socket;
    std::unique_ptr<Spawned> server;
    bool ready = false;

private:
    // Probes readiness by connecting a fresh stream socket to the path and closing it again.
    bool acceptsConnections() const
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The copy is bounded by the size of sun_path.
        socket.getFullPathName().copyToUTF8 (address.sun_path, sizeof (address.sun_path));
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        const auto connected = connect (fd, (const sockaddr*) &address, sizeof (address)) == 0;
        close (fd);
        return connected;
    }
};

//==============================================================================
/** CPU seconds of one thread, by the scheduler's count when the kernel keeps
    it (nanoseconds), else by its clock ticks. */
double readThreadSeconds (const juce::File& task)
{
    // schedstat's first field is the thread's time on the CPU in nanoseconds, so "1500000000 ..."
    // gives 1.5 s.
    const auto schedstat = task.getChildFile ("schedstat").loadFileAsString();

    if (schedstat.isNotEmpty())
        return schedstat.upToFirstOccurrenceOf (" ", false, false).getLargeIntValue() * 1.0e-9;

    // The fields after the name, which is in brackets and may hold spaces: utime is the 12th.
    const auto fields = juce::StringArray::fromTokens (task.getChildFile ("stat").loadFileAsString().fromLastOccurrenceOf (")", false, false), true);
    // The tick counts are divided by the ticks per second from sysconf, so 250 ticks at 100 per
    // second is 2.5 s.
    return (double) (fields[12].getLargeIntValue() + fields[13].getLargeIntValue()) / (double) sysconf (_SC_CLK_TCK);
}

// One thread: its id, its name from comm, and its CPU seconds since it started.
struct ThreadTime
{
    int tid;
    juce::String name;
    double seconds;
};

// Each directory under /proc/<pid>/task is one thread, named by its id.
std::vector<ThreadTime> readThreads (pid_t pid)
{
    std::vector<ThreadTime> threads;

    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
        threads.push_back ({ task.getFileName().getIntValue(), task.getChildFile ("comm").loadFileAsString().trim(), readThreadSeconds (task) });

    return threads;
}

// CPU seconds of a whole process, summed over the threads present at the time. It is used for Xvfb
// and pulseaudio, whose split by thread is not reported.
double readProcessSeconds (pid_t pid)
{
    double total = 0.0;

    for (const auto& thread : readThreads (pid))
        total += thread.seconds;

    return total;
}

// The first field of /proc/loadavg, the one-minute load average, kept as text.
juce::String readLoad() { return juce::File ("/proc/loadavg").loadFileAsString().upToFirstOccurrenceOf (" ", false, false); }

//==============================================================================
struct Setting
{
    // main clamps it to 60..125. The state tool receives it divided by 100, so 85 is passed as
    // 0.85.
    int scalePercent;
    bool audio;

    juce::String describe() const { return juce::String (scalePercent) + " %, " + (audio ? "audio" : "idle, no audio device"); }
};

/** Shares of one core over the measuring time, in per cent. */
struct Figures
{
    // Each is a share of one core in per cent, so a figure above 100 means more than one core's
    // worth.
    double process = 0, message = 0, timer = 0, audio = 0, other = 0, xServer = 0, audioServer = 0;
    // Keyed by thread name, with the main thread under "message thread"; threads that share a name
    // add up into one entry.
    std::map<juce::String, std::pair<int, double>> threadsByName; // name: count, share
    bool screenMoves = false;
    juce::String loadBefore, loadAfter;

    // The editor's cost is taken as the main thread plus the thread named "JUCE Timer".
    double editor() const { return message + timer; }

    static constexpr size_t numColumns = 7;
    // The order must match the table header printed in main; audioServer is not among the columns.
    std::array<double, numColumns> columns() const { return { process, editor(), message, timer, audio, other, xServer }; }
};

struct Environment
{
    // stateTool writes the app's settings before it starts; output receives the screenshots.
    juce::File app, stateTool, output;
    // Length of the measuring span in wall seconds; main keeps it at least 1.
    double seconds = 20.0;
};

/** Starts the app as set, waits until it shows what is to be measured and
    measures it; nothing when it did not get there. */
std::optional<Figures> measure (const Environment& environment, const juce::File& app, const Setting& setting, const juce::String& label)
{
    // createTempFile gives a unique path that does not exist yet. It is made into a folder for the
    // app's home and runtime folders, and cleanUp deletes it on every return.
    const auto folder = juce::File::createTempFile ("standalone-cpu");
    folder.createDirectory();
    const auto home = folder.getChildFile ("home"), runtime = folder.getChildFile ("run");
    home.createDirectory();
    runtime.createDirectory();

    const auto cleanUp = [&folder]
    {
        folder.deleteRecursively();
    };

    // The app's settings: the window scale, no update check, and with it the
    // default audio device or none.
    std::map<std::string, std::string> appEnvironment { { "HOME", home.getFullPathName().toStdString() },
                                                        { "XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString() } };
    {
        // The tool receives the scale as a fraction, plus a flag when the setting has no audio. It
        // runs with the app's HOME, so it writes where the app will read.
        std::vector<std::string> command { environment.stateTool.getFullPathName().toStdString(), juce::String (setting.scalePercent / 100.0).toStdString() };

        if (! setting.audio)
            command.push_back ("--no-audio-device");

        Spawned tool (command, appEnvironment);
        // Waits up to a minute for the tool to end. The tool's Spawned stops it at the end of this
        // block if it is still running.
        waitFor (60000, [&tool]
                 {
                     return ! tool.isRunning();
                 });
        // Written after the tool has run, replacing any file of that name, so the update check is
        // off whatever the tool wrote.
        const auto settingsFile = home.getChildFile (".config/Marrowfield/Tarnwell/Settings.xml");
        settingsFile.getParentDirectory().createDirectory();
        settingsFile.replaceWithText ("<?xml version=\"1.0\"?>\n<TARNWELL_SETTINGS autoUpdateCheck=\"0\"/>\n");
    }

    // Must start before the app, which takes its DISPLAY from it.
    VirtualDisplay display;

    if (display.name.empty())
    {
        std::printf ("  Xvfb did not start\n");
        cleanUp();
        return std::nullopt;
    }

    std::unique_ptr<PrivateAudioServer> audioServer;

    if (setting.audio)
    {
        // The audio server is placed in the app's runtime folder, so its socket lives there too.
        audioServer = std::make_unique<PrivateAudioServer> (runtime);

        if (! audioServer->ready)
        {
            std::printf ("  the PulseAudio server did not start\n");
            cleanUp();
            return std::nullopt;
        }

        // Points the app's PulseAudio client, and with it ALSA's PulseAudio plug-in, at the
        // private server.
        appEnvironment["PULSE_SERVER"] = audioServer->getAddress();
    }

    appEnvironment["DISPLAY"] = display.name;
    // The app itself, started without arguments in the prepared environment.
    Spawned process ({ app.getFullPathName().toStdString() }, appEnvironment);

    // This program's own connection to the same display, used to find the window, move the pointer
    // and take screenshots.
    auto* x = XOpenDisplay (display.name.c_str());
    std::optional<tw::test::FoundWindow> window;
    Figures figures;

    // Every exit after the app has started goes through finish. It closes this connection, stops
    // the app, then the audio server, then Xvfb, and deletes the folder, so the app stops before
    // the servers it is connected to.
    const auto finish = [&] (std::optional<Figures> result, const char* problem)
    {
        if (problem != nullptr)
            std::printf ("  %s\n", problem);

        if (x != nullptr)
            XCloseDisplay (x);

        process.stop();
        audioServer.reset();
        display.server->stop();
        cleanUp();
        return result;
    };

    if (x == nullptr)
        return finish (std::nullopt, "cannot open the display");

    // Polls for the app's window by its title and gives up early if the app exits. Both a timeout
    // and an ended app lead to the failure below.
    if (! waitFor (30000, [&]
                   {
                       window = tw::test::findWindowNamed (x, DefaultRootWindow (x), "Tarnwell");
                       return window.has_value() || ! process.isRunning();
                   })
        || ! window.has_value())
        return finish (std::nullopt, "the app showed no window");

    // The pointer rests in the display's corner, off the window, as a user's
    // does while watching; over the window, tooltips would poll it.
    XWarpPointer (x, None, DefaultRootWindow (x), 0, 0, 0, 0, displayWidth - 1, displayHeight - 1);
    // Flushes so the pointer move reaches the server before the wait.
    XFlush (x);

    juce::Thread::sleep (2000); // the first paints and the factory presets' installation

    // Takes two screenshots 300 ms apart and compares them pixel by pixel; a single differing
    // pixel counts as movement.
    const auto screenChanges = [&]
    {
        const auto before = tw::test::grabWindow (x, *window);
        juce::Thread::sleep (300);
        const auto after = tw::test::grabWindow (x, *window);

        for (int y = 0; y < before.getHeight(); ++y)
            for (int xx = 0; xx < before.getWidth(); ++xx)
                if (before.getPixelAt (xx, y) != after.getPixelAt (xx, y))
                    return true;

        return false;
    };

    // An audio device counts as open when one of the app's threads has a name starting with "JUCE
    // ALSA", the thread JUCE's ALSA device runs its callbacks on.
    const auto hasAudioThread = [&]
    {
        const auto threads = readThreads (process.getPid());
        return std::any_of (threads.begin(), threads.end(), [] (const ThreadTime& t)
                            {
                                return t.name.startsWith ("JUCE ALSA");
                            });
    };

    if (setting.audio)
    {
        // With audio, both the device and visible movement must appear before measuring, or the
        // run is dropped.
        if (! waitFor (20000, hasAudioThread))
            return finish (std::nullopt, "the app opened no audio device");

        if (! waitFor (20000, screenChanges))
            return finish (std::nullopt, "the modulators do not move on screen");

        figures.screenMoves = true;
    }
    else
    {
        // Without audio, an ALSA thread means the setting did not take, and the run is dropped;
        // screenMoves here only records what was seen.
        if (hasAudioThread())
            return finish (std::nullopt, "the app opened an audio device");

        figures.screenMoves = screenChanges();
    }

    // A pause after the screenshot loops, so the X server's work for them falls before the span.
    juce::Thread::sleep (1000); // the X server's share of the screenshots

    // Every before-sample is taken just before the sleep and every after-sample just after it, so
    // each difference covers about the same wall span.
    const auto pid = process.getPid();
    const auto serverPid = audioServer != nullptr ? audioServer->server->getPid() : -1;
    figures.loadBefore = readLoad();
    const auto threadsBefore = readThreads (pid);
    const auto xBefore = readProcessSeconds (display.server->getPid());
    const auto audioServerBefore = serverPid > 0 ? readProcessSeconds (serverPid) : 0.0;
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();

    juce::Thread::sleep ((int) (environment.seconds * 1000.0));

    const auto threadsAfter = readThreads (pid);
    const auto xAfter = readProcessSeconds (display.server->getPid());
    const auto audioServerAfter = serverPid > 0 ? readProcessSeconds (serverPid) : 0.0;
    // The span is measured rather than taken from seconds, since sleeping and sampling can
    // overrun; every share divides by this value.
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    figures.loadAfter = readLoad();

    // An app that ended leaves no threads in /proc, so its differences mean nothing and the run is
    // dropped.
    if (! process.isRunning())
        return finish (std::nullopt, "the app ended while it was measured");

    // Converts CPU seconds over the span into per cent of one core: 0.5 s over a 20 s span is 2.5
    // %.
    const auto share = [wall] (double seconds)
    {
        return 100.0 * seconds / wall;
    };

    // Threads are matched across the two samples by id. A thread started during the span counts
    // from zero, and one that ended during it is left out.
    for (const auto& thread : threadsAfter)
    {
        const auto before = std::find_if (threadsBefore.begin(), threadsBefore.end(), [&] (const ThreadTime& t)
                                          {
                                              return t.tid == thread.tid;
                                          });
        const auto percent = share (thread.seconds - (before != threadsBefore.end() ? before->seconds : 0.0));
        figures.process += percent;

        // The thread whose id equals the process id is the main thread, which runs the message
        // loop.
        if (thread.tid == pid)
            figures.message += percent;
        else if (thread.name == "JUCE Timer")
            figures.timer += percent;
        else if (thread.name.startsWith ("JUCE ALSA"))
            figures.audio += percent;
        else
            figures.other += percent;

        // The main thread is filed under a fixed name rather than its comm.
        auto& byName = figures.threadsByName[thread.tid == pid ? juce::String ("message thread") : thread.name];
        byName.first += 1;
        byName.second += percent;
    }

    figures.xServer = share (xAfter - xBefore);
    // Zero without audio, since both samples are then 0.
    figures.audioServer = share (audioServerAfter - audioServerBefore);

    // The final screenshot is saved as a PNG named by scale, mode and label, such as
    // "standalone-100-audio-A.png".
    if (auto shot = tw::test::grabWindow (x, *window); shot.isValid())
    {
        const auto file = environment.output.getChildFile ("standalone-" + juce::String (setting.scalePercent) + (setting.audio ? "-audio" : "-idle") + label + ".png");
        // JUCE's FileOutputStream writes at the end of an existing file, so any old file is
        // removed first.
        file.deleteFile();

        if (juce::FileOutputStream stream (file); stream.openedOk())
            juce::PNGImageFormat().writeImageToStream (shot, stream);
    }

    return finish (figures, nullptr);
}

// Prints one measurement on three lines: the app's thread groups, the servers with screen state
// and load, and each thread name with its count and share.
void printFigures (const Figures& f)
{
    std::printf ("  process %5.2f %%   editor threads %5.2f %% (message %5.2f, JUCE Timer %5.2f)   audio thread %5.2f %%   other %5.2f %%\n",
                 f.process, f.editor(), f.message, f.timer, f.audio, f.other);
    std::printf ("  X server %5.2f %%   audio server %5.2f %%   screen %s   load %s -> %s\n",
                 f.xServer, f.audioServer, f.screenMoves ? "moves" : "still", f.loadBefore.toRawUTF8(), f.loadAfter.toRawUTF8());

    juce::String threads;
    // Names come in map order; a name held by several threads shows its count, as in "name x3
    // 0.40".
    for (const auto& [name, countAndShare] : f.threadsByName)
        threads << (threads.isEmpty() ? "" : ", ") << name << (countAndShare.first > 1 ? " x" + juce::String (countAndShare.first) : juce::String()) << " " << juce::String (countAndShare.second, 2);

    std::printf ("  threads: %s\n", threads.toRawUTF8());
    std::fflush (stdout);
}

// Takes the values by copy, so sorting leaves the caller's list untouched. An empty list gives 0,
// and an even count gives the mean of the middle two: {1,4,2,3} gives 2.5.
double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// Turns a path compiled in as a string macro into a file.
juce::File builtFile (const char* path) { return juce::File (juce::String (path)); }
} // namespace

int main (int argc, char** argv)
{
    tw::test::installLenientX11ErrorHandler();
    // Sets up JUCE's GUI and message manager for the whole run.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    Environment environment;
    environment.stateTool = builtFile (TARNWELL_STATE_TOOL_PATH);
    // By default the output folder sits beside this executable.
    environment.output = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("standalone-cpu");
    std::vector<juce::File> apps;
    std::vector<Setting> settings;
    auto rounds = 1;
    auto idle = true;
    juce::String scales = "85,100,125";

    // A value option given last without its value, an unknown option, or a fifth --app prints the
    // usage line and exits with 2.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        const auto hasValue = i + 1 < argc;

        if (option == "--seconds" && hasValue)
            environment.seconds = juce::jmax (1.0, juce::String (argv[++i]).getDoubleValue());
        else if (option == "--rounds" && hasValue)
            rounds = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else if (option == "--scales" && hasValue)
            scales = argv[++i];
        else if (option == "--no-idle")
            idle = false;
        else if (option == "--app" && hasValue && apps.size() < 4)
            apps.push_back (juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]));
        else if (option == "--output" && hasValue)
            environment.output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
        {
            std::printf ("usage: %s [--seconds S] [--rounds R] [--scales 85,100,125] [--no-idle] [--app PATH]... [--output FOLDER]\n", argv[0]);
            return 2;
        }
    }

    // Without --app, the standalone app built alongside this program is measured.
    if (apps.empty())
        apps.push_back (builtFile (TARNWELL_STANDALONE_PATH));

    // Each scale becomes a setting with audio, clamped to 60..125 per cent: "150" gives 125, and a
    // non-number gives 60.
    for (const auto& scale : juce::StringArray::fromTokens (scales, ",", {}))
        settings.push_back ({ juce::jlimit (60, 125, scale.getIntValue()), true });

    // The idle setting always runs at 85 % and comes after all the audio settings.
    if (idle)
        settings.push_back ({ 85, false });

    environment.output.createDirectory();
    std::printf ("Share of one core over %.0f s, %d round(s); load average (1 min) before and after each measurement\n", environment.seconds, rounds);

    for (size_t a = 0; a < apps.size(); ++a)
        std::printf ("app %c: %s\n", (char) ('A' + a), apps[a].getFullPathName().toRawUTF8());

    // Keyed by setting index, then app index, so the table lists settings in order with apps
    // within each. Failed runs add nothing.
    std::map<std::pair<size_t, size_t>, std::vector<Figures>> results; // (setting, app)
    auto failures = 0;

    // The apps alternate within each setting and round, so every build sees much the same machine
    // load over time.
    for (int round = 1; round <= rounds; ++round)
        for (size_t s = 0; s < settings.size(); ++s)
            for (size_t a = 0; a < apps.size(); ++a)
            {
                // With a single app there is no label, so file names and printed lines carry no
                // app letter.
                const auto label = apps.size() > 1 ? juce::String ("-") + (char) ('A' + a) : juce::String();
                std::printf ("round %d, %s%s\n", round, settings[s].describe().toRawUTF8(), apps.size() > 1 ? (", app " + label.substring (1)).toRawUTF8() : "");

                if (const auto figures = measure (environment, apps[a], settings[s], label))
                {
                    printFigures (*figures);
                    results[{ s, a }].push_back (*figures);
                }
                else
                    ++failures;
            }

    std::printf ("\nMedians of %d round(s), share of one core in per cent\n", rounds);
    std::printf ("%-30s %4s %8s %8s %8s %8s %8s %8s %8s\n", "setting", "app", "process", "editor", "message", "timer", "audio", "other", "X server");

    // A setting and app pair with no successful run has no entry, and so no row.
    for (const auto& [key, list] : results)
    {
        std::printf ("%-30s %4c", settings[key.first].describe().toRawUTF8(), (char) ('A' + key.second));

        for (size_t column = 0; column < Figures::numColumns; ++column)
        {
            std::vector<double> values;
            for (const auto& figures : list)
                values.push_back (figures.columns()[column]);

            std::printf (" %8.2f", median (values));
        }

        std::printf ("\n");
    }

    // The two figures the editor is held to, per app, with the load they were taken under.
    const auto medianOf = [&results] (size_t setting, size_t app, auto&& pick)
    {
        std::vector<double> values;
        for (const auto& figures : results[{ setting, app }])
            values.push_back (pick (figures));
        return values.empty() ? -1.0 : median (values);
    };

    // The range of load averages over every before and after reading, printed beside the core
    // count.
    double lowestLoad = 1.0e9, highestLoad = 0.0;
    for (const auto& [key, list] : results)
        for (const auto& figures : list)
            for (const auto& load : { figures.loadBefore, figures.loadAfter })
            {
                lowestLoad = juce::jmin (lowestLoad, load.getDoubleValue());
                highestLoad = juce::jmax (highestLoad, load.getDoubleValue());
            }

    std::printf ("\nSummary (medians; load average %.2f to %.2f on %d cores)\n", lowestLoad, highestLoad, juce::SystemStats::getNumCpus());

    for (size_t a = 0; a < apps.size(); ++a)
    {
        juce::String line;
        line << "app " << (char) ('A' + a) << ":";

        for (size_t s = 0; s < settings.size(); ++s)
        {
            // The editor figure is reported only for an audio setting at exactly 100 %, so it is
            // absent when --scales leaves out 100.
            if (settings[s].audio && settings[s].scalePercent == 100)
                line << "  editor threads with audio at 100 %: " << juce::String (medianOf (s, a, [] (const Figures& f)
                                                                                            {
                                                                                                return f.editor();
                                                                                            }),
                                                                                  2)
                     << " % (target at most 5)";

            // For the idle setting, the share of the whole process is reported.
            if (! settings[s].audio)
                line << "  whole process idle: " << juce::String (medianOf (s, a, [] (const Figures& f)
                                                                            {
                                                                                return f.process;
                                                                            }),
                                                                  2)
                     << " % (target at most 1.5)";
        }

        std::printf ("%s\n", line.toRawUTF8());
    }

    std::printf ("Screenshots: %s\n", environment.output.getFullPathName().toRawUTF8());
    // Exits with 1 when any measurement failed and 0 when all of them ran.
    return failures == 0 ? 0 : 1;
}
