#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "gpu/dabs/SpriteRenderer.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/SxPropertySet.h"
#include "platform/GenericAppComponent.h"
#include "tools/SxTool.h"

#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/ReviewPng.h"
#include "support/SourceImageCallback.h"
#include "support/TestLayerKinds.h"
#include "support/TestPaths.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <cmath>
#include <thread>

using namespace StrokeRenderSupport;

namespace
{
    constexpr float fieldAngle = 0.3f;
    constexpr float halfPi = 1.57079632679489661923f;

    SxRef<SxImageRgbaBytes> gradientPhoto (int width, int height) { return rampPhoto (width, height, 140); }

    // A layer on a document: the photo as the stack below and as the callback's source image, the two
    // brush tools, a 40-pixel brush and settings that paint the whole photo.
    struct Document : RenderStack
    {
        SourceImageCallback callback { 1, 1 };
        SxTool brushOn, brushOff;
        SxBrush brush { 40.0f, 0.2f, 1.0f };

        explicit Document (SxRef<SxImageRgbaBytes> image) : RenderStack (image) { callback.image = image; }

        void attach (VelimoraEffect& layer)
        {
            allaPrimaSettings (layer);
            layer.getSettings().strokeColorShift = 0.0f;
            layer.setLayerCallback (&callback);
            layer.setBrushTools (&brushOn, &brushOff);
        }

        // Attached and rendered once, ready for the brush tools.
        void attachRendered (VelimoraEffect& layer)
        {
            attach (layer);
            layer.getRenderedImage (context);
        }

        void select (SxTool& tool)
        {
            brushOn.setSelected (&tool == &brushOn);
            brushOff.setSelected (&tool == &brushOff);
        }

        // A tool stroke as the brush line tool reports it: canPaint, then per position the spacing,
        // paintDab and regionChanged, then strokeFinished.
        void stroke (VelimoraEffect& layer, SxTool& tool, SxVertex from, SxVertex to, SxBrush& brush)
        {
            select (tool);
            ASSERT_TRUE (layer.canPaint (&tool));
            SxVertexList points;
            const float length = pointDistance (from, to);
            float along = 0.0f;
            do
            {
                const float t = length > 0.0f ? std::min (along / length, 1.0f) : 0.0f;
                const SxVertex p (from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
                layer.paintSegment (&tool, p, p, &brush, &tool == &brushOff);
                layer.flushRegion (&tool);
                points.push_back (p);
                along += layer.getDabSpacing (brush.getSize());
            } while (along <= length);
            layer.strokeFinished (&tool, points);
        }
    };

    uint8_t alphaAt (const SxImageRgbaBytes& image, int x, int y) { return image.getRow (y)[(size_t) x * 4]; }

    // A piece of an image at four times its size, pixels kept sharp, for looking at single dabs.
    juce::Image magnified (const SxImageRgbaBytes& image, int left, int top, int width, int height)
    {
        juce::Image whole;
        image.toImage (whole);
        return whole.getClippedImage ({ left, top, width, height })
                    .rescaled (width * 4, height * 4, juce::Graphics::lowResamplingQuality);
    }

    // A layer that takes FX, as a stack's brush-stroke layers do.
    class LayerWithFx : public VelimoraEffect
    {
    public:
        bool acceptsAfterFx() const override { return true; }
    };

    class HandPaintingGpu : public StrokeRenderTest
    {
    protected:
        void SetUp() override
        {
            StrokeRenderTest::SetUp();
            ManualBrushValues::resetShared();
            setPhotoOrientationField (std::make_shared<FloatGrid> (16u, 12, fieldAngle));
        }
        void TearDown() override
        {
            ManualBrushValues::resetShared();
            StrokeRenderTest::TearDown();
        }
    };
}

// A scripted brush-on stroke with b = 40 and d = 38.25: one attempt, so one dab, per position; the
// stroke becomes one list; each draw changes only the rectangle its dabs touched.
TEST_F (HandPaintingGpu, BrushOnStrokeMakesOneListOfOneDabPerPosition)
{
    Document doc (gradientPhoto (160, 120));
    VelimoraEffect layer;
    doc.attach (layer);
    EXPECT_FALSE (layer.canPaint (&doc.brushOn)) << "nothing rendered yet";
    layer.getRenderedImage (doc.context);
    ASSERT_TRUE (layer.canPaint (&doc.brushOn));
    EXPECT_FLOAT_EQ (layer.getManualDabSize(), 38.25f);

    doc.select (doc.brushOn);
    const auto before = bytesOf (layer.getPaintedImage());
    layer.paintDab (SxVertex (80.0f, 60.0f), &doc.brush, false);
    ASSERT_EQ (layer.getStrokeLists().size(), 0u);
    layer.regionChanged();
    // Only the dab's rectangle was read back.
    const auto after = bytesOf (layer.getPaintedImage());
    const auto* painted = layer.getPaintedImage();
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < painted->getHeight(); ++y)
        for (int x = 0; x < painted->getWidth(); ++x)
        {
            const size_t i = ((size_t) y * (size_t) painted->getWidth() + (size_t) x) * 4;
            const bool changed = std::memcmp (static_cast<const uint8_t*> (before.getData()) + i,
                                              static_cast<const uint8_t*> (after.getData()) + i, 4) != 0;
            const bool near = std::abs (x - 80) <= 40 && std::abs (y - 60) <= 40;
            (near ? changedInside : changedOutside) += changed ? 1 : 0;
        }
    EXPECT_GT (changedInside, 50);
    EXPECT_EQ (changedOutside, 0);

    const int positions = 6;
    doc.stroke (layer, doc.brushOn, SxVertex (20.0f, 30.0f), SxVertex (140.0f, 90.0f), doc.brush);
    ASSERT_EQ (layer.getStrokeLists().size(), 1u);
    const auto& list = layer.getStrokeLists()[0];
    EXPECT_GE ((int) list.dabs.size(), positions - 3);
    EXPECT_FALSE (list.locked);
    EXPECT_FLOAT_EQ (list.values[0], 0.0f);
    EXPECT_FLOAT_EQ (list.values[1], 0.6f);
    EXPECT_FLOAT_EQ (list.values[2], 0.4f);
    EXPECT_EQ (doc.callback.undoSnapshots, 1);
    for (const auto* dab : list.dabs)
    {
        EXPECT_NE (dynamic_cast<const Sprite3Color*> (dab), nullptr);
        EXPECT_FLOAT_EQ (dab->rotation, fieldAngle + halfPi);
    }
}

// One call with n = 0 makes 8 draws of the shared generator: n, the candidate's distance and turn, then
// sv, two fade cells, texture strength and tip. A hue shift adds a ninth; without one, none is drawn.
TEST_F (HandPaintingGpu, HueShiftDrawsOnlyWhenSet)
{
    Document doc (gradientPhoto (160, 120));
    VelimoraEffect layer;
    doc.attachRendered (layer);
    doc.select (doc.brushOn);

    auto drawsOfOneCall = [&] (float shift)
    {
        layer.getSettings().strokeColorShift = shift;
        seedImageRandom (11);
        layer.paintDab (SxVertex (80.0f, 60.0f), &doc.brush, false);
        const float next = nextImageRandom();
        seedImageRandom (11);
        for (int draws = 0; draws < 20; ++draws)
            if (nextImageRandom() == next)
                return draws;
        return -1;
    };
    EXPECT_EQ (drawsOfOneCall (0.0f), 8);
    EXPECT_EQ (drawsOfOneCall (0.5f), 9);
    layer.strokeFinished (&doc.brushOn, {});
}

// A brush-off stroke is one erasing list of white round dabs; it clears the paint under it at once and
// again at every later render, while the paint elsewhere stays.
TEST_F (HandPaintingGpu, BrushOffStrokeErasesNowAndAtTheNextRender)
{
    Document doc (gradientPhoto (160, 120));
    VelimoraEffect layer;
    doc.attach (layer);
    ManualBrushValues::shared().manualBrushSize = 40.0f;
    layer.getRenderedImage (doc.context);
    ASSERT_GT (alphaAt (*layer.getPaintedImage(), 80, 60), 100);
    ASSERT_GT (alphaAt (*layer.getPaintedImage(), 20, 20), 100);

    doc.select (doc.brushOff);
    EXPECT_FLOAT_EQ (layer.getDabSpacing (40.0f), 8.0f) << "manualBrushSize / 5 while the brush-off tool is selected";
    doc.stroke (layer, doc.brushOff, SxVertex (70.0f, 60.0f), SxVertex (90.0f, 60.0f), doc.brush);
    ASSERT_EQ (layer.getStrokeLists().size(), 1u);
    const auto& list = layer.getStrokeLists()[0];
    EXPECT_TRUE (list.locked);
    ASSERT_FALSE (list.dabs.empty());
    for (const auto* dab : list.dabs)
    {
        EXPECT_EQ (dynamic_cast<const Sprite3Color*> (dab), nullptr);
        EXPECT_EQ (dab->color1, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ (dab->size.x, 40.0f);
        EXPECT_FLOAT_EQ (dab->rotation, halfPi);
    }
    EXPECT_EQ (alphaAt (*layer.getPaintedImage(), 80, 60), 0);

    layer.setNeedsRender (true);
    layer.getRenderedImage (doc.context);
    EXPECT_EQ (layer.getRenderCount(), 2);
    EXPECT_EQ (alphaAt (*layer.getPaintedImage(), 80, 60), 0);
    EXPECT_GT (alphaAt (*layer.getPaintedImage(), 20, 20), 100);
}

// The "Full" fill does not shut the brush tools out, in the base kind and in Impressionism: a brush-off
// stroke clears the automatic paint under its ring, at once and at the next render, and a brush-on
// stroke along the same path paints there again.
TEST_F (HandPaintingGpu, OnTheFullFillBrushOffClearsAndBrushOnPaintsBack)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<VelimoraEffect>()> make;
        double paintedBack;   // the least share of the ring that the brush-on paints again
    };
    const Case cases[] = {
        { "VelimoraEffect", [] { return std::make_unique<VelimoraEffect>(); }, 0.2 },
        { "Impressionism", [] { return std::make_unique<Impressionism>(); }, 0.25 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ManualBrushValues::resetShared();
        Document doc (gradientPhoto (240, 160));
        auto layer = c.make();
        doc.attach (*layer);
        ASSERT_EQ (layer->getSettings().strokeFillStyle, 0);
        ManualBrushValues::shared().manualBrushSize = 40.0f;
        layer->getRenderedImage (doc.context);

        // The share of pixels inside the ring's hard core (85 % of its radius) along the path that hold paint.
        const auto paintedShare = [&]
        {
            const auto* painted = layer->getPaintedImage();
            int inside = 0, withPaint = 0;
            for (int y = 80 - 15; y <= 80 + 15; ++y)
                for (int x = 70; x <= 170; ++x, ++inside)
                    withPaint += alphaAt (*painted, x, y) > 20 ? 1 : 0;
            return (double) withPaint / (double) inside;
        };
        ASSERT_GT (paintedShare(), 0.9) << "the full fill left the ring unpainted";

        doc.stroke (*layer, doc.brushOff, SxVertex (60.0f, 80.0f), SxVertex (180.0f, 80.0f), doc.brush);
        EXPECT_EQ (paintedShare(), 0.0) << "the brush-off left paint in its ring";
        EXPECT_GT (alphaAt (*layer->getPaintedImage(), 120, 20), 100) << "the brush-off cleared beyond its ring";
        layer->setNeedsRender (true);
        layer->getRenderedImage (doc.context);
        EXPECT_EQ (paintedShare(), 0.0) << "the next render painted the ring again";

        doc.stroke (*layer, doc.brushOn, SxVertex (60.0f, 80.0f), SxVertex (180.0f, 80.0f), doc.brush);
        EXPECT_GT (paintedShare(), c.paintedBack) << "the brush-on painted nothing back";
        const double back = paintedShare();
        layer->setNeedsRender (true);
        layer->getRenderedImage (doc.context);
        EXPECT_NEAR (paintedShare(), back, 0.02) << "the next render lost the paint put back";
    }
}

// Lists survive save and load; the loaded layer paints the same picture.
TEST_F (HandPaintingGpu, StrokeListsSurviveSaveAndLoad)
{
    Document doc (gradientPhoto (160, 120));
    VelimoraEffect layer;
    doc.attachRendered (layer);
    doc.stroke (layer, doc.brushOn, SxVertex (20.0f, 20.0f), SxVertex (140.0f, 100.0f), doc.brush);
    ManualBrushValues::shared().manualBrushSize = 30.0f;
    doc.stroke (layer, doc.brushOff, SxVertex (60.0f, 60.0f), SxVertex (100.0f, 60.0f), doc.brush);

    SxPropertySet set;
    layer.saveSettings (set, {});
    VelimoraEffect loaded;
    doc.attach (loaded);
    loaded.loadSettings (set, {});
    ASSERT_EQ (loaded.getStrokeLists().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (loaded.getStrokeLists()[i].dabs.size(), layer.getStrokeLists()[i].dabs.size());
        EXPECT_EQ (loaded.getStrokeLists()[i].locked, layer.getStrokeLists()[i].locked);
    }

    layer.setNeedsRender (true);
    layer.getRenderedImage (doc.context);
    loaded.getRenderedImage (doc.context);
    EXPECT_TRUE (bytesOf (loaded.getPaintedImage()) == bytesOf (layer.getPaintedImage()));
}

// Stroke lists are recoloured from the photo while the layer has FX, once more after the last one is
// removed, and then no longer.
TEST_F (HandPaintingGpu, RecoloursOnceMoreAfterTheLastFxIsRemoved)
{
    Document doc (gradientPhoto (160, 120));
    LayerWithFx layer;
    doc.attachRendered (layer);
    doc.stroke (layer, doc.brushOn, SxVertex (40.0f, 40.0f), SxVertex (120.0f, 80.0f), doc.brush);
    ASSERT_EQ (layer.getStrokeLists().size(), 1u);

    const PackedColor sentinel = packColor (255, 1, 2, 3);
    auto paintSentinel = [&]
    {
        for (auto* dab : layer.getStrokeLists()[0].dabs)
            dab->setColors (sentinel, sentinel, sentinel);
    };
    auto recoloured = [&]
    {
        layer.setNeedsRender (true);
        layer.getRenderedImage (doc.context);
        return layer.getStrokeLists()[0].dabs.front()->color1 != sentinel;
    };

    paintSentinel();
    EXPECT_FALSE (recoloured()) << "no FX";
    auto* fx = new TestLayerKinds::StageFx (FxStage::after);
    ASSERT_TRUE (layer.appendSubLayer (fx));
    EXPECT_TRUE (recoloured()) << "with an FX";
    layer.removeSubLayer (fx);
    delete fx;
    paintSentinel();
    EXPECT_TRUE (recoloured()) << "the first render after the last FX went";
    paintSentinel();
    EXPECT_FALSE (recoloured()) << "later renders";
}

// Hand strokes follow the brush style: their tips rebind by index, clamped into the current atlas.
TEST_F (HandPaintingGpu, TipsRebindToTheCurrentAtlas)
{
    Document doc (gradientPhoto (160, 120));
    VelimoraEffect layer;
    doc.attachRendered (layer);
    doc.stroke (layer, doc.brushOn, SxVertex (40.0f, 40.0f), SxVertex (120.0f, 80.0f), doc.brush);
    auto& dabs = layer.getStrokeLists()[0].dabs;
    dabs.front()->tipIndex = 100000;

    layer.getSettings().brushStyle = 8;
    layer.setNeedsRender (true);
    layer.getRenderedImage (doc.context);
    const int tips = layer.getBrushSheet()->getNumTips();
    ASSERT_GT (tips, 0);
    EXPECT_EQ (dabs.front()->tipIndex, tips - 1);
    float expected[8];
    layer.getBrushSheet()->getTipTexCoords (tips - 1, expected);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (dabs.front()->tipCoords[i], expected[i]);
}

// Recipe strokes become one list whose rotations and colours the next render reads from the field and
// the photo.
TEST_F (HandPaintingGpu, RecipeStrokesAreReorientedByTheNextRender)
{
    Document doc (gradientPhoto (160, 120));
    VelimoraEffect layer;
    doc.attach (layer);
    std::vector<VelimoraEffect::RecipeStroke> strokes (3);
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        strokes[i].x = 0.25f + 0.25f * (float) i;
        strokes[i].y = 0.5f;
        strokes[i].size = 30.0f;
        strokes[i].angle = 2.0f;
    }
    ASSERT_TRUE (layer.addRecipeStrokes (strokes, 1.0f));
    ASSERT_EQ (layer.getStrokeLists().size(), 1u);
    EXPECT_FLOAT_EQ (layer.getStrokeLists()[0].dabs[0]->rotation, 2.0f);

    layer.getRenderedImage (doc.context);
    for (const auto* dab : layer.getStrokeLists()[0].dabs)
        EXPECT_FLOAT_EQ (dab->rotation, fieldAngle + halfPi);
    EXPECT_FALSE (layer.strokeListsNeedReorienting());
}

// Hand painting on the message thread while another thread renders the same layer: every batch waits
// for the render, so nothing it draws with is freed under it (the sanitizer build checks this), and the
// shared context is never current on two threads.
TEST_F (HandPaintingGpu, PaintingWhileAnotherThreadRenders)
{
    Document doc (gradientPhoto (128, 96));
    VelimoraEffect layer;
    doc.attachRendered (layer);

    std::atomic<bool> stop { false };
    std::atomic<int> renders { 0 };
    std::thread renderer ([&]
    {
        RenderContext context = doc.context;
        while (! stop)
        {
            layer.render (context);
            ++renders;
        }
    });
    for (int i = 0; i < 12; ++i)
    {
        const float y = 10.0f + 6.0f * (float) i;
        doc.stroke (layer, i % 3 == 2 ? doc.brushOff : doc.brushOn, SxVertex (10.0f, y), SxVertex (118.0f, 96.0f - y), doc.brush);
    }
    while (renders < 3)
        std::this_thread::yield();
    stop = true;
    renderer.join();

    EXPECT_EQ (layer.getStrokeLists().size(), 12u);
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
}

// Review pictures: with the "Brush" fill only the hand strokes paint (brush-on strokes across the
// photo, then a brush-off stroke through them); with the full fill the same strokes work over the
// automatic painting.
TEST_F (HandPaintingGpu, ReviewPictureOfHandStrokes)
{
  for (int fill : { 1, 0 })
  {
    Document doc (fixturePhoto ("fruits.jpg", 512, 384));
    analysePhotoFields (*doc.callback.image);
    VelimoraEffect layer;
    doc.attach (layer);
    layer.getSettings().strokeFillStyle = fill;
    const juce::String name = fill == 1 ? "hand-painting-brush-fill" : "hand-painting";
    ManualBrushValues::shared().manualBrushSize = 60.0f;
    ManualBrushValues::shared().multiBrushSize = 25.0f;
    layer.getRenderedImage (doc.context);
    const auto automatic = overWhite (*layer.getPaintedImage());

    SxBrush brush (60.0f, 0.2f, 1.0f);
    for (int i = 0; i < 8; ++i)
    {
        const float a = (float) i * 0.7f;
        doc.stroke (layer, doc.brushOn, SxVertex (120.0f + 40.0f * std::cos (a), 120.0f + 30.0f * std::sin (a)),
                    SxVertex (380.0f + 40.0f * std::sin (a), 260.0f + 30.0f * std::cos (a)), brush);
    }
    ManualBrushValues::shared().manualBrushSize = 36.0f;
    doc.stroke (layer, doc.brushOff, SxVertex (60.0f, 330.0f), SxVertex (460.0f, 300.0f), brush);

    if (fill == 0)
    {
        EXPECT_TRUE (writeReviewPng (automatic, name + "-before.png"));
    }
    EXPECT_TRUE (writeReviewPng (overWhite (*layer.getPaintedImage()), name + "-strokes.png"));
    EXPECT_TRUE (writeReviewPng (magnified (overWhite (*layer.getPaintedImage()), 170, 120, 160, 120), name + "-detail.png"));
    auto paintedPixels = [&]
    {
        const auto* painted = layer.getPaintedImage();
        int count = 0;
        for (size_t i = 0; i < painted->getPixelCount(); ++i)
            count += painted->getData()[i * 4] > 128 ? 1 : 0;
        return count;
    };
    const int byHand = paintedPixels();
    layer.setNeedsRender (true);
    auto* composite = layer.getRenderedImage (doc.context);
    ASSERT_NE (composite, nullptr);
    EXPECT_TRUE (writeReviewPng (*composite, name + "-composite.png"));
    if (fill == 1)
    {
        // Only the hand strokes paint, and the render draws them again.
        EXPECT_GT (byHand, 5000);
        EXPECT_NEAR (paintedPixels(), byHand, byHand / 20);
        EXPECT_TRUE (writeReviewPng (overWhite (*layer.getPaintedImage()), name + "-rendered.png"));
    }
  }
}
