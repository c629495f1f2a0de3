#pragma once

#include "editor/LookAndFeel.h"
#include "plugin/TarnwellPlugin.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A new plug-in with every route Off, the editor's look-and-feel, synthetic
// mouse events and a record of the change gestures the host would see.
namespace tw::test
{
/** Records parameter change gestures as the host sees them. */
struct GestureRecorder final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begins.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ends.push_back (index); }

    std::vector<int> begins, ends;
    int stateChanges = 0;
};

class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture()
    {
        for (int r = 0; r < numRoutes; ++r)
            processor->clearRoute (r);

        processor->addListener (&gestures);
    }

    ~EditorFixture() override { processor->removeListener (&gestures); }

    float value (int index) const { return processor->rawParameterValues[(size_t) index]->load(); }

    /** Shows a component of the given size in the editor's look. */
    template <typename ComponentType>
    ComponentType& install (ComponentType& component, int width, int height)
    {
        component.setLookAndFeel (&lookAndFeel);
        component.setBounds (0, 0, width, height);
        installed.push_back (&component);
        return component;
    }

    static juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, downPosition, now, clicks, position != downPosition };
    }

    /** Presses at `from`, drags through every point of `path`, and releases at the last one. */
    static void drag (juce::Component& target, juce::Point<float> from, std::initializer_list<juce::Point<float>> path, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        target.mouseDown (mouseEvent (target, from, from, mods));
        auto last = from;

        for (auto point : path)
        {
            target.mouseDrag (mouseEvent (target, point, from, mods));
            last = point;
        }

        target.mouseUp (mouseEvent (target, last, from, mods));
    }

    void TearDown() override
    {
        // Components the fixture still holds must not keep the look-and-feel past its life.
        for (auto& component : installed)
            if (component != nullptr)
                component->setLookAndFeel (nullptr);
    }

    TemporaryHome home;
    TarnwellLookAndFeel lookAndFeel;
    std::unique_ptr<TarnwellPlugin> processor = std::make_unique<TarnwellPlugin>();
    GestureRecorder gestures;

private:
    std::vector<juce::Component::SafePointer<juce::Component>> installed;
};
} // namespace tw::test
