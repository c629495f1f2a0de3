#pragma once

#include "core/PluginProcessor.h"
#include "tests/core/ProcessorDriver.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/Snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// Synthetic mouse gestures, host-side gesture counting and a playing processor
// for the tests of the editor's sections.
namespace tw::test
{
/** Sends mouse callbacks straight to one component, as JUCE would, with the
    press position remembered for the drags and the release. */
class Mouse
{
public:
    explicit Mouse (juce::Component& target)
        : component (target)
    {
    }

    void move (juce::Point<float> p) { component.mouseMove (event (p, {}, p, 0)); }
    void exit (juce::Point<float> p) { component.mouseExit (event (p, {}, p, 0)); }

    void press (juce::Point<float> p, bool rightButton = false)
    {
        buttons = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        downPosition = p;
        component.mouseDown (event (p, buttons, p, 1));
    }

    void drag (juce::Point<float> p) { component.mouseDrag (event (p, buttons, downPosition, 1, true)); }
    void release (juce::Point<float> p) { component.mouseUp (event (p, {}, downPosition, 1, true)); }

    void click (juce::Point<float> p, bool rightButton = false)
    {
        press (p, rightButton);
        release (p);
    }

    void doubleClick (juce::Point<float> p)
    {
        click (p);
        click (p);
        component.mouseDoubleClick (event (p, {}, p, 2));
    }

private:
    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods, juce::Point<float> down, int clicks, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, clicks, dragged);
    }

    juce::Component& component;
    juce::ModifierKeys buttons;
    juce::Point<float> downPosition;
};

/** What the host hears from one processor for as long as this lives: change
    gestures per parameter and changes of the state that are not parameters. */
class HostListener final
{
public:
    explicit HostListener (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (&recorded);
    }
    ~HostListener() { processor.removeListener (&recorded); }

    int totalBegins() const { return (int) recorded.begins.size(); }
    int totalEnds() const { return (int) recorded.ends.size(); }
    int stateChanges() const { return recorded.stateChanges; }

    /** How many gestures began, per parameter index. */
    std::map<int, int> beginCounts() const { return countPerIndex (recorded.begins); }

    /** Every parameter's gestures began as often as they ended. */
    bool allClosed() const { return countPerIndex (recorded.begins) == countPerIndex (recorded.ends); }

private:
    static std::map<int, int> countPerIndex (const std::vector<int>& indices)
    {
        std::map<int, int> counts;
        for (auto index : indices)
            ++counts[index];
        return counts;
    }

    juce::AudioProcessor& processor;
    GestureRecorder recorded;
};

/** A processor with a play head, one component of it in the editor's look,
    the mouse on that component and the host's view of the processor. */
template <typename ComponentType>
struct SectionFixture : ::testing::Test
{
    template <typename... Extra>
    SectionFixture (int width, int height, Extra... extra)
        : themed (lookAndFeel, width, height, processor, extra...)
    {
        setCleanPatch (processor);
    }

    TarnwellLookAndFeel lookAndFeel;
    ProcessorDriver driver;
    TarnwellAudioProcessor& processor = driver.processor;
    Themed<ComponentType> themed;
    ComponentType& component = themed.component;
    Mouse mouse { component };
    HostListener host { processor };
};

inline float plainValue (const TarnwellAudioProcessor& processor, int index)
{
    return processor.rawParameterValues[(size_t) index]->load();
}
} // namespace tw::test
