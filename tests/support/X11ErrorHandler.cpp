// Kept apart from every JUCE header: the X11 headers define macros that clash
// with JUCE's names.
#include <X11/Xlib.h>

namespace tw::test
{
static int ignoreXError (Display*, XErrorEvent*) { return 0; }

// Under Xvfb without a window manager a harmless X error would otherwise end
// the whole test process through Xlib's default handler.
void installLenientX11ErrorHandler()
{
    XInitThreads();
    XSetErrorHandler (ignoreXError);
}
} // namespace tw::test
