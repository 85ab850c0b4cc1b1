/*
 * Renders Macchia layers over small photos and checks both the drawing state they leave behind and
 * the pixels they give. Most tests build a RenderStack, apply paintingSettings to a new layer,
 * change the few fields under test and then call render or getRenderedImage. RecordingMacchia lets
 * a test set the two gates and notes the passes on their way to the real stroke generator. How the
 * paint looks is judged by comparing paintedWith results through brightness and colour-step
 * measures. The manual brush values, the GL context and the render lock outlive a single layer, so
 * some tests restore them or check that they were released.
 */
#include "effects/family/Macchia.h"
#include "effects/stroke/ManualBrushValues.h"
#include "gpu/dabs/renderers/SpriteRendererWetOilBrush.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/storage/SxPropertySet.h"

#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/InMemoryResourcePack.h"
#include "support/ReviewPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace StrokeRenderSupport;

// Macchia's render on the built resource pack: the sheet and its factors, the passes, the renderer each
// gate chooses, the hand scatter, the composite's caches, a damaged pack, and how gloss, shadow and
// wet paint look.
namespace
{
    // Turns the two gate methods into plain fields and notes the size and amount of each pass. The
    // call is then forwarded unchanged, so the layer still paints as a real Macchia would. The
    // gates have to be set before render, since that is when they are read.
    class RecordingMacchia : public Macchia
    {
    public:
        struct Pass { float size, amount; };
        std::vector<Pass> passes;
        bool wet = true, follow = false;

        bool usesWetPaint() const override { return wet; }
        bool usesFollowContours() const override { return follow; }
        void generateStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                              const RenderContext& context, float size, float amount, float bristle) override
        {
            passes.push_back ({ size, amount });
            Macchia::generateStrokes (dabs, source, sheet, context, size, amount, bristle);
        }
    };

    // Gives the layers one fixed seed and one set of values, so that two renders differ only by
    // what a test changes afterwards. Call it before those changes, because it overwrites the
    // fields it sets, wetness, gloss and shadow among them.
    void paintingSettings (Macchia& layer)
    {
        auto& s = layer.getSettings();
        s.seed = 37.0f;
        s.mBrushSize = 0.3f;
        s.brushThickness = 0.6f;
        s.brushStyle = 0;
        s.mVariation = 0.4f;
        s.strokeColorShift = 0.2f;
        s.saturation = 0.1f;
        s.bristleStrength = 0.5f;
        s.bristleDepth = 0.6f;
        s.spill = 0.0f;
        s.strokeFillStyle = 0;
        s.overlayStrength = 0.0f;
        s.specialRecipeBlend = 0.0f;
        layer.getOwnSettings().paintDetail = 0.5f;
        layer.getOwnSettings().extraPaintDetail = 0.3f;
        layer.getOwnSettings().bristleCanvasStyle = 1;
        auto& m = layer.getMacchiaSettings();
        m.wetness = 0.0f;
        m.paintGloss = 0.3f;
        m.castShadowStrength = 0.4f;
        layer.setOpacity (1.0f);
    }

    // The plain average of bytes 1 to 3 of a four-byte pixel, without channel weights; byte 0 is
    // left out. Bytes 255, 30, 60, 90 give 60.
    double luminance (const SxImageRgbaBytes& image, int x, int y)
    {
        const uint8_t* p = image.getRow (y) + (size_t) x * 4;
        return (p[1] + p[2] + p[3]) / 3.0;
    }

    // The brightness below which about the share q of the pixels lies. The image must have at
    // least one pixel, as the index is counted from size minus one.
    double percentile (const SxImageRgbaBytes& image, double q)
    {
        std::vector<double> values;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                values.push_back (luminance (image, x, y));
        // The cast cuts the index down to a whole number: for 384 by 332 pixels and q = 0.99, 0.99
        // * 127487 gives 126212, which leaves 1275 values at or above it.
        const auto at = values.begin() + (long) (q * (double) (values.size() - 1));
        // A full sort isn't needed: nth_element puts the right value at this one position and
        // leaves the rest only partly ordered.
        std::nth_element (values.begin(), at, values.end());
        return *at;
    }

    // The mean colour step between neighbouring pixels: sharp dab borders raise it.
    double meanStep (const SxImageRgbaBytes& image)
    {
        double sum = 0.0;
        size_t n = 0;
        // Both loops stop one short of the edge, so the pixel to the right and the one below
        // exist. An image under 2 by 2 would leave n at 0 and the mean undefined.
        for (int y = 0; y + 1 < image.getHeight(); ++y)
            for (int x = 0; x + 1 < image.getWidth(); ++x)
            {
                const uint8_t* p = image.getRow (y) + (size_t) x * 4;
                const uint8_t* right = p + 4;
                const uint8_t* down = image.getRow (y + 1) + (size_t) x * 4;
                for (int c = 1; c < 4; ++c)
                    sum += std::abs (p[c] - right[c]) + std::abs (p[c] - down[c]);
                // Three channels against two neighbours make six differences per pixel.
                n += 6;
            }
        return sum / (double) n;
    }

    struct Change { int darker = 0, lighter = 0; };

    // How many pixels of a are darker, and how many lighter, than in b (by more than half a level).
    Change darkerAndLighter (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        // Both images are read at the same coordinates, so b must be at least as large as a.
        Change change;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                // Brightness moves in thirds of a level. One channel off by 1 gives 0.33 and is
                // ignored as rounding noise; two channels off by 1 in the same direction give 0.67
                // and count.
                const double d = luminance (a, x, y) - luminance (b, x, y);
                change.darker += d < -0.5 ? 1 : 0;
                change.lighter += d > 0.5 ? 1 : 0;
            }
        return change;
    }

    // The composite of one Macchia render of the photo, changed by adjust, at the render scale of a
    // working-size picture (relief and shadows are as long as there, in pixels).
    SxImageRgbaBytes paintedWith (const SxRef<SxImageRgbaBytes>& photo, const std::function<void (Macchia&)>& adjust)
    {
        RenderStack stack (photo);
        stack.context.renderScale = 2.44f;
        Macchia layer;
        paintingSettings (layer);
        layer.getSettings().bristleDepth = 1.0f;   // the deepest relief
        // Runs after the common settings and the relief depth, so whatever adjust sets wins.
        adjust (layer);
        auto* result = layer.getRenderedImage (stack.context);
        // The image is returned by value because layer and stack end with this function. A failed
        // render becomes a 0 by 0 image, which a caller can detect with isEmpty.
        return result != nullptr ? SxImageRgbaBytes (*result) : SxImageRgbaBytes (0, 0);
    }
}

class MacchiaRender : public StrokeRenderTest {};

TEST_F (MacchiaRender, BrushSheetFactorsPerBrushStyle)
{
    Macchia layer;
    layer.getSettings().mBrushSize = 0.5f;   // stroke size factor 0.9
    struct Case { int style; float amount, size; };
    // The expected size is the 0.9 stroke size factor times a factor of the style: 0.65 * 0.9 =
    // 0.585, or 0.6 * 0.9 = 0.54 for style 2. Styles outside 0 to 4, here 5 and -1, leave the
    // amount at 1 and the size at 0.9.
    for (const auto& c : { Case { 0, 0.75f, 0.585f }, Case { 1, 0.75f, 0.585f }, Case { 2, 0.75f, 0.54f },
                           Case { 3, 0.75f, 0.585f }, Case { 4, 0.75f, 0.585f }, Case { 5, 1.0f, 0.9f },
                           Case { -1, 1.0f, 0.9f } })
    {
        SCOPED_TRACE (c.style);
        layer.getSettings().brushStyle = c.style;
        float amount = 1.0f, size = 1.0f, bristle = 1.0f;
        // Starting from 7 shows that the call itself writes the zeros expected below.
        int soften = 7, dampen = 7;
        juce::String index;
        auto atlas = layer.loadBrushSheet (amount, size, bristle, index, RenderContext(), soften, dampen);
        EXPECT_FLOAT_EQ (amount, c.amount);
        EXPECT_FLOAT_EQ (size, c.size);
        EXPECT_FLOAT_EQ (bristle, 1.0f);
        EXPECT_EQ (soften, 0);
        EXPECT_EQ (dampen, 0);
        ASSERT_NE (atlas.get(), nullptr);
        EXPECT_TRUE (index.contains ("MultiColor-1_1"));
    }
    // The normal atlas matches the colour atlas pixel for pixel.
    auto colour = loadResourceRgba ("Velimora_2_Brushes", "MultiColor-1");
    auto normals = layer.loadNormalAtlas();
    ASSERT_TRUE (colour.get() != nullptr && normals.get() != nullptr);
    // The comparison covers the dimensions, not the pixel contents.
    EXPECT_EQ (normals->getWidth(), colour->getWidth());
    EXPECT_EQ (normals->getHeight(), colour->getHeight());
}

TEST_F (MacchiaRender, BristleCanvasPerStyle)
{
    struct Case { int style; const char* name; };
    // Styles outside 1 to 5 share the canvas of style 0, so both 6 and -3 give Canvas_AI_6_t.
    for (const auto& c : { Case { 0, "Canvas_AI_6_t" }, Case { 1, "Canvas_AI_2_t" }, Case { 2, "Synthetic_t_small" },
                           Case { 3, "Canvas_AI_3_t" }, Case { 4, "Canvas_AI_4_t" }, Case { 5, "Canvas_AI_5_t" },
                           Case { 6, "Canvas_AI_6_t" }, Case { -3, "Canvas_AI_6_t" } })
        EXPECT_STREQ (Macchia::bristleCanvasName (c.style), c.name) << c.style;
}

// The first pass reads the foundation density only in fill style Full; paint detail of exactly 0.01
// runs no second pass.
TEST_F (MacchiaRender, PassesFollowFoundationAndPaintDetail)
{
    RenderStack stack (rampPhoto (96, 64));
    struct Case { int fill; float foundation, paintDetail; size_t passes; float firstAmountRatio; };
    // Zero means not measured yet. The first case fills it, so that case has to stay the neutral
    // one, with a foundation density of 1.
    float reference = 0.0f;
    // With density 2.5, fill 0 multiplies the first amount by 2.5 while fill 1 leaves it at the
    // reference. The pair 0.01 and 0.011 sits on both sides of the second pass's threshold.
    for (const auto& c : { Case { 0, 1.0f, 0.5f, 2, 1.0f }, Case { 0, 2.5f, 0.5f, 2, 2.5f }, Case { 1, 2.5f, 0.5f, 2, 1.0f },
                           Case { 0, 1.0f, 0.01f, 1, 1.0f }, Case { 0, 1.0f, 0.011f, 2, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.fill) + " " + juce::String (c.foundation) + " " + juce::String (c.paintDetail));
        RecordingMacchia layer;
        paintingSettings (layer);
        layer.getSettings().strokeFillStyle = c.fill;
        layer.setRandomizedFoundationDensity (c.foundation);
        layer.getOwnSettings().paintDetail = c.paintDetail;
        layer.render (stack.context);
        // Has to stop the test on a mismatch, because the lines below index into passes.
        ASSERT_EQ (layer.passes.size(), c.passes);
        if (reference == 0.0f)
            reference = layer.passes[0].amount;
        EXPECT_FLOAT_EQ (layer.passes[0].amount, reference * c.firstAmountRatio);
        // 0.65 is the size factor of brush style 0, and 0.94 is the stroke size factor at brush
        // size 0.3, from 1 - 0.2 * 0.3. With the 3 this makes 1.833, and the second pass gets 0.6
        // of it, about 1.1.
        EXPECT_FLOAT_EQ (layer.passes[0].size, 0.65f * 0.94f * 3.0f);
        if (c.passes == 2)
        {
            EXPECT_FLOAT_EQ (layer.passes[1].size, 0.6f * layer.passes[0].size);
        }
    }
}

TEST_F (MacchiaRender, RendererFollowsTheGates)
{
    RenderStack stack (rampPhoto (96, 64));
    struct Case { const char* name; bool wet, follow; float followContours; bool wetOil; float wetness; };
    // The wet oil renderer is expected when the wet gate is open, or when the follow gate is open
    // and followContours is above 0. The plain case has followContours at 0.5 and still gets the
    // other renderer, since its gate is closed.
    for (const auto& c : { Case { "wet", true, false, 0.0f, true, 0.5f }, Case { "following", false, true, 0.5f, true, 0.0f },
                           Case { "following nothing", false, true, 0.0f, false, 0.0f },
                           Case { "plain", false, false, 0.5f, false, 0.0f } })
    {
        SCOPED_TRACE (c.name);
        RecordingMacchia layer;
        layer.wet = c.wet;
        layer.follow = c.follow;
        paintingSettings (layer);
        // Set to 0.5 in all four cases, so the 0 expected for the following case shows that a
        // layer without wet paint doesn't pass its wetness on.
        layer.getMacchiaSettings().wetness = 0.5f;
        layer.getMacchiaSettings().followContours = c.followContours;
        layer.render (stack.context);
        auto* relief = layer.getReliefRenderer();
        ASSERT_NE (relief, nullptr);
        auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (relief);
        EXPECT_EQ (wet != nullptr, c.wetOil);
        if (wet != nullptr)
        {
            EXPECT_FLOAT_EQ (wet->wetness, c.wetness);
        }
        EXPECT_FLOAT_EQ (relief->specularStrength, 0.3f);
        // Shininess goes by the wet gate and not by the renderer: the following case draws with
        // the wet oil renderer and still expects 10.
        EXPECT_FLOAT_EQ (relief->shininess, c.wet ? 18.0f : 10.0f);
        EXPECT_FLOAT_EQ (relief->castShadowStrength, 0.4f);
        EXPECT_GT (coverage (*layer.getPaintedImage()), 0.1);
    }
    // After four renders nothing may still hold the shared context, and this thread may not still
    // own the render lock.
    EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);
}

// A huge brush with a small dab size lays 400 dabs at one position, never more; a small brush a few.
TEST_F (MacchiaRender, ScatterLaysAtMostFourHundredDabs)
{
    RenderStack stack (rampPhoto (400, 300));
    // These values are shared by the whole process, so they are reset before and after the test.
    // The checks in between are EXPECTs, which don't leave the function, so a failed one can't
    // skip the final reset.
    ManualBrushValues::resetShared();
    ManualBrushValues::shared().multiBrushSize = 40.0f;
    Macchia layer;
    paintingSettings (layer);
    layer.render (stack.context);
    SxBrush huge (3000.0f, 1.0f, 1.0f);
    layer.paintDab (SxVertex (200.0f, 150.0f), &huge, false);
    // Equality, not an upper bound: the huge brush must really reach the limit.
    EXPECT_EQ (layer.getHandStrokeDabs().size(), 400u);
    layer.regionChanged();
    SxBrush small (6.0f, 1.0f, 1.0f);
    layer.paintDab (SxVertex (100.0f, 100.0f), &small, false);
    // The bound holds whether or not regionChanged emptied the list: with the 400 dabs still
    // there, the small brush may add nine at most.
    EXPECT_LT (layer.getHandStrokeDabs().size(), 410u);
    layer.strokeFinished (nullptr, {});
    ManualBrushValues::resetShared();
}

// The scatter's brightness option weighs green most, as every other dab generator does.
TEST_F (MacchiaRender, ScatterDabBrightnessWeighsGreenMostNotRed)
{
    // A pure channel at full strength leaves just the root of its weight: about 0.49 for red and
    // 0.83 for green. The gap is far wider than the 0.01 tolerance, so swapped weights would fail.
    for (const auto& [colour, brightness] : { std::pair { packColor (255, 255, 0, 0), std::sqrt (0.241f) },
                                              std::pair { packColor (255, 0, 255, 0), std::sqrt (0.691f) } })
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (120, 90));
        photo->fill (colour);
        RenderStack stack (photo);
        Macchia layer;
        paintingSettings (layer);
        // Replaces the 0.1 from paintingSettings, so that a saturation change plays no part in the
        // expected brightness.
        layer.getSettings().saturation = 0.0f;
        layer.render (stack.context);
        SxBrush brush (30.0f, 1.0f, 1.0f);
        layer.paintDab (SxVertex (60.0f, 45.0f), &brush, false);
        // Without any dabs the loop below would pass without checking anything.
        ASSERT_FALSE (layer.getHandStrokeDabs().empty());
        for (const auto* dab : layer.getHandStrokeDabs())
            EXPECT_NEAR (dab->options[0], brightness, 0.01f);
        layer.strokeFinished (nullptr, {});
    }
}

TEST_F (MacchiaRender, FullResolutionFreesTheCanvasAndShading)
{
    RenderStack stack (rampPhoto (96, 64));
    Macchia layer;
    paintingSettings (layer);
    layer.getRenderedImage (stack.context);
    // Shows that there is something to free before the switch to full resolution.
    EXPECT_NE (layer.getShadingImage(), nullptr);
    expectRendersOnlyWhenStale (layer, stack);
    stack.context.fullResolution = true;
    layer.getRenderedImage (stack.context);
    EXPECT_EQ (layer.getPaintedImage(), nullptr);
    EXPECT_EQ (layer.getShadingImage(), nullptr);
    // The renderer, colour source and masks go too: nothing is drawn on a full-size painting again.
    EXPECT_EQ (layer.getReliefRenderer(), nullptr);
    EXPECT_EQ (layer.getColorSource(), nullptr);
    EXPECT_EQ (layer.getFillMask(), nullptr);
    EXPECT_EQ (layer.getDetailMask().get(), nullptr);
    EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
    // The next preview paints again from scratch.
    stack.context.fullResolution = false;
    const auto* preview = layer.getRenderedImage (stack.context);
    ASSERT_NE (preview, nullptr);
    EXPECT_NE (layer.getShadingImage(), nullptr);
    EXPECT_NE (layer.getReliefRenderer(), nullptr);
    EXPECT_GT (coverage (*layer.getPaintedImage()), 0.3);
}

// Without the tip index nothing is painted and the stack shows through; without the normal atlas the
// dabs are painted all the same.
TEST_F (MacchiaRender, DamagedPackStillRenders)
{
    const auto photo = rampPhoto (96, 64);
    auto index = loadResourceText ("Velimora_2_Brushes", "MultiColor-1_Atlas");
    // An empty index would turn the case without normals into a second case without an index.
    ASSERT_TRUE (index.isNotEmpty());
    struct Case { const char* name; bool withIndex, withNormals; bool painted; };
    for (const auto& c : { Case { "no index", false, true, false }, Case { "no normals", true, false, true } })
    {
        SCOPED_TRACE (c.name);
        InMemoryResourcePack pack;
        pack.addSolidPng ("Velimora_2_Brushes", "MultiColor-1", 1024, 1024, juce::Colour (200, 200, 200));
        if (c.withIndex)
            pack.addText ("Velimora_2_Brushes", "MultiColor-1_Atlas", index);
        // In the usual normal map encoding this colour points straight out of the surface, so the
        // sheet is flat.
        if (c.withNormals)
            pack.addSolidPng ("Velimora_2_Brushes", "MultiColor-1_n", 1024, 1024, juce::Colour (128, 128, 255));
        pack.install();
        RenderStack stack (photo);
        Macchia layer;
        paintingSettings (layer);
        auto* result = layer.getRenderedImage (stack.context);
        ASSERT_NE (result, nullptr);
        // Both sides are yes-or-no values: the result must equal the picture below byte for byte
        // when nothing was painted, and must differ from it when something was.
        EXPECT_EQ (bytesOf (result) == bytesOf (stack.below.get()), ! c.painted);
        EXPECT_EQ (coverage (*layer.getPaintedImage()) > 0.3, c.painted);
        EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
    }
}

// One seed: gloss lifts the brightest paint, shadow darkens paint beside higher dabs, wet paint softens
// the colour steps between dabs.
TEST_F (MacchiaRender, GlossShadowAndWetnessShowInThePaint)
{
    const auto photo = fixturePhoto ("aloeL.jpg", 384, 332);
    // Gloss, shadow and wetness are all off here, and each later render turns on one of them, so a
    // difference from base can be put down to that one setting.
    const auto base = paintedWith (photo, [] (Macchia& l) { l.getMacchiaSettings().paintGloss = 0.0f;
                                                            l.getMacchiaSettings().castShadowStrength = 0.0f; });
    const auto glossy = paintedWith (photo, [] (Macchia& l) { l.getMacchiaSettings().paintGloss = 0.6f;
                                                              l.getMacchiaSettings().castShadowStrength = 0.0f; });
    const auto shadowed = paintedWith (photo, [] (Macchia& l) { l.getMacchiaSettings().paintGloss = 0.0f;
                                                                l.getMacchiaSettings().castShadowStrength = 0.6f; });
    const auto wet = paintedWith (photo, [] (Macchia& l) { l.getMacchiaSettings().paintGloss = 0.0f;
                                                           l.getMacchiaSettings().castShadowStrength = 0.0f;
                                                           l.getMacchiaSettings().wetness = 0.5f; });
    ASSERT_FALSE (base.isEmpty());
    // The 99th percentile reads the bright end without hanging on a single extreme pixel, and the
    // margin of 2 levels keeps a tiny change from passing as gloss.
    EXPECT_GT (percentile (glossy, 0.99), percentile (base, 0.99) + 2.0);
    // The shadows fall only where a dab stands higher than its neighbour towards the light: they
    // darken and never lighten.
    const auto shade = darkerAndLighter (shadowed, base);
    EXPECT_GT (shade.darker, 100);
    EXPECT_EQ (shade.lighter, 0);
    EXPECT_LT (meanStep (wet), meanStep (base));
    // The four looks are also written as pictures for viewing by eye; the test itself only
    // requires that writing them succeeds.
    EXPECT_TRUE (writeReviewPng (base, "macchia-look-plain.png", ReviewAlpha::dropped));
    EXPECT_TRUE (writeReviewPng (glossy, "macchia-look-gloss.png", ReviewAlpha::dropped));
    EXPECT_TRUE (writeReviewPng (shadowed, "macchia-look-shadow.png", ReviewAlpha::dropped));
    EXPECT_TRUE (writeReviewPng (wet, "macchia-look-wet.png", ReviewAlpha::dropped));
}
