/*
 * Checks the specialised dab renderers: canvas weave, photo spill, two-colour fades, normals and
 * grey depth. Most tests cover a small target with one square dab, so coverage depends on the
 * effect alone, and compare each pixel with the same formula worked out on the CPU. Others compare
 * two renders of one dab set that must match, such as batched against single or trimmed against
 * whole quads. Random canvas offsets come from a global generator, which has to be seeded right
 * before each render that is compared. The last renders of real brush assets are written out as
 * pictures for viewing.
 */
#include "support/DabTestSupport.h"

#include "support/ReviewPng.h"
#include "support/GpuTestSupport.h"
#include "support/TestPaths.h"

#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"
#include "gpu/dabs/renderers/SpriteRendererDepthOnlyGrayNormalBrush.h"
#include "gpu/dabs/renderers/SpriteRendererMultiColorSurfaceNormalBrush.h"
#include "gpu/dabs/renderers/SpriteRendererTextured.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/random/ImageRandom.h"
#include "support/TestMasks.h"

#include <cmath>

using namespace GpuTestSupport;

namespace
{
    // Begins and finishes in one call without an initial image, so the result holds the dabs alone
    // on a transparent ground, and alpha can be read directly as coverage.
    SxImageRgbaBytes draw (SpriteRenderer& renderer, const DabSet& set, int w, int h)
    {
        SxImageRgbaBytes target (w, h);
        SxBox dirty;
        renderer.drawDabs (target, set.dabs, true, nullptr, dirty, true, true, false, {});
        return target;
    }


    int alphaAt (const SxImageRgbaBytes& image, int x, int y) { return (int) (image.getPixel (x, y) & 0xff); }
    // The shift selects the channel: 8 for red, 16 for green and 24 for blue, with alpha in the
    // lowest byte.
    int channelAt (const SxImageRgbaBytes& image, int x, int y, int shift) { return (int) ((image.getPixel (x, y) >> shift) & 0xff); }
}

class DabRenderersGpuTest : public GpuTest {};

// Thin paint (a fifth of full loading) takes the whole weave factor.
TEST_F (DabRenderersGpuTest, WeaveFactorMatchesTheFormulaOnATinyTarget)
{
    SquareTipSheets square;
    const auto mask = TestMasks::randomMask (8, 8, 3);
    const float load = 0.2f;
    for (float strength : { 0.2f, 0.5f, 0.9f })
    {
        SCOPED_TRACE (strength);
        SpriteRendererTextured renderer (square.sheets, mask.get(), 1.0f);
        DabSet set;
        // The dab spans -3 to 37 and -5 to 25, so it covers the 16 by 12 target completely. Its
        // odd position shows whether the weave moves with the dab.
        auto& dab = addCoveringDab (set, *square.tips, -3.0f, -5.0f, 40.0f, 30.0f, packColor (255, 200, 30, 90));
        dab.setCanvasStrength (strength);
        dab.setOpacity (load);
        const auto result = draw (renderer, set, 16, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
            {
                // W(0.125) with p = fragment centre + dab position.
                const float px = std::fmod ((float) x + 0.5f - 3.0f + 8.0f, 8.0f), py = std::fmod ((float) y + 0.5f - 5.0f + 16.0f, 8.0f);
                // The mask repeats every 8 pixels at scale 1. For pixel (0, 0) the lookup gives
                // 0.5 - 3 + 8 = 5.5 and (0.5 - 5 + 16) mod 8 = 3.5, so column 5 and row 3. The
                // added 8 and 16 keep the argument positive, since fmod keeps the sign of a
                // negative one. The mask is inverted: 255 gives 0.
                const float v = 1.0f - (float) mask->at ((int) px, (int) py) / 255.0f;
                // The weave fades in up to a strength of 0.35 and applies fully above it, so the
                // three strengths cover both sides: 0.2 gives 0.57, while 0.5 and 0.9 give 1.
                const float tb = std::min (strength / 0.35f, 1.0f);
                // Contrast is stretched about the middle, so it can leave 0..1: at strength 0.5 a
                // v of 0 gives -0.5 x 1.0625 + 0.5 = -0.03. That is why the final factor is
                // clamped at the bottom.
                const float contrast = (v - 0.5f) * std::max (strength * 0.125f + 1.0f, 0.0f) + 0.5f;
                // The framebuffer keeps coverage within 0..1.
                const float w = std::clamp ((1.0f - tb) + tb * std::min (contrast * (2.0f - 0.5f * strength), 1.0f), 0.0f, 1.0f);
                // Worked for strength 0.2 and v = 0.25: contrast is 0.244, times 1.9 is 0.463, and
                // w = 0.429 + 0.571 x 0.463 = 0.693, so alpha is 51 x 0.693, about 35.
                ASSERT_NEAR (alphaAt (result, x, y), 255.0f * load * w, 2.0f) << x << "," << y;
            }
    }
}

// A loaded brush covers the canvas: the weave thins its paint a little but never cuts through it, while
// thin paint still settles into the weave. Noise in 0..255 holds the weave's extremes.
TEST_F (DabRenderersGpuTest, LoadedPaintCoversTheWeave)
{
    SquareTipSheets square;
    const auto mask = TestMasks::randomMask (16, 16, 11);
    // Builds one of the three renderers that share the weave. Photo, fades and normals are null
    // and the spill strength is 0, so the canvas mask is the one thing that can lower the
    // coverage.
    auto make = [&] (int kind) -> std::unique_ptr<SpriteRenderer>
    {
        if (kind == 0)
            return std::make_unique<SpriteRendererTextured> (square.sheets, mask.get(), 1.0f);
        if (kind == 1)
            return std::make_unique<SpriteRenderer2ColorBrush> (square.sheets, mask.get(), nullptr, nullptr,
                                                                0xffffffffu, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f);
        return std::make_unique<SpriteRendererMultiColorSurfaceNormalBrush> (square.sheets, mask.get(), nullptr,
                                                                             nullptr, 0xffffffffu, 1.0f, 0.0f, 0.0f,
                                                                             0.5f, 0.0f);
    };
    for (int kind = 0; kind < 3; ++kind)
        for (float strength : { 0.5f, 0.875f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "renderer " << kind << ", strength " << strength);
            // A new renderer for each opacity keeps the loaded and the thin render independent of
            // each other.
            auto paint = [&] (float opacity)
            {
                auto renderer = make (kind);
                DabSet set;
                auto& dab = addCoveringDab (set, *square.tips, 0.0f, 0.0f, 32.0f, 32.0f, packColor (255, 200, 30, 90));
                dab.setCanvasStrength (strength);
                dab.setOpacity (opacity);
                return draw (*renderer, set, 32, 32);
            };
            const auto loaded = paint (1.0f), thin = paint (0.2f);
            // The two numbers pull in opposite directions. Loaded paint is judged by its weakest
            // pixel, thin paint by how many pixels fall below half of its full alpha, that is
            // below 25.5 of 51.
            int lowestLoaded = 255, thinHeldBack = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                {
                    lowestLoaded = std::min (lowestLoaded, alphaAt (loaded, x, y));
                    thinHeldBack += alphaAt (thin, x, y) < 0.2f * 255.0f * 0.5f ? 1 : 0;
                }
            // The floor of 204 is 80 percent of 255. The count below it asks for more than 32 of
            // the 1024 pixels, so a renderer that simply ignored the weave would fail there.
            EXPECT_GE (lowestLoaded, 204) << "the weave shows through loaded paint";
            EXPECT_GT (thinHeldBack, 32) << "thin paint no longer settles into the weave";
        }
}

// Threads finer than a pixel cannot be drawn: they average out to an even tooth instead of aliasing into
// a grid. The pack's weave at the scale of a 512-pixel document against one twice the working size.
TEST_F (DabRenderersGpuTest, WeaveThreadsFinerThanAPixelAverageOut)
{
    SquareTipSheets square;
    auto canvas = loadResourceAlpha ("Canvas", "Canvas_Large_t");
    ASSERT_TRUE (canvas.get() != nullptr) << "the resource pack lacks the canvas";
    // Returns the standard deviation of alpha over a 64 by 64 picture, which measures how strongly
    // the weave shows: an even tone gives 0 and clear threads give a large value.
    auto spreadOfAlpha = [&] (float canvasScale)
    {
        SpriteRenderer2ColorBrush renderer (square.sheets, canvas.get(), nullptr, nullptr, 0xffffffffu, canvasScale,
                                            0.0f, 0.0f, 0.5f, 0.0f);
        DabSet set;
        auto& dab = addCoveringDab (set, *square.tips, 0.0f, 0.0f, 64.0f, 64.0f, packColor (255, 200, 30, 90));
        dab.setCanvasStrength (0.875f);
        dab.setOpacity (0.2f);   // thin paint: the weave at full strength
        const auto result = draw (renderer, set, 64, 64);
        double sum = 0.0, squares = 0.0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const double a = alphaAt (result, x, y);
                sum += a;
                squares += a * a;
            }
        // The divisor 4096 is the pixel count, 64 x 64. The variance is the mean of the squares
        // less the square of the mean; rounding can push it just below zero, so it is held at 0
        // before the root.
        const double mean = sum / 4096.0;
        return std::sqrt (std::max (squares / 4096.0 - mean * mean, 0.0));
    };
    const double wide = spreadOfAlpha (0.5f);      // threads about 10 pixels apart
    const double painting = spreadOfAlpha (0.15625f);   // a full-size painting's scale, about 3.4 apart
    const double fine = spreadOfAlpha (0.078f);    // threads about 1.7 pixels apart
    // The other two limits are ratios to this value, so it must be clearly above zero first or
    // they would compare noise with noise.
    EXPECT_GT (wide, 4.0);
    EXPECT_GT (painting, 0.65 * wide);
    // Slubs and the primer's rise and fall are wider than a pixel and stay (about half the spread).
    EXPECT_LT (fine, 0.6 * wide);
}

// The weave is read at fewer texels where it is drawn small, but its tile keeps its size: at a scale
// that draws the 64-texel tile over 24 pixels, the paint repeats every 24 pixels and not at any other
// nearby step.
TEST_F (DabRenderersGpuTest, WeaveDrawnSmallRepeatsAtItsTileSize)
{
    SquareTipSheets square;
    const auto mask = TestMasks::randomMask (64, 64, 5);
    // The tile is drawn 64 x 0.375 = 24 pixels wide, so the 96 pixel target shows four repeats in
    // each direction.
    SpriteRendererTextured renderer (square.sheets, mask.get(), 0.375f);
    DabSet set;
    auto& dab = addCoveringDab (set, *square.tips, 0.0f, 0.0f, 96.0f, 96.0f, packColor (255, 200, 30, 90));
    dab.setCanvasStrength (0.875f);
    dab.setOpacity (0.2f);
    const auto result = draw (renderer, set, 96, 96);
    // Gives the mean alpha difference between each pixel and the one dx, dy further on. Pairs that
    // would leave the picture are skipped and the divisor shrinks with them: a step of 24 across
    // uses 72 x 96 pairs.
    const auto meanStep = [&] (int dx, int dy)
    {
        double sum = 0.0;
        for (int y = 0; y + dy < 96; ++y)
            for (int x = 0; x + dx < 96; ++x)
                sum += std::abs (alphaAt (result, x, y) - alphaAt (result, x + dx, y + dy));
        return sum / ((96.0 - dx) * (96.0 - dy));
    };
    EXPECT_LT (meanStep (24, 0), 0.5);
    EXPECT_LT (meanStep (0, 24), 0.5);
    // The neighbouring steps must differ clearly. If rounding to fewer texels had changed the
    // tile's size, one of them would match instead of 24, or a flat picture would match at them
    // all.
    for (const int step : { 21, 22, 23, 25 })
    {
        SCOPED_TRACE (step);
        EXPECT_GT (meanStep (step, 0), 2.0);
        EXPECT_GT (meanStep (0, step), 2.0);
    }
}

TEST_F (DabRenderersGpuTest, SpillFactorMatchesTheFormulaOnATinyTarget)
{
    SquareTipSheets square;
    // The photo is as large as the target, so each fragment can be checked against the photo pixel
    // at the same place. Its alpha is set to 255 so that only the colours vary.
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (16, 12, 9));
    for (size_t i = 0; i < photo->getPixelCount(); ++i)
        photo->getData()[4 * i] = 255;
    const PackedColor paint = packColor (255, 180, 120, 60);
    // There is no canvas mask, so the weave plays no part, and the 0.7 is the spill strength that
    // returns in the formula below.
    SpriteRenderer2ColorBrush renderer (square.sheets, nullptr, photo.get(), nullptr, packColor (255, 255, 255, 255),
                                        1.0f, 0.7f, 0.0f, 0.5f, 0.0f);
    DabSet set;
    addCoveringDab (set, *square.tips, -2.0f, -2.0f, 20.0f, 16.0f, paint);
    const auto result = draw (renderer, set, 16, 12);
    // The three weights add up to 1, so a grey has its own value as brightness. The channels are
    // squared before weighting and the root is taken afterwards.
    auto brightness = [] (float r, float g, float b) { return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b); };
    const float k = brightness (180 / 255.0f, 120 / 255.0f, 60 / 255.0f);
    int reduced = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const PackedColor p = photo->getPixel (x, y);
            const float r = brightness ((float) ((p >> 8) & 0xff) / 255.0f, (float) ((p >> 16) & 0xff) / 255.0f,
                                        (float) ((p >> 24) & 0xff) / 255.0f);
            // Paint is held back by how far its brightness is from the photo's. The paint's k is
            // about 0.526, so a black photo pixel gives 1 - 0.526 x 1.155 = 0.39 and an alpha near
            // 100, while a photo pixel of equal brightness leaves the paint whole.
            const float s = 1.0f - std::min (std::abs (k - r) * 1.65f * 0.7f, 1.0f);
            ASSERT_NEAR (alphaAt (result, x, y), 255.0f * s, 2.0f) << x << "," << y;
            reduced += s < 0.9f ? 1 : 0;
        }
    // Makes sure the noise holds enough contrasting pixels; with a factor near 1 everywhere, the
    // comparison above would pass even without any spill.
    EXPECT_GT (reduced, 20);
}

TEST_F (DabRenderersGpuTest, FadeMixFollowsTheFadePattern)
{
    SquareTipSheets square;
    // A fade atlas of one tip: red rising 8 per column.
    auto* fadeImage = new SxImageRgbaBytes (32, 1);
    // The first byte is written through packColor's alpha argument because the atlas is read as
    // red, green, blue, alpha. The steepest value, 8 x 31 = 248, still fits in a byte.
    for (int x = 0; x < 32; ++x)
        fadeImage->setPixel (packColor ((uint8_t) (8 * x), 0, 0, 255), x, 0);   // bytes r, g, b, a after reorder
    // The image is handed to this sheet and the sheet to the renderer, so neither is deleted in
    // the test.
    auto* fades = new SpriteSheet();
    fades->setImage (fadeImage, false);
    SpriteTip cell;
    cell.box = SxBox (0.0f, 0.0f, 31.0f, 0.0f);
    fades->addTip (cell, 0);
    SpriteRenderer2ColorBrush renderer (square.sheets, nullptr, nullptr, fades, packColor (255, 255, 255, 255), 1.0f,
                                        0.0f, 0.0f, 0.5f, 0.0f);
    DabSet set;
    auto& dab = addCoveringDab (set, *square.tips, 0.0f, 0.0f, 32.0f, 4.0f, packColor (255, 255, 0, 0));
    // The two colours share no channel, so the red and blue of the result show the two weights of
    // the mix separately.
    dab.color2 = packColor (255, 0, 0, 255);
    dab.setFadeTip1 (0);
    const auto result = draw (renderer, set, 32, 4);
    for (int x = 0; x < 32; ++x)
    {
        // The tip box is 31 wide but drawn over 32 columns, so column 16 samples texel 16.5 x 31 /
        // 32 - 0.5 = 15.48. That gives f = 0.486, a red of about 131 and a blue of about 124.
        // Column 0 would land just below texel 0 and is clamped to it.
        const float t = std::clamp (((float) x + 0.5f) * 31.0f / 32.0f - 0.5f, 0.0f, 31.0f);
        const float f = 8.0f * t / 255.0f;
        EXPECT_NEAR (channelAt (result, x, 2, 8), 255.0f * (1.0f - f), 3.0f) << x;
        EXPECT_NEAR (channelAt (result, x, 2, 24), 255.0f * f, 3.0f) << x;
    }
}

TEST_F (DabRenderersGpuTest, RandomCanvasOffsetRepeatsUnderASeedAndChangesWithIt)
{
    SquareTipSheets square;
    const auto mask = TestMasks::randomMask (16, 16, 4);
    const auto set = DabSet::random (30, 48, 48, 2, square.tips.get());
    // The random strengths are replaced by one high value so that a shifted canvas is visible in
    // each dab.
    for (auto* dab : set.dabs)
        dab->setCanvasStrength (0.8f);
    auto renderSeeded = [&] (int seed)
    {
        SpriteRendererTextured renderer (square.sheets, mask.get(), 1.0f);
        renderer.setRandomCanvasOffset (true);
        // The generator is global, so it is seeded directly before the draw; anything that took a
        // number in between would move the offsets and break the comparison of equal seeds.
        seedImageRandom (seed);
        return draw (renderer, set, 48, 48);
    };
    const auto a = renderSeeded (5), b = renderSeeded (5), c = renderSeeded (6);
    EXPECT_TRUE (sameBytes (a, b));
    EXPECT_FALSE (sameBytes (a, c));
}

TEST_F (DabRenderersGpuTest, TexturedWithoutMaskDrawsAsTheBase)
{
    RoundTipSheets round;
    const auto set = DabSet::random (120, 64, 48, 7, round.tips.get());
    SpriteRenderer base (round.sheets);
    SpriteRendererTextured textured (round.sheets, nullptr, 1.0f);
    EXPECT_FALSE (textured.hasCanvasMask());
    // Without a mask the textured renderer must match the base renderer byte for byte, so the
    // weave factor has to be exactly 1 and not merely close to it.
    EXPECT_TRUE (sameBytes (draw (base, set, 64, 48), draw (textured, set, 64, 48)));
}

TEST_F (DabRenderersGpuTest, DepthOnlyWithDepthZeroIsFlatGrey)
{
    // The relief atlas carries a normal in red and green.
    auto tips = loadPackAtlas ("Velimora_2_Brush_1", "Velimo_2_Brush_1", "Velimora_2_Brush_1_Atlas");
    ASSERT_TRUE (tips != nullptr) << "the resource pack lacks the relief atlas";
    SpriteSheetList sheets;
    sheets.push_back (tips.get());
    // The dabs overlap and are turned at random, so many different normals meet the light. The
    // options are then fixed for the whole set, which leaves depth as the one thing that differs
    // between the two renders.
    auto set = DabSet::random (60, 48, 48, 5, tips.get());
    for (auto* dab : set.dabs)
        dab->setOptions (0.0f, 1.0f, 0.0f);
    // Returns the lowest and highest red among well covered pixels, red standing for the grey. If
    // no pixel passed the alpha limit the pair would be 255 and 0, which the final check at full
    // depth rejects.
    auto greyRange = [&] (float depth)
    {
        SpriteRendererDepthOnlyGrayNormalBrush renderer (sheets, packColor (255, 255, 255, 255), 0.1f, 0.5f, depth);
        const auto result = draw (renderer, set, 48, 48);
        int lowest = 255, highest = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                // Mostly covered pixels: 8-bit premultiplied storage blurs the grey of faint ones.
                if (alphaAt (result, x, y) > 160)
                {
                    lowest = std::min (lowest, channelAt (result, x, y, 8));
                    highest = std::max (highest, channelAt (result, x, y, 8));
                }
        return std::make_pair (lowest, highest);
    };
    // Mid grey, give or take the rounding of overlapping dabs in 8-bit premultiplied storage.
    const auto flat = greyRange (0.0f);
    EXPECT_GE (flat.first, 124);
    EXPECT_LE (flat.second, 132);
    const auto lit = greyRange (1.0f);
    // At full depth the same dabs must spread over more than 20 levels. This shows that the narrow
    // band above comes from the zero depth and not from an atlas without relief.
    EXPECT_GT (lit.second - lit.first, 20);
}

TEST_F (DabRenderersGpuTest, SpillLightDirectionKeepsItsConvention)
{
    // Azimuth in turns, shifted by 0.7853981634 turns; the elevation turns the light below the plane.
    struct Case { float azimuth, elevation; float x, y, z; };
    for (const auto& c : { Case { 0.7853981634f, 0.0f, 1.0f, 0.0f, 0.0f },
                           Case { 1.0353981634f, 0.0f, 0.0f, 1.0f, 0.0f },
                           Case { 0.7853981634f, 1.0f, 0.0f, 0.0f, -1.0f },
                           Case { 0.2853981634f, 0.5f, -0.70710678f, 0.0f, -0.70710678f } })
    {
        float light[3];
        // In the second case the azimuth is a quarter turn past the shift, so the light points
        // along y. In the last it is half a turn before the shift, which points along -x, and an
        // elevation of 0.5 is an eighth of a turn, so x and z both become -0.707.
        SpriteRendererTextured_Spill::lightNormal (c.azimuth, c.elevation, light);
        EXPECT_NEAR (light[0], c.x, 1e-5);
        EXPECT_NEAR (light[1], c.y, 1e-5);
        EXPECT_NEAR (light[2], c.z, 1e-5);
    }
}

TEST_F (DabRenderersGpuTest, NormalTextureIsMadeOnlyWithANormalSheet)
{
    SquareTipSheets square;
    DabSet set;
    addCoveringDab (set, *square.tips, 0.0f, 0.0f, 8.0f, 8.0f, packColor (255, 100, 100, 100));
    SxImageRgbaBytes target (8, 8);
    SxBox dirty;
    SpriteRendererMultiColorSurfaceNormalBrush without (square.sheets, nullptr, nullptr, nullptr, 0xffffffffu, 1.0f,
                                                        0.0f, 0.0f, 0.5f, 0.5f);
    // The finish flag is false, so the renderer's textures are still there to be inspected after
    // the call. That also means this renderer has to be released by hand.
    without.drawDabs (target, set.dabs, true, nullptr, dirty, true, false, false, {});
    EXPECT_FALSE (without.hasNormalTexture());
    without.releaseGlObjects();

    // The sheet's pointer is released from its owner here, which leaves the renderer to hold it
    // from now on.
    SpriteRendererMultiColorSurfaceNormalBrush with (square.sheets, nullptr, nullptr, makeSquareTipSheet().release(),
                                                     0xffffffffu, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f);
    with.drawDabs (target, set.dabs, true, nullptr, dirty, true, false, false, {});
    EXPECT_TRUE (with.hasNormalTexture());
    // This call continues the render begun above and finishes it; the check after it needs exactly
    // this order of flags.
    with.drawDabs (target, set.dabs, true, nullptr, dirty, false, true, false, {});
    EXPECT_FALSE (with.hasNormalTexture());   // deleted when the render finishes
}

TEST_F (DabRenderersGpuTest, OneRowOfDabsPerRendererForReview)
{
    auto sheet = loadPackAtlas ("Brushes_02", "Brushes_05", "Brushes_05_Atlas");
    auto fades = loadPackAtlas ("Fade_Atlas", "Fade_Atlas", "Fade_Atlas_Atlas");
    auto depthSheet = loadPackAtlas ("Velimora_2_Brush_1", "Velimo_2_Brush_1", "Velimora_2_Brush_1_Atlas");
    auto canvas = loadResourceAlpha ("Canvas", "Canvas_Large_t");
    auto normals = loadResourceRgba ("Brushes_Normals", "Brushes_05_Normal");
    ASSERT_TRUE (sheet && fades && depthSheet && canvas && normals) << "the resource pack lacks a brush asset";

    constexpr int width = 900, row = 130;
    SpriteSheetList sheets, depthSheets;
    sheets.push_back (sheet.get());
    depthSheets.push_back (depthSheet.get());
    SxImageRgbaBytes photo (width, row);
    // The photo runs from blue on the left to red on the right with constant green, so a renderer
    // that spills reacts differently along its row.
    for (int y = 0; y < row; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixel (packColor (255, (uint8_t) (x * 255 / width), 120, (uint8_t) (255 - x * 255 / width)), x, y);

    // Lays 14 dabs out evenly instead of along strokes, with the same options and canvas strength,
    // so the rows can be compared by eye. The first centre lies at x = 60 and the last at 60 + 13
    // x 62 = 866, inside the 900 pixel row.
    auto rowOf = [&] (const SpriteSheet& tips, unsigned seed)
    {
        DabSet set = paintedStrokes (14, width, row, tips, seed);
        for (size_t i = 0; i < set.dabs.size(); ++i)
        {
            auto* dab = set.dabs[i];
            // A dab's position is its top left corner, so half its size is taken off to centre it
            // on its place in the row.
            dab->setPosition (30.0f + 62.0f * (float) i - dab->size.x / 2.0f + 30.0f, (float) row / 2.0f - dab->size.y / 2.0f);
            dab->setRotation (0.15f * (float) ((int) i % 3 - 1));
            dab->setOptions (0.0f, 1.0f, 0.0f);
            dab->setCanvasStrength (0.4f);
        }
        return set;
    };

    auto normalSheet = std::make_unique<SpriteSheet>();
    // The image is detached from its holder and passed to the sheet, and the sheet is later
    // released to the renderer in the same way, so each has one owner at a time.
    normalSheet->loadIndex (normals.detach(), "", 1.0f);
    std::vector<std::unique_ptr<SpriteRenderer>> renderers;
    renderers.push_back (std::make_unique<SpriteRenderer> (sheets));
    renderers.push_back (std::make_unique<SpriteRendererTextured> (sheets, canvas.get(), 0.25f));
    renderers.push_back (std::make_unique<SpriteRenderer2ColorBrush> (sheets, canvas.get(), &photo, fades.release(),
                                                                       0xffffffffu, 0.25f, 0.3f, -0.375f, 0.5f, 0.5f));
    renderers.push_back (std::make_unique<SpriteRendererMultiColorSurfaceNormalBrush> (sheets, canvas.get(), &photo,
                                                                                        normalSheet.release(), 0xffffffffu,
                                                                                        0.25f, 0.0f, -0.375f, 0.5f, 0.8f));
    renderers.push_back (std::make_unique<SpriteRendererDepthOnlyGrayNormalBrush> (depthSheets, 0xffffffffu, -0.375f, 0.5f, 0.8f));

    SxImageRgbaBytes sheetPicture (width, row * (int) renderers.size());
    for (size_t r = 0; r < renderers.size(); ++r)
    {
        // The last renderer uses the relief atlas, so the depth-only renderer has to stay last in
        // the list; a renderer appended after it would be given the wrong sheet.
        const bool depthOnly = r + 1 == renderers.size();
        const auto set = rowOf (depthOnly ? *depthSheet : *sheet, 3);
        SxImageRgbaBytes target (width, row);
        renderers[r]->renderTiled (target, set.dabs, true, nullptr, true, true, false);
        // Asks that at least an eighth of the row is touched at all, 14625 of 117000 pixels, which
        // catches a renderer that drew nothing without judging its look.
        size_t covered = 0;
        for (size_t i = 0; i < target.getPixelCount(); ++i)
            covered += target.getData()[4 * i] > 0 ? 1 : 0;
        EXPECT_GT (covered, target.getPixelCount() / 8) << "renderer " << r;
        // Box edges are inclusive, so a full row runs from 0 to width - 1 and row - 1; the vertex
        // is the place of its top left corner in the combined picture.
        copyRect (sheetPicture, target, SxBox (0.0f, 0.0f, (float) width - 1.0f, (float) row - 1.0f),
                  SxVertex (0.0f, (float) (row * (int) r)));
    }
    EXPECT_TRUE (writeReviewPng (sheetPicture, "dab-renderers-rows.png", juce::Colour (238, 232, 218)));
}

// Every renderer batches its dabs; each must give the bytes of drawing them one call at a time with
// their values set as uniforms.
TEST_F (DabRenderersGpuTest, EveryRendererBatchesToTheSameBytesAsOneCallPerDab)
{
    RoundTipSheets round;
    const auto mask = TestMasks::randomMask (16, 16, 8);
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (80, 64, 2));
    const auto set = DabSet::random (300, 80, 64, 21, round.tips.get());
    LogCapture log;

    // Each call builds a renderer with its own copy of the fade or normal sheet, because that
    // sheet is released to the renderer and could not be given to two of them.
    auto make = [&] (int kind) -> std::unique_ptr<SpriteRenderer>
    {
        switch (kind)
        {
            case 0: return std::make_unique<SpriteRendererTextured> (round.sheets, mask.get(), 0.75f);
            case 1:
            {
                auto fades = makeRoundTipSheet (round.probe.getDefaultSheet());
                return std::make_unique<SpriteRenderer2ColorBrush> (round.sheets, mask.get(), photo.get(),
                                                                    fades.release(), 0xffffffffu, 0.75f, 0.4f, 0.2f,
                                                                    0.5f, 0.6f);
            }
            case 2:
                return std::make_unique<SpriteRendererMultiColorSurfaceNormalBrush> (
                    round.sheets, mask.get(), photo.get(), makeRoundTipSheet (round.probe.getDefaultSheet()).release(),
                    0xffffffffu, 0.75f, 0.4f, 0.2f, 0.5f, 0.6f);
            default:
                return std::make_unique<SpriteRendererDepthOnlyGrayNormalBrush> (round.sheets, 0xffffffffu, 0.2f, 0.5f,
                                                                                 0.6f);
        }
    };
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE (kind);
        auto batched = make (kind), single = make (kind);
        // Groups of 50 split the 300 dabs into at least six calls, so the per-dab values also have
        // to be right after a new batch starts.
        batched->setDabsPerDrawCall (50);
        single->setOneDrawCallPerDab (true);
        // The cast gives null for a renderer without a canvas, which then skips the offsets. The
        // single renderer is of the same kind, so its cast needs no check of its own.
        if (auto* textured = dynamic_cast<SpriteRendererTextured*> (batched.get()))
        {
            textured->setRandomCanvasOffset (true);
            dynamic_cast<SpriteRendererTextured*> (single.get())->setRandomCanvasOffset (true);
        }
        seedImageRandom (3);
        const auto a = draw (*batched, set, 80, 64);
        // Seeded again with the same number so that both renders draw the same offsets. This also
        // requires both paths to take their random numbers in the same order of dabs.
        seedImageRandom (3);
        const auto b = draw (*single, set, 80, 64);
        EXPECT_TRUE (sameBytes (a, b)) << "largest difference " << largestByteDifference (a, b);
    }
    EXPECT_FALSE (log.contains ("failed")) << log.lines.joinIntoString ("\n");
}

TEST_F (DabRenderersGpuTest, TiledSpillReadsThePhotoResampledToTheTarget)
{
    SquareTipSheets square;
    // A photo of half the target's size: dark on the left, bright on the right.
    SxImageRgbaBytes photo (50, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            photo.setPixel (x < 25 ? packColor (255, 20, 20, 20) : packColor (255, 240, 240, 240), x, y);
    DabSet set;
    // The dab is a grey of 235, close to the bright half of the photo and far from the dark half.
    addCoveringDab (set, *square.tips, 0.0f, 0.0f, 100.0f, 60.0f, packColor (255, 235, 235, 235));

    // Replaces the global texture limit for one render and puts the old value back before
    // returning, so that later tests see the usual limit.
    auto render = [&] (int limit)
    {
        const int saved = maxTextureSize;
        maxTextureSize = limit;
        SpriteRenderer2ColorBrush renderer (square.sheets, nullptr, &photo, nullptr, 0xffffffffu, 1.0f, 1.0f, 0.0f, 0.5f,
                                            0.0f);
        SxImageRgbaBytes target (100, 60);
        renderer.renderTiled (target, set.dabs, true, nullptr, true, true, false);
        maxTextureSize = saved;
        return target;
    };
    // A limit of 128 leaves tiles of 128 - 96 = 32 pixels, while 4096 draws the 100 by 60 target
    // in one piece.
    const auto whole = render (4096), tiled = render (96 + 32);
    // Bright paint survives over the bright half and is held back over the dark half, in every tile.
    for (int x : { 5, 40, 60, 95 })
    {
        EXPECT_NEAR (alphaAt (tiled, x, 45), alphaAt (whole, x, 45), 3) << x;
        // The photo is doubled to the target's size, so its edge at column 25 falls at x = 50.
        // Over the dark half the brightness gap is 0.84 and 0.84 x 1.65 exceeds 1, so no paint is
        // left; over the bright half the gap is 0.02 and alpha stays near 247. A tile that read
        // the photo from its own corner would put the edge elsewhere.
        EXPECT_EQ (alphaAt (tiled, x, 45) > 128, x >= 50) << x;
    }
}

TEST_F (DabRenderersGpuTest, EmptyTargetsAndEmptyListsDrawNothing)
{
    SquareTipSheets square;
    SpriteRenderer2ColorBrush renderer (square.sheets, nullptr, nullptr, nullptr, 0xffffffffu, 1.0f, 0.0f, 0.0f, 0.5f,
                                        0.0f);
    DabSet set;
    addCoveringDab (set, *square.tips, 0.0f, 0.0f, 10.0f, 10.0f, packColor (255, 1, 2, 3));
    // A default-made image has no pixels. The dab list is not empty, so the call has to stop
    // because of the target alone.
    SxImageRgbaBytes empty;
    SxBox dirty;
    renderer.drawDabs (empty, set.dabs, true, nullptr, dirty, true, true, false, {});
    EXPECT_TRUE (isEmptyBox (dirty));
    SxImageRgbaBytes target (8, 8);
    target.fill (packColor (255, 9, 9, 9));
    renderer.drawDabs (target, {}, true, nullptr, dirty, true, true, false, {});
    EXPECT_EQ (target.getPixel (3, 3), 0u);   // a render that begins without an initial image starts transparent
}

// Quads cut down to their tip's cover paint what the whole quads paint, in every renderer, for dabs
// drawn at the tip's size and far smaller (where reduced levels spread the tip).
TEST_F (DabRenderersGpuTest, QuadsTrimmedToTheirTipPaintAsTheWholeQuads)
{
    // A soft disc of radius 40 in the middle of a 200-pixel tip: most of the rectangle is transparent.
    auto* picture = new SxImageRgbaBytes (200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
        {
            // The centre of 200 pixels numbered from 0 is 99.5, which keeps the disc symmetric
            // about the middle of the tip.
            const float r = std::hypot ((float) x - 99.5f, (float) y - 99.5f);
            // Alpha is full up to a radius of 32 and falls to 0 at 40; at 36 it is half, which
            // rounds to 128. The soft rim matters because a cut that is too tight would clip faint
            // pixels first.
            const auto alpha = (uint8_t) std::lround (255.0f * std::clamp ((40.0f - r) / 8.0f, 0.0f, 1.0f));
            picture->setPixel (packColor (alpha, 250, 240, 230), x, y);
        }
    auto disc = std::make_unique<SpriteSheet>();
    disc->setImage (picture, false);
    SpriteTip tip;
    tip.box = SxBox (0.0f, 0.0f, 199.0f, 199.0f);
    disc->addTip (tip, 0);
    argbToRgba (*disc->getImage());
    // The disc begins about 60 pixels from the tip's edge, 60 / 200 = 0.3 of its width. A cover
    // value above 0.25 shows that there is something to trim, without which both renders would be
    // the same by default.
    ASSERT_GT (disc->getTip (0).cover[0], 0.25f);
    OwnedSheetList sheets (std::move (disc));

    const auto mask = TestMasks::randomMask (16, 16, 8);
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (96, 80, 2));
    SpriteSheetList none;
    SpriteRenderer probe (none);
    LogCapture log;
    auto make = [&] (int kind) -> std::unique_ptr<SpriteRenderer>
    {
        switch (kind)
        {
            case 0: return std::make_unique<SpriteRenderer> (sheets.sheets);
            case 1: return std::make_unique<SpriteRendererTextured> (sheets.sheets, mask.get(), 0.75f);
            case 2:
                return std::make_unique<SpriteRenderer2ColorBrush> (sheets.sheets, mask.get(), photo.get(),
                                                                    makeRoundTipSheet (probe.getDefaultSheet()).release(),
                                                                    0xffffffffu, 0.75f, 0.4f, 0.2f, 0.5f, 0.6f);
            case 3:
                return std::make_unique<SpriteRendererMultiColorSurfaceNormalBrush> (
                    sheets.sheets, mask.get(), photo.get(), makeRoundTipSheet (probe.getDefaultSheet()).release(),
                    0xffffffffu, 0.75f, 0.4f, 0.2f, 0.5f, 0.6f);
            default:
                return std::make_unique<SpriteRendererDepthOnlyGrayNormalBrush> (sheets.sheets, 0xffffffffu, 0.2f, 0.5f, 0.6f);
        }
    };
    // At most 12 pixels across, the 200 pixel tip is shrunk by more than sixteen times and its
    // edge spreads over neighbouring texels, so the trimmed quad needs a margin. The larger range
    // reaches 90 pixels.
    const struct { float smallest, largest; } sizes[] = { { 3.0f, 12.0f }, { 20.0f, 90.0f } };
    for (const auto& size : sizes)
    {
        const auto set = DabSet::random (300, 96, 80, 9, sheets.tips.get(), 1, size.smallest, size.largest);
        for (int kind = 0; kind < 5; ++kind)
        {
            SCOPED_TRACE (juce::String (kind) + " at " + juce::String (size.largest));
            auto trimmed = make (kind), whole = make (kind);
            // Trimming is on unless it is switched off, so just the reference renderer is changed.
            whole->setTrimToTipCover (false);
            const auto a = draw (*trimmed, set, 96, 80);
            const auto b = draw (*whole, set, 96, 80);
            // Smaller quads interpolate from other corner values, so a difference of two levels is
            // accepted as rounding; a clipped rim would differ by more.
            EXPECT_LE (largestByteDifference (a, b), 2);
        }
    }
    // Looks for reported failures over both size ranges and the five renderers, since two broken
    // renders would agree with each other.
    EXPECT_FALSE (log.contains ("failed")) << log.lines.joinIntoString ("\n");
}
