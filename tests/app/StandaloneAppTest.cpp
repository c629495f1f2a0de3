// Starts the built standalone app on a virtual display of its own (large enough
// for the biggest window), waits for its window, checks its size and writes a
// screenshot of it at the default scale and at 1.25:
// <build folder>/tests/app-screenshots/standalone@0.85.png and @1.25.png.
// And starts it over a settings file JUCE's own reading would crash on.
#include "core/AtomicFileWrite.h"
#include "plugin/StandaloneSettings.h"
#include "tests/support/PngFile.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/X11Windows.h"

#include <optional>

namespace
{
constexpr int displayWidth = 2400, displayHeight = 1400;

juce::File screenshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("app-screenshots");
}

/** An X server of its own: the app's window never lands off screen. */
class VirtualDisplay final
{
public:
    VirtualDisplay()
    {
        const juce::StringArray command { "Xvfb", "-displayfd", "1", "-nolisten", "tcp",
                                          "-screen", "0", juce::String (displayWidth) + "x" + juce::String (displayHeight) + "x24" };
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
    RunningApp()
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

class StandaloneApp : public ::testing::TestWithParam<float>
{
};

TEST_P (StandaloneApp, StartsAndShowsTheWholeEditor)
{
    const auto scale = GetParam();
    RunningApp running;

    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { TARNWELL_STATE_TOOL_PATH, juce::String (scale) }));
    ASSERT_TRUE (tool.waitForProcessToFinish (60000));
    ASSERT_EQ (tool.getExitCode(), 0u);

    const auto window = running.startAndWaitForTheWindow();
    ASSERT_TRUE (window.has_value()) << "the app showed no window";

    const auto border = windowBorder (*window, scale);
    const auto image = tw::test::grabWindow (running.display, *window);
    ASSERT_TRUE (image.isValid());

    const auto folder = screenshotFolder();
    folder.createDirectory();
    ASSERT_TRUE (tw::test::writePng (image, folder.getChildFile ("standalone@" + juce::String (scale) + ".png")));

    // The editor's title, the master card's caption and the lowest master
    // knob's caption are drawn as light text where they belong.
    const auto left = border, top = window->height - juce::roundToInt (820 * scale) - border;
    const auto at = [&] (int x, int y, int w, int h)
    {
        return juce::Rectangle<int> (x, y, w, h).toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer().translated (left, top);
    };
    EXPECT_GT (brightestIn (image, at (90, 10, 200, 30)), 180) << "title";
    EXPECT_GT (brightestIn (image, at (1476, 436, 104, 34)), 100) << "MASTER";
    EXPECT_GT (brightestIn (image, at (1488, 682, 80, 14)), 80) << "OUTPUT knob caption";
}

INSTANTIATE_TEST_SUITE_P (Scales, StandaloneApp, ::testing::Values (0.85f, 1.25f));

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
