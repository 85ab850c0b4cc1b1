/*
 * Checks a masked photo layer from stored settings to finished pixels. The settings tests pass
 * values through an SxPropertySet, the mask tests build a mask straight from the layer, and the
 * composite and painting tests render through a RenderContext. That context holds plain pointers
 * into a Stack, so the Stack has to outlive each render that uses it. Most pixel checks compare
 * the photo's known colours with the flat colour underneath, which shows whether effect or
 * background won at a point.
 */
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/stroke/painting/HandStrokeMask.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/storage/SxPropertySet.h"

#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

namespace
{
    // A photo of vertical colour bands, so a composite shows where the effect went.
    SxRef<SxImageRgbaBytes> bandedPhoto (int width, int height)
    {
        // Channel values wrap at 256, so the bands repeat instead of saturating: red is 252 at x
        // 36 and 3 at x 37. Green wraps as well once y passes 200, which the 240-row images reach.
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->setPixel (packColor (255, (uint8_t) (x * 7), (uint8_t) (200 - y), (uint8_t) ((x / 8) * 40)), x, y);
        return image;
    }

    struct Stack
    {
        // These references own the images; the context below only borrows them through get().
        SxRef<SxImageRgbaBytes> photo, below;
        RenderContext context;

        Stack (int width, int height, PackedColor under)
            : photo (bandedPhoto (width, height)),
              below (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height)))
        {
            below->fill (under);
            context.currentImage = below.get();
            context.sourceImage = photo.get();
            // The rectangle names its last pixel, not one past it: a width of 64 gives a right
            // edge of 63.
            context.renderRect = SxBox (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f);
        }
    };

    // A layer without smoothing: the effect is the photo with its colour enhanced (processor only).
    std::unique_ptr<OriginalLayer> plainLayer (float enhance)
    {
        auto layer = std::make_unique<OriginalLayer>();
        layer->softPaintAmount = 0.0f;
        layer->colorEnhance = enhance;
        // With the mask full the effect reaches every pixel, so a test that wants the background
        // must clear the mask itself.
        layer->resetMaskToFull();
        return layer;
    }

    // Builds a new mask from the layer's current fill, strokes and inversion on each call, so it
    // shows what the layer would reproduce, not what an earlier render left behind.
    int maskAt (OriginalLayer& layer, int width, int height, int x, int y)
    {
        SxImageAlphaByte mask (width, height);
        layer.buildMask (mask, {});
        return mask.at (x, y);
    }
}

TEST (OriginalLayerSettings, RoundTripKeepsTheSoftPaintAmount)
{
    // Both layers share one callback and so one document size. The stroke is therefore not
    // rescaled on load, and x 30 must come back as 30.
    SourceImageCallback callback (400, 300);
    OriginalLayer layer;
    layer.setLayerCallback (&callback);
    layer.softPaintAmount = 0.42f;
    layer.colorEnhance = 0.61f;
    layer.initialFill = true;
    PointMaskStroke stroke;
    stroke.points = { SxVertex (10.0f, 20.0f), SxVertex (30.0f, 40.0f) };
    stroke.brushSize = 50.0f;
    stroke.brushOpacity = 0.3f;
    stroke.shouldRemove = true;
    layer.pointMasks = { stroke };
    SxPropertySet set;
    layer.saveSettings (set, {});

    OriginalLayer copy;
    copy.setLayerCallback (&callback);
    copy.loadSettings (set, {});
    EXPECT_FLOAT_EQ (copy.softPaintAmount, 0.42f);
    EXPECT_FLOAT_EQ (copy.colorEnhance, 0.61f);
    EXPECT_TRUE (copy.initialFill);
    ASSERT_EQ (copy.pointMasks.size(), 1u);
    EXPECT_TRUE (copy.pointMasks[0].shouldRemove);
    EXPECT_FLOAT_EQ (copy.pointMasks[0].brushOpacity, 0.3f);
    EXPECT_FLOAT_EQ (copy.pointMasks[0].points[1].x, 30.0f);
}

TEST (OriginalLayerSettings, LoadRulesForDamagedOrOlderSets)
{
    // A null key leaves the set empty. The two expected values follow different rules: a missing
    // or NaN amount keeps what the layer already had, while a missing or NaN saturation turns
    // colorEnhance to 0.
    struct Case { const char* name; const char* key; const char* value; float amount; float enhance; };
    const Case cases[] = {
        { "no amount keeps the constructed one", nullptr, nullptr, 0.77f, 0.0f },
        { "amount above 1 clamps", "softPaintAmount", "3.5", 1.0f, 0.0f },
        { "amount NaN keeps the constructed one", "softPaintAmount", "nan", 0.77f, 0.0f },
        { "saturation NaN reads 0", "saturation", "nan", 0.77f, 0.0f },
        { "saturation below 0 clamps", "saturation", "-2", 0.77f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        if (c.key != nullptr)
            set.setString (c.key, c.value);
        OriginalLayer layer;
        // These starting values differ from what a load would write, so a kept value can be told
        // from a replaced one. canvasDepth has no key in any case and must still drop from 0.3 to
        // 0.
        layer.softPaintAmount = 0.77f;
        layer.colorEnhance = 0.5f;
        layer.canvasDepth = 0.3f;
        layer.loadSettings (set, {});
        EXPECT_FLOAT_EQ (layer.softPaintAmount, c.amount);
        EXPECT_FLOAT_EQ (layer.colorEnhance, c.enhance);
        EXPECT_EQ (layer.canvasDepth, 0.0f);
    }
}

TEST (OriginalLayerSettings, StrokesFromASmallerDocumentAreScaledUp)
{
    SourceImageCallback callback (2000, 1000);
    SxPropertySet set;
    // The stored document is 1000 by 1000 and the current one 2000 by 1000, so the factors are 2
    // across and 1 down. The point (100, 200) becomes (200, 200), and the brush takes the factor
    // 2, from 30 to 60.
    set.setFloat ("docSize.x", 1000.0f);
    set.setFloat ("docSize.y", 1000.0f);
    PointMaskStroke stroke;
    stroke.points = { SxVertex (100.0f, 200.0f) };
    stroke.brushSize = 30.0f;
    savePointMaskStrokes ({ stroke }, set);

    OriginalLayer layer;
    layer.setLayerCallback (&callback);
    layer.loadSettings (set, {});
    ASSERT_EQ (layer.pointMasks.size(), 1u);
    EXPECT_FLOAT_EQ (layer.pointMasks[0].points[0].x, 200.0f);
    EXPECT_FLOAT_EQ (layer.pointMasks[0].points[0].y, 200.0f);
    EXPECT_FLOAT_EQ (layer.pointMasks[0].brushSize, 60.0f);
    EXPECT_FLOAT_EQ (layer.pointMasks[0].brushOpacity, 0.5f);
}

TEST (OriginalLayerMask, FaceStrokesFollowTheFaceSize)
{
    SourceImageCallback callback (2000, 1500);
    OriginalLayer layer;
    layer.setLayerCallback (&callback);
    // The third box has no width (left and right are both 10), so it must give no stroke; three
    // boxes leave two strokes.
    layer.setFaceMasks ({ SxBox (500.0f, 400.0f, 600.0f, 520.0f), SxBox (100.0f, 100.0f, 120.0f, 124.0f),
                          SxBox (10.0f, 10.0f, 10.0f, 30.0f) });
    ASSERT_EQ (layer.pointMasks.size(), 2u);
    const auto& big = layer.pointMasks[0];
    EXPECT_FLOAT_EQ (big.brushSize, 43.75f);
    EXPECT_NEAR (big.points[0].x, 550.0f, 1e-3);
    // The stroke starts above the middle of the face: the box centre is y 460 and the offset 8.4
    // is 0.07 of its height of 120.
    EXPECT_NEAR (big.points[0].y, 460.0f - 8.4f, 1e-3);
    EXPECT_GT (big.points.size(), 9u);
    EXPECT_FALSE (big.shouldRemove);
    EXPECT_FLOAT_EQ (big.brushOpacity, 0.9f);
    // Both faces have the same proportions, so scaling 43.75 by 20/100 would give 8.75. The
    // expected 12 shows that the brush does not shrink in proportion for small faces.
    EXPECT_FLOAT_EQ (layer.pointMasks[1].brushSize, 12.0f);
    // The rings cover the face: its middle is painted, far outside it is not.
    EXPECT_GT (maskAt (layer, 2000, 1500, 550, 460), 200);
    EXPECT_EQ (maskAt (layer, 2000, 1500, 550, 700), 0);
}

TEST (OriginalLayerMask, FillClearAndInvert)
{
    struct Case { const char* name; bool fill; int expected; };
    for (const auto& c : { Case { "fill then invert is empty", true, 0 }, Case { "clear then invert is full", false, 255 } })
    {
        SCOPED_TRACE (c.name);
        OriginalLayer layer;
        if (c.fill)
            layer.resetMaskToFull();
        else
            layer.clearMasks();
        layer.invertMask();
        // Besides an inner point, the last pixel (31, 31) is read, so a fill or inversion that
        // stops short of the far edges is noticed.
        EXPECT_EQ (maskAt (layer, 32, 32, 5, 5), c.expected);
        EXPECT_EQ (maskAt (layer, 32, 32, 31, 31), c.expected);
    }
}

TEST (OriginalLayerMask, HalfStrengthRemoveStrokeLeavesHalfTheMask)
{
    OriginalLayer layer;
    layer.resetMaskToFull();
    PointMaskStroke stroke;
    stroke.points = { SxVertex (50.0f, 50.0f) };
    stroke.brushSize = 40.0f;
    stroke.brushOpacity = 0.5f;
    stroke.shouldRemove = true;
    layer.pointMasks = { stroke };
    // Removing at strength 0.5 leaves 255 * 0.5 = 127.5, hence 128 with a tolerance of 1. The
    // point (5, 5) is about 64 pixels from the dab, well beyond a brush of 40, and keeps 255.
    EXPECT_NEAR (maskAt (layer, 100, 100, 50, 50), 128, 1);
    EXPECT_EQ (maskAt (layer, 100, 100, 5, 5), 255);
}

TEST (OriginalLayerComposite, RowsSplitBetweenWorkerAndCaller)
{
    struct Case { float top, bottom; int workerLast; };
    // The result is the last row of the worker's share, and the caller takes the rows after it.
    // For 11 to 20 the worker has 11 to 15 and the caller 16 to 20. A single row 7 gives 6, which
    // is before the top, so the worker has nothing and the caller does the row.
    const Case cases[] = { { 10, 20, 15 }, { 11, 20, 15 }, { 7, 7, 6 }, { 0, 1, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.top);
        EXPECT_EQ (OriginalLayer::workerLastRow (c.top, c.bottom), c.workerLast);
    }
}

TEST (OriginalLayerComposite, FullMaskShowsTheEffectAndEmptyMaskTheLayersBelow)
{
    Stack stack (64, 48, packColor (255, 0, 0, 255));
    auto layer = plainLayer (0.0f);
    // The photo at (20, 10) is red 140, green 190, blue 80, far from the blue underneath, so the
    // tolerance of 2 cannot confuse the two.
    const auto* out = layer->getRenderedImage (stack.context);
    ASSERT_NE (out, nullptr);
    // The effect is the photo itself here, up to the rounding of the colour round trip.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR ((int) ((out->getPixel (20, 10) >> (8 * c)) & 255), (int) ((stack.photo->getPixel (20, 10) >> (8 * c)) & 255), 2);

    // The same layer and context are rendered again, so the second result also shows that a
    // cleared mask is picked up without any other change. Here the match must be exact, since no
    // effect colour is mixed in.
    layer->clearMasks();
    out = layer->getRenderedImage (stack.context);
    EXPECT_EQ (out->getPixel (20, 10), packColor (255, 0, 0, 255));
}

TEST (OriginalLayerComposite, FullResolutionCompositeIsFollowedByANewRender)
{
    Stack stack (40, 30, packColor (255, 0, 0, 255));
    auto layer = plainLayer (0.3f);
    stack.context.fullResolution = true;
    layer->getRenderedImage (stack.context);
    // The full-resolution render leaves no effect image behind, so the next normal render has to
    // make one. That render must ignore its small rectangle of 2 to 5 and cover the whole image,
    // which the point (30, 25) tests.
    EXPECT_EQ (layer->getEffectImage(), nullptr);
    stack.context.fullResolution = false;
    stack.context.renderRect = SxBox (2.0f, 2.0f, 5.0f, 5.0f);
    const auto* out = layer->getRenderedImage (stack.context);
    ASSERT_NE (layer->getEffectImage(), nullptr);
    // The whole image was composited again, not just the small rectangle.
    EXPECT_NE (out->getPixel (30, 25), packColor (255, 0, 0, 255));
}

TEST (OriginalLayerComposite, TwoLayersOnTwoThreadsMatchOneAfterTheOther)
{
    const int w = 320, h = 240;
    // Each run builds its own stacks and layers, so the two runs start from equal state. The
    // layers differ in enhancement, opacity and background, so pixels mixed up between them would
    // change the bytes.
    auto run = [&] (bool together)
    {
        Stack first (w, h, packColor (255, 10, 20, 30)), second (w, h, packColor (255, 200, 100, 0));
        auto a = plainLayer (0.5f), b = plainLayer (0.2f);
        a->setOpacity (0.6f);
        SxImageRgbaBytes* outA = nullptr;
        SxImageRgbaBytes* outB = nullptr;
        // First renders, then the composites under test (rectangles only, both split in two).
        a->getRenderedImage (first.context);
        b->getRenderedImage (second.context);
        // The backgrounds change after the first render, so the rounds below must composite over
        // the new colours.
        first.below->fill (packColor (255, 90, 90, 90));
        second.below->fill (packColor (255, 30, 160, 60));
        for (int round = 0; round < 20; ++round)
        {
            if (together)
            {
                std::thread other ([&] { outB = b->getRenderedImage (second.context); });
                outA = a->getRenderedImage (first.context);
                // The join comes before outB is read, as the other thread writes that pointer.
                other.join();
            }
            else
            {
                outA = a->getRenderedImage (first.context);
                outB = b->getRenderedImage (second.context);
            }
        }
        // The pixels are copied here because the images are reached through plain pointers and the
        // layers end with this lambda.
        juce::MemoryBlock bytes (outA->getData(), outA->getPixelCount() * 4);
        bytes.append (outB->getData(), outB->getPixelCount() * 4);
        return bytes;
    };
    EXPECT_TRUE (run (true) == run (false));
}

TEST (OriginalLayerPainting, StrokeMergesIntoTheMaskAndIsKept)
{
    Stack stack (100, 80, packColor (255, 0, 0, 0));
    auto layer = plainLayer (0.0f);
    layer->getRenderedImage (stack.context);
    layer->setAddBrushSelected (false);
    // The stroke stays open from the first dab until strokeFinished, which receives the points and
    // turns them into a kept PointMaskStroke. The brush chosen just before decides that it
    // removes.
    const SxBox touched = layer->paintDab (SxVertex (50.0f, 40.0f));
    EXPECT_FALSE (isEmptyBox (touched));
    EXPECT_TRUE (layer->isStrokeInProgress());
    layer->strokeFinished ({ SxVertex (50.0f, 40.0f) });
    EXPECT_FALSE (layer->isStrokeInProgress());
    ASSERT_EQ (layer->pointMasks.size(), 1u);
    EXPECT_TRUE (layer->pointMasks[0].shouldRemove);
    EXPECT_EQ (layer->getLayerMaskImage()->at (50, 40), 0);
    EXPECT_EQ (layer->getLayerMaskImage()->at (2, 2), 255);
    // The next render rebuilds the same mask from the kept stroke.
    EXPECT_EQ (maskAt (*layer, 100, 80, 50, 40), 0);
}

TEST (OriginalLayerPainting, BracketKeySizeStopsAtTheSliderRange)
{
    OriginalLayer layer;
    auto& values = layer.brushValues();
    // The size is changed through a reference, so the old value is put back at the end. The checks
    // in between are EXPECTs, which do not stop the test, so the restoring line is reached even
    // after a failure.
    const float kept = values.size;
    values.size = 395.0f;
    EXPECT_TRUE (layer.changeBrushSize (true));
    EXPECT_FLOAT_EQ (values.size, 400.0f);
    // The return value tells whether the size changed: 395 to 400 gives true, and another step up
    // from 400 gives false.
    EXPECT_FALSE (layer.changeBrushSize (true));
    values.size = 15.0f;
    EXPECT_TRUE (layer.changeBrushSize (false));
    EXPECT_FLOAT_EQ (values.size, 10.0f);
    values.size = kept;
}
