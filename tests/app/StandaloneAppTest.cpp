// Starts the built standalone app on a virtual display of its own, waits for
// its window, checks its size and writes a screenshot of it: at the default
// scale and at 1.25 on a display large enough for the biggest window, and at
// 1.25 on a 1920 x 1080 display, where the window must fit:
// <build folder>/tests/app-screenshots/standalone@0.85.png, @1.25.png and
// standalone@1.25-on-1920x1080.png.
// And starts it over a settings file JUCE's own reading would crash on.
#include "core/AtomicFileWrite.h"
#include "editor/EditorScale.h"
#include "editor/ScreenRoom.h"
#include "plugin/StandaloneSettings.h"
#include "tests/support/PngFile.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/X11Windows.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace
{
juce::File screenshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("app-screenshots");
}

/** An X server of its own, of the given size. */
class VirtualDisplay final
{
public:
    VirtualDisplay (int width, int height)
    {
        const juce::StringArray command { "Xvfb", "-displayfd", "1", "-nolisten", "tcp",
                                          "-screen", "0", juce::String (width) + "x" + juce::String (height) + "x24" };
        if (! server.start (command, juce::ChildProcess::wantStdOut))
            return;

        // Xvfb writes the display number once it is ready for clients.
        juce::String number;
        char c = 0;
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;

        while (juce::Time::getMillisecondCounter() < giveUpAt && server.readProcessOutput (&c, 1) == 1 && c != '\n')
            number << c;

        if (number.containsOnly ("0123456789") && number.isNotEmpty())
            name = ":" + number;
    }

    ~VirtualDisplay() { server.kill(); }

    juce::String name;

private:
    juce::ChildProcess server;
};

/** Brightest pixel (by its darkest channel) of an area: text stands out from the surfaces. */
int brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            best = std::max (best, (int) std::min ({ c.getRed(), c.getGreen(), c.getBlue() }));
        }
    return best;
}

/** The app started on a display of its own, in a temporary home where its
    settings, presets and state land, with automatic update checks off (the
    tests make no network request). */
class RunningApp final
{
public:
    /** By default the display is large enough for the biggest window. */
    explicit RunningApp (int displayWidth = 2400, int displayHeight = 1400)
        : virtualDisplay (displayWidth, displayHeight)
    {
        const auto settings = home.getProgramFolder().getChildFile ("Settings.xml");
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText ("<?xml version=\"1.0\"?>\n<TARNWELL_SETTINGS autoUpdateCheck=\"0\"/>\n");
    }

    ~RunningApp()
    {
        if (display != nullptr)
            XCloseDisplay (display);

        app.kill();
    }

    /** Starts the app and waits for its window to show and paint. */
    std::optional<tw::test::FoundWindow> startAndWaitForTheWindow()
    {
        if (virtualDisplay.name.isEmpty())
            return std::nullopt;

        const auto previousDisplay = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        setenv ("DISPLAY", virtualDisplay.name.toRawUTF8(), 1);
        const auto started = app.start (TARNWELL_STANDALONE_PATH, 0);
        setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
        display = XOpenDisplay (virtualDisplay.name.toRawUTF8());

        if (! started || display == nullptr)
            return std::nullopt;

        std::optional<tw::test::FoundWindow> window;
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 30000;

        while (! window.has_value() && app.isRunning() && juce::Time::getMillisecondCounter() < giveUpAt)
        {
            juce::Thread::sleep (200);
            window = tw::test::findWindowNamed (display, DefaultRootWindow (display), "Tarnwell");
        }

        if (! window.has_value())
            return std::nullopt;

        juce::Thread::sleep (2500); // let the editor paint
        return tw::test::findWindowNamed (display, DefaultRootWindow (display), "Tarnwell");
    }

    bool isRunning() { return app.isRunning(); }

    tw::test::TemporaryHome home;
    Display* display = nullptr;

private:
    VirtualDisplay virtualDisplay;
    juce::ChildProcess app;
};

/** The border JUCE's window puts round the editor at this scale, checked. */
int windowBorder (const tw::test::FoundWindow& window, float scale)
{
    // The window frames the editor with a border and puts its title bar and
    // the app's own notice above it.
    const auto editorWidth = juce::roundToInt (1600 * scale);
    const auto editorHeight = juce::roundToInt (820 * scale);
    const auto border = (window.width - editorWidth) / 2;
    EXPECT_GE (border, 0);
    EXPECT_LE (border, 8);
    EXPECT_GE (window.height, editorHeight + 2 * border);
    return border;
}

struct AppStart
{
    float scale; // stored in the state the app restores
    int displayWidth, displayHeight;
    const char* screenshotName;
};

void PrintTo (const AppStart& start, std::ostream* os)
{
    *os << "scale " << start.scale << " on " << start.displayWidth << " x " << start.displayHeight;
}

class StandaloneApp : public ::testing::TestWithParam<AppStart>
{
};

TEST_P (StandaloneApp, StartsAndShowsTheWholeEditor)
{
    const auto [storedScale, displayWidth, displayHeight, screenshotName] = GetParam();
    RunningApp running (displayWidth, displayHeight);

    // The stored scale, or the largest at which the window fits the display.
    const juce::Rectangle<int> screen (displayWidth, displayHeight);
    const auto scale = juce::jmin (storedScale, tw::editorScale::largestScaleWithin (tw::unseenWindowFrame.subtractedFrom (screen)));

    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { TARNWELL_STATE_TOOL_PATH, juce::String (storedScale) }));
    ASSERT_TRUE (tool.waitForProcessToFinish (60000));
    ASSERT_EQ (tool.getExitCode(), 0u);

    const auto window = running.startAndWaitForTheWindow();
    ASSERT_TRUE (window.has_value()) << "the app showed no window";

    const auto border = windowBorder (*window, scale);

    // All of the editor is on the display, its SETTINGS button and resize corner too.
    const auto editorWidth = juce::roundToInt (1600 * scale), editorHeight = juce::roundToInt (820 * scale);
    int windowX = 0, windowY = 0;
    Window child = 0;
    XTranslateCoordinates (running.display, window->window, DefaultRootWindow (running.display), 0, 0, &windowX, &windowY, &child);
    const juce::Rectangle<int> editorOnScreen (windowX + border, windowY + window->height - editorHeight - border, editorWidth, editorHeight);
    EXPECT_TRUE (screen.contains (editorOnScreen)) << editorOnScreen.toString();

    const auto image = tw::test::grabWindow (running.display, *window);
    ASSERT_TRUE (image.isValid());

    const auto folder = screenshotFolder();
    folder.createDirectory();
    ASSERT_TRUE (tw::test::writePng (image, folder.getChildFile (screenshotName)));

    // The editor's title, the master card's caption and the lowest master
    // knob's caption are drawn as light text where they belong.
    const auto left = border, top = window->height - editorHeight - border;
    const auto at = [&] (int x, int y, int w, int h)
    {
        return juce::Rectangle<int> (x, y, w, h).toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer().translated (left, top);
    };
    EXPECT_GT (brightestIn (image, at (90, 10, 200, 30)), 180) << "title";
    EXPECT_GT (brightestIn (image, at (1476, 436, 104, 34)), 100) << "MASTER";
    EXPECT_GT (brightestIn (image, at (1488, 682, 80, 14)), 80) << "OUTPUT knob caption";
}

INSTANTIATE_TEST_SUITE_P (Scales, StandaloneApp,
                          ::testing::Values (AppStart { 0.85f, 2400, 1400, "standalone@0.85.png" },
                                             AppStart { 1.25f, 2400, 1400, "standalone@1.25.png" },
                                             AppStart { 1.25f, 1920, 1080, "standalone@1.25-on-1920x1080.png" }),
                          [] (const ::testing::TestParamInfo<AppStart>& start)
                          {
                              auto name = std::string (start.param.screenshotName);
                              name = name.substr (0, name.rfind ('.'));
                              std::replace_if (
                                  name.begin(), name.end(), [] (char c)
                                  {
                                      return ! std::isalnum ((unsigned char) c);
                                  },
                                  '_');
                              return name;
                          });

TEST (StandaloneAppSettings, ANestedSettingsFileIsSetAsideAndTheAppStartsWithItsDefaults)
{
    // 300,000 levels: JUCE's parser would overflow the stack at every start.
    RunningApp running;
    const auto settingsFile = tw::getStandaloneSettingsOptions().getDefaultFile();
    const auto nested = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                        + juce::String::repeatedString ("<a>", 300000) + juce::String::repeatedString ("</a>", 300000)
                        + "</PROPERTIES>\n";
    ASSERT_TRUE (settingsFile.isAChildOf (running.home.getFolder()));
    ASSERT_TRUE (tw::replaceFileAtomically (settingsFile, nested));

    const auto window = running.startAndWaitForTheWindow();
    ASSERT_TRUE (window.has_value()) << "the app showed no window";
    EXPECT_TRUE (running.isRunning());
    windowBorder (*window, 0.85f); // the default scale: no state was restored

    const auto setAside = settingsFile.getSiblingFile ("Tarnwell.settings.refused");
    EXPECT_EQ (setAside.loadFileAsString(), nested) << "the user keeps the file";
}
} // namespace
