#include "PaintScene.h"

#include "effects/family/BokehImpastoEffect.h"
#include "effects/family/PetalStrokeEffect.h"
#include "effects/family/PointillismD.h"
#include "effects/stroke/ManualBrushValues.h"
#include "gpu/dabs/renderers/SpriteRendererWetOilBrush.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/fields/FloatGrid.h"
#include "imaging/random/ImageRandom.h"

#include "effects/family/support/BareCanvas.h"
#include "effects/family/support/StyleTestSupport.h"
#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/ReviewPng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace StrokeRenderSupport;
using namespace StyleTestSupport;

// The touch styles on the built pack: the renderer they paint with, the one angle of Directional
// petals, determinism, and how the paint looks (review pictures for a painter).
namespace
{
    constexpr float pi = 3.14159265f;

    void touchSettings (Macchia& layer)
    {
        fixedLook (layer, /* seed */ 23.0f, /* variation */ 0.35f, /* colour shift */ 0.5f, /* bristles */ 0.5f);
        layer.getSettings().brushStyle = 0;
        layer.getSettings().spill = 0.0f;
    }

    SxImageRgbaBytes renderedCopy (Macchia& layer, RenderStack& stack)
    {
        auto* result = layer.getRenderedImage (stack.context);
        return result != nullptr ? SxImageRgbaBytes (*result) : SxImageRgbaBytes (0, 0);
    }

    struct Spread { double hue = 0.0, lightness = 0.0; };

    // The standard deviation of hue (degrees, about the circular mean) and of lightness (0..255) over the
    // pixels of the painted image that paint covers.
    Spread paintSpread (const SxImageRgbaBytes& painted)
    {
        double sx = 0.0, sy = 0.0, sl = 0.0, sll = 0.0;
        std::vector<double> hues;
        for (size_t i = 0; i < painted.getPixelCount(); ++i)
        {
            const uint8_t* p = painted.getData() + i * 4;
            if (p[0] < 250)
                continue;
            const auto c = juce::Colour (p[1], p[2], p[3]);
            const double h = c.getHue() * 2.0 * pi;
            hues.push_back (h);
            sx += std::cos (h);
            sy += std::sin (h);
            const double l = (p[1] + p[2] + p[3]) / 3.0;
            sl += l;
            sll += l * l;
        }
        Spread s;
        if (hues.empty())
            return s;
        const double n = (double) hues.size(), mean = std::atan2 (sy, sx);
        double sum = 0.0;
        for (double h : hues)
        {
            const double d = std::remainder (h - mean, 2.0 * pi);
            sum += d * d;
        }
        s.hue = std::sqrt (sum / n) * 180.0 / pi;
        s.lightness = std::sqrt (std::max (0.0, sll / n - (sl / n) * (sl / n)));
        return s;
    }

    std::array<double, 3> meanColour (const SxImageRgbaBytes& image)
    {
        std::array<double, 3> sum { 0.0, 0.0, 0.0 };
        for (size_t i = 0; i < image.getPixelCount(); ++i)
            for (int c = 0; c < 3; ++c)
                sum[(size_t) c] += image.getData()[i * 4 + 1 + (size_t) c];
        for (auto& s : sum)
            s /= (double) image.getPixelCount();
        return sum;
    }

    // The share of painted pixels (alpha above 200) of the painted image.
    double covered (Macchia& layer) { return coverage (*layer.getPaintedImage()); }

    // Pointillism without its ground wash: the touches alone, with the gaps between them open.
    class BarePointillism : public PointillismD
    {
    public:
        int getGroundWashCells() const override { return 0; }
    };
}

class TouchStylesRender : public StrokeRenderTest
{
protected:
    void TearDown() override
    {
        ManualBrushValues::resetShared();
        StrokeRenderTest::TearDown();
    }
};

// None of the three paints wet: the dual-pass relief renderer with each kind's shininess; Bokeh's
// shadow tuning is pinned at render even when set behind its back.
TEST_F (TouchStylesRender, DualPassRendererWithEachKindsShine)
{
    RenderStack stack (rampPhoto (480, 360));
    struct Case { const char* name; std::function<std::unique_ptr<Macchia>()> make; float shininess; };
    for (const auto& c : { Case { "pointillism", [] { return std::make_unique<PointillismD>(); }, 10.0f },
                           Case { "bokeh", [] { return std::make_unique<BokehImpastoEffect>(); }, 10.0f },
                           Case { "petal", [] { return std::make_unique<PetalStrokeEffect>(); }, 12.0f } })
    {
        SCOPED_TRACE (c.name);
        auto layer = c.make();
        touchSettings (*layer);
        layer->getMacchiaSettings().wetness = 0.8f;
        layer->getMacchiaSettings().castShadowRelief = 0.3f;
        layer->getRenderedImage (stack.context);
        auto* relief = layer->getReliefRenderer();
        ASSERT_NE (relief, nullptr);
        EXPECT_EQ (dynamic_cast<SpriteRendererWetOilBrush*> (relief), nullptr);
        EXPECT_FLOAT_EQ (relief->shininess, c.shininess);
        if (dynamic_cast<PointillismD*> (layer.get()) == nullptr)
        {
            EXPECT_FLOAT_EQ (relief->reliefStrength, 1.0f);
        }
        EXPECT_GT (covered (*layer), 0.3);
    }
    EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
}

// Directional petals: every automatic dab and every dab of the hand tool takes the one direction;
// Dynamic ones turn with the photo's flow, whatever the stored direction.
TEST_F (TouchStylesRender, DirectionalPetalsShareOneAngle)
{
    const auto photo = fixturePhoto ("fruits.jpg", 800, 750);
    for (int style : { PetalStrokeEffect::directional, PetalStrokeEffect::dynamic })
    {
        SCOPED_TRACE (style);
        RenderStack stack (photo);
        stack.context.renderScale = 2.44f;
        // A flow that turns across the picture.
        auto field = std::make_shared<FloatGrid> (16u, 15, 0.0f);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x)
                field->at (x, y) = 0.2f * (float) x - 0.1f * (float) y;
        setPhotoOrientationField (field);
        RecordingDabs<PetalStrokeEffect> layer;
        touchSettings (layer);
        layer.strokeDirectionStyle = style;
        layer.direction = 0.6f;
        const auto painted = renderedCopy (layer, stack);
        ASSERT_GT (layer.rotations.size(), 100u);
        float lo = 1e9f, hi = -1e9f;
        for (float r : layer.rotations)
        {
            lo = std::min (lo, r);
            hi = std::max (hi, r);
        }
        SxBrush brush (60.0f, 1.0f, 1.0f);
        layer.paintDab (SxVertex (400.0f, 375.0f), &brush, false);
        ASSERT_FALSE (layer.getHandStrokeDabs().empty());
        if (style == PetalStrokeEffect::directional)
        {
            EXPECT_FLOAT_EQ (lo, 0.6f + pi / 2.0f);
            EXPECT_FLOAT_EQ (hi, 0.6f + pi / 2.0f);
            for (const auto* dab : layer.getHandStrokeDabs())
                EXPECT_NEAR (dab->rotation, 0.6f + pi / 2.0f, 1e-5f);
            EXPECT_TRUE (writeReviewPng (painted, "petal-stroke-directional.png", ReviewAlpha::dropped));
        }
        else
        {
            EXPECT_GT (hi - lo, 1.0f) << "dynamic petals turn with the flow";
        }
        layer.strokeFinished (nullptr, {});
    }
}

TEST_F (TouchStylesRender, SameSettingsSamePainting)
{
    const auto photo = fixturePhoto ("aloeL.jpg", 256, 222);
    struct Case { const char* name; std::function<std::unique_ptr<Macchia>()> make; };
    for (const auto& c : { Case { "pointillism", [] { return std::make_unique<PointillismD>(); } },
                           Case { "bokeh", [] { return std::make_unique<BokehImpastoEffect>(); } },
                           Case { "petal", [] { return std::make_unique<PetalStrokeEffect>(); } } })
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock first, second, reseeded;
        for (auto* out : { &first, &second, &reseeded })
        {
            RenderStack stack (photo);
            auto layer = c.make();
            touchSettings (*layer);
            if (out == &reseeded)
                layer->getSettings().mVariation = 0.6f;
            auto image = renderedCopy (*layer, stack);
            *out = bytesOf (&image);
        }
        EXPECT_TRUE (first == second);
        EXPECT_FALSE (first == reseeded);
    }
}

// Pointillism over a flat mid blue: the touches differ in hue and lightness at dot scale, where the
// photo has none; with Color Variation 0 the first style keeps the blue. The touches are judged alone,
// without the ground wash that fills the gaps between them.
TEST_F (TouchStylesRender, PointillismBreaksAFlatBlueIntoTouches)
{
    auto blue = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (960, 720));
    blue->fill (packColor (255, 60, 90, 170));
    const auto photoSpread = paintSpread (*blue);
    EXPECT_LT (photoSpread.hue, 0.01);
    struct Case { int style; float shift; double minHue, minLightness; };
    for (const auto& c : { Case { 1, 0.6f, 6.0, 8.0 }, Case { 2, 0.6f, 6.0, 8.0 }, Case { 0, 0.6f, 6.0, 8.0 },
                           Case { 0, 0.0f, 0.0, 0.0 } })
    {
        SCOPED_TRACE (juce::String (c.style) + " at " + juce::String (c.shift));
        RenderStack stack (blue);
        BarePointillism layer;
        touchSettings (layer);
        layer.getSettings().brushStyle = c.style;
        layer.getSettings().strokeColorShift = c.shift;
        layer.getSettings().saturation = 0.0f;
        layer.render (stack.context);
        const auto spread = paintSpread (*layer.getPaintedImage());
        if (c.minHue > 0.0)
        {
            EXPECT_GT (spread.hue, c.minHue);
            EXPECT_GT (spread.lightness, c.minLightness);
        }
        else
        {
            EXPECT_LT (spread.hue, 2.0);
        }
        if (c.style == 1)
            writeReviewPng (*layer.getPaintedImage(), "pointillism-flat-blue.png", juce::Colours::white);
        // Separate touches with small gaps between them.
        EXPECT_GT (covered (layer), 0.5);
        EXPECT_LT (covered (layer), 0.97);
    }
}

// The review pictures: each style on three photos (enlarged, so that a touch is several pixels wide)
// through the paint scene, over the photo and the canvas with the photo's flow, as the application
// paints them. Each keeps the photo's colours on the whole, is not the photo, and covers the canvas.
TEST_F (TouchStylesRender, ReviewPictures)
{
    struct Photo { const char* name; int width, height; };
    const Photo photos[] = { { "fruits.jpg", 1200, 1125 }, { "aloeL.jpg", 1282, 1110 }, { "building.jpg", 1302, 900 } };
    using Keys = std::vector<std::pair<juce::String, juce::String>>;
    const Keys touch { { "mBrushSize", "0.35" }, { "brushThickness", "0.7" }, { "strokeColorShift", "0.5" }, { "mVariation", "0.35" } };
    struct Style { const char* stem; const char* kind; Keys keys; };
    const Style styles[] = {
        { "pointillism", "PointillismD", { { "brushStyle", "2" } } },
        { "pointillism-round", "PointillismD", { { "brushStyle", "0" }, { "strokeColorShift", "0.35" } } },
        { "bokeh-impasto", "BokehImpastoEffect", { { "paintGloss", "0.45" }, { "castShadowStrength", "0.55" } } },
        { "petal-stroke", "PetalStrokeEffect", { { "paintGloss", "0.3" }, { "castShadowStrength", "0.5" }, { "strokeDirectionStyle", "0" } } },
    };
    for (const auto& style : styles)
        for (const auto& p : photos)
        {
            SCOPED_TRACE (juce::String (style.stem) + " on " + p.name);
            seedSystemRandom (61);
            auto keys = touch;
            keys.insert (keys.end(), style.keys.begin(), style.keys.end());
            PaintScene scene (fixturePhoto (p.name, p.width, p.height), { style.kind, "", keys });
            ASSERT_TRUE (scene.getError().isEmpty()) << scene.getError();
            PaintScene::Timings timings;
            const auto* painting = scene.paint (false, timings);
            ASSERT_NE (painting, nullptr);
            const auto& working = scene.getWorkingPhoto();
            ASSERT_EQ (painting->getWidth(), working.getWidth());
            const auto a = meanColour (*painting), b = meanColour (working);
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR (a[c], b[c], 40.0) << c;
            const auto stem = juce::File (p.name).getFileNameWithoutExtension();
            EXPECT_TRUE (writeReviewPng (*painting, juce::String (style.stem) + "-" + stem + ".png", ReviewAlpha::dropped));
            // The gaps between the touches show the toned ground, not bare canvas.
            if (BareCanvas::measures (p.name))
            {
                EXPECT_LT (BareCanvas::shareOf (scene, *painting), BareCanvas::coveredPainting);
            }
        }
}

// The paint scene makes a layer as the application adds one: its kind's own randomisation, not only the
// one its base constructors ran (Pointillism's Brush Style never past 3, its Color Enhance below 0.35).
TEST_F (TouchStylesRender, PaintSceneRandomisesAsTheKind)
{
    const auto photo = fixturePhoto ("fruits.jpg", 128, 120);
    for (int seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE (seed);
        seedSystemRandom (seed);
        PaintScene scene (photo, { "PointillismD", "", {} });
        ASSERT_TRUE (scene.getError().isEmpty());
        const auto& s = scene.getPainting().getSettings();
        EXPECT_LE (s.brushStyle, 3);
        EXPECT_LE (s.saturation, 0.35f);
        EXPECT_GE (s.strokeColorShift, 0.3f);
    }
}
