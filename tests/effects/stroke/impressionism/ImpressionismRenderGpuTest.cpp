#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "effects/stroke/impressionism/ImpressionismFixture.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/InMemoryResourcePack.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace StrokeRenderSupport;

// The Impressionism render and composite on the built resource pack.
namespace
{
    // The primed canvas a painting lies on (the canvas layer's colour under the weave).
    const juce::Colour primedCanvas (236, 230, 214);

    // A fixture photo scaled to width, its aspect kept.
    SxRef<SxImageRgbaBytes> photoOfWidth (const char* name, int width)
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto (name).getFullPathName()));
        if (photo.get() != nullptr && ! photo->isEmpty())
            photo->resize (width, width * photo->getHeight() / photo->getWidth(), 1);
        return photo;
    }

    // A layer that records what its passes made and can show its renderer.
    class RecordingImpressionism : public Impressionism
    {
    public:
        // Per pass its name and the values of its dabs.
        std::vector<std::pair<juce::String, std::vector<float>>> passDumps;
        int mainPassCalls = 0;

        void generateStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                              const RenderContext& context, float sizeScale, float density, float strength) override
        {
            ++mainPassCalls;
            const size_t start = dabs.size();
            Impressionism::generateStrokes (dabs, source, sheet, context, sizeScale, density, strength);
            record ("main", dabs, start);
        }
        void generateUnderpaintingStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                           const RenderContext& context, float sizeScale, float density, float strength) override
        {
            Impressionism::generateUnderpaintingStrokes (dabs, source, sheet, context, sizeScale, density, strength);
            record ("under", dabs, 0);
        }
        void generateExtraDetailStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                         const RenderContext& context, float sizeScale, float density, float strength) override
        {
            const size_t start = dabs.size();
            Impressionism::generateExtraDetailStrokes (dabs, source, sheet, context, sizeScale, density, strength);
            record ("extra", dabs, start);
        }
        void generateDepthStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* source, SpriteSheet* sheet,
                                   const RenderContext& context, float sizeScale, float density, float strength) override
        {
            Impressionism::generateDepthStrokes (dabs, source, sheet, context, sizeScale, density, strength);
            record ("depth", dabs, 0);
        }

        const SpriteRenderer2ColorBrush* renderer() { return getGpuObjects().renderer.get(); }

    private:
        void record (const char* pass, const std::vector<Sprite*>& dabs, size_t start)
        {
            std::vector<float> values;
            values.reserve ((dabs.size() - start) * 20);
            for (size_t i = start; i < dabs.size(); ++i)
            {
                const auto& d = *dabs[i];
                const auto* c3 = dynamic_cast<const Sprite3Color*> (&d);
                values.insert (values.end(), { (float) d.tipIndex, d.position.x, d.position.y, d.size.x, d.size.y, d.rotation,
                                               d.opacity, d.canvasStrength, d.options[0], d.options[1], d.options[2],
                                               (float) (d.color1 >> 8), (float) (d.color2 >> 8), (float) (d.color3 >> 8),
                                               (float) (c3 != nullptr ? c3->fadeTip1 : -1), (float) (c3 != nullptr ? c3->fadeTip2 : -1) });
            }
            passDumps.emplace_back (pass, std::move (values));
        }
    };

    // Settings that show every part of the look, none left to the random draw of a new layer.
    void paintingSettings (Impressionism& layer)
    {
        auto& s = layer.getSettings();
        s.seed = 37.0f;
        s.brushStyle = 0;
        s.mBrushSize = 0.3f;
        s.brushThickness = 0.75f;
        s.mVariation = 0.4f;
        s.strokeColorShift = 0.25f;
        s.saturation = 0.1f;
        s.bristleStrength = 0.5f;
        s.bristleDepth = 0.35f;
        s.canvasDepth = 0.35f;
        s.spill = 0.0f;
        s.strokeFillStyle = 0;
        s.conformToMask = false;
        s.specialRecipeBlend = 0.0f;
        s.overlayStrength = 0.0f;
        s.hueShift = 0.0f;
        auto& own = layer.getOwnSettings();
        own.paintDetail = 0.6f;
        own.extraPaintDetail = 0.7f;
        own.bristleCanvasStyle = 0;
        layer.setOpacity (1.0f);
    }

    // The stack a painting layer sees above the canvas layer: nothing below it yet, the photo as source.
    struct Stack : RenderStack
    {
        explicit Stack (SxRef<SxImageRgbaBytes> image, bool preview = false) : RenderStack (image, Below::nothing, preview) {}
    };

    // A piece of an image enlarged k times by repeating pixels, to see strokes and weave up close.
    std::unique_ptr<SxImageRgbaBytes> enlarged (const SxImageRgbaBytes& image, int left, int top, int width, int height, int k)
    {
        auto out = std::make_unique<SxImageRgbaBytes> (width * k, height * k);
        for (int y = 0; y < height * k; ++y)
            for (int x = 0; x < width * k; ++x)
                out->setPixel (image.getPixel (left + x / k, top + y / k), x, y);
        return out;
    }

    class ImpressionismRender : public StrokeRenderTest {};
}

// The look: a fixture photo painted over the primed canvas and its relief shade map, written for a
// reviewer. A second render gives the same bytes; a new "seed" keeps every pass's dabs and changes
// only what is drawn from the shared generator afterwards; the GL bookkeeping ends clean.
TEST_F (ImpressionismRender, PaintsAPhotoReproducibly)
{
    Stack stack (photoOfWidth ("fruits.jpg", 800));
    ASSERT_TRUE (stack.photo.get() != nullptr);
    analysePhotoFields (*stack.photo);
    RecordingImpressionism layer;
    paintingSettings (layer);

    auto* composite = layer.getRenderedImage (stack.context);
    ASSERT_NE (composite, nullptr);
    ASSERT_NE (layer.getPaintedImage(), nullptr);
    ASSERT_NE (layer.getDepthShadeMap(), nullptr);
    EXPECT_EQ (layer.getRenderCount(), 1);
    EXPECT_EQ (layer.passDumps.size(), 5u);
    // The lay-in wash leaves no bare canvas between the strokes.
    EXPECT_GT (coverage (*composite), 0.995);
    EXPECT_GT (spread (*layer.getDepthShadeMap()), 8);

    EXPECT_TRUE (writeReviewPng (*composite, "impressionism.png", primedCanvas));
    EXPECT_TRUE (writeReviewPng (*layer.getDepthShadeMap(), "shade.png"));
    const int w = stack.photo->getWidth(), h = stack.photo->getHeight();
    EXPECT_TRUE (writeReviewPng (*enlarged (*composite, w * 3 / 8, h / 2, 200, 150, 4), "impressionism-detail.png", primedCanvas));

    const auto dumps = layer.passDumps;
    const auto painted = bytesOf (layer.getPaintedImage());
    const auto shade = bytesOf (layer.getDepthShadeMap());
    const auto result = bytesOf (composite);

    layer.passDumps.clear();
    layer.setNeedsRender (true);
    composite = layer.getRenderedImage (stack.context);
    EXPECT_EQ (layer.getRenderCount(), 2);
    EXPECT_TRUE (layer.passDumps == dumps);
    EXPECT_TRUE (bytesOf (layer.getPaintedImage()) == painted);
    EXPECT_TRUE (bytesOf (layer.getDepthShadeMap()) == shade);
    EXPECT_TRUE (bytesOf (composite) == result);

    layer.passDumps.clear();
    layer.getSettings().seed = 38.0f;
    layer.setNeedsRender (true);
    layer.getRenderedImage (stack.context);
    EXPECT_TRUE (layer.passDumps == dumps);
    EXPECT_FALSE (bytesOf (layer.getPaintedImage()) == painted);

    ASSERT_NE (GPUImageOpenGLESContext::getShared(), nullptr);
    EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
}

// The second main pass runs only above paintDetail 0.01.
TEST_F (ImpressionismRender, PaintDetailAtOneHundredthSkipsTheSecondMainPass)
{
    Stack stack (rampPhoto (64, 48));
    for (const auto& [detail, calls] : { std::pair { 0.01f, 1 }, std::pair { 0.011f, 2 }, std::pair { 0.0f, 1 } })
    {
        SCOPED_TRACE (detail);
        RecordingImpressionism layer;
        paintingSettings (layer);
        layer.getOwnSettings().paintDetail = detail;
        layer.render (stack.context);
        EXPECT_EQ (layer.mainPassCalls, calls);

    }
}

// Working-size and full-resolution renders sample colours from an image fitted to the working bounds;
// previews use the photo as it is.
TEST_F (ImpressionismRender, ColourSourceFitsTheWorkingBounds)
{
    struct Case { int width, height; bool preview; int expectedWidth, expectedHeight; };
    const Case cases[] = {
        { 5000, 4000, false, 2501, 2000 },
        { 1000, 800, false, 2501, 2000 },
        { 4000, 5000, false, 2000, 2501 },
        { 300, 200, true, 300, 200 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        Stack stack (rampPhoto (c.width, c.height), c.preview);
        Impressionism layer;
        paintingSettings (layer);
        layer.buildColorSource (stack.context);
        ASSERT_NE (layer.getColorSource(), nullptr);
        EXPECT_EQ (layer.getColorSource()->getWidth(), c.expectedWidth);
        EXPECT_EQ (layer.getColorSource()->getHeight(), c.expectedHeight);
    }
}

// Each bristle texture style has its canvas; other values paint without one, as a pack without the
// canvas does.
TEST_F (ImpressionismRender, BristleCanvasStylePicksItsTexture)
{
    const char* const expected[] = { "Canvas_AI_2_t", "Synthetic_t_small", "Canvas_AI_3_t",
                                     "Canvas_AI_4_t", "Canvas_AI_5_t",     "Canvas_AI_6_t" };
    for (int style = 0; style < 6; ++style)
    {
        ASSERT_NE (Impressionism::canvasTextureName (style), nullptr);
        EXPECT_STREQ (Impressionism::canvasTextureName (style), expected[style]);
        EXPECT_TRUE (loadResourceAlpha ("Canvas", expected[style]).get() != nullptr) << expected[style];
    }
    for (int style : { -1, 6, 100 })
        EXPECT_EQ (Impressionism::canvasTextureName (style), nullptr) << style;

    Stack stack (rampPhoto (96, 64));
    for (const auto& [style, withCanvas] : { std::pair { 3, true }, std::pair { 6, false }, std::pair { -2, false } })
    {
        SCOPED_TRACE (style);
        RecordingImpressionism layer;
        paintingSettings (layer);
        layer.getOwnSettings().bristleCanvasStyle = style;
        layer.render (stack.context);
        ASSERT_NE (layer.renderer(), nullptr);
        EXPECT_EQ (layer.renderer()->hasCanvasMask(), withCanvas);
        EXPECT_GT (coverage (*layer.getPaintedImage()), 0.5);
    }
}

// The fade sheet has sixteen cells when both groups have items, none otherwise; then the layer still
// paints, without fades.
TEST_F (ImpressionismRender, FadeSheetNeedsBothGroups)
{
    Impressionism layer;
    SpriteSheet* sheet = nullptr;
    layer.loadFadeTextures (sheet);
    ASSERT_NE (sheet, nullptr);
    EXPECT_EQ (sheet->getNumTips(), 16);
    delete sheet;

    InMemoryResourcePack pack;
    pack.addSolidPng ("Brush_Fades", "fade", 8, 8, juce::Colours::white);
    pack.install();
    sheet = nullptr;
    layer.loadFadeTextures (sheet);
    EXPECT_EQ (sheet, nullptr);

    pack.addSolidPng ("Brush_Fades_3", "mask", 8, 8, juce::Colours::grey);
    pack.install();
    layer.loadFadeTextures (sheet);
    ASSERT_NE (sheet, nullptr);
    // Red and alpha from the fade, green from the mask, blue left as the fade's (R, G, B, A order for upload).
    const uint8_t* cell = sheet->getImage()->getRow (100) + 100 * 4;
    EXPECT_EQ (cell[0], 255);
    EXPECT_NEAR (cell[1], 128, 1);
    EXPECT_EQ (cell[2], 255);
    EXPECT_EQ (cell[3], 255);
    delete sheet;
}

// Nothing stale: only the rectangle is recomposited. A full-resolution composite drops the painted
// image, so the next request paints again.
TEST_F (ImpressionismRender, RendersOnlyWhenStale)
{
    Stack stack (rampPhoto (64, 48));
    Impressionism layer;
    paintingSettings (layer);
    expectRendersOnlyWhenStale (layer, stack);
}

// Hand dabs on a 1000 x 800 document (colour source 2501 x 2000) take their turn from the field cell
// under them at the painted image's scale; a small brush lays one dab per callback, drawn at once, and
// the touched rectangle is recomposited; the stroke becomes one stroke list.
TEST_F (ImpressionismRender, HandDabsFollowTheFieldAtThePaintedImageScale)
{
    struct PreviewRecorder : GenericAppComponent
    {
        std::vector<SxBox> boxes;
        void renderPreviewNow (const SxBox& box, bool) override { boxes.push_back (box); }
    };

    Stack stack (rampPhoto (1000, 800));
    auto field = std::make_shared<FloatGrid> (100u, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            field->at (x, y) = 0.01f * (float) x + 0.001f * (float) y;
    setPhotoOrientationField (field);
    ManualBrushValues::resetShared();
    Impressionism layer;
    paintingSettings (layer);
    layer.getSettings().mVariation = 0.0f;
    layer.render (stack.context);
    ASSERT_EQ (layer.getColorSource()->getWidth(), 2501);
    const auto* sheet = layer.getBrushSheet();
    ASSERT_TRUE (sheet != nullptr && sheet->getNumTips() > 0);
    const auto before = bytesOf (layer.getPaintedImage());

    PreviewRecorder recorder;
    setMainAppComponent (&recorder);
    SxBrush small (10.0f, 1.0f, 1.0f);
    const SxVertex centres[] = { { 500.0f, 400.0f }, { 120.7f, 700.2f }, { 990.0f, 12.0f } };
    size_t painted = 0;
    for (const auto& c : centres)
    {
        layer.paintDab (c, &small, false);
        ASSERT_EQ (layer.getHandStrokeDabs().size(), painted + 1) << c.x;
        const auto& dab = *layer.getHandStrokeDabs().back();
        const float expected = field->at ((int) (std::trunc (c.x) * 0.1f), (int) (std::trunc (c.y) * 0.1f)) + 1.5707963f;
        EXPECT_FLOAT_EQ (dab.rotation, expected) << c.x;
        const SxVertex fitted = sheet->fitTipSize (dab.tipIndex, SxVertex (38.25f, 38.25f));
        EXPECT_FLOAT_EQ (dab.size.x, fitted.x);
        EXPECT_FLOAT_EQ (dab.size.y, fitted.y);
        ++painted;
        layer.regionChanged();
        ASSERT_EQ (recorder.boxes.size(), painted);
        const auto& box = recorder.boxes.back();
        EXPECT_TRUE (box.minX <= c.x && c.x <= box.maxX && box.minY <= c.y && c.y <= box.maxY) << c.x;
        EXPECT_TRUE (box.minX >= 0.0f && box.maxX <= 999.0f && box.minY >= 0.0f && box.maxY <= 799.0f);
    }
    EXPECT_FALSE (bytesOf (layer.getPaintedImage()) == before);

    const size_t lists = layer.getStrokeLists().size();
    layer.strokeFinished (nullptr, {});
    EXPECT_EQ (layer.getStrokeLists().size(), lists + 1);
    EXPECT_EQ (layer.getStrokeLists().back().dabs.size(), painted);
    EXPECT_TRUE (layer.getHandStrokeDabs().empty());
    EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);
    setMainAppComponent (nullptr);
}

// A painting wider than the relief is drawn gets a shade map of its own size, with relief in it.
TEST_F (ImpressionismRender, LargePaintingGetsAShadeMapOfItsSize)
{
    Stack stack (rampPhoto (2600, 1000));
    Impressionism layer;
    paintingSettings (layer);
    layer.getSettings().strokeFillStyle = 1;   // no paint dabs: only the relief matters here
    layer.render (stack.context);
    ASSERT_NE (layer.getDepthShadeMap(), nullptr);
    EXPECT_EQ (layer.getDepthShadeMap()->getWidth(), 2600);
    EXPECT_EQ (layer.getDepthShadeMap()->getHeight(), 1000);
    EXPECT_GT (spread (*layer.getDepthShadeMap()), 4);
}

// A pack without brushes, canvases, fades or the depth sheet renders an empty painting with a neutral
// relief instead of failing.
TEST_F (ImpressionismRender, EmptyPackPaintsNothing)
{
    InMemoryResourcePack empty;
    empty.addText ("Unused", "item", "x");
    empty.install();
    Stack stack (rampPhoto (96, 64));
    Impressionism layer;
    paintingSettings (layer);
    auto* composite = layer.getRenderedImage (stack.context);
    ASSERT_NE (composite, nullptr);
    EXPECT_EQ (coverage (*layer.getPaintedImage()), 0.0);
    ASSERT_NE (layer.getDepthShadeMap(), nullptr);
    EXPECT_EQ (spread (*layer.getDepthShadeMap()), 0);
    EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
}
