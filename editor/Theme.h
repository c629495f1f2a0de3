#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>

// The editor's shared look: colours, the embedded typeface, the two textures
// and the painters of the recurring surfaces. Nothing here holds per-editor
// state; the typeface and the textures are built once on first use and shared
// by every editor instance (the typeface until JUCE shuts down, the textures
// until the process exits). Message thread only.
namespace tw
{
namespace Palette
{
    inline const juce::Colour text { 0xffe8e4dc };       // main text
    inline const juce::Colour accent { 0xffff7a2f };     // accent, the filter's colour too
    inline const juce::Colour panel { 0xff222228 };      // pop-up, alert and tooltip backgrounds
    inline const juce::Colour textDim { 0xff8a8690 };    // secondary text
    inline const juce::Colour background { 0xff16161a }; // button, combo box and text editor backgrounds
    inline const juce::Colour outline { 0xff2e2e36 };    // outlines, rotary track
} // namespace Palette

/** Black or white at an alpha of 0..255: the shades and highlights of every surface. */
inline juce::Colour blackWithAlpha (juce::uint8 alpha) { return juce::Colours::black.withAlpha (alpha); }
inline juce::Colour whiteWithAlpha (juce::uint8 alpha) { return juce::Colours::white.withAlpha (alpha); }

/** The colour of effect `row` (a tw::EffectId), taken modulo 10. */
juce::Colour getEffectColour (int row);

/** The colour of modulation source `index` (route source minus one: Mod 1-4, X, Y), taken modulo 6. */
juce::Colour getModulatorColour (int index);

/** The embedded bold display typeface; parsed on the first call, the same object afterwards. */
juce::Typeface::Ptr getUiTypeface();

/** A font of the embedded typeface at the given height. */
juce::Font makeUiFont (float height);

/** 384 x 384 seamless noise with scratches, tiled by drawNoiseOverlay. */
const juce::Image& getNoiseTexture();

/** 256 x 96 horizontal streaks, tiled by drawPanelBackground. */
const juce::Image& getGrainTexture();

// The painters draw in the caller's coordinates and leave the clip as they
// found it; the current colour or fill is theirs to change.

/** The raised, rounded panel that carries the header. */
void drawPanelBackground (juce::Graphics&, juce::Rectangle<float> area);

/** The noise texture tiled over the inside of a path. */
void drawNoiseOverlay (juce::Graphics&, const juce::Path& area, float opacity);

/** A small round screw head whose slot is turned by `angle` radians. */
void drawScrewHead (juce::Graphics&, juce::Point<float> centre, float radius, float angle);

/** A shadowed, textured card, optionally with a glowing accent bar on top and screws in its corners. */
void drawCard (juce::Graphics&, juce::Rectangle<float> area, juce::Colour accent,
               bool accentBar, bool screws, float cornerSize);

/** A recessed rounded slot behind displays and screen-style buttons. */
void drawSlot (juce::Graphics&, juce::Rectangle<float> area, float cornerSize);

/** A stroke with two soft glow passes under it. */
void drawGlowStroke (juce::Graphics&, const juce::Path& path, juce::Colour colour, float width);

/** The outlines of drawGlowStroke's three passes, for a context of the given
    physical pixel scale: a caller whose path rarely changes keeps them between
    paints and fills them with fillGlowStroke, which draws the same pixels. */
struct GlowStrokeOutlines
{
    std::array<juce::Path, 3> passes;
};

GlowStrokeOutlines makeGlowStrokeOutlines (const juce::Path& path, float width, float physicalPixelScale);
void fillGlowStroke (juce::Graphics&, const GlowStrokeOutlines&, juce::Colour colour);

/** drawGlowStroke for a path that rarely changes: its outlines are kept while
    the caller's key for the path and the context's physical pixel scale stay
    the same. Message thread only. */
template <typename Key>
class GlowStrokeCache final
{
public:
    void stroke (juce::Graphics& g, const juce::Path& path, const Key& key, juce::Colour colour, float width)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

        if (! (key == keptKey) || scale != keptScale)
        {
            outlines = makeGlowStrokeOutlines (path, width, scale);
            keptKey = key;
            keptScale = scale;
        }

        fillGlowStroke (g, outlines, colour);
    }

private:
    GlowStrokeOutlines outlines;
    Key keptKey {};
    float keptScale = 0.0f;
};

/** Round-capped arc strokes whose outlines are kept between paints, keyed on the
    arc and the context's physical pixel scale. Filling a kept outline draws the
    pixels Graphics::strokePath would; a knob's arcs then cost nothing to build
    when only a small part of the knob is repainted. Message thread only. */
class ArcStrokeCache final
{
public:
    ArcStrokeCache() = default;

    /** Strokes the arc around centre (JUCE's rotary angles) in the current colour. */
    void stroke (juce::Graphics&, juce::Point<float> centre, float radius, float fromAngle, float toAngle, float width);

private:
    // Values move a knob's arcs while it is dragged: past this many outlines the cache starts again.
    static constexpr size_t maxOutlines = 256;

    std::map<std::array<float, 7>, juce::Path> outlines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArcStrokeCache)
};

} // namespace tw
