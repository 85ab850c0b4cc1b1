/*
 * Renders the canvas layer in a small stack, between a plain green photo and a disc that leaves
 * most of the picture transparent, and reads the pixels that come out. The Stack helper sets up
 * the layers and fixed canvas settings, with the painted edge switched off. topBand then measures
 * the canvas where the disc does not reach. The last test goes round the stack and calls the
 * surface builder directly, so there it has to take the render lock itself.
 */
#include "effects/surface/CanvasEffectV2.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/pixels/PixelCompositing.h"
#include "layers/stack/LayerManager.h"

#include "support/ReviewPng.h"
#include "support/TestLayerKinds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Paints a solid disc in the middle and leaves the rest transparent, as a painting layer that
    // does not cover the whole canvas.
    class DiscLayer : public TestLayerKinds::PaintLayer
    {
    public:
        juce::String getClassName() const override { return "TestDiscLayer"; }
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<DiscLayer>(); }

    protected:
        void paint (const RenderContext&, SxImageRgbaBytes& image) override
        {
            // The radius is a third of the height, so the disc stays clear of the band that
            // topBand reads. At 1024 x 768 it begins near row 128, while the band ends at row 95.
            const float cx = image.getWidth() / 2.0f, cy = image.getHeight() / 2.0f, r = image.getHeight() / 3.0f;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (std::hypot (x - cx, y - cy) < r)
                        image.setPixel (packColor (255, 40, 70, 160), x, y);
        }
    };

    // The alpha limits start at the opposite ends, so the first pixel read sets both.
    struct Statistics { double mean = 0, deviation = 0; int alphaMin = 255, alphaMax = 0; };

    // Grey statistics of a band along the top edge (far from the disc).
    Statistics topBand (const SxImageRgbaBytes& image)
    {
        Statistics s;
        std::vector<double> values;
        // An image with fewer than 8 rows has no band at all and would return the starting values.
        for (int y = 0; y < image.getHeight() / 8; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixel (x, y);
                // The low byte of a pixel is alpha; the three bytes above it are the colours
                // averaged to grey.
                values.push_back ((((p >> 8) & 255) + ((p >> 16) & 255) + ((p >> 24) & 255)) / 3.0);
                s.alphaMin = std::min (s.alphaMin, (int) (p & 255));
                s.alphaMax = std::max (s.alphaMax, (int) (p & 255));
            }
        for (double v : values)
            s.mean += v / (double) values.size();
        // This needs the finished mean, so it cannot be merged with the loop above.
        for (double v : values)
            s.deviation += (v - s.mean) * (v - s.mean) / (double) values.size();
        s.deviation = std::sqrt (s.deviation);
        return s;
    }

    struct Stack
    {
        LayerManager manager;
        CanvasEffectV2* canvas = nullptr;

        Stack (int width, int height, int style, float depth)
        {
            // Layers are appended from the bottom up: photo, canvas, then disc. The canvas has to
            // lie between them to hide the one and carry the other.
            manager.appendLayer (new TestLayerKinds::PhotoLayer (width, height, packColor (255, 10, 200, 10)));
            canvas = new CanvasEffectV2();
            canvas->canvasStyle = style;
            canvas->canvasDepth = depth;
            canvas->canvasScale = 0.5f;
            canvas->canvasColor = packColor (255, 244, 238, 226);
            canvas->canvasColorStrength = 1.0f;
            // Mode 0 means no painted edge, so the canvas settings alone decide how the surface
            // looks.
            canvas->edgeStyleMode = 0;
            manager.appendLayer (canvas);
            manager.appendLayer (new DiscLayer());
            // The manager is set on the layers once the stack is complete.
            for (auto* layer : manager.getLayers())
                layer->setLayerManager (&manager);
        }
    };
}

TEST (CanvasEffectV2Render, TheStackLiesOverTheLitCanvas)
{
    for (int style : { 0, 1 })
    {
        SCOPED_TRACE (style);
        Stack stack (1024, 768, style, 0.5f);
        auto* result = stack.manager.renderStack (nullptr, false, false);
        ASSERT_NE (result, nullptr);
        ASSERT_EQ (result->getWidth(), 1024);
        ASSERT_EQ (result->getHeight(), 768);

        // The canvas layer's own image is transparent: the green photo is gone from the result.
        const auto* own = stack.canvas->getRenderImage();
        ASSERT_NE (own, nullptr);
        // Steps of 37 and 41 sample the image sparsely, and the pixels must be zero in colour as
        // well as in alpha.
        for (int y = 0; y < own->getHeight(); y += 37)
            for (int x = 0; x < own->getWidth(); x += 41)
                ASSERT_EQ (own->getPixel (x, y), 0u);

        // The disc is on top; the canvas shows around it as a woven, lit surface of the canvas colour.
        EXPECT_EQ (result->getPixel (512, 384), packColor (255, 40, 70, 160));
        const auto band = topBand (*result);
        EXPECT_EQ (band.alphaMin, 255);
        // The mean of the canvas colour is 236. The tolerance of 25 leaves room for the lighting,
        // while the deviation below shows that the surface is not one flat tone.
        EXPECT_NEAR (band.mean, (244 + 238 + 226) / 3.0, 25.0);
        EXPECT_GT (band.deviation, 2.0) << "no weave relief";
        const auto corner = result->getPixel (3, 3);
        EXPECT_LT (std::abs ((int) ((corner >> 16) & 255) - 10) + std::abs ((int) ((corner >> 8) & 255) - 200), 300)
            << "the photo must not show";
        EXPECT_NE ((corner >> 16) & 255, 200u);

        // Stack-wide settings for the painting layers.
        EXPECT_EQ (stack.manager.getSharedSettings().getIntValue ("velimoraCanvasStyle"), style);
        EXPECT_FLOAT_EQ (stack.manager.getSharedSettings().getFloatValue ("velimoraCanvasScale"), 0.5f);

        writeReviewPng (*result, style == 0 ? "canvas-layer-canvas.png" : "canvas-layer-linen.png");

        // The same settings paint the same canvas.
        Stack again (1024, 768, style, 0.5f);
        auto* second = again.manager.renderStack (nullptr, false, false);
        ASSERT_NE (second, nullptr);
        EXPECT_EQ (std::memcmp (second->getData(), result->getData(), result->getPixelCount() * 4), 0);
    }
}

TEST (CanvasEffectV2Render, DepthZeroIsFlatAndStrengthSetsTheAlpha)
{
    Stack stack (400, 300, 0, 0.0f);
    stack.canvas->canvasColorStrength = 0.5f;
    auto* result = stack.manager.renderStack (nullptr, false, false);
    ASSERT_NE (result, nullptr);
    const auto band = topBand (*result);
    // Half of 255 is 127.5, which is cut to 127. With minimum and maximum equal, the whole band
    // has that alpha.
    EXPECT_EQ (band.alphaMin, 127);
    EXPECT_EQ (band.alphaMax, 127);

    // A box render composites only inside the box over the canvas the last full render built.
    SxBox box (10.0f, 10.0f, 60.0f, 40.0f);
    // The full render has already run, so the layer is marked again before the box render. The
    // result keeps the full width of 400, not the size of the box.
    stack.canvas->setNeedsRender (true);
    auto* boxed = stack.manager.renderStack (&box, false, false);
    ASSERT_NE (boxed, nullptr);
    EXPECT_EQ (boxed->getWidth(), 400);
}

// A strength above 1 is an opaque canvas, not the low byte of 306 (50).
TEST (CanvasEffectV2Render, SurfaceAlphaIsClamped)
{
    CanvasEffectV2 canvas;
    canvas.canvasColor = packColor (255, 240, 230, 220);
    // The pairs cover both sides of the range: 1.2 and 1.0 end at 255, 0.5 gives 127, and a
    // negative strength stops at 0 instead of wrapping.
    for (const auto& [strength, alpha] : { std::pair<float, uint32_t> { 1.2f, 255u }, { 1.0f, 255u }, { 0.5f, 127u }, { -0.3f, 0u } })
    {
        canvas.canvasColorStrength = strength;
        SxImageRgbaBytes surface (4, 4);
        // The lock is held while the surface is built and read, and is released at the end of each
        // pass.
        const ScopedRenderLock lock (renderLock);
        canvas.buildCanvasSurface (surface, 1.0f);
        EXPECT_EQ (surface.getPixel (1, 1) & 255u, alpha) << strength;
    }
}
