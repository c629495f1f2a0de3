#include "WindowShadows.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool tw::windowShadowsAreShown()
{
    // Wine's ntdll exports its version and Windows' does not; Linux has none.
    static const bool underWine = []
    {
        juce::DynamicLibrary ntdll;
        return ntdll.open ("ntdll.dll") && ntdll.getFunction ("wine_get_version") != nullptr;
    }();

    return ! underWine;
}

int tw::keepShadowWhereShown (int windowStyleFlags)
{
    return windowShadowsAreShown() ? windowStyleFlags : windowStyleFlags & ~juce::ComponentPeer::windowHasDropShadow;
}
