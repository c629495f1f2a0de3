#pragma once

#include "core/PluginProcessor.h"
#include "editor/controls/RouteRow.h"
#include "editor/sections/CardCache.h"
#include "editor/sections/Trail.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** Where the parts of an XY pad of a given size lie, in its own pixels. */
struct XYPadLayout
{
    XYPadLayout (int width, int height);

    /** A value pair (each 0..100) as a point on the plot. */
    juce::Point<float> toPlot (float x, float y) const noexcept;

    /** The area that takes the mouse, with the recessed slot behind it. */
    juce::Rectangle<float> padArea() const noexcept { return { 18.0f, 44.0f, innerWidth, 172.0f }; }
    bool isInPad (juce::Point<float> p) const noexcept;

    /** Speed zone z (0..4) of the plot, and its label's row. */
    juce::Rectangle<float> zoneColumn (int zone) const noexcept;
    juce::Rectangle<float> zoneLabel (int zone) const noexcept;

    int width = 0, height = 0;
    float innerWidth = 0.0f; // a: the width inside the card's margins
    float plotWidth = 0.0f;  // p
};

//==============================================================================
/**
    The XY pad: one point moved with the mouse. X (`xy_x`) picks the speed of
    the modulators that follow the pad, Y (`xy_y`) their intensity; both can
    also drive knobs through routes, which it lists under the pad with a
    "+ X" and a "+ Y" button to add more.

    It writes the two parameters only through the user's gestures; what it
    draws follows the XY position the audio thread last read, so it shows what
    the engine uses. Message thread only.
*/
class XYPad final : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    explicit XYPad (TarnwellAudioProcessor& processor);

    /** Ends the host gestures of a press still held. */
    ~XYPad() override;

    /** The periodic poll: remakes the route rows when the X and Y routes
        changed and moves the trail, repainting only while it moves. True when
        it repainted. */
    bool refresh();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The speed text after "SPEED ": "/4", "/2", "x1", "x2" or "x4". */
    static juce::String speedText (double multiplier);

    int getNumRouteRows() const noexcept { return (int) routeRows.size(); }
    int getTrailCount() const noexcept { return xyTrail.size(); }
    juce::TextButton& getAddButton (bool forY) noexcept { return forY ? addYButton : addXButton; }

    static constexpr int trailSize = 24;

private:
    void setPositionFromMouse (juce::Point<float>);
    void rebuildRouteRows();
    void addRouteFrom (int source, juce::Button& anchor);
    juce::String buildRouteSignature() const;
    void paintTrail (juce::Graphics&, const XYPadLayout&) const;
    void paintPoint (juce::Graphics&, juce::Point<float> centre) const;

    TarnwellAudioProcessor& processor;
    juce::ParameterAttachment xAttachment, yAttachment;
    juce::TextButton addXButton { "+ X" }, addYButton { "+ Y" };
    juce::Viewport routeViewport;
    juce::Component routeList;
    std::vector<std::unique_ptr<RouteRow>> routeRows;
    juce::String routeSignature;

    tw::Trail<juce::Point<float>, trailSize> xyTrail;
    juce::Point<float> lastXyPoint { -1.0f, -1.0f };
    bool gestureOpen = false;
    CardCache card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYPad)
};
