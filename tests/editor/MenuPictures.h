#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Pictures of the program's pop-up menus as the screen shows them, for the
// editor tests and the editor's gallery. Needs a display: menus are windows.
namespace tw::test
{
/** One open menu: its picture at the size its window has on screen, and where
    its rows (items, section headers, separators, in menu order) lie in it. */
struct MenuPicture
{
    juce::Image image;
    std::vector<juce::Rectangle<int>> rows;
    float scale = 1.0f; // of the menu's window on the desktop
};

/** The newest menu window on the desktop, or null. */
inline juce::Component* findNewestMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window->getName() == "menu")
            return window;

    return nullptr;
}

/** Runs `open`, which opens a menu, pictures the menu's window and closes every
    menu again (their callbacks then get 0). An empty picture when no menu opened. */
inline MenuPicture pictureMenu (const std::function<void()>& open)
{
    open();
    MenuPicture picture;

    if (auto* window = findNewestMenuWindow())
    {
        picture.scale = window->getDesktopScaleFactor();
        picture.image = window->createComponentSnapshot (window->getLocalBounds(), true, picture.scale);

        for (auto* row : window->getChildren())
            picture.rows.push_back ((row->getBounds().toFloat() * picture.scale).toNearestInt());
    }

    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return picture;
}
} // namespace tw::test
