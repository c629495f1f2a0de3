/*
 * Checks the editor's look: palette colour lookup and its wrap, the embedded typeface and logo,
 * the generated noise and grain textures, and the card, slot, glow and cached arc drawing helpers.
 * The helpers in the anonymous namespace turn images into values a test can compare: a signed
 * alpha per pixel, the largest alpha byte, pixel-by-pixel equality, a hash over every pixel, and
 * the mean step across a texture's wrap set against the mean step inside it. Drawing tests paint
 * into an image through paintImage and then probe chosen pixels for colour, alpha or brightness.
 */
#include "editor/Theme.h"
#include "editor/ThemeTextures.h"
#include "editor/UiResources.h"
#include "tests/editor/Snapshot.h"

#include <gtest/gtest.h>

using tw::test::paintImage;

namespace
{
// White pixels count as positive, black as negative: the sign the textures were built from.
float signedAlpha (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    // Only the red channel picks the sign. Alpha 0.2 on a black pixel gives -0.2, and a fully
    // transparent pixel gives 0 whatever its colour.
    return c.getFloatAlpha() * (c.getRed() > 127 ? 1.0f : -1.0f);
}

int maxAlphaByte (const juce::Image& image)
{
    // Starting at 0 means an empty or fully transparent image reports 0. The result always lies in
    // 0..255.
    auto result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());
    return result;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // A size or position mismatch fails before any pixel is read, so the loops below never read
    // outside b.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** FNV-1a over every pixel's ARGB value, row by row: a fingerprint of a picture. */
juce::uint64 fingerprint (const juce::Image& image)
{
    // This is the 64-bit FNV offset basis. Unsigned 64-bit arithmetic wraps by definition, so the
    // hash comes out the same on every platform.
    auto hash = (juce::uint64) 0xcbf29ce484222325ull;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            for (const auto byte : { 24, 16, 8, 0 })
                hash = (hash ^ ((image.getPixelAt (x, y).getARGB() >> byte) & 0xff)) * 0x100000001b3ull;

    return hash;
}

struct SeamMeasure
{
    float acrossSeam = 0.0f;  // mean step from the last column (row) to the first
    float typicalStep = 0.0f; // mean step between neighbours inside the texture
};

// Steps between horizontal neighbours, or vertical ones when `vertical` is set.
SeamMeasure measureSeam (const juce::Image& image, bool vertical)
{
    // Steps are taken along `along`, and `across` counts the lines measured. For the 384 by 384
    // noise texture both are 384.
    const auto along = vertical ? image.getHeight() : image.getWidth();
    const auto across = vertical ? image.getWidth() : image.getHeight();
    // at (a, b) becomes pixel (b, a) when vertical, so the same loop walks down columns instead of
    // along rows.
    const auto at = [&] (int a, int b)
    {
        return vertical ? signedAlpha (image, b, a) : signedAlpha (image, a, b);
    };

    SeamMeasure m;
    for (int b = 0; b < across; ++b)
    {
        // This compares the last and first pixel of each line, the two pixels a tiled copy would
        // place side by side.
        m.acrossSeam += std::abs (at (along - 1, b) - at (0, b));
        for (int a = 0; a + 1 < along; ++a)
            m.typicalStep += std::abs (at (a + 1, b) - at (a, b));
    }

    m.acrossSeam /= (float) across;
    // Each line has along - 1 inner steps. For the 384-square noise that is 384 × 383 = 147072
    // steps in the mean.
    m.typicalStep /= (float) (across * (along - 1));
    return m;
}
} // namespace

//==============================================================================
TEST (Palette, ColourTablesHoldTheirValuesAndWrap)
{
    // Expected colours in index order: ten for effects and six for modulator sources.
    const std::vector<juce::uint32> effects { 0xffff7a2f, 0xffffc94a, 0xffff5fa2, 0xffff4a3d, 0xff4ab8ff,
                                              0xffa98bff, 0xff45e0a6, 0xffd9a066, 0xff7f9cff, 0xff3fd6e8 };
    const std::vector<juce::uint32> modulators { 0xff59f0d2, 0xffc2f25a, 0xffff6ad5, 0xfff2f2f2, 0xffff9a3c, 0xffffd84a };

    for (int i = 0; i < (int) effects.size(); ++i)
        EXPECT_EQ (tw::getEffectColour (i).getARGB(), effects[(size_t) i]) << "effect " << i;
    for (int i = 0; i < (int) modulators.size(); ++i)
        EXPECT_EQ (tw::getModulatorColour (i).getARGB(), modulators[(size_t) i]) << "source " << i;

    // Indices past a table's end wrap by its length. With ten effect colours, 10 and 13 land on 0
    // and 3; with six modulator colours, 6 lands on 0.
    EXPECT_EQ (tw::getEffectColour (10), tw::getEffectColour (0));
    EXPECT_EQ (tw::getEffectColour (13), tw::getEffectColour (3));
    EXPECT_EQ (tw::getModulatorColour (6), tw::getModulatorColour (0));

    EXPECT_EQ (tw::Palette::text.getARGB(), 0xffe8e4dcu);
    EXPECT_EQ (tw::Palette::accent.getARGB(), 0xffff7a2fu);
    // The accent is not a separate colour; it must equal the first effect colour.
    EXPECT_EQ (tw::Palette::accent, tw::getEffectColour (0));
    EXPECT_EQ (tw::Palette::panel.getARGB(), 0xff222228u);
    EXPECT_EQ (tw::Palette::textDim.getARGB(), 0xff8a8690u);
    EXPECT_EQ (tw::Palette::background.getARGB(), 0xff16161au);
    EXPECT_EQ (tw::Palette::outline.getARGB(), 0xff2e2e36u);
}

//==============================================================================
TEST (UiTypeface, IsParsedOnceAndSharedByEveryFont)
{
    const auto first = tw::getUiTypeface();
    ASSERT_NE (first, nullptr);
    // Two calls return the same object, so the typeface is parsed once and then kept.
    EXPECT_EQ (first.get(), tw::getUiTypeface().get());

    const auto small = tw::makeUiFont (12.0f);
    const auto large = tw::makeUiFont (14.0f);
    // Fonts of different heights must share that single typeface rather than each loading their
    // own.
    EXPECT_EQ (small.getTypefacePtr().get(), first.get());
    EXPECT_EQ (large.getTypefacePtr().get(), first.get());
    EXPECT_FLOAT_EQ (small.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (large.getHeight(), 14.0f);
#if ! JUCE_WINDOWS // JUCE's Windows typeface from memory keeps an empty style name
    // The embedded face must report itself as bold.
    EXPECT_TRUE (small.isBold());
#endif
}

TEST (UiTypeface, HasGlyphsForEveryCharacterTheEditorWrites)
{
    const auto font = tw::makeUiFont (20.0f);
    // These are ASCII letters, digits and punctuation, plus the two non-ASCII signs the editor
    // writes.
    const juce::String characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                    "%+-.,:;!?'\"()[]/&#<>=_*@"
                                    + juce::String::charToString ((juce::juce_wchar) 0xd7)    // the banner's close sign
                                    + juce::String::charToString ((juce::juce_wchar) 0x2026); // ellipsis

    // A zero width means the font has no glyph for that character. The failure names the code
    // point in hex.
    for (auto c : characters)
        EXPECT_GT (font.getStringWidthFloat (juce::String::charToString (c)), 0.0f)
            << "no glyph for U+" << juce::String::toHexString ((int) c);
}

//==============================================================================
TEST (UiResources, ListsTheTypefaceAndLogoAndRefusesNullNames)
{
    const auto font = tw::UiResources::UiFont_otf();
    const auto logo = tw::UiResources::MarrowfieldLogo_png();
    ASSERT_NE (font.data, nullptr);
    ASSERT_NE (logo.data, nullptr);

    // The name lookup must return the same bytes and size as the direct accessor. The name puts an
    // underscore where the original filename has its dot.
    const auto byName = tw::UiResources::getNamedResource ("UiFont_otf");
    EXPECT_EQ (byName.data, font.data);
    EXPECT_EQ (byName.size, font.size);

    EXPECT_STREQ (tw::UiResources::getNamedResourceOriginalFilename ("UiFont_otf"), "UiFont.otf");
    EXPECT_STREQ (tw::UiResources::getNamedResourceOriginalFilename ("MarrowfieldLogo_png"), "MarrowfieldLogo.png");

    // A null, empty or unknown name gives a null pointer, a size of 0 and a null filename rather
    // than failing.
    for (const char* badName : { (const char*) nullptr, "", "NoSuchFile_png" })
    {
        const auto missing = tw::UiResources::getNamedResource (badName);
        EXPECT_EQ (missing.data, nullptr);
        EXPECT_EQ (missing.size, 0);
        EXPECT_EQ (tw::UiResources::getNamedResourceOriginalFilename (badName), nullptr);
    }
}

TEST (UiResources, LogoIsA512SquareWithTransparency)
{
    const auto logo = tw::UiResources::MarrowfieldLogo_png();
    // The PNG is decoded straight from the embedded bytes.
    const auto image = juce::ImageFileFormat::loadFrom (logo.data, (size_t) logo.size);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 512);
    EXPECT_EQ (image.getHeight(), 512);
    EXPECT_TRUE (image.hasAlphaChannel());
    // The corner must be fully transparent and the centre fully opaque.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (256, 256).getAlpha(), 255);
}

//==============================================================================
TEST (Textures, AreTheSameOnEveryBuildAndStayWithinTheirAlphaLimits)
{
    const auto& noise = tw::getNoiseTexture();
    const auto& grain = tw::getGrainTexture();

    // The noise texture is 384 square and the grain texture is 256 by 96.
    EXPECT_EQ (noise.getBounds(), juce::Rectangle<int> (384, 384));
    EXPECT_EQ (grain.getBounds(), juce::Rectangle<int> (256, 96));
    EXPECT_EQ (noise.getFormat(), juce::Image::ARGB);
    // Each call returns the same image by reference, so the texture is built once.
    EXPECT_EQ (&noise, &tw::getNoiseTexture());

    // The pictures the editor has shown since they were made, pinned: the seeds
    // and the order of the draws must give them on every build, Linux and
    // Windows alike. After a change on purpose, look at the gallery and pin anew.
    EXPECT_EQ (fingerprint (noise), 0xb72df5454b2f01baull);
    EXPECT_EQ (fingerprint (grain), 0xb2b1d96032bc3cfaull);

    // A fresh field, cleared to transparent and filled with its own seed, checks the noise
    // generator's alpha limits apart from the cached texture.
    juce::Image field (juce::Image::ARGB, tw::textures::noiseSize, tw::textures::noiseSize, true);
    juce::Random random (1234);
    tw::textures::fillNoiseField (field, random);

    // The largest alpha byte must stay within (20, 51] for the noise field and (20, 41] for grain:
    // faint, but never empty.
    EXPECT_LE (maxAlphaByte (field), 51);
    EXPECT_GT (maxAlphaByte (field), 20);
    EXPECT_LE (maxAlphaByte (grain), 41);
    EXPECT_GT (maxAlphaByte (grain), 20);
}

TEST (Textures, NoiseTilesWithoutASeam)
{
    // Across the wrap the picture must change no more than between any two neighbours.
    for (const auto vertical : { false, true })
    {
        // The horizontal pass compares the left and right edges; the vertical pass compares the
        // top and bottom.
        const auto m = measureSeam (tw::getNoiseTexture(), vertical);
        // A flat texture would have a typical step of 0 and would make the seam check meaningless,
        // so that case is ruled out first.
        EXPECT_GT (m.typicalStep, 0.0f);
        // The step across the wrap must be less than 1.5 times the mean step between neighbours.
        EXPECT_LT (m.acrossSeam, 1.5f * m.typicalStep) << (vertical ? "top/bottom" : "left/right");
    }
}

//==============================================================================
TEST (Surfaces, CardShowsAccentBarAndScrewsOnlyWhenAsked)
{
    const juce::Colour accent (0xff00ff00);
    const juce::Rectangle<float> area (20.0f, 20.0f, 160.0f, 100.0f);
    // This point lies 1.5 px below the card's top edge at y 20, centred across its width, where an
    // accent bar would be drawn.
    const juce::Point<float> barCentre (100.0f, 21.5f);
    // A point on the screw head at (28, 28), clear of its turned slot.
    const juce::Point<int> onScrew (29, 26);

    struct Case
    {
        bool bar, screws;
    };
    // All four combinations of bar and screws are painted.
    for (const auto c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        const auto image = paintImage (200, 140, [&] (juce::Graphics& g)
                                       {
                                           tw::drawCard (g, area, accent, c.bar, c.screws, 6.0f);
                                       });

        // The accent green must show near the bar point only when a bar was asked for.
        EXPECT_EQ (tw::test::hasColourNear (image, barCentre, accent, 0, 30), c.bar) << "bar " << c.bar;

        // The screw's body is a lighter grey than the card around it.
        const auto screwShade = tw::test::brightness (image.getPixelAt (onScrew.x, onScrew.y));
        // The reference pixel is 10 px down and right of the screw point, on the plain card body.
        const auto cardShade = tw::test::brightness (image.getPixelAt (onScrew.x + 10, onScrew.y + 10));
        // The screw point must be more than 12 steps brighter than the card only when screws are
        // drawn.
        EXPECT_EQ (screwShade > cardShade + 12, c.screws) << "screws " << c.screws;

        // The card body is opaque and dark whatever the options.
        const auto body = image.getPixelAt (100, 80);
        // (100, 80) lies well inside the card, away from the bar and the screws.
        EXPECT_EQ (body.getAlpha(), 255);
        EXPECT_LT (tw::test::brightness (body), 0x40);
    }
}

TEST (Surfaces, SlotIsRecessedAndLeavesTheClipAsItFoundIt)
{
    const auto image = paintImage (100, 40, [] (juce::Graphics& g)
                                   {
                                       // A clip is set first so that the later fill shows whether
                                       // drawSlot restored it. If a smaller clip were left behind,
                                       // the red square at (1, 1) would not appear.
                                       g.reduceClipRegion (0, 0, 100, 40);
                                       tw::drawSlot (g, { 10.0f, 10.0f, 80.0f, 20.0f }, 4.0f);
                                       tw::drawSlot (g, { 2.0f, 2.0f, 0.5f, 0.5f }, 4.0f); // degenerate: no negative outline
                                       g.setColour (juce::Colours::red);
                                       g.fillRect (0, 0, 4, 4);
                                   });

    const auto inside = image.getPixelAt (50, 25);
    EXPECT_EQ (inside.getAlpha(), 255);
    // Every channel inside the slot must be below 0x18, close to black.
    EXPECT_LT (juce::jmax (inside.getRed(), inside.getGreen(), inside.getBlue()), 0x18);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::red);
    // (50, 5) lies above the slot, and nothing may be drawn there.
    EXPECT_EQ (image.getPixelAt (50, 5).getAlpha(), 0);
}

TEST (Surfaces, GlowStrokeIsSolidOnItsPathAndFadesAround)
{
    const juce::Colour colour (0xff4ab8ff);
    juce::Path line;
    line.startNewSubPath (10.0f, 20.0f);
    line.lineTo (90.0f, 20.0f);

    const auto image = paintImage (100, 40, [&] (juce::Graphics& g)
                                   {
                                       tw::drawGlowStroke (g, line, colour, 2.0f);
                                   });

    // The centre of the 2 px line at y 20 must be fully opaque.
    EXPECT_EQ (image.getPixelAt (50, 20).getAlpha(), 255);
    // 4 px off the line, the glow must be present but faint, with alpha between 0 and 0x50.
    const auto glow = image.getPixelAt (50, 24).getAlpha();
    EXPECT_GT (glow, 0);
    EXPECT_LT (glow, 0x50);
    // 15 px away, nothing is drawn.
    EXPECT_EQ (image.getPixelAt (50, 35).getAlpha(), 0);
}

TEST (Surfaces, KeptArcStrokeDrawsWhatStrokingDrawsAtEveryScale)
{
    // A single cache is reused across every scale below.
    tw::ArcStrokeCache cache;
    const juce::Point<float> centre (12.0f, 12.0f);

    // The same cache serves each scale in turn, as one look-and-feel serves every window.
    for (const auto scale : { 0.25f, 8.0f, 1.0f, 8.0f })
    {
        const auto paintArc = [&] (bool kept)
        {
            return paintImage (200, 200, [&] (juce::Graphics& g)
                               {
                                   g.addTransform (juce::AffineTransform::scale (scale));
                                   g.setColour (juce::Colours::orange);

                                   if (kept)
                                   {
                                       // The arguments are centre, radius 10, angles -2.4 to 1.1
                                       // radians, and thickness 2. The reference path below uses
                                       // the same values.
                                       cache.stroke (g, centre, 10.0f, -2.4f, 1.1f, 2.0f);
                                       return;
                                   }

                                   juce::Path arc;
                                   arc.addCentredArc (centre.x, centre.y, 10.0f, 10.0f, 0.0f, -2.4f, 1.1f, true);
                                   // These are curved joints and rounded end caps, which the
                                   // cached stroke must reproduce.
                                   g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                               });
        };

        // The cached arc and the stroked arc must match pixel for pixel.
        EXPECT_TRUE (samePixels (paintArc (true), paintArc (false))) << "scale " << scale;
    }
}
