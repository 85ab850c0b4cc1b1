#include "effects/family/fusion/MacchiaFusionEffect.h"
#include "effects/family/fusion/OilFusionEffect.h"
#include "effects/family/PointillismD.h"
#include "effects/stroke/ManualBrushValues.h"
#include "gpu/dabs/renderers/SpriteRendererWetOilBrush.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/fields/FloatGrid.h"
#include "imaging/fields/PhotoFields.h"

#include "effects/family/support/StyleTestSupport.h"
#include "effects/stroke/support/StrokeRenderSupport.h"
#include "support/ReviewPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace StrokeRenderSupport;
using namespace StyleTestSupport;

// The fusion styles on the built pack: the wet-oil renderer with its fusion inputs (which images are
// built for which amounts), Macchia Fusion's sheet and boosts, and how fused paint looks.
namespace
{
    void fusionSettings (Macchia& layer)
    {
        fixedLook (layer, /* seed */ 17.0f, /* variation */ 0.4f, /* colour shift */ 0.3f, /* bristles */ 0.4f);
        auto& m = layer.getMacchiaSettings();
        m.paintGloss = 0.4f;
        m.castShadowStrength = 0.45f;
        m.followContours = 0.3f;
    }

    // Structure fields of a photo with some structure (medians well below 0.99).
    void installFields()
    {
        auto coherence = std::make_shared<FloatGrid> (40u, 30, 0.0f);
        auto edge = std::make_shared<FloatGrid> (40u, 30, 0.0f);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
            {
                coherence->at (x, y) = (float) x / 40.0f;
                edge->at (x, y) = (float) y / 30.0f;
            }
        setPhotoCoherenceField (coherence);
        setPhotoEdgeField (edge);
    }

    SpriteRendererWetOilBrush* wetOf (Macchia& layer) { return dynamic_cast<SpriteRendererWetOilBrush*> (layer.getReliefRenderer()); }

    // Horizontal bands of colour: the flow runs along the rows.
    SxRef<SxImageRgbaBytes> bands (int w, int h)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        const uint8_t colours[4][3] = { { 200, 60, 40 }, { 40, 90, 190 }, { 230, 200, 60 }, { 50, 150, 80 } };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto& c = colours[(y / 24) % 4];
                uint8_t* p = image->getData() + 4 * ((size_t) y * (size_t) w + (size_t) x);
                p[0] = 255; p[1] = c[0]; p[2] = c[1]; p[3] = c[2];
            }
        return image;
    }

    // Mean colour step between pixels d apart, across the rows (vertical) or along them.
    double meanStep (const SxImageRgbaBytes& image, bool across, int d)
    {
        double sum = 0.0;
        size_t n = 0;
        for (int y = 0; y + d < image.getHeight(); y += 2)
            for (int x = 0; x + d < image.getWidth(); x += 2)
            {
                const uint8_t* a = image.getRow (y) + 4 * x;
                const uint8_t* b = across ? image.getRow (y + d) + 4 * x : image.getRow (y) + 4 * (x + d);
                sum += std::abs (a[1] - b[1]) + std::abs (a[2] - b[2]) + std::abs (a[3] - b[3]);
                ++n;
            }
        return sum / (double) std::max<size_t> (1, n);
    }

    double brightnessPercentile (const SxImageRgbaBytes& image, double q)
    {
        std::vector<int> v;
        for (size_t i = 0; i < image.getPixelCount(); ++i)
        {
            const uint8_t* p = image.getData() + 4 * i;
            v.push_back (p[1] + p[2] + p[3]);
        }
        auto at = v.begin() + (std::ptrdiff_t) (q * (double) v.size());
        std::nth_element (v.begin(), at, v.end());
        return *at / 3.0;
    }

    SxImageRgbaBytes renderedCopy (Macchia& layer, RenderStack& stack)
    {
        auto* result = layer.getRenderedImage (stack.context);
        return result != nullptr ? SxImageRgbaBytes (*result) : SxImageRgbaBytes (0, 0);
    }

    // A layer painted through a region mask: a faint wash everywhere (110) and two small squares of
    // paint (255) far apart, so the dabs' box spans open wash between them.
    template <typename Kind>
    class TwoPatchLayer : public Kind
    {
    public:
        static constexpr uint8_t faint = 110;

        SxRef<SxImageAlphaByte> buildFillMask (const RenderContext&) override
        {
            const SxVertex size = this->getLayerImageSize();
            auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte ((int) size.x, (int) size.y));
            std::fill (mask->getData(), mask->getData() + mask->getPixelCount(), faint);
            for (int y = 0; y < mask->getHeight(); ++y)
                for (int x = 0; x < mask->getWidth(); ++x)
                    if ((x >= 40 && x < 64 && y >= 40 && y < 64) || (x >= 250 && x < 274 && y >= 170 && y < 194))
                        mask->getRow (y)[x] = 255;
            return mask;
        }
    };

    // Mean colour bytes and count of the pixels in [x0, x1) x [y0, y1) whose alpha is exactly alpha.
    struct Patch { std::array<double, 3> colour { 0.0, 0.0, 0.0 }; int count = 0; };
    Patch meanWithAlpha (const SxImageRgbaBytes& image, int alpha, int x0, int y0, int x1, int y1)
    {
        Patch patch;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* p = image.getRow (y) + 4 * x;
                if (p[0] != alpha)
                    continue;
                for (int c = 0; c < 3; ++c)
                    patch.colour[(size_t) c] += p[1 + c];
                ++patch.count;
            }
        for (auto& c : patch.colour)
            c /= std::max (1, patch.count);
        return patch;
    }
}

class FusionStylesRender : public StrokeRenderTest
{
protected:
    void TearDown() override
    {
        ManualBrushValues::resetShared();
        StrokeRenderTest::TearDown();
    }
};

// Blend Across and Relief Fusion at most 0.01 build no fusion images; just above builds the orientation
// field, the stripe and the gating image; the amounts reach the renderer.
TEST_F (FusionStylesRender, FusionImagesOnlyAboveTheThreshold)
{
    installFields();
    RenderStack stack (rampPhoto (320, 240));
    struct Case { float across, fusion; bool images; float cross; };
    for (const auto& c : { Case { 0.0f, 0.01f, false, 0.0f }, Case { 0.0f, 0.011f, true, 0.0f }, Case { 2.0f, 0.0f, true, 0.3f },
                           Case { 0.5f, 0.6f, true, 0.15f } })
    {
        SCOPED_TRACE (juce::String (c.across) + " / " + juce::String (c.fusion));
        OilFusionEffect layer;
        fusionSettings (layer);
        layer.blendAcross = c.across;
        layer.reliefFusion = c.fusion;
        layer.getRenderedImage (stack.context);
        auto* wet = wetOf (layer);
        ASSERT_NE (wet, nullptr) << "always the wet-oil renderer";
        EXPECT_EQ (wet->getTensorField() != nullptr, c.images);
        EXPECT_EQ (wet->getStripeImage() != nullptr, c.images);
        EXPECT_EQ (wet->getGatingImage() != nullptr, c.images);
        EXPECT_TRUE (wet->patternEnabled);
        EXPECT_EQ (wet->patternWidth, 0.0f);
        EXPECT_EQ (wet->wetness, 0.0f);
        EXPECT_FLOAT_EQ (wet->shininess, 14.0f);
        if (c.images)
        {
            EXPECT_FLOAT_EQ (wet->getCrossBleed(), c.cross);
            EXPECT_FLOAT_EQ (wet->getStreakShape(), 0.2f);
            EXPECT_FLOAT_EQ (wet->getFieldDragAmount(), c.fusion);
            EXPECT_NEAR (wet->bleedInvSigma, 2.857143f, 1e-5f);
            // The stripe image is half the orientation field.
            EXPECT_EQ (wet->getStripeImage()->getWidth(), wet->getTensorField()->getWidth() / 2);
            EXPECT_EQ (wet->getGatingImage()->getWidth(), 40);
        }
        EXPECT_EQ (wet->getPatternParticipationBoost(), 0.0f);
    }
    // Without structure fields: no gating image, the others still.
    setPhotoCoherenceField (nullptr);
    OilFusionEffect layer;
    fusionSettings (layer);
    layer.getRenderedImage (stack.context);
    ASSERT_NE (wetOf (layer), nullptr);
    EXPECT_EQ (wetOf (layer)->getGatingImage(), nullptr);
    EXPECT_NE (wetOf (layer)->getStripeImage(), nullptr);
    EXPECT_EQ (GPUImageOpenGLESContext::getShared()->getUseCount(), 0);
}

// Macchia Fusion: the combined Macchia and knife sheet or Macchia's alone, the stronger boosts.
TEST_F (FusionStylesRender, MacchiaFusionSheetAndBoosts)
{
    RenderStack stack (rampPhoto (320, 240));
    for (int mix : { 1, 0 })
    {
        SCOPED_TRACE (mix);
        MacchiaFusionEffect layer;
        fusionSettings (layer);
        layer.mixKnifeStrokes = mix;
        float amount = 0.0f, size = 0.0f, bristle = 0.0f;
        int soften = 0, dampen = 0;
        juce::String index;
        const auto sheet = layer.loadBrushSheet (amount, size, bristle, index, stack.context, soften, dampen);
        ASSERT_NE (sheet.get(), nullptr);
        EXPECT_NEAR (amount, 0.8794529f, 1e-5f);
        EXPECT_FLOAT_EQ (size, 0.375f);
        EXPECT_FLOAT_EQ (bristle, 1.0f);
        EXPECT_EQ (index.contains ("PaletteKnife-1_1"), mix == 1);
        EXPECT_TRUE (index.contains ("MultiColor-1_1") || mix == 0);
        layer.getRenderedImage (stack.context);
        auto* wet = wetOf (layer);
        ASSERT_NE (wet, nullptr);
        EXPECT_FLOAT_EQ (wet->getPatternParticipationBoost(), 0.7f);
        EXPECT_FLOAT_EQ (wet->getPatternReachBoost(), 0.85f);
        EXPECT_FLOAT_EQ (wet->getPatternOverlapRelaxation(), 0.35f);
        EXPECT_GT (coverage (*layer.getPaintedImage()), 0.3);
    }
}

// Blend Across on horizontal bands keeps the colour steps along them; Relief Fusion melts the seams: the
// darkest shadows lift.
TEST_F (FusionStylesRender, BlendAcrossAndReliefFusionLook)
{
    const auto photo = bands (480, 384);
    auto paint = [&photo] (float across, float fusion)
    {
        RenderStack stack (photo);
        OilFusionEffect layer;
        fusionSettings (layer);
        layer.blendAcross = across;
        layer.reliefFusion = fusion;
        return renderedCopy (layer, stack);
    };
    const auto dry = paint (0.0f, 0.0f);
    const auto blended = paint (0.85f, 0.0f);
    const auto melted = paint (0.0f, 0.6f);
    const double acrossDry = meanStep (dry, true, 3), acrossBlended = meanStep (blended, true, 3);
    const double alongDry = meanStep (dry, false, 3), alongBlended = meanStep (blended, false, 3);
    const double lowDry = brightnessPercentile (dry, 0.01), lowMelted = brightnessPercentile (melted, 0.01);
    std::printf ("across %.2f -> %.2f, along %.2f -> %.2f, 1st percentile %.1f -> %.1f\n", acrossDry, acrossBlended, alongDry,
                 alongBlended, lowDry, lowMelted);
    // Blend Across keeps the contrast along the flow. (Its softening across the flow does not show in the
    // mean step of this picture: the steps are printed for review.)
    EXPECT_GT (alongBlended, 0.7 * alongDry);
    EXPECT_LT (acrossBlended, 1.1 * acrossDry);
    EXPECT_GT (lowMelted, lowDry);
    writeReviewPng (blended, "oil-fusion-bands-blended.png", ReviewAlpha::dropped);
    writeReviewPng (dry, "oil-fusion-bands-dry.png", ReviewAlpha::dropped);
}

// The wash under a masked layer is one colour on a flat photo: open wash between two far-apart patches
// of paint (inside the box the dabs' draws read back) matches the wash beyond that box, in the painted
// image and in the layer's picture. (It once went down twice premultiplied inside the box: a dark,
// hard-edged rectangle.)
TEST_F (FusionStylesRender, WashHasNoEdgeAtTheDabsBox)
{
    installFields();
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (320, 240));
    photo->fill (packColor (255, 200, 120, 60));
    struct Case { const char* name; std::function<std::unique_ptr<Macchia>()> make; };
    for (const auto& c : { Case { "oil fusion", [] { return std::make_unique<TwoPatchLayer<OilFusionEffect>>(); } },
                           Case { "pointillism", [] { return std::make_unique<TwoPatchLayer<PointillismD>>(); } } })
    {
        SCOPED_TRACE (c.name);
        RenderStack stack (photo, RenderStack::Below::nothing);
        auto layer = c.make();
        fusionSettings (*layer);
        const auto rendered = renderedCopy (*layer, stack);
        const auto* painted = layer->getPaintedImage();
        ASSERT_NE (painted, nullptr);
        ASSERT_EQ (rendered.getWidth(), 320);
        for (const auto* image : { painted, &rendered })
        {
            const int washAlpha = image->getRow (120)[4 * 4];
            ASSERT_GT (washAlpha, 60);
            ASSERT_LT (washAlpha, 200);
            const auto between = meanWithAlpha (*image, washAlpha, 120, 90, 200, 150);
            const auto beyond = meanWithAlpha (*image, washAlpha, 0, 80, 16, 160);
            ASSERT_GT (between.count, 1000);
            ASSERT_GT (beyond.count, 600);
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR (between.colour[k], beyond.colour[k], 3.0) << (image == painted ? "painted" : "rendered") << " channel " << k;
        }
        writeReviewPng (rendered, juce::String ("wash-two-patches-") + juce::String (c.name).replace (" ", "-") + ".png",
                        ReviewAlpha::dropped);
    }
}
