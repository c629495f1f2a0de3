#pragma once

namespace tw
{
/**
    Whether the program's windows get the drop shadows JUCE gives them.

    JUCE draws a Windows window's shadow (a menu's, a drop-down list's, a
    dialog's, the app window's) as four semi-transparent windows around it.
    Wine makes those 32-bit X windows, and an X display without a compositing
    window manager shows their colour unblended: the shadow, black at partial
    alpha, becomes a solid black band. Wine does not tell a program whether a
    compositor runs, so under Wine the windows go without shadows; on Windows
    and Linux they keep them.
*/
bool windowShadowsAreShown();

/** The window style flags as given, less the drop shadow where shadows are not shown. */
int keepShadowWhereShown (int windowStyleFlags);
} // namespace tw
