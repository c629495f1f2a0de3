/*
 * Finds an X11 window by its title and copies its on-screen pixels into a JUCE image.
 * findWindowNamed walks the window tree depth-first from a given parent and returns the first
 * viewable window whose UTF-8 name matches, together with its size. grabWindow takes that result,
 * clips it to the root window, and reads back the visible pixels.
 */
#include "X11Windows.h"

#include <X11/Xutil.h>

namespace tw::test
{
std::optional<FoundWindow> findWindowNamed (Display* display, Window parent, const char* title)
{
    Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int count = 0;

    // If the tree query fails, this subtree yields nothing.
    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
        return std::nullopt;

    std::optional<FoundWindow> found;

    // The loop stops at the first match, whether found at this level or deeper.
    for (unsigned int i = 0; i < count && ! found.has_value(); ++i)
    {
        // JUCE names its windows in UTF-8, which XFetchName does not return.
        XTextProperty name {};
        XWindowAttributes attributes {};

        if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            const juce::String text (juce::CharPointer_UTF8 ((const char*) name.value), (size_t) name.nitems);

            // Only viewable windows match, so an unmapped window with the same title is skipped.
            if (text == title && XGetWindowAttributes (display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable)
                found = FoundWindow { children[i], attributes.width, attributes.height };

            XFree (name.value);
        }

        // A child's subtree is searched before its next sibling.
        if (! found.has_value())
            found = findWindowNamed (display, children[i], title);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

juce::Image grabWindow (Display* display, const FoundWindow& found)
{
    // X gives the pixels of the part on screen only; the rest stays black.
    const auto root = DefaultRootWindow (display);
    XWindowAttributes screen {};
    int x = 0, y = 0;
    Window child = 0;

    if (XGetWindowAttributes (display, root, &screen) == 0
        || XTranslateCoordinates (display, found.window, root, 0, 0, &x, &y, &child) == 0)
        return {};

    // The window is clipped to the screen and the result expressed in window coordinates. For
    // example, an 800×600 window at x = −100 leaves (100, 0, 700, 600).
    const auto onScreen = juce::Rectangle<int> (x, y, found.width, found.height)
                              .getIntersection ({ screen.width, screen.height })
                              .translated (-x, -y);

    if (onScreen.isEmpty())
        return {};

    auto* xImage = XGetImage (display, found.window, onScreen.getX(), onScreen.getY(), (unsigned) onScreen.getWidth(),
                              (unsigned) onScreen.getHeight(), AllPlanes, ZPixmap);

    if (xImage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, found.width, found.height, true);

    for (int row = 0; row < onScreen.getHeight(); ++row)
        for (int column = 0; column < onScreen.getWidth(); ++column)
        {
            const auto pixel = XGetPixel (xImage, column, row);
            // Red, green and blue are taken from bits 16–23, 8–15 and 0–7 of each pixel value.
            image.setPixelAt (onScreen.getX() + column, onScreen.getY() + row,
                              juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff)));
        }

    XDestroyImage (xImage);
    return image;
}
} // namespace tw::test
