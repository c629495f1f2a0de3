#pragma once

#include "core/PluginProcessor.h"
#include "tests/core/ProcessorDriver.h"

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
    explicit Mouse (juce::Component& target) : component (target) {}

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
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, clicks, dragged);
    }

    juce::Component& component;
    juce::ModifierKeys buttons;
    juce::Point<float> downPosition;
};

/** Counts what the host hears: change gestures per parameter and changes of
    the state that are not parameters. */
class HostListener final : public juce::AudioProcessorListener
{
public:
    explicit HostListener (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostListener() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    int totalBegins() const { return total (begins); }
    int totalEnds() const { return total (ends); }

    /** Every parameter's gestures began as often as they ended. */
    bool allClosed() const { return begins == ends; }

    std::map<int, int> begins, ends;
    int stateChanges = 0;

private:
    static int total (const std::map<int, int>& counts)
    {
        int sum = 0;
        for (const auto& [index, count] : counts)
            sum += count;
        return sum;
    }

    juce::AudioProcessor& processor;
};

/** Plays silence through the processor for a while, so the grid step, the
    modulator positions and outputs and the XY position are real. */
inline void play (ProcessorDriver& driver, int blocks, int blockSize = 512)
{
    static const std::vector<float> silence (4096, 0.0f);

    for (int i = 0; i < blocks; ++i)
        driver.processBlock (silence.data(), blockSize);
}

inline float plainValue (const TarnwellAudioProcessor& processor, int index)
{
    return processor.rawParameterValues[(size_t) index]->load();
}

/** Writes a PNG under <build folder>/tests/<folder>/<name>. */
inline bool writeGalleryImage (const juce::Image& image, const juce::String& folder, const juce::String& name)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile (folder);

    if (! dir.createDirectory())
        return false;

    const auto file = dir.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace tw::test
