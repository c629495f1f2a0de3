/*
 * Draws and drives the XY pad and lists the routes under it. XYPadLayout turns the component size
 * into pad geometry, and every handler builds a fresh one, so nothing goes stale on resize. A
 * press inside the pad opens host gestures on both parameters, drags write values, and release
 * closes them. The polled refresh compares a text signature of the routes to decide when to remake
 * the rows, and feeds the XY position the processor last published into the trail. paint draws
 * that published position rather than the attachments' values, which is why the attachments get
 * empty callbacks.
 */
#include "XYPad.h"

#include "editor/Theme.h"
#include "editor/controls/RouteTargets.h"

namespace
{
constexpr int plotLeft = 24, plotTop = 50, plotHeight = 160;
constexpr int numZones = 5;
constexpr int routeRowHeight = 28;
constexpr int sourceX = 4, sourceY = 5;

juce::Colour xColour() { return tw::getModulatorColour (sourceX); }
juce::Colour yColour() { return tw::getModulatorColour (sourceY); }
} // namespace

//==============================================================================
XYPadLayout::XYPadLayout (int w, int h)
    : width (w), height (h), innerWidth ((float) juce::jmax (juce::jmax (w - 8, 0) - 28, 0)), plotWidth (juce::jmax (innerWidth - 12.0f, 0.0f))
{
}

juce::Point<float> XYPadLayout::toPlot (float x, float y) const noexcept
{
    // Y is inverted so 100 is the plot's top. Width 300 gives innerWidth 264 and plotWidth 252;
    // toPlot (50, 25) is then (150, 170).
    return { (float) plotLeft + plotWidth * x / 100.0f, (float) (plotTop + plotHeight) - (float) plotHeight * y / 100.0f };
}

bool XYPadLayout::isInPad (juce::Point<float> p) const noexcept
{
    // The bounds are the same half-open rectangle as padArea: 18..18 + innerWidth across and
    // 44..216 down.
    return p.x >= 18.0f && p.y >= 44.0f && p.x < innerWidth + 18.0f && p.y < 216.0f;
}

juce::Rectangle<float> XYPadLayout::zoneColumn (int zone) const noexcept
{
    // Each zone is a fifth of plotWidth: at 252 a column is 50.4 wide and zone 2 starts at 124.8.
    return { (float) plotLeft + (float) zone * plotWidth / numZones, (float) plotTop, plotWidth / numZones, (float) plotHeight };
}

juce::Rectangle<float> XYPadLayout::zoneLabel (int zone) const noexcept
{
    // The label row starts at 219, just below the slot's bottom at 216.
    return zoneColumn (zone).withY (219.0f).withHeight (12.0f);
}

//==============================================================================
XYPad::XYPad (TarnwellAudioProcessor& p)
    : processor (p), xAttachment (*p.parameterObjects[tw::xy_x], [] (float) {}), yAttachment (*p.parameterObjects[tw::xy_y], [] (float) {})
{
    addXButton.setTooltip ("Send X to a knob");
    addYButton.setTooltip ("Send Y to a knob");
    addXButton.onClick = [this]
    {
        addRouteFrom (sourceX, addXButton);
    };
    addYButton.onClick = [this]
    {
        addRouteFrom (sourceY, addYButton);
    };
    addAndMakeVisible (addXButton);
    addAndMakeVisible (addYButton);

    // false: the viewport does not own routeList, which is a member here.
    routeViewport.setViewedComponent (&routeList, false);
    // Vertical scrollbar only; rows are laid out at the viewport's width.
    routeViewport.setScrollBarsShown (true, false);
    routeViewport.setScrollBarThickness (5);
    addAndMakeVisible (routeViewport);

    setTooltip ("Drag: X = speed of the modulators that follow XY, Y = their intensity. Double-click to reset.");
}

XYPad::~XYPad()
{
    // Without this, a pad deleted mid-press would leave the host with begun gestures that never
    // end.
    if (gestureOpen)
    {
        xAttachment.endGesture();
        yAttachment.endGesture();
    }
}

juce::String XYPad::speedText (double multiplier)
{
    // Below 1 the reciprocal is shown: 0.25 gives "/4" and 0.5 gives "/2"; 1 gives "x1" and 4
    // gives "x4".
    return multiplier < 1.0 ? "/" + juce::String (juce::roundToInt (1.0 / multiplier))
                            : "x" + juce::String (juce::roundToInt (multiplier));
}

//==============================================================================
void XYPad::mouseDown (const juce::MouseEvent& e)
{
    // A press outside the pad opens no gesture, so its drags and release are ignored.
    if (! XYPadLayout (getWidth(), getHeight()).isInPad (e.position))
        return;

    // Both gestures open before the first value is written, so the host sees that value inside
    // them.
    xAttachment.beginGesture();
    yAttachment.beginGesture();
    gestureOpen = true;
    setPositionFromMouse (e.position);
}

void XYPad::mouseDrag (const juce::MouseEvent& e)
{
    // Only a press that began on the pad moves the point, wherever the mouse goes since.
    if (gestureOpen)
        setPositionFromMouse (e.position);
}

void XYPad::mouseUp (const juce::MouseEvent&)
{
    // A release whose press began outside the pad has no gesture to end.
    if (! gestureOpen)
        return;

    xAttachment.endGesture();
    yAttachment.endGesture();
    gestureOpen = false;
}

void XYPad::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! XYPadLayout (getWidth(), getHeight()).isInPad (e.position))
        return;

    // Resets X to 50, the middle, and Y to 100, the top; each is its own complete gesture.
    xAttachment.setValueAsCompleteGesture (50.0f);
    yAttachment.setValueAsCompleteGesture (100.0f);
}

void XYPad::setPositionFromMouse (juce::Point<float> p)
{
    const XYPadLayout layout (getWidth(), getHeight());

    // A pad too narrow to have a plot leaves X where it is.
    if (layout.plotWidth > 0.0f)
        xAttachment.setValueAsPartOfGesture (juce::jlimit (0.0f, 100.0f, (p.x - (float) plotLeft) / layout.plotWidth * 100.0f));

    // This is the inverse of toPlot, clamped: p.y 130 gives (210 - 130) / 160 * 100 = 50, and p.y
    // 30 gives 112.5, clamped to 100.
    yAttachment.setValueAsPartOfGesture (juce::jlimit (0.0f, 100.0f, ((float) (plotTop + plotHeight) - p.y) / (float) plotHeight * 100.0f));
}

//==============================================================================
juce::String XYPad::buildRouteSignature() const
{
    juce::String signature;

    for (int r = 0; r < tw::numRoutes; ++r)
    {
        // Only routes whose rounded source exceeds sourceX are listed; rebuildRouteRows uses the
        // same test, so equal signatures mean equal rows.
        const auto source = juce::roundToInt (processor.rawParameterValues[(size_t) tw::routeParam (r, tw::routeSource)]->load());

        // Each listed route adds "route:source:target,", for example "3:5:12,".
        if (source > sourceX)
            signature << r << ":" << source << ":"
                      << juce::roundToInt (processor.rawParameterValues[(size_t) tw::routeParam (r, tw::routeTarget)]->load()) << ",";
    }

    return signature;
}

bool XYPad::refresh()
{
    auto repainted = false;

    // Rows are remade only when the signature text differs; resized clears it to force a remake.
    if (auto signature = buildRouteSignature(); signature != routeSignature)
    {
        routeSignature = signature;
        rebuildRouteRows();
        repainted = true;
    }

    // Scaled to 0..1 for the trail. lastXyPoint starts at (-1, -1), so the first refresh always
    // counts as a move.
    const juce::Point<float> now (processor.xyPosition[0].load() * 0.01f, processor.xyPosition[1].load() * 0.01f);
    const auto distance = now.getDistanceFrom (lastXyPoint);
    // 0.0005 in 0..1 units is 0.05 on the 0..100 parameter scale.
    const auto moved = distance > 0.0005f;

    // A resting point with at most one trail point costs no repaint.
    if (! moved && xyTrail.size() <= 1)
        return repainted;

    // Once the point rests, each tick still writes it and the trail shrinks away.
    if (moved)
        xyTrail.add (now);
    else
        xyTrail.addAndShrink (now, 2);

    // Updated only when the trail changed, so the next distance is measured from the last point
    // drawn.
    lastXyPoint = now;
    repaint();
    return true;
}

void XYPad::rebuildRouteRows()
{
    // Destroying the old rows also takes them off routeList.
    routeRows.clear();

    for (int r = 0; r < tw::numRoutes; ++r)
    {
        if (juce::roundToInt (processor.rawParameterValues[(size_t) tw::routeParam (r, tw::routeSource)]->load()) <= sourceX)
            continue;

        routeRows.push_back (std::make_unique<RouteRow> (processor, r));
        routeList.addAndMakeVisible (*routeRows.back());
    }

    // Six pixels are left for the 5-pixel scrollbar. The list is kept at least 1 pixel each way,
    // even with no rows.
    const auto rowWidth = routeViewport.getWidth() - 6;
    routeList.setSize (juce::jmax (rowWidth, 1), juce::jmax (routeRowHeight * (int) routeRows.size(), 1));

    for (size_t i = 0; i < routeRows.size(); ++i)
        routeRows[i]->setBounds (0, routeRowHeight * (int) i, rowWidth, routeRowHeight);

    repaint();
}

void XYPad::addRouteFrom (int source, juce::Button& anchor)
{
    // The menu callback can run after the pad is gone; the SafePointer is null then and the
    // callback does nothing. Otherwise refresh shows the new row without waiting for the next
    // poll.
    juce::Component::SafePointer<XYPad> safeThis (this);

    tw::showTargetMenu (anchor, [safeThis, source] (int paramIndex)
                        {
                            if (safeThis == nullptr)
                                return;

                            safeThis->processor.addRoute (source, paramIndex);
                            safeThis->refresh();
                        });
}

//==============================================================================
void XYPad::resized()
{
    const XYPadLayout layout (getWidth(), getHeight());
    const auto ai = juce::roundToInt (layout.innerWidth);
    // With innerWidth 264, half is 129: X takes the left 129, Y the right 129, and 6 pixels lie
    // between. The jmin calls keep both buttons within ai when the pad is tiny.
    const auto half = ai / 2 - 3;

    juce::Rectangle<int> buttons (18, 238, ai, 22);
    const auto left = juce::jmin (ai, half);
    addXButton.setBounds (buttons.removeFromLeft (left));
    addYButton.setBounds (buttons.removeFromRight (juce::jmin (ai - left, half)));
    // The route list runs from 266 down to 21 pixels above the bottom.
    routeViewport.setBounds (18, 266, ai, getHeight() - 287);

    routeSignature.clear(); // the next refresh remakes the rows at the new width
}

void XYPad::paint (juce::Graphics& g)
{
    const XYPadLayout layout (getWidth(), getHeight());
    const auto a = layout.innerWidth, p = layout.plotWidth;
    // These are the values the audio thread last read, not the attachments' values, so the pad
    // shows what the engine uses.
    const auto xValue = processor.xyPosition[0].load(), yValue = processor.xyPosition[1].load();

    card.draw (g, getLocalBounds(), { 4.0f, 4.0f, (float) juce::jmax (getWidth() - 8, 0), (float) juce::jmax (juce::jmax (getHeight() - 8, 0) - 3, 0) }, tw::Palette::accent, true, true, 12.0f);

    g.setFont (tw::makeUiFont (tw::FontSize::heading));
    g.setColour (tw::Palette::text.withAlpha ((juce::uint8) 0xcc));
    g.drawText ("XY", juce::Rectangle<float> (18.0f, 12.0f, a, 22.0f), juce::Justification::centredLeft, true);

    g.setFont (tw::makeUiFont (tw::FontSize::label));
    g.setColour (xColour());
    g.drawText ("SPEED " + speedText (tw::getXySpeedMultiplier (processor)),
                juce::Rectangle<float> (48.0f, 12.0f, juce::jmax (a - 30.0f, 0.0f), 22.0f),
                juce::Justification::centredLeft,
                true);
    g.setColour (yColour());
    // Same row as the "XY" heading: speed is drawn left from x 48, intensity is right-aligned.
    g.drawText ("INTENSITY " + juce::String (juce::roundToInt (yValue)) + " %",
                juce::Rectangle<float> (18.0f, 12.0f, a, 22.0f),
                juce::Justification::centredRight,
                true);

    tw::drawSlot (g, layout.padArea(), 6.0f);

    // The same band rule as the speed text and the engine.
    const auto zone = tw::xySpeedBand (xValue);
    g.setColour (xColour().withAlpha ((juce::uint8) 0x0f));
    g.fillRect (layout.zoneColumn (zone));

    for (int i = 1; i < numZones; ++i)
    {
        g.setColour (tw::whiteWithAlpha (0x17));
        // Zone borders are snapped to whole pixels. Horizontal guides fall every 32 pixels (160 /
        // 5), at 82, 114, 146 and 178, and only when the plot has width.
        g.fillRect ((float) juce::roundToInt ((float) plotLeft + (float) i * p / numZones), (float) plotTop, 1.0f, (float) plotHeight);

        if (p > 0.0f)
        {
            g.setColour (tw::whiteWithAlpha (0x0d));
            g.fillRect ((float) plotLeft, (float) (plotTop + 32 * i), p, 1.0f);
        }
    }

    // Ordered by zone index, as speedText and tw::xySpeedBand count them.
    static const char* const zoneNames[] = { "/4", "/2", "x1", "x2", "x4" };
    g.setFont (tw::makeUiFont (tw::FontSize::tiny));

    for (int z = 0; z < numZones; ++z)
    {
        g.setColour (z == zone ? xColour() : tw::Palette::textDim);
        g.drawText (zoneNames[z], layout.zoneLabel (z), juce::Justification::centred, true);
    }

    paintTrail (g, layout);
    paintPoint (g, layout.toPlot (xValue, yValue));

    // With no rows, a two-line hint fills the top 32 pixels of the list's area.
    if (routeRows.empty())
    {
        const auto area = routeViewport.getBounds().withHeight (32);
        g.setFont (tw::makeUiFont (tw::FontSize::label));
        g.setColour (tw::Palette::textDim);
        g.drawFittedText ("X and Y can also move any knob:\n+ X / + Y, or right-click a knob.", area, juce::Justification::centred, 2);
    }
}

void XYPad::paintTrail (juce::Graphics& g, const XYPadLayout& layout) const
{
    const auto toPlot = [&layout] (juce::Point<float> v)
    {
        // Trail points are stored in 0..1, so they are scaled back to the 0..100 that toPlot
        // takes.
        return layout.toPlot (v.x * 100.0f, v.y * 100.0f);
    };

    for (int j = 1; j < xyTrail.size(); ++j)
    {
        // Each segment joins a point to the next newer one and fades with age: with 24 points,
        // segment 1 has alpha about 0.575 and segment 23 about 0.025.
        g.setColour (tw::Palette::accent.withAlpha ((1.0f - (float) j / (float) xyTrail.size()) * 0.6f));
        g.drawLine (juce::Line<float> (toPlot (xyTrail[j]), toPlot (xyTrail[j - 1])), 2.0f);
    }
}

void XYPad::paintPoint (juce::Graphics& g, juce::Point<float> centre) const
{
    const auto circle = [centre] (float diameter)
    {
        return juce::Rectangle<float> (diameter, diameter).withCentre (centre);
    };

    // Glows are drawn largest and faintest first, so each smaller ring stacks on the larger ones.
    const float glowAlphas[] = { 0.07f, 0.14f, 0.21f };
    const float glowDiameters[] = { 36.0f, 28.0f, 20.0f };

    for (int i = 0; i < 3; ++i)
    {
        g.setColour (tw::Palette::accent.withAlpha (glowAlphas[i]));
        g.fillEllipse (circle (glowDiameters[i]));
    }

    // true makes the gradient radial; its centre sits up and left of the point, so the highlight
    // is off-centre.
    g.setGradientFill (juce::ColourGradient (tw::Palette::xyPointCentre, centre.x - 2.0f, centre.y - 3.0f, tw::Palette::accent.darker (0.3f), centre.x + 7.0f, centre.y + 7.0f, true));
    g.fillEllipse (circle (16.0f));
    g.setColour (tw::whiteWithAlpha (0xcc));
    g.drawEllipse (circle (16.0f), 1.0f);
}
