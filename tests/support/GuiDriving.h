#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Driving components in tests: synthetic clicks and a bounded message loop.
namespace tw::test
{
/** A left click in the middle of a component, as the mouse would send it. */
inline void click (juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::ModifierKeys mods)
    {
        return juce::MouseEvent (source, centre, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, centre, now, 1, false);
    };

    component.mouseDown (event (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    component.mouseUp (event (juce::ModifierKeys()));
}

/** A right-button press at a point of a component (a menu's right-click), as the mouse would send it. */
inline void pressRightButton (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    component.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                           juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                           &component, &component, now, position, now, 1, false));
}

/** Runs the message loop until the condition holds or a second has passed; returns the condition. */
inline bool dispatchUntil (const std::function<bool()>& condition, int timeoutMs = 1000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

/** The first component of a type among a component's children, theirs, and so on down. */
template <typename ComponentType>
ComponentType* findDescendant (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child))
            return typed;

        if (auto* found = findDescendant<ComponentType> (*child))
            return found;
    }

    return nullptr;
}

/** The modal component on top, as the given type, or null. */
template <typename Type>
Type* currentModal()
{
    return dynamic_cast<Type*> (juce::Component::getCurrentlyModalComponent());
}

/** Closes every modal window with result 0 and lets JUCE run their callbacks and delete them. */
inline void closeModalWindows()
{
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState (0);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}
} // namespace tw::test
