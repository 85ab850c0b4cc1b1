#include "PaintScene.h"

#include "effects/family/knife/FlatImpastoEffect.h"
#include "effects/family/knife/PaletteKnifeEffect.h"
#include "effects/stroke/ManualBrushValues.h"
#include "gpu/dabs/renderers/SpriteRendererWetOilBrush.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"

#include "effects/family/support/StyleTestSupport.h"
#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace StrokeRenderSupport;
using namespace StyleTestSupport;

// The knife styles on the built pack: the renderer Follow Contours picks, Flat Impasto's doubled first
// extent, and how a knife painting looks beside its photo.
namespace
{
    void knifeSettings (Macchia& layer)
    {
        fixedLook (layer, /* seed */ 31.0f, /* variation */ 0.4f, /* colour shift */ 0.3f, /* bristles */ 0.35f);
        layer.getSettings().brushStyle = 0;
        layer.getMacchiaSettings().paintGloss = 0.3f;
        layer.getMacchiaSettings().castShadowStrength = 0.45f;
    }

    // A Flat Impasto layer that keeps the size of every automatic dab; with unit factors, its twin.
    class RecordingFlat : public RecordingDabs<FlatImpastoEffect>
    {
    public:
        explicit RecordingFlat (bool unitFactors) : unit (unitFactors) {}
        DabSizeFactors getDabSizeFactors() const override { return unit ? DabSizeFactors {} : FlatImpastoEffect::getDabSizeFactors(); }

    private:
        bool unit;
    };

    // The share of 5 x 5 neighbourhoods (on a 3-pixel grid) whose colour spreads (standard deviation) under
    // 3 levels in every channel.
    double flatShare (const SxImageRgbaBytes& image)
    {
        int flat = 0, all = 0;
        for (int y = 2; y + 2 < image.getHeight(); y += 3)
            for (int x = 2; x + 2 < image.getWidth(); x += 3)
            {
                double sum[3] = { 0, 0, 0 }, squares[3] = { 0, 0, 0 };
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        for (int c = 0; c < 3; ++c)
                        {
                            const double v = image.getRow (y + dy)[4 * (x + dx) + 1 + c];
                            sum[c] += v;
                            squares[c] += v * v;
                        }
                bool even = true;
                for (int c = 0; c < 3; ++c)
                    even = even && squares[c] / 25.0 - (sum[c] / 25.0) * (sum[c] / 25.0) < 9.0;
                ++all;
                flat += even ? 1 : 0;
            }
        return all > 0 ? (double) flat / all : 0.0;
    }

    // How sharp the brightness steps are: over every run of four pixels (across and down) whose ends
    // differ by 30 levels or more, the mean share of that rise taken by its steepest one-pixel step
    // (1 for a one-pixel step, a third for an even ramp).
    double stepSharpness (const SxImageRgbaBytes& image)
    {
        auto grey = [&image] (int x, int y)
        {
            const uint8_t* p = image.getRow (y) + 4 * x;
            return (p[1] + p[2] + p[3]) / 3.0;
        };
        double sum = 0.0;
        int runs = 0;
        for (int y = 0; y + 3 < image.getHeight(); ++y)
            for (int x = 0; x + 3 < image.getWidth(); ++x)
                for (const bool across : { true, false })
                {
                    double v[4];
                    for (int k = 0; k < 4; ++k)
                        v[k] = across ? grey (x + k, y) : grey (x, y + k);
                    const double rise = std::abs (v[3] - v[0]);
                    if (rise < 30.0)
                        continue;
                    const double steepest = std::max ({ std::abs (v[1] - v[0]), std::abs (v[2] - v[1]), std::abs (v[3] - v[2]) });
                    sum += std::min (1.0, steepest / rise);
                    ++runs;
                }
        return runs > 0 ? sum / runs : 0.0;
    }

    // The share of pixels whose brightness ((r + g + b) / 3) falls below half the given level.
    double darkShare (const SxImageRgbaBytes& image, double level)
    {
        size_t dark = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const uint8_t* p = image.getRow (y) + 4 * x;
                dark += (p[1] + p[2] + p[3]) / 3.0 < 0.5 * level ? 1 : 0;
            }
        return (double) dark / (double) image.getPixelCount();
    }

    // The 99th percentile of the brightness gradient (|dx| + |dy| of (r + g + b) / 3).
    double gradientPercentile99 (const SxImageRgbaBytes& image)
    {
        auto grey = [&image] (int x, int y)
        {
            const uint8_t* p = image.getRow (y) + 4 * x;
            return (p[1] + p[2] + p[3]) / 3.0;
        };
        std::vector<double> g;
        for (int y = 0; y + 1 < image.getHeight(); ++y)
            for (int x = 0; x + 1 < image.getWidth(); ++x)
                g.push_back (std::abs (grey (x + 1, y) - grey (x, y)) + std::abs (grey (x, y + 1) - grey (x, y)));
        auto at = g.begin() + (std::ptrdiff_t) (0.99 * (double) g.size());
        std::nth_element (g.begin(), at, g.end());
        return *at;
    }
}

class KnifeStylesRender : public StrokeRenderTest
{
protected:
    void TearDown() override
    {
        ManualBrushValues::resetShared();
        StrokeRenderTest::TearDown();
    }
};

// Follow Contours above 0.01 paints with the chain form of the wet-oil renderer, below with the
// dual-pass relief renderer; shininess 8 either way.
TEST_F (KnifeStylesRender, FollowContoursPicksTheChainRenderer)
{
    RenderStack stack (rampPhoto (320, 240));
    struct Case { float follow; bool chain; };
    for (const auto& c : { Case { 0.3f, true }, Case { 0.011f, true }, Case { 0.01f, false }, Case { 0.0f, false } })
    {
        SCOPED_TRACE (c.follow);
        PaletteKnifeEffect layer;
        knifeSettings (layer);
        layer.getMacchiaSettings().followContours = c.follow;
        layer.getRenderedImage (stack.context);
        auto* relief = layer.getReliefRenderer();
        ASSERT_NE (relief, nullptr);
        auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (relief);
        EXPECT_EQ (wet != nullptr, c.chain);
        if (wet != nullptr)
        {
            EXPECT_EQ (wet->wetness, 0.0f);
            EXPECT_EQ (wet->copyInterval, 4);
        }
        EXPECT_FLOAT_EQ (relief->shininess, 8.0f);
        EXPECT_FLOAT_EQ (relief->reliefStrength, 1.0f);
        EXPECT_GT (coverage (*layer.getPaintedImage()), 0.3);
    }
    EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
}

// Flat Impasto's automatic dabs are twice as long as its unit-factor twin's on the same seed, as wide.
TEST_F (KnifeStylesRender, FlatImpastoDoublesTheFirstExtent)
{
    const auto photo = fixturePhoto ("fruits.jpg", 400, 375);
    RecordingFlat flat (false), twin (true);
    for (auto* layer : { &flat, &twin })
    {
        RenderStack stack (photo);
        knifeSettings (*layer);
        layer->getMacchiaSettings().followContours = 0.0f;
        layer->render (stack.context);
    }
    ASSERT_GT (twin.sizes.size(), 50u);
    ASSERT_EQ (flat.sizes.size(), twin.sizes.size());
    for (size_t i = 0; i < twin.sizes.size(); ++i)
    {
        EXPECT_FLOAT_EQ (flat.sizes[i].x, 2.0f * twin.sizes[i].x) << i;
        EXPECT_FLOAT_EQ (flat.sizes[i].y, twin.sizes[i].y) << i;
    }
}

// A knife painting of fruits.jpg beside the photo at its size: its planes are even (far more flat 5 x 5
// neighbourhoods than the photo has), its mark edges hard (the strongest brightness steps stronger than
// the photo's, and taken in sharper steps).
TEST_F (KnifeStylesRender, KnifePlanesAreFlatWithHardEdges)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto ("fruits.jpg").getFullPathName()));
    ASSERT_TRUE (photo.get() != nullptr && ! photo->isEmpty());
    seedSystemRandom (57);
    // A broad knife laid over the paint without wet fusion.
    PaintScene scene (photo, { "PaletteKnifeEffect", "", { { "seed", "31" }, { "mBrushSize", "0.6" }, { "brushThickness", "0.7" },
                                                           { "paintGloss", "0.3" }, { "castShadowStrength", "0.45" },
                                                           { "tuneChainFusion", "0" } } });
    ASSERT_TRUE (scene.getError().isEmpty()) << scene.getError();
    PaintScene::Timings timings;
    const auto* painting = scene.paint (false, timings);
    ASSERT_NE (painting, nullptr);
    const auto& working = scene.getWorkingPhoto();
    ASSERT_EQ (painting->getWidth(), working.getWidth());
    const double paintFlat = flatShare (*painting), photoFlat = flatShare (working);
    const double paintEdge = gradientPercentile99 (*painting), photoEdge = gradientPercentile99 (working);
    const double paintStep = stepSharpness (*painting), photoStep = stepSharpness (working);
    std::printf ("flat share %.3f (photo %.3f), 99th gradient %.1f (photo %.1f), step sharpness %.3f (photo %.3f)\n",
                 paintFlat, photoFlat, paintEdge, photoEdge, paintStep, photoStep);
    EXPECT_GT (paintFlat, 1.25 * photoFlat);
    EXPECT_GT (paintEdge, photoEdge);
    EXPECT_GT (paintStep, 1.2 * photoStep);
    EXPECT_TRUE (writeReviewPng (*painting, "palette-knife-look-fruits.png", ReviewAlpha::dropped));
}

// Knife marks on a flat light photo, without gloss or cast shadow: their edges and ridges are lit
// planes, never dark rims or flecks (pixels under half the photo's brightness stay a trace).
TEST_F (KnifeStylesRender, KnifeMarksLeaveNoDarkRims)
{
    const auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (480, 360));
    photo->fill (packColor (255, 236, 206, 152));
    const double photoLevel = (236 + 206 + 152) / 3.0;
    PaletteKnifeEffect knife;
    FlatImpastoEffect flat;
    struct Case { const char* name; Macchia* layer; };
    for (const auto& c : { Case { "palette-knife", &knife }, Case { "flat-impasto", &flat } })
    {
        SCOPED_TRACE (c.name);
        RenderStack stack (photo);
        knifeSettings (*c.layer);
        c.layer->getMacchiaSettings().paintGloss = 0.0f;
        c.layer->getMacchiaSettings().castShadowStrength = 0.0f;
        const auto* painting = c.layer->getRenderedImage (stack.context);
        ASSERT_NE (painting, nullptr);
        const double dark = darkShare (*painting, photoLevel);
        std::printf ("%s: dark share %.5f\n", c.name, dark);
        EXPECT_LT (dark, 0.001);
        EXPECT_TRUE (writeReviewPng (*painting, juce::String (c.name) + "-rims-light.png", ReviewAlpha::dropped));
    }
}
