#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>

// The editor's shared look: colours, text sizes, the embedded typeface, the
// two textures and the painters of the recurring surfaces. Nothing here holds
// per-editor state; the typeface and the textures are built once on first use
// and shared by every editor instance (the typeface until JUCE shuts down, the
// textures until the process exits). Message thread only.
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

    inline const juce::Colour white { 0xffffffff };       // highlights, the trails, the playhead's dot
    inline const juce::Colour black { 0xff000000 };       // shades and shadows, text on a lit badge
    inline const juce::Colour transparent { 0x00000000 }; // no fill and no outline

    // The surfaces, each a vertical gradient from its top to its bottom colour:
    // the editor's backdrop, the raised panel of the header, the cards of the
    // sections and effects, recessed slots, a button that is off, and a
    // modulator's tab that is not selected (its bottom is the button's).
    inline const juce::Colour surfaceTop { 0xff1d1d22 };
    inline const juce::Colour surfaceBottom { 0xff0e0e11 };
    inline const juce::Colour headerTop { 0xff3a3a42 };
    inline const juce::Colour headerBottom { 0xff1d1d22 };
    inline const juce::Colour cardTop { 0xff2e2e35 };
    inline const juce::Colour cardBottom { 0xff141417 };
    inline const juce::Colour slotTop { 0xff07080b };
    inline const juce::Colour slotBottom { 0xff0f1116 };
    inline const juce::Colour buttonTop { 0xff34343b };
    inline const juce::Colour buttonBottom { 0xff1c1c21 };
    inline const juce::Colour tabTop { 0xff303037 };
    inline const juce::Colour tabTopHovered { 0xff3a3a42 };

    inline const juce::Colour gridCell { 0xff1f1f25 };       // an empty FX grid cell
    inline const juce::Colour gridCellOnBeat { 0xff2c2c33 }; // an empty FX grid cell on a beat's first step
    inline const juce::Colour xyPointCentre { 0xffffe2c4 };  // the lit middle of the XY pad's point
    inline const juce::Colour scrollBarThumb { 0xff4a4a54 };

    // Metal, lit from the top left: a screw head, with its slot; the brushed
    // metal of knob bodies and lamp bezels, from the top left over its bands to
    // the bottom right; the dark well under a knob's top and a lamp's glass; the
    // rim of a lamp that is off; the groove of a knob's value arc; a knob's spun
    // top, from its dull to its lit segments; and its pointer.
    inline const juce::Colour screwLight { 0xff6d6d76 };
    inline const juce::Colour screwDark { 0xff26262b };
    inline const juce::Colour screwSlot { 0xff141417 };
    inline const juce::Colour metalLight { 0xffe8e8ec };
    inline const juce::Colour metalUpper { 0xff9a9aa3 };
    inline const juce::Colour metalMiddle { 0xff4d4d55 };
    inline const juce::Colour metalLower { 0xffa5a5ae };
    inline const juce::Colour metalDark { 0xff2a2a30 };
    inline const juce::Colour metalWell { 0xff050506 };
    inline const juce::Colour lampUnlit { 0xff0a0a0c };
    inline const juce::Colour knobTrack { 0xff09090b };
    inline const juce::Colour knobTopDull { 0xff0b0b0e };
    inline const juce::Colour knobTopLit { 0xffb9b9c4 };
    inline const juce::Colour knobPointer { 0xfff5f3ee };
} // namespace Palette

/** The sizes of the editor's texts, smallest first. */
namespace FontSize
{
    inline constexpr float micro = 8.5f;    // step numbers off the beat, LFO quarter marks, the XY badge
    inline constexpr float tiny = 9.0f;     // captions on cards, grid switches, speed zones, a playhead's value
    inline constexpr float status = 9.5f;   // step numbers on the beat, a card's place, the step editor's status
    inline constexpr float label = 10.0f;   // labels, knob captions, hints, the update banner's text
    inline constexpr float body = 11.0f;    // values, the FX grid's names, notes, the maker's line, the banner's title
    inline constexpr float control = 12.0f; // buttons, combo boxes, section titles, menus' section headers
    inline constexpr float tooltip = 13.0f; // tooltips, a folded card's name
    inline constexpr float heading = 14.0f; // card and modulator names, menu items, alert buttons
    inline constexpr float message = 16.0f; // alert messages
    inline constexpr float title = 18.0f;   // alert titles
    inline constexpr float display = 28.0f; // the product's name in the header
} // namespace FontSize

/** Black or white at an alpha of 0..255 or 0..1: the shades and highlights of every surface. */
inline juce::Colour blackWithAlpha (int alpha) { return Palette::black.withAlpha ((juce::uint8) alpha); }
inline juce::Colour blackWithAlpha (float alpha) { return Palette::black.withAlpha (alpha); }
inline juce::Colour whiteWithAlpha (int alpha) { return Palette::white.withAlpha ((juce::uint8) alpha); }
inline juce::Colour whiteWithAlpha (float alpha) { return Palette::white.withAlpha (alpha); }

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
