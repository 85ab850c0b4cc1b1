#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/lighting/HeightMapShading.h"
#include "imaging/resources/ResourcePack.h"
#include "layers/stack/LayerManager.h"
#include "core/system/DevLog.h"
#include "platform/GenericAppComponent.h"

#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/InMemoryResourcePack.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#ifndef REVIEW_W
#define REVIEW_W 512
#define REVIEW_H 384
#endif

using namespace StrokeRenderSupport;

namespace
{
    class BuiltPack : public StrokeRenderTest {};
}

// The look of the layer: a fixture photo painted, its relief and canvas maps and the composite, all
// written for a reviewer; a second render gives the same bytes and the GL bookkeeping ends clean.
TEST_F (BuiltPack, PaintsAPhotoReproducibly)
{
    RenderStack stack (fixturePhoto ("fruits.jpg", REVIEW_W, REVIEW_H));
    analysePhotoFields (*stack.photo);
    VelimoraEffect layer;
    allaPrimaSettings (layer);

    juce::StringArray log;
    DevLog::setSink ([&] (const juce::String& line) { log.add (line); });
    auto* composite = layer.getRenderedImage (stack.context);
    DevLog::setSink (nullptr);
    ASSERT_NE (composite, nullptr);
    ASSERT_NE (layer.getPaintedImage(), nullptr);
    EXPECT_EQ (layer.getRenderCount(), 1);
    EXPECT_TRUE (log.joinIntoString ("\n").contains ("Total: ")) << log.joinIntoString ("\n");
    EXPECT_TRUE (log.joinIntoString ("\n").contains (" Finished"));

    const auto& painted = *layer.getPaintedImage();
    EXPECT_EQ (painted.getWidth(), REVIEW_W);
    EXPECT_GT (coverage (painted), 0.75);
    ASSERT_NE (layer.getBristleReliefMap(), nullptr);
    ASSERT_NE (layer.getCanvasShadeMap(), nullptr);
    EXPECT_GT (spread (*layer.getBristleReliefMap()), 8);
    // Threads are under 2 pixels at this size: the weave is faint but there (CanvasShadeShowsTheWeave...
    // checks it at working sizes).
    EXPECT_GE (spread (*layer.getCanvasShadeMap()), 2);

    EXPECT_TRUE (writeReviewPng (overWhite (painted), "painted.png", ReviewAlpha::dropped));
    EXPECT_TRUE (writeReviewPng (*layer.getBristleReliefMap(), "relief.png"));
    EXPECT_TRUE (writeReviewPng (*layer.getCanvasShadeMap(), "canvas_shade.png"));
    EXPECT_TRUE (writeReviewPng (*composite, "alla-prima-composite.png", ReviewAlpha::dropped));
    const int dw = REVIEW_W / 3, dh = REVIEW_H / 3, dx = REVIEW_W / 3, dy = REVIEW_H / 3;
    EXPECT_TRUE (writeReviewPng (*detailOf (*composite, dx, dy, dw, dh), "alla-prima-composite-detail.png", ReviewAlpha::dropped));
    EXPECT_TRUE (writeReviewPng (*detailOf (overWhite (painted), dx, dy, dw, dh), "painted-detail.png", ReviewAlpha::dropped));
    EXPECT_TRUE (writeReviewPng (*detailOf (*layer.getBristleReliefMap(), dx, dy, dw, dh), "relief-detail.png"));
    EXPECT_TRUE (writeReviewPng (*detailOf (*layer.getCanvasShadeMap(), dx, dy, dw, dh), "canvas_shade-detail.png"));

    const auto paintedBytes = bytesOf (&painted);
    const auto reliefBytes = bytesOf (layer.getBristleReliefMap());
    const auto shadeBytes = bytesOf (layer.getCanvasShadeMap());
    const auto compositeBytes = bytesOf (composite);

    layer.setNeedsRender (true);
    composite = layer.getRenderedImage (stack.context);
    EXPECT_EQ (layer.getRenderCount(), 2);
    EXPECT_TRUE (bytesOf (layer.getPaintedImage()) == paintedBytes);
    EXPECT_TRUE (bytesOf (layer.getBristleReliefMap()) == reliefBytes);
    EXPECT_TRUE (bytesOf (layer.getCanvasShadeMap()) == shadeBytes);
    EXPECT_TRUE (bytesOf (composite) == compositeBytes);

    ASSERT_NE (GPUImageOpenGLESContext::getShared(), nullptr);
    EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
}

// A request with nothing changed only recomposites; a full-resolution one drops the painted image, so
// the next working-size request paints again.
TEST_F (BuiltPack, RendersOnlyWhenStale)
{
    RenderStack stack (rampPhoto (64, 48));
    VelimoraEffect layer;
    allaPrimaSettings (layer);
    expectRendersOnlyWhenStale (layer, stack);
}

// The colour source follows the working bounds in full renders and keeps the photo's size in previews,
// whose atlas is the quarter-size copy.
TEST_F (BuiltPack, ColourSourceSizeAndPreviewAtlas)
{
    struct Case { const char* name; int width, height; bool preview; int expectedWidth, expectedHeight; };
    const Case cases[] = {
        { "a small photo is enlarged to the bounds", 1000, 800, false, 2501, 2000 },
        { "a preview is not resampled", 200, 150, true, 200, 150 },
        { "a one-pixel side is copied as is", 1, 40, false, 1, 40 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderStack stack (rampPhoto (c.width, c.height), RenderStack::Below::photo, c.preview);
        VelimoraEffect layer;
        allaPrimaSettings (layer);
        layer.getSettings().strokeFillStyle = 1;   // no automatic dabs: only the sizes matter here
        layer.render (stack.context);
        ASSERT_NE (layer.getColorSource(), nullptr);
        EXPECT_EQ (layer.getColorSource()->getWidth(), c.expectedWidth);
        EXPECT_EQ (layer.getColorSource()->getHeight(), c.expectedHeight);
    }

    // The preview's tips are the full atlas' at a quarter.
    RenderStack full (rampPhoto (64, 48)), preview (rampPhoto (64, 48), RenderStack::Below::photo, true);
    VelimoraEffect a, b;
    allaPrimaSettings (a);
    allaPrimaSettings (b);
    a.render (full.context);
    b.render (preview.context);
    ASSERT_GT (a.getBrushSheet()->getNumTips(), 0);
    ASSERT_EQ (a.getBrushSheet()->getNumTips(), b.getBrushSheet()->getNumTips());
    EXPECT_FLOAT_EQ (b.getBrushSheet()->getTip (1).box.minX, a.getBrushSheet()->getTip (1).box.minX * 0.25f);
}

// Without a stack the large canvas at 0.15625 shades the painting; the stack's canvas choice picks the
// medium one at its own scale; canvas strength 0 leaves the shade flat.
TEST_F (BuiltPack, CanvasShadeFollowsTheCanvasLayer)
{
    RenderStack stack (rampPhoto (96, 64));
    const float scale = stack.context.renderScale;
    auto expectedShade = [&] (const char* item, float canvasScale, float depth)
    {
        const auto texture = loadResourceAlpha ("Canvas", item);
        SxImageAlphaByte shade (96, 64);
        shadeHeightMap (shade, *texture, SxBox(), scale * canvasScale, -45.0f, 55.0f, depth * 2.5f);
        return bytesOf (&shade);
    };

    VelimoraEffect alone;
    allaPrimaSettings (alone);
    alone.render (stack.context);
    EXPECT_TRUE (bytesOf (alone.getCanvasShadeMap()) == expectedShade ("Canvas_Large_t", 0.15625f, 0.35f));

    LayerManager manager;
    manager.getSharedSettings().setInt ("velimoraCanvasStyle", 3);
    manager.getSharedSettings().setFloat ("velimoraCanvasScale", 0.5f);
    VelimoraEffect inStack;
    allaPrimaSettings (inStack);
    inStack.setLayerManager (&manager);
    inStack.render (stack.context);
    EXPECT_TRUE (bytesOf (inStack.getCanvasShadeMap()) == expectedShade ("Canvas_Medium_t", 0.25f, 0.35f));

    VelimoraEffect flat;
    allaPrimaSettings (flat);
    flat.getSettings().canvasDepth = 0.0f;
    flat.render (stack.context);
    EXPECT_EQ (spread (*flat.getCanvasShadeMap()), 0);
}

// The pack's weaves at the default canvas scale. Where threads are finer than 2 pixels (small documents)
// the shade is an even fine texture with no coarser grid beating through it: means of 8 x 8 blocks stay
// level (a grid of point samples gave 0.15-0.23 here). From 2 pixels on the weave and its slubs show.
TEST_F (BuiltPack, CanvasShadeShowsTheWeaveWithoutAGrid)
{
    struct Case { const char* item; float documentSide; bool shows; };
    const Case cases[] = { { "Canvas_Large_t", 512.0f, false }, { "Canvas_Medium_t", 512.0f, false },
                           { "Canvas_Medium_t", 1024.0f, true }, { "Canvas_Large_t", 1024.0f, true },
                           { "Canvas_Large_t", 3000.0f, true }, { "Canvas_Medium_t", 3000.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.item) + " " + juce::String (c.documentSide));
        const auto texture = loadResourceAlpha ("Canvas", c.item);
        ASSERT_TRUE (texture);
        // The emboss depth follows the document's size: shade a whole document, measure a corner of it.
        SxImageAlphaByte whole ((int) c.documentSide, (int) c.documentSide), shade (320, 320);
        shadeHeightMap (whole, *texture, SxBox(), c.documentSide / 1024.0f * 0.15625f, -45.0f, 55.0f, 0.35f * 2.5f);
        for (int y = 0; y < 320; ++y)
            std::memcpy (shade.getRow (y), whole.getRow (y), 320);

        double sum = 0.0, squares = 0.0;
        int blocks = 0;
        for (int by = 0; by < 320; by += 8)
            for (int bx = 0; bx < 320; bx += 8)
            {
                double mean = 0.0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x)
                        mean += shade.at (x, y);
                mean /= 64.0;
                sum += mean;
                squares += mean * mean;
                ++blocks;
            }
        const double blockDeviation = std::sqrt (std::max (0.0, squares / blocks - (sum / blocks) * (sum / blocks)));
        if (c.shows)
            EXPECT_GE (spread (shade), 6);
        else
            EXPECT_LT (blockDeviation, 0.12);
    }
}

// A pack without canvas textures paints on a flat canvas; a brush style past the list paints with the
// last atlas and a flat relief.
TEST_F (BuiltPack, MissingCanvasAndUnknownStyleGiveFlatMaps)
{
    RenderStack stack (rampPhoto (64, 48));
    auto allNeutral = [] (const SxImageAlphaByte* map)
    {
        return map != nullptr && std::all_of (map->getData(), map->getData() + map->getPixelCount(),
                                              [] (uint8_t v) { return v == 127; });
    };

    VelimoraEffect unknownStyle;
    allaPrimaSettings (unknownStyle);
    unknownStyle.getSettings().brushStyle = 15;
    RenderStack larger (rampPhoto (512, 384));   // the last atlas' thin tips need room
    unknownStyle.render (larger.context);
    EXPECT_TRUE (allNeutral (unknownStyle.getBristleReliefMap()));
    EXPECT_GT (coverage (*unknownStyle.getPaintedImage()), 0.3);

    InMemoryResourcePack empty;
    empty.addText ("Unused", "item", "x");
    empty.install();
    VelimoraEffect bare;
    allaPrimaSettings (bare);
    bare.render (stack.context);
    ASSERT_NE (bare.getCanvasShadeMap(), nullptr);
    EXPECT_EQ (spread (*bare.getCanvasShadeMap()), 0);
    EXPECT_TRUE (allNeutral (bare.getBristleReliefMap()));
    EXPECT_EQ (coverage (*bare.getPaintedImage()), 0.0);
}

// Dabs turn along the photo's structure: on stripes of any direction the painting keeps each stripe's
// colour inside it, as paint laid along the bands does (strokes across them would drag one colour into
// the next band). The pictures are for review.
TEST_F (BuiltPack, StrokesRunAlongStripesOfEveryDirection)
{
    struct Case { const char* name; float dx, dy; };
    const Case cases[] = {
        { "vertical", 1.0f, 0.0f },
        { "horizontal", 0.0f, 1.0f },
        { "diagonal", 0.70710678f, 0.70710678f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (384, 256));
        auto isBlue = [&] (int x, int y) { return std::sin ((c.dx * (float) x + c.dy * (float) y) * 0.06f) <= 0.0f; };
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 384; ++x)
                photo->setPixel (isBlue (x, y) ? packColor (255, 30, 20, 220) : packColor (255, 230, 120, 30), x, y);
        RenderStack stack (photo);
        analysePhotoFields (*stack.photo);
        VelimoraEffect layer;
        allaPrimaSettings (layer);
        auto* composite = layer.getRenderedImage (stack.context);
        ASSERT_NE (composite, nullptr);
        EXPECT_TRUE (writeReviewPng (*composite, juce::String ("alla-prima-stripes-") + c.name + ".png", ReviewAlpha::dropped));

        size_t wrong = 0, counted = 0;
        for (int y = 8; y < 248; ++y)
            for (int x = 8; x < 376; ++x, ++counted)
                wrong += ((composite->getRow (y)[x * 4 + 3] > 125) != isBlue (x, y)) ? 1 : 0;
        // Strokes across the bands leave over 2 % of the pixels in the wrong colour; along them under 1 %.
        EXPECT_LT ((double) wrong / (double) counted, 0.014);
    }
}
