#pragma once

// Finding and grabbing the app's window on an X display, for the programs
// that start the app and look at what it shows. JUCE's headers come first:
// the X11 headers define macros that clash with JUCE's names.
#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>

#include <optional>

namespace tw::test
{
struct FoundWindow
{
    Window window = 0;
    int width = 0, height = 0;
};

/** The first mapped window under parent (searched depth first) with this title. */
std::optional<FoundWindow> findWindowNamed (Display*, Window parent, const char* title);

/** The window's pixels as the X server holds them; invalid when they cannot be read. */
juce::Image grabWindow (Display*, const FoundWindow&);
} // namespace tw::test
