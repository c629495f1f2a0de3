#include "X11Windows.h"

#include <X11/Xutil.h>

namespace tw::test
{
std::optional<FoundWindow> findWindowNamed (Display* display, Window parent, const char* title)
{
    Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
        return std::nullopt;

    std::optional<FoundWindow> found;

    for (unsigned int i = 0; i < count && ! found.has_value(); ++i)
    {
        // JUCE names its windows in UTF-8, which XFetchName does not return.
        XTextProperty name {};
        XWindowAttributes attributes {};

        if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            const juce::String text (juce::CharPointer_UTF8 ((const char*) name.value), (size_t) name.nitems);

            if (text == title && XGetWindowAttributes (display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable)
                found = FoundWindow { children[i], attributes.width, attributes.height };

            XFree (name.value);
        }

        if (! found.has_value())
            found = findWindowNamed (display, children[i], title);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

juce::Image grabWindow (Display* display, const FoundWindow& found)
{
    auto* xImage = XGetImage (display, found.window, 0, 0, (unsigned) found.width, (unsigned) found.height, AllPlanes, ZPixmap);

    if (xImage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, found.width, found.height, false);

    for (int y = 0; y < found.height; ++y)
        for (int x = 0; x < found.width; ++x)
        {
            const auto pixel = XGetPixel (xImage, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff)));
        }

    XDestroyImage (xImage);
    return image;
}
} // namespace tw::test
