/*
 * Draws dabs on the GPU with the relief renderer and its wet-oil variant, and checks that they
 * come out lit, shadowed, smeared and streaked as their settings ask. The usual path is a DabSet
 * drawn into an image with drawDabs, the colour handed back with uploadColor, and the shaded
 * picture written into the image by finishPasses. A begin and a finish flag let one painting span
 * several draws; upload and finishing passes follow the finishing draw. Many tests paint the same
 * dabs twice with one switch changed and compare the bytes. One writes pictures to be judged by
 * eye.
 */
#include "support/DabTestSupport.h"

#include "support/ReviewPng.h"
#include "support/GpuTestSupport.h"
#include "support/TestMasks.h"
#include "support/TestPaths.h"

#include "gpu/dabs/renderers/SpriteRendererWetOilBrush.h"
#include "gpu/gl/GLExtensions.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/random/ImageRandom.h"

#include <cmath>
#include <functional>

using namespace GpuTestSupport;

namespace
{
    // A one-tip sheet whose image holds the normal map painted by fn (bytes red, green, blue, alpha).
    SpriteSheet* normalSheet (int side, const std::function<void (float u, float v, uint8_t* rgba)>& fn)
    {
        // fn gets the pixel centre mapped to -1..1. At side 32, column 0 gives 0.5 / 32 * 2 - 1 =
        // -0.969 and column 31 gives 0.969, so neither the edge nor 0 itself is sampled.
        auto* image = new SxImageRgbaBytes (side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                fn (((float) x + 0.5f) / (float) side * 2.0f - 1.0f, ((float) y + 0.5f) / (float) side * 2.0f - 1.0f,
                    image->getRow (y) + 4 * x);
        auto* sheet = new SpriteSheet();
        sheet->setImage (image, false);
        SpriteTip tip;
        // The box names its first and last pixel, so it ends at side - 1: with side 16 the tip
        // runs from 0 to 15 and takes in the whole image.
        tip.box = SxBox (0.0f, 0.0f, (float) side - 1.0f, (float) side - 1.0f);
        sheet->addTip (tip, 0);
        return sheet;
    }

    // Gives each pixel the same normal. A byte b stands for b / 255 * 2 - 1, the inverse of the
    // coding in domeNormals, so (128, 128, 255) points almost straight out of the picture, (0.004,
    // 0.004, 1), while (210, 128, 200) leans towards +x with (0.65, 0.004, 0.57).
    SpriteSheet* uniformNormals (uint8_t r, uint8_t g, uint8_t b)
    {
        return normalSheet (16, [=] (float, float, uint8_t* p) { p[0] = r; p[1] = g; p[2] = b; p[3] = 255; });
    }

    // A hemisphere: every direction of the upper half once.
    SpriteSheet* domeNormals()
    {
        return normalSheet (32, [] (float u, float v, uint8_t* p)
        {
            // The squared radius is capped because it reaches 1.88 in the corners of the square,
            // where the root below would be taken of a negative number. Beyond the cap z stays at
            // sqrt (0.02) = 0.14, byte 146, while u and v keep growing, so the vectors there are
            // longer than 1.
            const float r2 = std::min (u * u + v * v, 0.98f);
            const float n[3] = { u, v, std::sqrt (1.0f - r2) };
            // Maps -1..1 to 0..255 with rounding: the first column, at -0.969, becomes 4, and the
            // two middle columns, at -0.031 and 0.031, become 124 and 131.
            for (int i = 0; i < 3; ++i)
                p[i] = (uint8_t) std::lround ((n[i] * 0.5f + 0.5f) * 255.0f);
            p[3] = 255;
        });
    }

    // Orientation fields for the wet-oil passes: per pixel bytes alpha, red, green, blue, whose direction
    // is (red - blue, green - alpha).
    SxImageRgbaBytes* uniformField (int w, int h, bool horizontal)
    {
        auto* field = new SxImageRgbaBytes (w, h);
        // packColor takes alpha, red, green, blue. Red alone gives the direction (255 - 0, 0 - 0),
        // a flow along x; green alone gives (0, 255), a flow along y.
        field->fill (horizontal ? packColor (0, 255, 0, 0) : packColor (0, 0, 255, 0));
        return field;
    }

    SxImageRgbaBytes* uniformStripes (int w, int h)
    {
        auto* stripes = new SxImageRgbaBytes (w, h);
        // The bytes are laid out as in strokeStripes, where red holds the phase across a band.
        // Here it is 51 / 255 = 0.2 at each pixel, so the phase has no jump within the picture.
        stripes->fill (packColor (255, 51, 128, 128));
        return stripes;
    }

    using Renderer = SpriteRendererMultiColorDualPassSurfaceNormalBrush;

    // A relief renderer with the dome normals, or a wet-oil one at wetness 0.4; the light of every
    // test that lights its dabs (azimuth 0.2, elevation 0.5, depth 0.7, white).
    std::unique_ptr<Renderer> makeDomeRenderer (bool wet, const SpriteSheetList& sheets, const SxImageAlphaByte* mask,
                                                const SxImageRgbaBytes* photo, float spill)
    {
        // Both kinds get the same sheets, light and spill, so a test can send one set of dabs
        // through either. The wetness belongs to the derived class, which is why it is set through
        // oil before the pointer is returned as its base.
        if (! wet)
            return std::make_unique<Renderer> (sheets, mask, photo, nullptr, domeNormals(), 0.75f, spill, 0.2f, 0.5f, 0.7f,
                                               0xffffffffu);
        auto oil = std::make_unique<SpriteRendererWetOilBrush> (sheets, mask, photo, nullptr, domeNormals(), 0.75f, spill,
                                                                0.2f, 0.5f, 0.7f, 0xffffffffu);
        oil->wetness = 0.4f;
        return oil;
    }

    // The dabs in one draw that begins and finishes, then the colour uploaded and the finishing passes.
    SxImageRgbaBytes paintAndShade (Renderer& renderer, const DabSet& set, int w, int h, std::unique_ptr<SxImageRgbaBytes>* colourPass = nullptr)
    {
        SxImageRgbaBytes target (w, h);
        SxBox dirty;
        renderer.drawDabs (target, set.dabs, true, nullptr, dirty, true, true, false, {});
        // The copy has to be taken here: finishPasses writes the shaded picture over target, and
        // the unlit colour would be gone.
        if (colourPass != nullptr)
            *colourPass = std::make_unique<SxImageRgbaBytes> (target);
        // An empty box uploads the whole image. The finishing passes shade the colour that was
        // last uploaded, not what the image passed to them holds, so leaving out this call would
        // shade something other than target.
        renderer.uploadColor (target, SxBox());
        renderer.finishPasses (target);
        return target;
    }

    // A packed pixel holds alpha in its lowest byte, then red, green and blue, hence the shifts 8,
    // 16 and 24. For packColor (255, 200, 10, 10), red gives 200 while green and blue give 10.
    int channel (const SxImageRgbaBytes& image, int x, int y, int shift) { return (int) ((image.getPixel (x, y) >> shift) & 0xff); }
    int red (const SxImageRgbaBytes& image, int x, int y) { return channel (image, x, y, 8); }
    int green (const SxImageRgbaBytes& image, int x, int y) { return channel (image, x, y, 16); }
    int blue (const SxImageRgbaBytes& image, int x, int y) { return channel (image, x, y, 24); }

    double meanRed (const SxImageRgbaBytes& image, int x0, int x1, int y0, int y1)
    {
        // Both ends of each range count: columns 19 to 23 and rows 8 to 24 make 5 * 17 = 85
        // pixels. A range must hold at least one pixel, or the divisor becomes 0.
        double sum = 0.0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                sum += red (image, x, y);
        return sum / ((x1 - x0 + 1) * (y1 - y0 + 1));
    }
}

class ReliefRenderersGpuTest : public GpuTest {};

TEST_F (ReliefRenderersGpuTest, FlatNormalsLeaveTheColourPassUnlitAndTiltedOnesLightIt)
{
    SquareTipSheets square;
    // Without a normal atlas the white tip's own colour is the normal: tilted.
    struct Case { uint8_t r, g, b; bool atlas, lit; };
    // In the last case r, g and b go unused except in the trace, since no atlas is passed.
    for (const auto& c : { Case { 128, 128, 255, true, false }, Case { 210, 128, 200, true, true },
                           Case { 128, 40, 220, true, true }, Case { 0, 0, 0, false, true } })
    {
        SCOPED_TRACE ((int) c.r * 1000 + c.g);
        Renderer renderer (square.sheets, nullptr, nullptr, nullptr, c.atlas ? uniformNormals (c.r, c.g, c.b) : nullptr, 1.0f,
                           0.0f, 0.1f, 0.4f, 1.0f, 0xffffffffu);
        DabSet set;
        // The first dab reaches past all four edges of the 32 by 24 picture, so no bare pixel
        // enters the comparison. The second lies on top at opacity 0.6, so that blended normals
        // are tested as well as plain ones.
        addCoveringDab (set, *square.tips, -2.0f, -2.0f, 40.0f, 30.0f, packColor (255, 150, 90, 60));
        addCoveringDab (set, *square.tips, 8.0f, 6.0f, 12.0f, 10.0f, packColor (255, 40, 120, 200)).setOpacity (0.6f);
        std::unique_ptr<SxImageRgbaBytes> colourPass;
        const auto shaded = paintAndShade (renderer, set, 32, 24, &colourPass);
        const int difference = largestByteDifference (shaded, *colourPass);
        // Byte 128 is 0.004 away from a true zero, so flat normals are allowed to move a byte by
        // up to 2 levels. A tilted normal has to move at least one byte by more than 12.
        if (c.lit)
            EXPECT_GT (difference, 12);
        else
            EXPECT_LE (difference, 2);
    }
}

TEST_F (ReliefRenderersGpuTest, AHeightStepCastsItsShadowAwayFromTheLight)
{
    SquareTipSheets square;
    // Azimuth 0.25 puts the light towards +x, 0.75 towards -x.
    for (float azimuth : { 0.25f, 0.75f })
    {
        SCOPED_TRACE (azimuth);
        // Flat normals add next to no light or shade of their own, which leaves the darkening
        // beside the step to the shadow pass.
        Renderer renderer (square.sheets, nullptr, nullptr, nullptr, uniformNormals (128, 128, 255), 1.0f, 0.0f, azimuth,
                           0.25f, 1.0f, 0xffffffffu);
        renderer.castShadowStrength = 1.0f;
        DabSet set;
        // The middle option gives the height: the ground lies at 0 and the narrower dab over it at
        // 1. Both have the same grey, so the colour pass shows no step. Both also run past the top
        // and bottom of the picture, which leaves only the left and right edges of the step to
        // cast a shadow.
        addCoveringDab (set, *square.tips, -1.0f, -1.0f, 66.0f, 34.0f, packColor (255, 200, 200, 200)).setOptions (0.0f, 0.0f, 0.0f);
        addCoveringDab (set, *square.tips, 24.0f, -1.0f, 16.0f, 34.0f, packColor (255, 200, 200, 200)).setOptions (0.0f, 1.0f, 0.0f);
        const auto shaded = paintAndShade (renderer, set, 64, 32);
        EXPECT_TRUE (renderer.hasHeightBuffer());
        EXPECT_TRUE (renderer.ranShadowPass());
        // The step spans columns 24 to 39; the shadow reaches a few pixels beyond it.
        const double left = meanRed (shaded, 19, 23, 8, 24), right = meanRed (shaded, 40, 44, 8, 24);
        // At azimuth 0.25 the light stands at +x, so the shadow falls on the left strip; at 0.75,
        // half a turn further, the strips swap roles. The strip facing the light must keep its
        // grey of 200 to within 3.
        const double away = azimuth < 0.5f ? left : right, towards = azimuth < 0.5f ? right : left;
        EXPECT_LT (away, towards - 20.0);
        EXPECT_NEAR (towards, 200.0, 3.0);
    }
}

TEST_F (ReliefRenderersGpuTest, APitShowsAmbientOcclusion)
{
    SquareTipSheets square;
    Renderer renderer (square.sheets, nullptr, nullptr, nullptr, uniformNormals (128, 128, 255), 1.0f, 0.0f, 0.25f, 0.5f,
                       1.0f, 0xffffffffu);
    renderer.aoStrength = 1.0f;
    DabSet set;
    // The order makes the pit: high ground first, then a 4 by 4 dab of height 0 over columns 30 to
    // 33 and rows 14 to 17. The first mean takes the four pixels in its middle, the second a patch
    // of open ground that has to stay at 200.
    addCoveringDab (set, *square.tips, -1.0f, -1.0f, 66.0f, 34.0f, packColor (255, 200, 200, 200)).setOptions (0.0f, 1.0f, 0.0f);
    addCoveringDab (set, *square.tips, 30.0f, 14.0f, 4.0f, 4.0f, packColor (255, 200, 200, 200)).setOptions (0.0f, 0.0f, 0.0f);
    const auto shaded = paintAndShade (renderer, set, 64, 32);
    EXPECT_LT (meanRed (shaded, 31, 32, 15, 16), 170.0);
    EXPECT_NEAR (meanRed (shaded, 4, 12, 4, 12), 200.0, 2.0);
}

TEST_F (ReliefRenderersGpuTest, TheHeightBufferAndShadowPassExistOnlyWhenShadowOrOcclusionIsWanted)
{
    SquareTipSheets square;
    struct Case { float cast, ao; bool height; };
    // The gate opens strictly above 0.001 and looks at each strength by itself: 0.001 for both
    // keeps it shut although the sum is 0.002, while 0.0011 for one of them opens it.
    for (const auto& c : { Case { 0.0f, 0.0f, false }, Case { 0.001f, 0.001f, false }, Case { 0.0011f, 0.0f, true },
                           Case { 0.0f, 0.5f, true } })
    {
        SCOPED_TRACE (c.cast + 10.0f * c.ao);
        Renderer renderer (square.sheets, nullptr, nullptr, nullptr, uniformNormals (128, 128, 255), 1.0f, 0.0f, 0.25f,
                           0.3f, 1.0f, 0xffffffffu);
        renderer.castShadowStrength = c.cast;
        renderer.aoStrength = c.ao;
        DabSet set;
        addCoveringDab (set, *square.tips, 2.0f, 2.0f, 10.0f, 10.0f, packColor (255, 90, 90, 90)).setOptions (0.0f, 1.0f, 0.0f);
        // The picture itself is dropped; the test asks only which buffer and pass the painting
        // brought into being.
        paintAndShade (renderer, set, 16, 16);
        EXPECT_EQ (renderer.hasHeightBuffer(), c.height);
        EXPECT_EQ (renderer.ranShadowPass(), c.height);
    }
}

TEST_F (ReliefRenderersGpuTest, SpecularAppearsOnlyAboveItsThreshold)
{
    SquareTipSheets square;
    auto render = [&] (float specular)
    {
        // Each strength gets a new renderer, so that no buffer of one picture reaches the next.
        // The dome supplies normals in many directions, which gives the highlight somewhere to
        // appear.
        Renderer renderer (square.sheets, nullptr, nullptr, nullptr, domeNormals(), 1.0f, 0.0f, 0.1f, 0.5f, 1.0f, 0xffffffffu);
        renderer.specularStrength = specular;
        DabSet set;
        addCoveringDab (set, *square.tips, 0.0f, 0.0f, 48.0f, 48.0f, packColor (255, 120, 60, 40));
        return paintAndShade (renderer, set, 48, 48);
    };
    const auto none = render (0.0f);
    // A strength of 0.001 still counts as off, and that must hold to the byte.
    EXPECT_TRUE (sameBytes (none, render (0.001f)));
    const auto glossy = render (0.6f);
    int brighter = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
        {
            // Specular light is added to the shaded colour, so it may raise a pixel but not lower
            // it. The maximum kept below then proves that a highlight appeared at all, which equal
            // pictures would not.
            EXPECT_GE (red (glossy, x, y), red (none, x, y));
            brighter = std::max (brighter, red (glossy, x, y) - red (none, x, y));
        }
    EXPECT_GT (brighter, 20);
}

// The relief of a finishing draw takes its own dabs: the atlas textures go only after its relief passes.
TEST_F (ReliefRenderersGpuTest, AFinishingDrawLightsItsOwnDabs)
{
    SquareTipSheets square;
    Renderer renderer (square.sheets, nullptr, nullptr, nullptr, uniformNormals (210, 128, 200), 1.0f, 0.0f, 0.1f, 0.4f,
                       1.0f, 0xffffffffu);
    DabSet first, last;
    addCoveringDab (first, *square.tips, 0.0f, 0.0f, 16.0f, 16.0f, packColor (255, 120, 120, 120));
    addCoveringDab (last, *square.tips, 16.0f, 0.0f, 16.0f, 16.0f, packColor (255, 120, 120, 120));
    SxImageRgbaBytes target (32, 16);
    SxBox dirty;
    // One painting over two draws: this one begins it and leaves it open, the next continues and
    // finishes it. The dabs lie side by side, in columns 0 to 15 and 16 to 31, with equal colour
    // and normals, so the light has to change both by the same amount.
    renderer.drawDabs (target, first.dabs, true, nullptr, dirty, true, false, false, {});
    renderer.drawDabs (target, last.dabs, true, nullptr, dirty, false, true, false, {});
    const SxImageRgbaBytes colourPass (target);
    renderer.uploadColor (target, SxBox());
    renderer.finishPasses (target);
    // The change may be a brightening or a darkening, depending on how the normal faces the light,
    // so its size is tested first. Had the last dabs received no relief, litLast would stay near 0
    // and differ from litFirst.
    const int litFirst = red (target, 8, 8) - red (colourPass, 8, 8), litLast = red (target, 24, 8) - red (colourPass, 24, 8);
    EXPECT_GT (std::abs (litFirst), 12);
    EXPECT_EQ (litLast, litFirst);
}

TEST_F (ReliefRenderersGpuTest, UploadColorTakesTheBoxAndNothingOutsideTheImage)
{
    SquareTipSheets square;
    // Flat normals and a depth of 0 keep the shading neutral, so that the uploaded bytes can be
    // tested for exact values.
    Renderer renderer (square.sheets, nullptr, nullptr, nullptr, uniformNormals (128, 128, 255), 1.0f, 0.0f, 0.1f, 0.4f,
                       0.0f, 0xffffffffu);
    DabSet set;
    addCoveringDab (set, *square.tips, 0.0f, 0.0f, 16.0f, 16.0f, packColor (255, 200, 10, 10));
    SxImageRgbaBytes target (16, 16);
    SxBox dirty;
    renderer.drawDabs (target, set.dabs, true, nullptr, dirty, true, true, false, {});
    SxImageRgbaBytes other (16, 16);
    other.fill (packColor (255, 10, 200, 10));
    renderer.uploadColor (target, SxBox());
    // This box lies wholly outside the 16 by 16 image and must change nothing; were it taken for
    // the whole image, column 12 would drop to the red of 10 in other. The box after it covers
    // columns 0 to 7, so column 3 turns green and column 12 keeps its red of 200.
    renderer.uploadColor (other, SxBox (40.0f, 40.0f, 60.0f, 60.0f));
    renderer.uploadColor (other, SxBox (0.0f, 0.0f, 7.0f, 15.0f));
    // A fresh image goes in, so the colours read from it afterwards come from the uploads and not
    // from earlier contents.
    SxImageRgbaBytes shaded (16, 16);
    renderer.finishPasses (shaded);
    EXPECT_EQ (green (shaded, 3, 8), 200);
    EXPECT_EQ (red (shaded, 12, 8), 200);
}

TEST_F (ReliefRenderersGpuTest, WetDabsSeeEachOtherOnlyAfterACopy)
{
    SquareTipSheets square;
    // At interval 1 blue sees red and green sees that mix, which leaves 255 * 0.85 * 0.85 = 184 of
    // red, above 150. At 2 blue misses red, and green sees blue alone: 255 * 0.85 = 217 of blue,
    // above 180, and hardly any red. At 3 no dab sees another, so green, laid last, covers both.
    struct Case { int interval; int minRed, maxRed, minGreen, minBlue; };
    // Red, then blue, then green over the same place, each picking up at most 0.85 of the wet canvas.
    for (const auto& c : { Case { 1, 150, 255, 0, 0 }, Case { 2, 0, 8, 0, 180 }, Case { 3, 0, 8, 240, 0 } })
    {
        SCOPED_TRACE (c.interval);
        SpriteRendererWetOilBrush renderer (square.sheets, nullptr, nullptr, nullptr, uniformNormals (128, 128, 255), 1.0f,
                                            0.0f, 0.1f, 0.4f, 0.0f, 0xffffffffu);
        renderer.wetness = 1.0f;
        renderer.copyInterval = c.interval;
        DabSet set;
        for (PackedColor colour : { packColor (255, 255, 0, 0), packColor (255, 0, 0, 255), packColor (255, 0, 255, 0) })
            addCoveringDab (set, *square.tips, 4.0f, 4.0f, 16.0f, 16.0f, colour);
        SxImageRgbaBytes target (24, 24);
        SxBox dirty;
        renderer.drawDabs (target, set.dabs, true, nullptr, dirty, true, true, false, {});
        EXPECT_GE (red (target, 12, 12), c.minRed);
        EXPECT_LE (red (target, 12, 12), c.maxRed);
        EXPECT_GE (green (target, 12, 12), c.minGreen);
        EXPECT_GE (blue (target, 12, 12), c.minBlue);
    }
}

// Dabs that read the wet paint from their own framebuffer lay the bytes of dabs that read a copied wet
// canvas: spans of one, three and sixteen dabs, chain mode, and dry dabs that see the painting as the
// draw found it, over a draw continued by a second one whose wetness may differ.
TEST_F (ReliefRenderersGpuTest, WetPickupFromTheFramebufferEqualsTheCopiedWetCanvas)
{
    RoundTipSheets round;
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (80, 64, 2));
    const auto set = DabSet::random (400, 80, 64, 31, round.tips.get(), 1, 6.0f, 30.0f);
    // Both vectors hold pointers to the dabs of set, which must outlive the draws. The first 150
    // dabs are 9 * 16 + 6, so at interval 16 the first draw does not end on a full span.
    const std::vector<Sprite*> first (set.dabs.begin(), set.dabs.begin() + 150), second (set.dabs.begin() + 150, set.dabs.end());
    const bool fetchOffered = hasGlExtension ("GL_EXT_shader_framebuffer_fetch");
    // Opened before the renderers are made, so that messages from their setup are caught along
    // with those from drawing. It is read once, after the last case.
    LogCapture log;
    struct Case { float wetness, laterWetness; bool refresh; int interval; };
    // The fourth case keeps the wetness at 0 and turns on refreshWetCanvas instead. The last two
    // change the wetness between the draws, once from wet to dry and once from dry to wet, so the
    // second draw has to take over a painting that was begun in the other state.
    for (const auto& c : { Case { 0.6f, 0.6f, false, 1 }, Case { 0.6f, 0.6f, false, 3 }, Case { 0.5f, 0.5f, false, 16 },
                           Case { 0.0f, 0.0f, true, 4 }, Case { 0.6f, 0.0f, false, 16 }, Case { 0.0f, 0.6f, false, 16 } })
    {
        SCOPED_TRACE (juce::String (c.wetness) + " then " + juce::String (c.laterWetness) + (c.refresh ? " chain " : " ")
                      + juce::String (c.interval));
        auto paint = [&] (bool copies, bool& fetched)
        {
            SpriteRendererWetOilBrush renderer (round.sheets, nullptr, photo.get(), nullptr, domeNormals(), 1.0f, 0.2f, 0.1f,
                                                0.4f, 0.6f, 0xffffffffu);
            renderer.wetness = c.wetness;
            renderer.refreshWetCanvas = c.refresh;
            renderer.copyInterval = c.interval;
            // True makes the renderer read the wet paint from copies even where the driver could
            // fetch it from the framebuffer. It is set before the first draw and holds for both.
            renderer.setPickupThroughCopies (copies);
            SxImageRgbaBytes target (80, 64);
            SxBox dirty;
            renderer.drawDabs (target, first, true, nullptr, dirty, true, false, false, {});
            renderer.wetness = c.laterWetness;
            renderer.drawDabs (target, second, true, nullptr, dirty, false, true, false, {});
            fetched = renderer.picksUpThroughFetch();
            return target;
        };
        // fromCopies starts as true, so the check for false passes only if the renderer itself
        // reported it. Without the extension both runs go through copies, and fromFramebuffer has
        // to be false as well.
        bool fromFramebuffer = false, fromCopies = true;
        const auto a = paint (false, fromFramebuffer), b = paint (true, fromCopies);
        EXPECT_EQ (fromFramebuffer, fetchOffered);
        EXPECT_FALSE (fromCopies);
        EXPECT_TRUE (sameBytes (a, b)) << "largest difference " << largestByteDifference (a, b);
    }
    EXPECT_FALSE (log.contains ("failed") || log.contains ("incomplete")) << log.lines.joinIntoString ("\n");
}

// A draw at wetness 0 whose dabs carry no wetness of their own goes without a wet canvas and lays the
// bytes of the draw that reads one; a dab with wetness of its own, or a wet continuation, reads it again.
TEST_F (ReliefRenderersGpuTest, DryDrawsSkipTheWetCanvasWithTheSameBytes)
{
    RoundTipSheets round;
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (80, 64, 5));
    auto set = DabSet::random (300, 80, 64, 37, round.tips.get(), 1, 6.0f, 30.0f);
    // The third option is a dab's own wetness. It is cleared throughout, because one wet dab is
    // enough to make a draw read the wet canvas.
    for (auto* dab : set.dabs)
        dab->setOptions (dab->options[0], dab->options[1], 0.0f);
    // Only the pointers are copied, so the dabs of set stay dry. Entry 200 is then pointed at
    // ownWet, a local copy with wetness 0.4, which lands at index 200 - 150 = 50 of the second
    // part. ownWet has to live until the last draw.
    auto withOwnWetness = set.dabs;
    Sprite ownWet (*set.dabs[200]);
    ownWet.setOptions (ownWet.options[0], ownWet.options[1], 0.4f);
    withOwnWetness[200] = &ownWet;
    const std::vector<Sprite*> first (set.dabs.begin(), set.dabs.begin() + 150), second (set.dabs.begin() + 150, set.dabs.end()),
        secondOwnWet (withOwnWetness.begin() + 150, withOwnWetness.end());
    // later is a reference, so it must be bound to the named vectors second and secondOwnWet,
    // which outlive the loop, and not to a temporary.
    struct Case { const char* name; float laterWetness; const std::vector<Sprite*>& later; bool laterDry; };
    for (const auto& c : { Case { "dry", 0.0f, second, true }, Case { "then wet", 0.5f, second, false },
                           Case { "then a dab wet of its own", 0.0f, secondOwnWet, false } })
    {
        SCOPED_TRACE (c.name);
        auto paint = [&] (bool pickupWhenDry, std::vector<bool>& dry)
        {
            SpriteRendererWetOilBrush renderer (round.sheets, nullptr, photo.get(), nullptr, domeNormals(), 1.0f, 0.2f, 0.1f,
                                                0.4f, 0.6f, 0xffffffffu);
            renderer.wetness = 0.0f;
            renderer.copyInterval = 4;
            // True keeps the wet canvas in use although nothing picks up from it, which makes that
            // run the reference for the shorter path.
            renderer.setPickupWhenDry (pickupWhenDry);
            SxImageRgbaBytes target (80, 64);
            SxBox dirty;
            renderer.drawDabs (target, first, true, nullptr, dirty, true, false, false, {});
            // drewDry speaks of the latest draw, so it is asked once after each of the two.
            dry.push_back (renderer.drewDry());
            renderer.wetness = c.laterWetness;
            renderer.drawDabs (target, c.later, true, nullptr, dirty, false, true, false, {});
            dry.push_back (renderer.drewDry());
            return target;
        };
        std::vector<bool> fastDry, referenceDry;
        const auto fast = paint (false, fastDry), reference = paint (true, referenceDry);
        // The outer parentheses are needed: without them the preprocessor would split the macro's
        // arguments at the comma inside the braces.
        EXPECT_EQ (fastDry, (std::vector<bool> { true, c.laterDry }));
        EXPECT_EQ (referenceDry, (std::vector<bool> { false, false }));
        EXPECT_TRUE (sameBytes (fast, reference)) << "largest difference " << largestByteDifference (fast, reference);
    }
}

TEST_F (ReliefRenderersGpuTest, WetOilWithEveryGateClosedEqualsTheReliefRenderer)
{
    RoundTipSheets round;
    auto set = DabSet::random (200, 72, 56, 17, round.tips.get());
    for (auto* dab : set.dabs)
        dab->setOptions (0.0f, dab->options[1], 0.0f);

    // Takes the base class so that both kinds get their lighting from one place. A setting changed
    // for only one of them would break the byte comparison.
    auto configure = [] (Renderer& renderer)
    {
        renderer.castShadowStrength = 0.7f;
        renderer.aoStrength = 0.5f;
        renderer.specularStrength = 0.4f;
        renderer.heightCrown = 0.5f;
    };
    Renderer relief (round.sheets, nullptr, nullptr, nullptr, domeNormals(), 1.0f, 0.0f, 0.1f, 0.4f, 0.8f, 0xffffffffu);
    configure (relief);
    const auto expected = paintAndShade (relief, set, 72, 56);

    struct Case { bool tensor; float bleed, crossBleed, drag; };
    // Two ways to keep the three passes shut. The first gives a field but amounts of 0.01, which
    // are too small to open them; the second gives full amounts but no field, and so no direction
    // to smear, streak or drag along. The pattern and the relief drag are switched on in both
    // cases and may not change a byte either.
    for (const auto& c : { Case { true, 0.01f, 0.01f, 0.01f }, Case { false, 1.0f, 1.0f, 1.0f } })
    {
        SCOPED_TRACE (c.tensor);
        SpriteRendererWetOilBrush wet (round.sheets, nullptr, nullptr, nullptr, domeNormals(), 1.0f, 0.0f, 0.1f, 0.4f, 0.8f,
                                       0xffffffffu);
        configure (wet);
        if (c.tensor)
            wet.setTensorField (makeNoiseImage (72, 56, 4), c.bleed);
        wet.setCrossBleedAndStreak (c.crossBleed, 0.5f);
        wet.setStripeImage (uniformStripes (72, 56));
        wet.setFieldDragAmount (c.drag);
        wet.reliefDrag = 1.0f;
        wet.patternEnabled = true;
        const auto result = paintAndShade (wet, set, 72, 56);
        EXPECT_FALSE (wet.ranBleedPass() || wet.ranStreakPass() || wet.ranFieldDragPass());
        EXPECT_TRUE (sameBytes (result, expected)) << "largest difference " << largestByteDifference (result, expected);
    }
}

namespace
{
    // Two opaque halves, red and blue, split along x (vertical boundary) or along y, shaded flat by a
    // wet-oil renderer with the field and settings given.
    SxImageRgbaBytes wetHalves (const SpriteSheetList& sheets, const SpriteSheet& tips, bool splitAlongX, bool horizontalFlow,
                                const std::function<void (SpriteRendererWetOilBrush&)>& configure)
    {
        SpriteRendererWetOilBrush renderer (sheets, nullptr, nullptr, nullptr, uniformNormals (128, 128, 255), 1.0f, 0.0f,
                                            0.1f, 0.4f, 0.0f, 0xffffffffu);
        // A field with a bleed of 0 is the starting point. configure runs after it and may replace
        // the field or raise the amount, so the order must stay. With flat normals and a depth of
        // 0 the colours remain unlit and can be compared with plain red and blue.
        renderer.setTensorField (uniformField (64, 64, horizontalFlow), 0.0f);
        configure (renderer);
        DabSet set;
        if (splitAlongX)
        {
            // The halves meet between pixels 31 and 32: the first dab ends at -1 + 33 = 32, where
            // the second starts. Their outer sides reach past the picture, so its border is
            // covered too.
            addCoveringDab (set, tips, -1.0f, -1.0f, 33.0f, 66.0f, packColor (255, 255, 0, 0));
            addCoveringDab (set, tips, 32.0f, -1.0f, 33.0f, 66.0f, packColor (255, 0, 0, 255));
        }
        else
        {
            addCoveringDab (set, tips, -1.0f, -1.0f, 66.0f, 33.0f, packColor (255, 255, 0, 0));
            addCoveringDab (set, tips, -1.0f, 32.0f, 66.0f, 33.0f, packColor (255, 0, 0, 255));
        }
        return paintAndShade (renderer, set, 64, 64);
    }
}

TEST_F (ReliefRenderersGpuTest, BleedSmearsColourAlongTheField)
{
    SquareTipSheets square;
    auto bleed = [] (SpriteRendererWetOilBrush& renderer) { renderer.setTensorField (uniformField (64, 64, true), 1.0f); };
    auto bleedVertical = [] (SpriteRendererWetOilBrush& renderer) { renderer.setTensorField (uniformField (64, 64, false), 1.0f); };
    // Across a boundary that runs down the picture: a flow along x carries blue into the red side.
    const auto along = wetHalves (square.sheets, *square.tips, true, true, bleed);
    const auto across = wetHalves (square.sheets, *square.tips, true, false, bleedVertical);
    // Column 29 is the third red column from the boundary and column 34 the third blue one. With
    // the flow along x each has to take on more than 40 of the other colour. With the flow along y
    // the smear stays inside its own half, so blue may not pass 2.
    EXPECT_GT (blue (along, 29, 32), 40);
    EXPECT_GT (red (along, 34, 32), 40);
    EXPECT_LE (blue (across, 29, 32), 2);
    EXPECT_EQ (red (along, 4, 32), 255);   // far from the boundary nothing changes
}

TEST_F (ReliefRenderersGpuTest, StreaksPullColourAcrossTheField)
{
    SquareTipSheets square;
    auto streaks = [] (bool horizontal, bool withStripes)
    {
        // Captures by value, since the returned function outlives the parameters of streaks and
        // references to them would dangle.
        return [=] (SpriteRendererWetOilBrush& renderer)
        {
            // The bleed is 0, so colour that crosses the boundary was carried by the streaks.
            renderer.setTensorField (uniformField (64, 64, horizontal), 0.0f);
            renderer.setCrossBleedAndStreak (1.0f, 0.0f);
            if (withStripes)
                renderer.setStripeImage (uniformStripes (64, 64));
        };
    };
    // A boundary along x: a flow along x pulls the red above into the blue below, a flow along y does not.
    const auto across = wetHalves (square.sheets, *square.tips, false, true, streaks (true, true));
    const auto along = wetHalves (square.sheets, *square.tips, false, false, streaks (false, true));
    const auto plain = wetHalves (square.sheets, *square.tips, false, true, streaks (true, false));
    // Row 34 is the third blue row below the boundary between rows 31 and 32. Streaks move colour
    // at right angles to the flow, where bleed moves it along the flow: a flow along x brings down
    // more than 150 of red, while a flow along y shifts colour sideways within the blue half.
    EXPECT_GT (red (across, 32, 34), 150);
    EXPECT_LE (red (along, 32, 34), 2);
    EXPECT_LE (red (plain, 32, 34), 2);   // without stripes or a pattern the streaks stay off
}

TEST_F (ReliefRenderersGpuTest, ReliefAndWetOilBatchToTheSameBytesAsOneCallPerDab)
{
    RoundTipSheets round;
    auto mask = std::make_unique<SxImageAlphaByte> (16, 16);
    // 53 is odd, so i * 53 modulo 256 takes each byte value once over the 256 pixels of the mask,
    // with large steps between neighbours: 0, 53, 106, 159, 212, then 265 - 256 = 9.
    for (size_t i = 0; i < mask->getPixelCount(); ++i)
        mask->getData()[i] = (uint8_t) ((i * 53) & 0xff);
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (80, 64, 2));
    const auto set = DabSet::random (300, 80, 64, 23, round.tips.get());
    LogCapture log;

    auto make = [&] (bool wet) -> std::unique_ptr<Renderer>
    {
        std::unique_ptr<Renderer> renderer;
        if (wet)
        {
            auto oil = std::make_unique<SpriteRendererWetOilBrush> (round.sheets, mask.get(), photo.get(), nullptr,
                                                                    domeNormals(), 0.75f, 0.3f, 0.2f, 0.5f, 0.7f,
                                                                    0xffffffffu);
            oil->wetness = 0.4f;
            // The interval is part of the picture and not of the batching, since it decides which
            // dabs see each other. It has to be equal in both renderers for their bytes to match.
            oil->copyInterval = 3;
            oil->setTensorField (makeNoiseImage (80, 64, 5), 0.6f);
            oil->setCrossBleedAndStreak (0.7f, 0.5f);
            oil->setStripeImage (makeNoiseImage (80, 64, 6));
            oil->setFieldDragAmount (0.4f);
            oil->reliefDrag = 0.5f;
            oil->furrow = 0.6f;
            oil->patternEnabled = true;
            renderer = std::move (oil);
        }
        else
            renderer = std::make_unique<Renderer> (round.sheets, mask.get(), photo.get(), nullptr, domeNormals(), 0.75f,
                                                   0.3f, 0.2f, 0.5f, 0.7f, 0xffffffffu);
        // Strengths above 0 bring shadow, occlusion, highlight and fusion into play, so that a
        // batching error in one of them can reach the compared bytes.
        renderer->castShadowStrength = 0.6f;
        renderer->aoStrength = 0.4f;
        renderer->specularStrength = 0.3f;
        renderer->depthFusion = 0.5f;
        renderer->heightCrown = 0.5f;
        return renderer;
    };
    for (bool wet : { false, true })
    {
        SCOPED_TRACE (wet);
        auto batched = make (wet), single = make (wet);
        // The same 300 dabs go out once in draw calls of up to 50 and once one by one. Dabs that
        // overlap have to blend in list order either way.
        batched->setDabsPerDrawCall (50);
        single->setOneDrawCallPerDab (true);
        const auto a = paintAndShade (*batched, set, 80, 64), b = paintAndShade (*single, set, 80, 64);
        EXPECT_TRUE (sameBytes (a, b)) << "largest difference " << largestByteDifference (a, b);
    }
    EXPECT_FALSE (log.contains ("failed")) << log.lines.joinIntoString ("\n");
}

// Where the driver blends two draw buffers each its own way, the colour pass lays the normals: the
// bytes of their own pass, with and without a normal atlas and a canvas (whose offset the colour moves
// per dab), for grey and erasing dabs, wet relief and hard tip edges, over a draw continued after a
// batch of default tips (which lays no relief), and in tiles of which only some match the normal buffer.
TEST_F (ReliefRenderersGpuTest, NormalsLaidInTheColourPassEqualTheirOwnPass)
{
    RoundTipSheets round;
    const auto mask = TestMasks::randomMask (16, 16, 3);
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (80, 64, 2));
    const auto set = DabSet::random (300, 80, 64, 41, round.tips.get());
    const std::vector<Sprite*> first (set.dabs.begin(), set.dabs.begin() + 120), second (set.dabs.begin() + 120, set.dabs.end());
    // The shared pass depends on the driver. Where it is not offered, both runs lay the normals in
    // their own pass, and laidTogether is expected to be false throughout.
    const bool offered = hasBlendPerDrawBuffer (2);
    LogCapture log;
    struct Case { const char* name; bool normals, canvas, colorDabs, eraseLater, tipsBetween, tiled; float fusion, edge; };
    for (const auto& c : { Case { "atlas", true, false, true, false, false, false, 0.0f, 0.0f },
                           Case { "tip colours", false, false, true, false, false, false, 0.0f, 0.0f },
                           Case { "atlas on canvas, wet, hard", true, true, true, false, false, false, 0.6f, 0.7f },
                           Case { "tip colours on canvas, wet", false, true, true, false, false, false, 0.6f, 0.0f },
                           Case { "grey", true, true, false, false, false, false, 0.0f, 0.0f },
                           Case { "erase later", true, true, true, true, false, false, 0.0f, 0.0f },
                           Case { "default tips between", true, true, true, false, true, false, 0.0f, 0.0f },
                           Case { "tiles", true, true, true, false, false, true, 0.0f, 0.0f } })
    {
        SCOPED_TRACE (c.name);
        auto paint = [&] (bool apart, std::vector<uint8_t>& normals, std::vector<bool>& laid)
        {
            Renderer renderer (round.sheets, c.canvas ? mask.get() : nullptr, photo.get(), nullptr,
                               c.normals ? domeNormals() : nullptr, 0.75f, 0.3f, 0.2f, 0.5f, 0.7f, 0xffffffffu);
            renderer.setNormalsInTheirOwnPass (apart);
            renderer.setRandomCanvasOffset (true);
            renderer.castShadowStrength = 0.5f;
            renderer.specularStrength = 0.3f;
            renderer.canvasNormalStrength = 0.7f;
            renderer.depthFusion = c.fusion;
            renderer.tipEdgeHardness = c.edge;
            // The random canvas offsets are drawn from a shared sequence, so it is seeded anew for
            // each painting. Otherwise the second run would get other offsets than the first and
            // the bytes would differ.
            seedImageRandom (9);
            SxImageRgbaBytes target (80, 64);
            if (c.tiled)
            {
                // The limit is a local of this block, so it covers the tiled render and the read
                // after it. This branch returns without calling uploadColor or finishPasses and
                // leaves laid empty, so for tiles the picture and the normals are what is
                // compared.
                const ScopedTextureLimit limit (96 + 48);
                renderer.renderTiled (target, set.dabs, true, nullptr, true, true, false);
                normals = readTexture (renderer.getNormalTexture(), 48, 48);
                return target;
            }
            SxBox dirty;
            renderer.drawDabs (target, first, c.colorDabs, nullptr, dirty, true, false, false, {});
            laid.push_back (renderer.laidNormalsWithColour());
            if (c.tipsBetween)
            {
                auto tips = DabSet::random (20, 80, 64, 5);
                // Begin and finish are both false, so the painting stays open for the draw that
                // follows. The batch lays no normals, and laidNormalsWithColour has to say so even
                // where the driver offers the shared pass.
                renderer.drawDabBatch (target, tips.dabs, 80, 64, c.colorDabs, nullptr, dirty, false, false, false);
                laid.push_back (renderer.laidNormalsWithColour());
            }
            renderer.drawDabs (target, second, c.colorDabs, nullptr, dirty, false, true, c.eraseLater, {});
            laid.push_back (renderer.laidNormalsWithColour());
            // Read before the shading, so that the comparison covers the normals as the dabs laid
            // them and not only their effect on the light. A difference too small to alter a
            // shaded byte still shows.
            normals = readTexture (renderer.getNormalTexture(), 80, 64);
            renderer.uploadColor (target, SxBox());
            renderer.finishPasses (target);
            return target;
        };
        std::vector<uint8_t> together, apart;
        std::vector<bool> laidTogether, laidApart;
        const auto a = paint (false, together, laidTogether), b = paint (true, apart, laidApart);
        EXPECT_TRUE (sameBytes (a, b)) << "largest difference " << largestByteDifference (a, b);
        EXPECT_TRUE (together == apart);
        // The expected vector takes its length from the recorded one: two entries for a painting
        // in two draws, three with default tips between, and none for tiles.
        EXPECT_EQ (laidApart, std::vector<bool> (laidApart.size(), false));
        const auto expected = c.tipsBetween ? std::vector<bool> { offered, false, offered }
                                            : std::vector<bool> (laidTogether.size(), offered);
        EXPECT_EQ (laidTogether, expected);
    }
    EXPECT_FALSE (log.contains ("failed") || log.contains ("incomplete")) << log.lines.joinIntoString ("\n");
}

// The normals and the brush pattern laid as more outputs of the colour draw: the bytes of their own
// passes after it, for every pickup, with and without a normal atlas, with a canvas under random
// offsets and an erasing second draw.
TEST_F (ReliefRenderersGpuTest, WetOilLaysItsReliefInTheColourDrawWithTheBytesOfItsOwnPasses)
{
    RoundTipSheets round;
    auto mask = std::make_unique<SxImageAlphaByte> (16, 16);
    // As 71 is odd, the products modulo 256 give the 256 mask pixels each byte value once: 0, 71,
    // 142, 213, then 284 - 256 = 28.
    for (size_t i = 0; i < mask->getPixelCount(); ++i)
        mask->getData()[i] = (uint8_t) ((i * 71) & 0xff);
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (80, 64, 3));
    auto set = DabSet::random (300, 80, 64, 41, round.tips.get(), 1, 6.0f, 30.0f);
    const std::vector<Sprite*> first (set.dabs.begin(), set.dabs.begin() + 180), second (set.dabs.begin() + 180, set.dabs.end());
    LogCapture log;
    struct Case { const char* name; bool normals, copies, dry, eraseSecond; };
    for (const auto& c : { Case { "fetched", true, false, false, false }, Case { "copied", true, true, false, false },
                           Case { "dry", true, false, true, false }, Case { "no normal atlas", false, false, false, false },
                           Case { "erasing", true, false, false, true } })
    {
        SCOPED_TRACE (c.name);
        // The dabs' own wetness has to go as well, or the draw would not count as dry. The change
        // is made in set itself, so it reaches first and second, which point to the same dabs, and
        // it stays for the cases that follow; those still pick up through the renderer's wetness
        // of 0.5.
        if (c.dry)
            for (auto* dab : set.dabs)
                dab->setOptions (dab->options[0], dab->options[1], 0.0f);
        auto paint = [&] (bool together)
        {
            SpriteRendererWetOilBrush renderer (round.sheets, mask.get(), photo.get(), nullptr,
                                                c.normals ? domeNormals() : nullptr, 0.75f, 0.2f, 0.1f, 0.4f, 0.7f, 0xffffffffu);
            renderer.setReliefInColourDraw (together);
            renderer.setPickupThroughCopies (c.copies);
            renderer.setRandomCanvasOffset (true);
            renderer.wetness = c.dry ? 0.0f : 0.5f;
            renderer.copyInterval = 4;
            renderer.depthFusion = 0.6f;
            renderer.canvasNormalStrength = 0.7f;
            renderer.tipEdgeHardness = 0.3f;
            renderer.castShadowStrength = 0.5f;
            renderer.specularStrength = 0.4f;
            renderer.patternEnabled = true;
            // The bleed is 0, but the field is still needed, since the streaks and the drag take
            // their direction from it. No stripe image is set: here it is patternEnabled that
            // turns the streaks on.
            renderer.setTensorField (makeNoiseImage (80, 64, 7), 0.0f);
            renderer.setCrossBleedAndStreak (0.8f, 0.5f);
            renderer.setFieldDragAmount (0.5f);
            renderer.reliefDrag = 0.6f;
            renderer.furrow = 0.5f;
            SxImageRgbaBytes target (80, 64);
            SxBox dirty;
            // Seeded right before the first draw, so that both runs give the dabs the same canvas
            // offsets.
            seedImageRandom (5);
            renderer.drawDabs (target, first, true, nullptr, dirty, true, false, false, {});
            renderer.drawDabs (target, second, true, nullptr, dirty, false, true, c.eraseSecond, {});
            EXPECT_EQ (renderer.drewDry(), c.dry);
            // The pattern buffer is there only with a normal atlas, while the streak pass runs
            // with and without one.
            EXPECT_EQ (renderer.hasPatternBuffer(), c.normals);
            renderer.uploadColor (target, SxBox());
            renderer.finishPasses (target);
            EXPECT_TRUE (renderer.ranStreakPass());
            return target;
        };
        const auto together = paint (true), apart = paint (false);
        EXPECT_TRUE (sameBytes (together, apart)) << "largest difference " << largestByteDifference (together, apart);
    }
    EXPECT_FALSE (log.contains ("failed") || log.contains ("incomplete")) << log.lines.joinIntoString ("\n");
}

// Colour programs leave out the spill, tip edge and relief wetness where their values change nothing:
// the bytes of programs that keep them in, also when draws take turns between two programs.
TEST_F (ReliefRenderersGpuTest, ColourProgramsWithoutIdleFeaturesDrawTheSameBytes)
{
    RoundTipSheets round;
    const auto mask = TestMasks::randomMask (16, 16, 3);
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (80, 64, 2));
    const auto set = DabSet::random (300, 80, 64, 41, round.tips.get());
    const std::vector<Sprite*> draws[3] = { { set.dabs.begin(), set.dabs.begin() + 100 },
                                            { set.dabs.begin() + 100, set.dabs.begin() + 200 },
                                            { set.dabs.begin() + 200, set.dabs.end() } };
    LogCapture log;
    for (const bool wet : { false, true })
    {
        SCOPED_TRACE (wet ? "wet oil" : "relief");
        auto paint = [&] (bool leftOut)
        {
            auto renderer = makeDomeRenderer (wet, round.sheets, mask.get(), photo.get(), 0.0f);
            renderer->setIdleFeaturesLeftOut (leftOut);
            renderer->setRandomCanvasOffset (true);
            renderer->castShadowStrength = 0.5f;
            renderer->specularStrength = 0.3f;
            renderer->canvasNormalStrength = 0.7f;
            renderer->depthFusion = 0.0f;
            renderer->tipEdgeHardness = 0.0f;
            seedImageRandom (9);
            SxImageRgbaBytes target (80, 64);
            SxBox dirty;
            // The spill goes 0, 0.4, 0, so with idle features left out the draws need a program
            // without spill, then one with it, then the first again. A value left over from the
            // middle draw would show in the third. Fusion and edge hardness stay at 0 throughout,
            // so those two remain idle.
            const float spills[3] = { 0.0f, 0.4f, 0.0f };
            for (int i = 0; i < 3; ++i)
            {
                renderer->spill = spills[i];
                renderer->drawDabs (target, draws[i], true, nullptr, dirty, i == 0, i == 2, false, {});
            }
            renderer->uploadColor (target, SxBox());
            renderer->finishPasses (target);
            return target;
        };
        const auto leftOut = paint (true), kept = paint (false);
        EXPECT_TRUE (sameBytes (leftOut, kept)) << "largest difference " << largestByteDifference (leftOut, kept);
    }
    EXPECT_FALSE (log.contains ("failed") || log.contains ("incomplete")) << log.lines.joinIntoString ("\n");
}

// A painting shaded once lets its buffers go as soon as they are read: the same bytes as a finish
// that keeps them, and nothing left to shade again.
TEST_F (ReliefRenderersGpuTest, ALastFinishShadesTheSameAndLetsItsBuffersGo)
{
    RoundTipSheets round;
    std::unique_ptr<SxImageRgbaBytes> photo (makeNoiseImage (80, 64, 2));
    const auto set = DabSet::random (300, 80, 64, 29, round.tips.get());
    struct Case { bool wet, fields, shadow; };
    auto make = [&] (const Case& c) -> std::unique_ptr<Renderer>
    {
        auto renderer = makeDomeRenderer (c.wet, round.sheets, nullptr, photo.get(), 0.3f);
        // The cast gives null for the plain relief renderer, which has no fields to set; fields
        // therefore matters only together with wet.
        if (auto* oil = dynamic_cast<SpriteRendererWetOilBrush*> (renderer.get()); oil != nullptr && c.fields)
        {
            // Bleed and streaks replace the colour, the drag the normals and heights.
            oil->setTensorField (makeNoiseImage (80, 64, 5), 0.6f);
            oil->setCrossBleedAndStreak (0.7f, 0.5f);
            oil->setStripeImage (makeNoiseImage (80, 64, 6));
            oil->setFieldDragAmount (0.4f);
            oil->reliefDrag = 0.5f;
            oil->patternEnabled = true;
        }
        // Both strengths go to 0 together, because either one alone would call for the height
        // buffer and the shadow pass that the case expects to be absent.
        renderer->castShadowStrength = c.shadow ? 0.6f : 0.0f;
        renderer->aoStrength = c.shadow ? 0.4f : 0.0f;
        renderer->specularStrength = 0.3f;
        return renderer;
    };
    for (const auto& c : { Case { false, false, true }, Case { false, false, false }, Case { true, false, true },
                           Case { true, true, true } })
    {
        SCOPED_TRACE (c.wet * 100 + c.fields * 10 + c.shadow);
        auto kept = make (c), last = make (c);
        // The flag holds for one finish: it is set before painting and has to be found cleared
        // again afterwards.
        last->lastFinish = true;
        const auto a = paintAndShade (*kept, set, 80, 64), b = paintAndShade (*last, set, 80, 64);
        EXPECT_TRUE (sameBytes (a, b)) << "largest difference " << largestByteDifference (a, b);
        EXPECT_TRUE (kept->hasNormalBuffer());
        EXPECT_EQ (kept->hasHeightBuffer(), c.shadow);
        // The buffers are gone by now, yet the ran queries still tell what the finish did. So
        // hasHeightBuffer is false here even in the cases where ranShadowPass is true.
        EXPECT_FALSE (last->hasNormalBuffer() || last->hasHeightBuffer());
        EXPECT_EQ (last->ranShadowPass(), c.shadow);
        EXPECT_TRUE (last->ranShadingPass());
        EXPECT_FALSE (last->lastFinish);
        if (auto* oil = dynamic_cast<SpriteRendererWetOilBrush*> (last.get()); oil != nullptr && c.fields)
        {
            EXPECT_TRUE (oil->ranStreakPass() && oil->ranFieldDragPass());
        }
    }
}

namespace
{
    // The direction field the stroke painter follows: angle sin (3x/w + 2y/h) x 1.2.
    float strokeAngle (float x, float y, int w, int h)
    {
        // The angle stays within 1.2 radians of the x axis, about 69 degrees, so its cosine is at
        // least 0.36 and the flow runs towards +x everywhere. At the middle of the picture it is
        // sin (1.5 + 1) * 1.2 = 0.72.
        return std::sin (x / (float) w * 3.0f + y / (float) h * 2.0f) * 1.2f;
    }

    SxImageRgbaBytes* strokeField (int w, int h)
    {
        auto* field = new SxImageRgbaBytes (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float a = strokeAngle ((float) x, (float) y, w, h);
                const float c = std::cos (a), s = std::sin (a);
                // A byte has no sign, so each component is split over two bytes and max cuts off
                // the half that does not apply. At angle 0.72 the cosine 0.753 goes to red as 192
                // and the sine 0.658 to green as 168. Alpha and blue stay 0, so the two
                // differences give the direction back.
                auto byte = [] (float v) { return (uint8_t) std::lround (std::max (v, 0.0f) * 255.0f); };
                field->setPixel (packColor (byte (-s), byte (c), byte (s), byte (-c)), x, y);
            }
        return field;
    }

    // Stripe parameters: bands across the flow, a per-patch character.
    SxImageRgbaBytes* strokeStripes (int w, int h, unsigned seed)
    {
        auto* stripes = new SxImageRgbaBytes (w, h);
        // The same seed gives the same image. The patch table is drawn first and then one number
        // for each pixel in row order, so reordering these loops would change the stripes.
        std::mt19937 random (seed);
        std::vector<uint8_t> patch (64 * 64);
        for (auto& value : patch)
            value = (uint8_t) (random() & 0xff);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float a = strokeAngle ((float) x, (float) y, w, h);
                // The pixel's position measured at right angles to the local flow, so that equal
                // values line up along the strokes.
                const float across = -std::sin (a) * (float) x + std::cos (a) * (float) y;
                // The place within a band 36 pixels wide. Subtracting the floor keeps it in 0..1
                // for negative distances too: across = -9 gives -0.25 + 1 = 0.75, byte 191.
                const float phase = across / 36.0f - std::floor (across / 36.0f);
                // Patches are 24 pixels square: pixel (50, 30) lies in column 2 and row 1, entry 1
                // * 64 + 2 = 66. The remainders keep the index inside the table for pictures
                // larger than 64 * 24 = 1536 pixels, where the patches repeat.
                const uint8_t character = patch[(size_t) ((y / 24) % 64) * 64 + (size_t) ((x / 24) % 64)];
                stripes->setPixel (packColor (255, (uint8_t) (phase * 255.0f), (uint8_t) (random() & 0xff), character), x, y);
            }
        return stripes;
    }
}

TEST_F (ReliefRenderersGpuTest, ReliefAndWetOilStrokeSetsForReview)
{
    auto sheet = loadPackAtlas ("Brushes_02", "Brushes_05", "Brushes_05_Atlas");
    auto canvas = loadResourceAlpha ("Canvas", "Canvas_Large_t");
    auto normals = loadResourceRgba ("Brushes_Normals", "Brushes_05_Normal");
    // A fatal check, since the three pointers are dereferenced further down; without the assets
    // the test ends here with a message.
    ASSERT_TRUE (sheet && canvas && normals) << "the resource pack lacks a brush asset";
    constexpr int width = 900, height = 600;
    SpriteSheetList sheets;
    sheets.push_back (sheet.get());
    const juce::Colour ground (226, 214, 188);
    // A corner three times as large, to judge the relief.
    auto writeWithDetail = [&] (const SxImageRgbaBytes& picture, const juce::String& name)
    {
        // Integer division repeats the pixels: columns 0, 1 and 2 read source column 300. The 600
        // pixels of the detail thus cover 200 of the picture, columns 300 to 499 and rows 200 to
        // 399.
        SxImageRgbaBytes detail (600, 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 600; ++x)
                detail.setPixel (picture.getPixel (300 + x / 3, 200 + y / 3), x, y);
        return writeReviewPng (picture, name + ".png", ground)
            && writeReviewPng (detail, name + "-detail.png", ground);
    };

    auto makeNormals = [&]
    {
        // Each call makes a new sheet with its own copy of the image, because two renderers are
        // each handed one while normals stays with the test.
        auto* normalSheet = new SpriteSheet();
        normalSheet->loadIndex (new SxImageRgbaBytes (*normals), "", 1.0f);
        return normalSheet;
    };
    auto strokes = [&]
    {
        DabSet set = paintedStrokes (900, width, height, *sheet, 11);
        for (auto* dab : set.dabs)
        {
            dab->setSize (dab->size.x * 1.3f, dab->size.y * 1.3f);
            // Lifts the height option so that no stroke lies flat: 0 becomes 0.55 and 1 stays 1.
            // The dabs' own wetness is cleared, so the wet picture gets its wetness from the
            // renderer alone and one set can serve both.
            dab->setOptions (0.0f, 0.55f + 0.45f * dab->options[1], 0.0f);
            dab->setCanvasStrength (0.12f);
            dab->setOpacity (1.0f);
        }
        return set;
    };
    auto configure = [] (Renderer& renderer)
    {
        renderer.castShadowStrength = 0.55f;
        renderer.aoStrength = 0.35f;
        renderer.specularStrength = 0.35f;
        renderer.shininess = 14.0f;
        renderer.reliefStrength = 0.35f;
        renderer.heightCrown = 0.6f;
        renderer.softenSurfaceNormals = 1.0f;
        renderer.canvasNormalStrength = 0.6f;
    };
    auto paint = [&] (Renderer& renderer, const DabSet& set)
    {
        SxImageRgbaBytes target (width, height);
        SxBox dirty;
        renderer.drawDabs (target, set.dabs, true, nullptr, dirty, true, true, false, {});
        renderer.uploadColor (target, SxBox());
        renderer.finishPasses (target);
        return target;
    };

    const auto set = strokes();
    Renderer relief (sheets, canvas.get(), nullptr, nullptr, makeNormals(), 0.25f, 0.0f, 0.125f, 0.35f, 1.0f, 0xffffffffu);
    configure (relief);
    const auto reliefPicture = paint (relief, set);
    EXPECT_TRUE (writeWithDetail (reliefPicture, "relief-strokes"));

    SpriteRendererWetOilBrush wet (sheets, canvas.get(), nullptr, nullptr, makeNormals(), 0.25f, 0.0f, 0.125f, 0.35f, 1.0f,
                                   0xffffffffu);
    configure (wet);
    wet.wetness = 0.35f;
    wet.copyInterval = 16;
    // The field and the stripes are built at the picture's size from the same strokeAngle, so that
    // the bands run along the flow that the bleed, streaks and drag follow.
    wet.setTensorField (strokeField (width, height), 0.6f);
    wet.bleedInvSigma = 2.0f;
    wet.setCrossBleedAndStreak (0.6f, 0.5f);
    wet.setStripeImage (strokeStripes (width, height, 5));
    wet.patternEnabled = true;
    wet.setFieldDragAmount (0.4f);
    wet.reliefDrag = 0.6f;
    wet.furrow = 0.6f;
    const auto wetPicture = paint (wet, set);
    // If one of the passes had stayed shut, the picture written next would lack an effect it is
    // meant to show.
    EXPECT_TRUE (wet.ranBleedPass() && wet.ranStreakPass() && wet.ranFieldDragPass());
    EXPECT_TRUE (writeWithDetail (wetPicture, "wet-oil-strokes"));

    // Both lit: the paint differs from its unlit colour; the wet paint differs from the dry.
    EXPECT_GT (largestByteDifference (reliefPicture, wetPicture), 40);
}

TEST_F (ReliefRenderersGpuTest, ABatchOfDefaultTipsLaysThePatternButNoRelief)
{
    SquareTipSheets square;
    SpriteRendererWetOilBrush renderer (square.sheets, nullptr, nullptr, nullptr, uniformNormals (210, 128, 200), 1.0f, 0.0f,
                                        0.1f, 0.4f, 1.0f, 0xffffffffu);
    renderer.patternEnabled = true;
    renderer.setCrossBleedAndStreak (0.5f, 0.5f);
    DabSet set;
    addCoveringDab (set, *square.tips, 2.0f, 2.0f, 20.0f, 20.0f, packColor (255, 120, 120, 120));
    SxImageRgbaBytes target (24, 24);
    SxBox dirty;
    // The batch begins and finishes the painting by itself, so its dabs are the only source of
    // normals and pattern in this test.
    renderer.drawDabBatch (target, set.dabs, 24, 24, true, nullptr, dirty, true, true, false);
    EXPECT_TRUE (renderer.hasPatternBuffer());
    const SxImageRgbaBytes colourPass (target);
    renderer.uploadColor (target, SxBox());
    renderer.finishPasses (target);
    // The tilted normals would light the paint had the batch drawn them.
    EXPECT_LE (largestByteDifference (target, colourPass), 2);
    // Proves that the batch laid paint; an empty picture would pass the comparison above just as
    // well.
    EXPECT_GT (red (colourPass, 12, 12), 100);
}
