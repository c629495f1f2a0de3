/*
 * Pairs a rotary ModSlider with a caption above it; the slider is bound to its parameter through a
 * SliderAttachment and a SliderGestureGuard. For a parameter that routes can reach, the owner
 * calls refreshModulation. That reads the route sum, the modulated value, the first routing source
 * and the lock from the processor, caches them, and repaints only what moved. paintOverChildren
 * then draws the padlock and the ring purely from those caches. A right-click opens the modulation
 * menu, whose result toggles routes or the lock and refreshes straight away.
 */
#include "Knob.h"

#include "core/PluginProcessor.h"
#include "editor/LookAndFeel.h"
#include "editor/Theme.h"

#include <cmath>

namespace
{
constexpr int numSources = 6; // Mod 1 to Mod 4, then the XY pad's X and Y

bool routesCanReach (int paramIndex)
{
    // A base parameter is a target only when it has a positive entry in the modulation target
    // list. Indices past the base parameters never are.
    return paramIndex < tw::numBaseParams && tw::targetEntryOf (paramIndex) > 0;
}

const tw::ParamSpec& specOf (int paramIndex)
{
    return tw::getParamSpecs()[(size_t) paramIndex];
}
} // namespace

// Member order fixes the lifetimes. The attachment binds the slider before the guard takes over
// its drag callbacks, and the guard is destroyed before the attachment.
Knob::Knob (TarnwellAudioProcessor& processorToUse, int index, const juce::String& captionText, juce::Colour colour)
    : processor (processorToUse), paramIndex (index), isModTarget (routesCanReach (index)), attachment (processorToUse.getValueTreeState(), specOf (index).id, slider), gestureGuard (slider, &processorToUse.getParameterObject (index))
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 14);
    slider.setDoubleClickReturnValue (true, specOf (index).defaultValue);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    slider.setColour (juce::Slider::textBoxOutlineColourId, tw::Palette::transparent);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, tw::Palette::transparent);

    if (isModTarget)
    {
        slider.onRightClick = [this]
        {
            showModulationMenu();
        };
        slider.setTooltip (tw::isLockableParameter (index) ? "Right-click to modulate, or to lock it (it then stays when you change presets)"
                                                           : "Right-click to modulate");
    }

    caption.setText (captionText, juce::dontSendNotification);
    caption.setFont (tw::makeUiFont (tw::FontSize::label));
    caption.setColour (juce::Label::textColourId, tw::Palette::textDim);
    caption.setJustificationType (juce::Justification::centred);
    caption.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (slider);
    addAndMakeVisible (caption);
}

//==============================================================================
void Knob::resized()
{
    // The caption takes the top 14 pixels, or the whole height when the knob is shorter. The
    // slider gets the rest, which can be zero.
    const auto c = juce::jmin (getHeight(), 14);
    caption.setBounds (0, 0, getWidth(), c);
    slider.setBounds (0, c, getWidth(), getHeight() - c);
}

int Knob::findFirstSource() const
{
    // Returns the lowest-numbered source with a route to this parameter, or -1 when there is none.
    // That source's colour paints the ring.
    for (int s = 0; s < numSources; ++s)
        if (processor.findRoute (s, paramIndex) >= 0)
            return s;

    return -1;
}

void Knob::refreshModulation()
{
    if (! isModTarget)
        return;

    const auto sum = processor.sumRouteAmounts (paramIndex);
    const auto modulated = processor.getView().getModulatedValue (paramIndex);
    const auto firstSource = findFirstSource();
    const auto locked = processor.isParameterLocked (paramIndex);

    // The tolerances stop tiny float jitter in the sum or the modulated value from causing a
    // repaint on every refresh.
    if (std::abs (sum - cachedRouteSum) <= 0.001f && std::abs (modulated - cachedModulatedValue) <= 0.002f
        && firstSource == cachedFirstSource && locked == cachedLocked)
        return;

    // While a modulator plays only the dot moves: repainting its old and new
    // spots spares redrawing the knob's body under the whole ring.
    const auto onlyTheDotMoved = std::abs (sum - cachedRouteSum) <= 0.001f && firstSource == cachedFirstSource
                                 && locked == cachedLocked && firstSource >= 0 && cachedModulatedValue >= 0.0f && modulated >= 0.0f;

    // The old and new dot spots are both repainted with a two-pixel margin around the 6-pixel dot.
    // A negative value means no dot is there, so a full repaint is used instead.
    if (onlyTheDotMoved)
    {
        repaint (getDotArea (cachedModulatedValue).expanded (2.0f).getSmallestIntegerContainer());
        repaint (getDotArea (modulated).expanded (2.0f).getSmallestIntegerContainer());
    }
    else
    {
        repaint();
    }

    // The caches are written only after the old dot area has been used for the repaint.
    cachedRouteSum = sum;
    cachedModulatedValue = modulated;
    cachedFirstSource = firstSource;
    cachedLocked = locked;
}

//==============================================================================
juce::Point<float> Knob::RingGeometry::pointAt (float proportion, float atRadius) const noexcept
{
    // Angles run clockwise from twelve o'clock. Screen y grows downward, so x uses sin and y uses
    // minus cos: at angle 0 the point sits a radius above the centre.
    const auto angle = angleAt (proportion);
    return { centre.x + atRadius * std::sin (angle), centre.y - atRadius * std::cos (angle) };
}

Knob::RingGeometry Knob::getRingGeometry()
{
    // The look-and-feel gives the slider's drawing bounds in slider coordinates; they are shifted
    // by the slider's position into the knob's coordinates.
    const auto area = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.translated (slider.getX(), slider.getY());
    const auto bw = (float) juce::jmax (0, area.getWidth() - 8);
    const auto bh = (float) juce::jmax (0, area.getHeight() - 8);
    const auto rotary = slider.getRotaryParameters();

    // The area is inset 4 pixels on each side, and the radius is half the smaller side minus 3. A
    // 60 by 52 area gives bw 52, bh 44 and a radius of 19.
    return { { (float) area.getX() + 4.0f + bw / 2.0f, (float) area.getY() + 4.0f + bh / 2.0f },
             juce::jmin (bw, bh) / 2.0f - 3.0f,
             rotary.startAngleRadians,
             rotary.endAngleRadians };
}

void Knob::paintOverChildren (juce::Graphics& g)
{
    // The padlock and ring come only from cached state, so they show what the last
    // refreshModulation saw.
    if (cachedLocked)
        paintPadlock (g);

    if (cachedFirstSource >= 0)
        paintRing (g);
}

void Knob::paintPadlock (juce::Graphics& g) const
{
    // a is the padlock's left edge, 13 pixels in from the right. The arc shackle sits over a 10 by
    // 7 body whose top is at y 6, and a background-coloured dot forms the keyhole.
    const auto a = (float) (getWidth() - 13);

    juce::Path shackle;
    shackle.addCentredArc (a + 5.0f, 6.0f, 2.6f, 3.2f, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    g.setColour (tw::Palette::accent);
    g.strokePath (shackle, juce::PathStrokeType (1.4f));
    g.fillRoundedRectangle (a, 6.0f, 10.0f, 7.0f, 1.5f);

    g.setColour (tw::Palette::background);
    g.fillEllipse (a + 4.0f, 8.5f, 2.0f, 2.0f);
}

void Knob::paintRing (juce::Graphics& g)
{
    const auto ring = getRingGeometry();
    const auto colour = tw::getModulatorColour (cachedFirstSource);

    // The span runs from the slider's own position to that position plus the route sum, clamped to
    // 0..1. For example, base 0.8 with sum 0.5 draws 0.8 to 1.0.
    const auto base = (float) slider.valueToProportionOfLength (slider.getValue());
    const auto modulated = juce::jlimit (0.0f, 1.0f, base + cachedRouteSum);

    if (std::abs (modulated - base) > 0.002f)
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0xe6));
        // The span is drawn 5 pixels inside the dot's radius, so the 2-pixel arc stays clear of
        // the 6-pixel dot centred on the ring.
        spanStroke.stroke (g, ring.centre, ring.radius - 5.0f, ring.angleAt (juce::jmin (base, modulated)), ring.angleAt (juce::jmax (base, modulated)), 2.0f);
    }

    // A negative cached value, such as the initial -1, draws no dot.
    if (cachedModulatedValue >= 0.0f)
    {
        const auto dot = getDotArea (cachedModulatedValue);
        g.setColour (colour);
        g.fillEllipse (dot);
        g.setColour (tw::Palette::background);
        g.drawEllipse (dot, 1.0f);
    }
}

juce::Rectangle<float> Knob::getDotArea (float modulatedValue)
{
    const auto ring = getRingGeometry();
    // The dot is a 6-pixel circle centred on the ring at the modulated value, read as a proportion
    // of the travel.
    return juce::Rectangle<float> (6.0f, 6.0f).withCentre (ring.pointAt (modulatedValue, ring.radius));
}

//==============================================================================
juce::PopupMenu Knob::buildModulationMenu() const
{
    juce::PopupMenu menu;

    if (! isModTarget)
        return menu;

    const auto hasRouteFrom = [this] (int source)
    {
        return processor.findRoute (source, paramIndex) >= 0;
    };

    menu.addSectionHeader (specOf (paramIndex).name.toUpperCase());

    // Items 1 to 4 are the modulators, and items 5 and 6 are the XY pad's X and Y, set apart by a
    // separator. Each item is ticked when a route from that source already exists.
    for (int s = 0; s < numSources; ++s)
    {
        if (s == 4)
            menu.addSeparator();

        const auto text = s < 4 ? "Modulate with Mod " + juce::String (s + 1)
                                : juce::String (s == 4 ? "Modulate with X (XY pad)" : "Modulate with Y (XY pad)");
        menu.addItem (s + 1, text, true, hasRouteFrom (s));
    }

    menu.addSeparator();
    // Remove all is enabled when the route amounts sum to a non-zero value, or when any source
    // routes here even if the amounts cancel out.
    menu.addItem (removeAllItem, "Remove all modulation", std::abs (processor.sumRouteAmounts (paramIndex)) > 0.0f || cachedFirstSource >= 0, false);

    if (tw::isLockableParameter (paramIndex))
    {
        menu.addSeparator();
        menu.addItem (lockItem, "Lock (keep when changing presets)", true, processor.isParameterLocked (paramIndex));
    }

    return menu;
}

void Knob::showModulationMenu()
{
    // The menu returns its result asynchronously. The SafePointer makes a result that arrives
    // after the knob was deleted do nothing.
    tw::showMenu (buildModulationMenu(), slider,
                  [safeThis = juce::Component::SafePointer<Knob> (this)] (int result)
                  {
                      if (safeThis != nullptr)
                          safeThis->handleModulationMenuResult (result);
                  });
}

void Knob::handleModulationMenuResult (int result)
{
    // 0 means the menu was dismissed.
    if (result == 0)
        return;

    if (result == lockItem)
    {
        // The lock flag is flipped, and then the processor is told that its non-parameter state
        // changed.
        processor.setParameterLocked (paramIndex, ! processor.isParameterLocked (paramIndex));
        processor.notifyNonParameterStateChanged();
    }
    else if (result == removeAllItem)
    {
        // findRoute returns the first match, so repeating it clears duplicate routes too.
        for (int s = 0; s < numSources; ++s)
            for (auto route = processor.findRoute (s, paramIndex); route >= 0; route = processor.findRoute (s, paramIndex))
                processor.clearRoute (route);
    }
    else if (result >= 1 && result <= numSources)
    {
        // Ids 1 to 6 map to sources 0 to 5. An existing route from the source is cleared;
        // otherwise one is added. Only modulator sources trigger onShowModulator, not X or Y.
        const auto source = result - 1;

        if (const auto route = processor.findRoute (source, paramIndex); route >= 0)
            processor.clearRoute (route);
        else
            processor.addRoute (source, paramIndex);

        if (source < tw::numModulators && onShowModulator != nullptr)
            onShowModulator (source);
    }

    // Refreshing at once updates the ring and the menu's next state without waiting for the
    // owner's next refresh.
    refreshModulation();
}
