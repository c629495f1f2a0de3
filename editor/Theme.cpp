/*
 * Supplies the editor's colours, font and textures, and draws its panels, cards, slots and glowing
 * strokes. Colour lookups wrap any index into a fixed table. The font is parsed once from embedded
 * data into a singleton that JUCE deletes at shutdown. The noise and grain textures are built once
 * from seeded random numbers, so they come out the same on every run, and are tiled into the
 * surfaces. Panels and cards layer shadow, gradient, texture, sheen and bevel in that order. Glow
 * strokes and arcs are stroked into outline paths first, so the outlines can be kept and filled
 * again.
 */
#include "editor/Theme.h"

#include "editor/ThemeTextures.h"
#include "editor/UiResources.h"

#include <array>

namespace tw
{
namespace
{
    // Wraps any index into the table, negatives included: with 10 entries, 23 picks 3, and -3
    // gives -3 % 10 = -3, then 7.
    template <size_t N>
    juce::Colour pickWrapped (const std::array<juce::Colour, N>& table, int index)
    {
        const auto count = (int) N;
        return table[(size_t) (((index % count) + count) % count)];
    }

    // Eases a fraction in 0 to 1 with zero slope at both ends; 0.5 stays 0.5 and 0.25 becomes
    // about 0.16.
    float smoothstep (float t) { return t * t * (3.0f - 2.0f * t); }

    // One wrapping value-noise lattice of n x n random values.
    struct NoiseLattice
    {
        // Draws n times n values from random in order, so the order in which lattices are built
        // decides the texture.
        NoiseLattice (int cellsPerSide, juce::Random& random)
            : n (cellsPerSide), values ((size_t) (cellsPerSide * cellsPerSide))
        {
            for (auto& value : values)
                value = random.nextFloat();
        }

        // Indices wrap with modulo, so column n reads column 0 and the texture tiles without a
        // seam; they must not be negative.
        float at (int column, int row) const { return values[(size_t) ((row % n) * n + (column % n))]; }

        // Maps the pixel into lattice cells and blends the four corner values with smoothstep
        // weights. With n 4, the pixel an eighth of the way across has gx 0.5, cell 0 and weight
        // 0.5.
        float sample (int x, int y, int imageSize) const
        {
            const auto gx = (float) x * (float) n / (float) imageSize;
            const auto gy = (float) y * (float) n / (float) imageSize;
            const auto cx = (int) gx;
            const auto cy = (int) gy;
            const auto sx = smoothstep (gx - (float) cx);
            const auto sy = smoothstep (gy - (float) cy);

            const auto upper = juce::jmap (sx, at (cx, cy), at (cx + 1, cy));
            const auto lower = juce::jmap (sx, at (cx, cy + 1), at (cx + 1, cy + 1));
            return juce::jmap (sy, upper, lower);
        }

        int n;
        std::vector<float> values;
    };

    // White for a positive value, black otherwise, at the given alpha.
    juce::Colour signedShade (float value, float alpha)
    {
        return (value > 0.0f ? Palette::white : Palette::black).withAlpha (alpha);
    }

    juce::Path roundedRectangle (juce::Rectangle<float> area, float cornerSize)
    {
        juce::Path p;
        p.addRoundedRectangle (area, cornerSize);
        return p;
    }

    // Light from above, dark below: the edge of raised surfaces.
    void strokeBevelOutline (juce::Graphics& g, const juce::Path& p, juce::Rectangle<float> area,
                             juce::Colour topColour, juce::Colour bottomColour)
    {
        g.setGradientFill (juce::ColourGradient::vertical (topColour, area.getY(), bottomColour, area.getBottom()));
        g.strokePath (p, juce::PathStrokeType (1.2f));
    }
} // namespace

//==============================================================================
juce::Colour getEffectColour (int row)
{
    static const std::array<juce::Colour, 10> colours {
        Palette::accent,           // filter
        juce::Colour (0xffffc94a), // volume
        juce::Colour (0xffff5fa2), // crush
        juce::Colour (0xffff4a3d), // drive
        juce::Colour (0xff4ab8ff), // delay
        juce::Colour (0xffa98bff), // reverb
        juce::Colour (0xff45e0a6), // stutter
        juce::Colour (0xffd9a066), // tape stop
        juce::Colour (0xff7f9cff), // reverse
        juce::Colour (0xff3fd6e8), // grain
    };
    // Rows past the table wrap: row 12 takes the same colour as row 2.
    return pickWrapped (colours, row);
}

juce::Colour getModulatorColour (int index)
{
    static const std::array<juce::Colour, 6> colours {
        juce::Colour (0xff59f0d2), // mod 1
        juce::Colour (0xffc2f25a), // mod 2
        juce::Colour (0xffff6ad5), // mod 3
        juce::Colour (0xfff2f2f2), // mod 4
        juce::Colour (0xffff9a3c), // XY pad X
        juce::Colour (0xffffd84a), // XY pad Y
    };
    return pickWrapped (colours, index);
}

namespace
{
    // The parsed typeface lives until JUCE shuts down rather than until the process
    // exits: it caches glyphs as it draws, and those must be gone before JUCE's
    // leak detectors count what is left.
    class UiTypefaceHolder final : private juce::DeletedAtShutdown
    {
    public:
        UiTypefaceHolder()
        {
            const auto font = UiResources::UiFont_otf();
            // Builds the typeface from the embedded font data held in memory.
            typeface = juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);
        }

        // Clears the singleton pointer so that a later getInstance makes a new holder rather than
        // returning the deleted one.
        ~UiTypefaceHolder() override { clearSingletonInstance(); }

        juce::Typeface::Ptr typeface;

        // false lets the singleton be made again after it has been deleted.
        JUCE_DECLARE_SINGLETON (UiTypefaceHolder, false)
    };

    JUCE_IMPLEMENT_SINGLETON (UiTypefaceHolder)
} // namespace

juce::Typeface::Ptr getUiTypeface()
{
    // The first call parses the font; later calls share the same typeface.
    return UiTypefaceHolder::getInstance()->typeface;
}

juce::Font makeUiFont (float height)
{
    // Font (typeface) keeps the typeface through withHeight, so no lookup by name happens.
    return juce::Font (getUiTypeface()).withHeight (height);
}

//==============================================================================
namespace textures
{
    void fillNoiseField (juce::Image& image, juce::Random& random)
    {
        // Four lattices, coarse to fine, are built in this order from one generator. Their weights
        // sum to 1, so octaves stays within 0 to 1.
        const NoiseLattice l4 (4, random), l8 (8, random), l16 (16, random), l48 (48, random);

        for (int y = 0; y < noiseSize; ++y)
        {
            for (int x = 0; x < noiseSize; ++x)
            {
                const auto octaves = 0.45f * l4.sample (x, y, noiseSize) + 0.28f * l8.sample (x, y, noiseSize)
                                     + 0.17f * l16.sample (x, y, noiseSize) + 0.10f * l48.sample (x, y, noiseSize);
                // Centred on zero and stretched to about ±0.8, plus up to ±0.11 of per-pixel
                // jitter.
                const auto v = (octaves - 0.5f) * 1.6f + (random.nextFloat() - 0.5f) * 0.22f;
                // Alpha grows with the value's size and stops at 0.2: v of 0.5 gives 0.16, and v
                // of 0.7 would give 0.224 but is held at 0.2.
                image.setPixelAt (x, y, signedShade (v, juce::jmin (std::abs (v) * 0.32f, 0.2f)));
            }
        }
    }

    void addNoiseScratches (juce::Image& image, juce::Random& random)
    {
        juce::Graphics g (image);
        const auto size = (float) noiseSize;

        // Each scratch takes its random values in a fixed order, after the noise field's, so
        // changing a draw here or above changes the whole texture.
        for (int scratch = 0; scratch < 260; ++scratch)
        {
            const auto x0 = random.nextFloat() * size;
            const auto y0 = random.nextFloat() * size;
            const auto length = random.nextFloat() * 38.0f + 6.0f;
            // Lengths run from 6 to 44. Most angles lie between -0.6 and -0.1 radians, and one
            // scratch in five turns a further 1.6.
            const auto turn = random.nextFloat() < 0.2f ? 1.6f : 0.0f;
            const auto angle = random.nextFloat() * 0.5f - 0.6f + turn;
            const auto colour = random.nextFloat() < 0.6f ? Palette::white : Palette::black;
            g.setColour (colour.withAlpha (random.nextFloat() * 0.045f + 0.025f));

            // Nine shifted copies, so a scratch leaving one edge comes back at the other.
            for (const auto dx : { -size, 0.0f, size })
                for (const auto dy : { -size, 0.0f, size })
                    g.drawLine (x0 + dx, y0 + dy,
                                x0 + dx + std::cos (angle) * length, y0 + dy + std::sin (angle) * length,
                                random.nextFloat() * 0.9f + 0.6f);
        }
    }

    juce::Image makeNoiseTexture()
    {
        juce::Image image (juce::Image::ARGB, noiseSize, noiseSize, true);
        // A fixed seed gives the same texture on every run.
        juce::Random random (1234);
        fillNoiseField (image, random);
        addNoiseScratches (image, random);
        return image;
    }

    juce::Image makeGrainTexture()
    {
        juce::Image image (juce::Image::ARGB, grainWidth, grainHeight, true);
        juce::Random random (99);

        for (int y = 0; y < grainHeight; ++y)
        {
            // One offset per row, from -1 to 1, shades the whole row and makes horizontal streaks;
            // smoothed starts from zero on each row.
            const auto rowOffset = random.nextFloat() * 2.0f - 1.0f;
            auto smoothed = 0.0f;

            for (int x = 0; x < grainWidth; ++x)
            {
                // A one-pole low-pass of white noise along the row.
                smoothed = (random.nextFloat() * 2.0f - 1.0f) * 0.08f + smoothed * 0.92f;
                const auto e = rowOffset * 0.7f + smoothed * 2.5f;
                // An e of 1 gives alpha 0.09; alpha reaches its 0.16 cap once e passes about 1.78.
                image.setPixelAt (x, y, signedShade (e, juce::jmin (std::abs (e) * 0.09f, 0.16f)));
            }
        }

        return image;
    }
} // namespace textures

const juce::Image& getNoiseTexture()
{
    // Built on the first call and kept for the process; C++ runs a local static's initialiser only
    // once.
    static const juce::Image texture = textures::makeNoiseTexture();
    return texture;
}

const juce::Image& getGrainTexture()
{
    static const juce::Image texture = textures::makeGrainTexture();
    return texture;
}

//==============================================================================
void drawPanelBackground (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto p = roundedRectangle (area, 6.0f);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The shadow goes first so that the panel's fill covers it inside the outline.
    juce::DropShadow (blackWithAlpha (0xb2), 10, { 0, 4 }).drawForPath (g, p);

    g.setGradientFill (juce::ColourGradient::vertical (Palette::headerTop, y, Palette::headerBottom, y + h));
    g.fillPath (p);

    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipping to the rounded outline keeps the rectangular sheen fills out of the corners.
        g.reduceClipRegion (p);

        // The tiles are anchored at the context's origin, not at the panel's corner.
        g.setTiledImageFill (getGrainTexture(), 0, 0, 1.0f);
        g.fillPath (p);

        // A soft vertical sheen down the middle.
        const auto halfWidth = w / 2.0f;
        const auto sheen = whiteWithAlpha (0x12);
        const auto clear = whiteWithAlpha (0);
        // Clear at the left edge to the sheen in the middle, then back to clear at the right edge.
        g.setGradientFill (juce::ColourGradient::horizontal (clear, x, sheen, x + halfWidth));
        g.fillRect (juce::Rectangle<float> (x, y, halfWidth, h));
        g.setGradientFill (juce::ColourGradient::horizontal (sheen, x + halfWidth, clear, x + w));
        g.fillRect (juce::Rectangle<float> (x + halfWidth, y, halfWidth, h));
    }

    // Stroked last so that the bevel sits on top of the grain and the sheen.
    strokeBevelOutline (g, p, area, whiteWithAlpha (0x40), blackWithAlpha (0x99));
}

void drawNoiseOverlay (juce::Graphics& g, const juce::Path& area, float opacity)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.setTiledImageFill (getNoiseTexture(), 0, 0, opacity);
    g.fillPath (area);
}

void drawScrewHead (juce::Graphics& g, juce::Point<float> centre, float radius, float angle)
{
    const auto body = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);

    g.setColour (blackWithAlpha (0x8c));
    g.fillEllipse (body.translated (0.0f, 0.8f).expanded (0.6f));

    g.setGradientFill (juce::ColourGradient (Palette::screwLight, body.getTopLeft(),
                                             Palette::screwDark, body.getBottomRight(), false));
    g.fillEllipse (body);

    juce::Path slot;
    // The slot is built about the origin, so the rotation turns it about its own middle before it
    // moves to centre.
    slot.addRectangle (-0.75f * radius, -0.6f, 1.5f * radius, 1.2f);
    g.setColour (Palette::screwSlot);
    g.fillPath (slot, juce::AffineTransform::rotation (angle).translated (centre));
}

void drawCard (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent,
               bool accentBar, bool screws, float cornerSize)
{
    const auto c = cornerSize;
    const auto p = roundedRectangle (area, c);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::DropShadow (blackWithAlpha (0xcc), 12, { 0, 5 }).drawForPath (g, p);

    g.setGradientFill (juce::ColourGradient::vertical (Palette::cardTop, y, Palette::cardBottom, y + h));
    g.fillPath (p);

    // Full-opacity noise over the gradient, clipped to the card's outline.
    drawNoiseOverlay (g, p, 1.0f);

    {
        // A faint sheen from the top-left corner.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (p);
        g.setGradientFill (juce::ColourGradient (whiteWithAlpha (0x0d), x, y,
                                                 whiteWithAlpha (0), x + w * 0.5f, y + h * 0.45f,
                                                 false));
        g.fillRect (area);
    }

    strokeBevelOutline (g, p, area, whiteWithAlpha (0x29), blackWithAlpha (0x80));

    if (accentBar)
    {
        // Clamped to zero when the corners take the whole width.
        const auto barWidth = juce::jmax (0.0f, w - 2.0f * c);

        for (int k = 1; k <= 3; ++k)
        {
            // Three glow layers, widest and faintest first: k 1 spreads 3 at alpha 0.1 and reaches
            // 4.5 past each end of the bar, while k 3 spreads 1 at alpha 0.3.
            const auto spread = (float) (4 - k);
            g.setColour (accent.withAlpha ((float) k * 0.1f));
            g.fillRoundedRectangle (x + c - 1.5f * spread, y + 0.5f - spread,
                                    juce::jmax (w - 2.0f * c + 3.0f * spread, 0.0f),
                                    juce::jmax (2.0f * spread + 2.0f, 0.0f), 2.0f);
        }

        g.setColour (accent);
        g.fillRoundedRectangle (x + c, y + 0.5f, barWidth, 2.0f, 1.0f);
    }

    if (screws)
    {
        constexpr auto radius = 2.8f;
        // Screws sit 8 in from each corner, each at its own fixed slot angle.
        drawScrewHead (g, { x + 8.0f, y + 8.0f }, radius, 0.6f);
        drawScrewHead (g, { x + w - 8.0f, y + 8.0f }, radius, 2.1f);
        drawScrewHead (g, { x + 8.0f, y + h - 8.0f }, radius, 1.2f);
        drawScrewHead (g, { x + w - 8.0f, y + h - 8.0f }, radius, 0.2f);
    }
}

void drawSlot (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const auto c = cornerSize;
    const auto p = roundedRectangle (area, c);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // Only the lower edge of this outline stays visible: a faint light line under the slot.
    g.setColour (whiteWithAlpha (0x0f));
    g.drawRoundedRectangle (area.translated (0.0f, 1.0f), c, 1.0f);

    g.setGradientFill (juce::ColourGradient::vertical (Palette::slotTop, y, Palette::slotBottom, y + h));
    g.fillPath (p);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (p);
        // An 8-unit dark fade from the top edge makes the slot look sunk.
        g.setGradientFill (juce::ColourGradient::vertical (blackWithAlpha (0x99), y, blackWithAlpha (0), y + 8.0f));
        g.fillRect (juce::Rectangle<float> (x, y, w, 8.0f));
    }

    g.setColour (blackWithAlpha (0xcc));
    // Inset by half a unit so that the 1-unit line lies inside the area; width and height are kept
    // from going negative.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), c, 1.0f);
}

void drawGlowStroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    // Builds the outlines again on each call; makeGlowStrokeOutlines and fillGlowStroke split
    // these two steps, so an outline can be kept and filled again.
    fillGlowStroke (g, makeGlowStrokeOutlines (path, width, g.getInternalContext().getPhysicalPixelScaleFactor()), colour);
}

GlowStrokeOutlines makeGlowStrokeOutlines (const juce::Path& path, float width, float physicalPixelScale)
{
    // What Graphics::strokePath builds before it fills.
    GlowStrokeOutlines outlines;
    const float widths[] = { 5.0f * width, 2.5f * width, width };

    // The physical pixel scale is passed as the stroke's extra accuracy, so curves are flattened
    // finely enough for the screen's pixels.
    for (size_t i = 0; i < outlines.passes.size(); ++i)
        juce::PathStrokeType (widths[i], juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (outlines.passes[i], path, {}, physicalPixelScale);

    return outlines;
}

void fillGlowStroke (juce::Graphics& g, const GlowStrokeOutlines& outlines, juce::Colour colour)
{
    const juce::Colour colours[] = { colour.withAlpha ((juce::uint8) 0x14), colour.withAlpha ((juce::uint8) 0x38), colour };

    for (size_t i = 0; i < outlines.passes.size(); ++i)
    {
        g.setColour (colours[i]);
        g.fillPath (outlines.passes[i]);
    }
}

void ArcStrokeCache::stroke (juce::Graphics& g, juce::Point<float> centre, float radius, float fromAngle, float toAngle, float width)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Every argument and the pixel scale form the key, compared exactly: any change, even a
    // slightly different angle, builds a new outline.
    const std::array<float, 7> key { centre.x, centre.y, radius, fromAngle, toAngle, width, scale };
    auto found = outlines.find (key);

    if (found == outlines.end())
    {
        // When the cache is full it is emptied whole rather than one entry being dropped, so the
        // outlines built next start it afresh.
        if (outlines.size() >= maxOutlines)
            outlines.clear();

        // What Graphics::strokePath builds before it fills.
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
        juce::Path outline;
        juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (outline, arc, {}, scale);
        found = outlines.emplace (key, std::move (outline)).first;
    }

    g.fillPath (found->second);
}

} // namespace tw
