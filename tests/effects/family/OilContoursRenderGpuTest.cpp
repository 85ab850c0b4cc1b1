#include "effects/family/detail/OilContoursEffect.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include "effects/family/support/StyleTestSupport.h"
#include "support/ReviewPng.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace StrokeRenderSupport;
using namespace StyleTestSupport;

// Oil Contours on a two-region photo: a light disc on a dark ground. The contour mask lies on the
// disc's edge only, the strokes turn with it, and the edge mask is built again only when the photo or
// the contour settings change.
namespace
{
    constexpr int width = 480, height = 360;
    constexpr float centreX = 240.0f, centreY = 180.0f, radius = 110.0f;

    SxRef<SxImageRgbaBytes> discPhoto()
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const bool inside = std::hypot ((float) x - centreX, (float) y - centreY) < radius;
                photo->setPixel (inside ? packColor (255, 225, 190, 120) : packColor (255, 40, 60, 90), x, y);
            }
        return photo;
    }

    float distanceFromEdge (float x, float y) { return std::hypot (x - centreX, y - centreY) - radius; }

    // Mean of the mask over the pixels whose distance from the disc's edge lies in [lo, hi].
    double meanWhere (const SxImageAlphaByte& mask, float lo, float hi)
    {
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
            {
                const float d = distanceFromEdge ((float) x, (float) y);
                if (d >= lo && d <= hi)
                {
                    sum += mask.at (x, y);
                    ++count;
                }
            }
        return count > 0 ? sum / count : -1.0;
    }

    double meanAlphaWhere (const SxImageRgbaBytes& image, float lo, float hi)
    {
        SxImageAlphaByte alpha (image.getWidth(), image.getHeight());
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                alpha.at (x, y) = image.getRow (y)[4 * x];
        return meanWhere (alpha, lo, hi);
    }

    void contourSettings (OilContoursEffect& layer)
    {
        auto& s = layer.getSettings();
        s.seed = 37.0f;
        s.mBrushSize = 0.08f;
        s.mVariation = 0.4f;
        s.bristleStrength = 0.5f;
        s.bristleDepth = 0.2f;
        layer.contourDetail = 0.65f;
        layer.contourWidth = 0.5f;
        layer.setOpacity (1.0f);
    }
}

using OilContoursRender = SeededStyleTest<60>;

TEST_F (OilContoursRender, TwoRegionsPaintOnlyAlongTheEdge)
{
    RecordingDabs<OilContoursEffect> layer;
    contourSettings (layer);
    RenderStack stack (discPhoto());
    stack.context.renderScale = 1.0f;   // strokes of a working-size render
    const auto* out = layer.getRenderedImage (stack.context);
    ASSERT_NE (out, nullptr);
    writeReviewPng (*out, "oil-contours-two-regions.png");

    // The fill mask: about 0 well inside both regions, high along the edge.
    const auto mask = layer.buildFillMask (stack.context);
    ASSERT_TRUE (mask.get() != nullptr);
    ASSERT_EQ (mask->getWidth(), width);
    writeReviewPng (*mask, "oil-contours-two-regions-mask.png");
    const double inside = meanWhere (*mask, -radius, -20.0f), outside = meanWhere (*mask, 20.0f, 1000.0f);
    EXPECT_LT (inside, 4.0);
    EXPECT_LT (outside, 4.0);
    // The edge line is thin: its brightest byte across the edge, around the disc.
    double edge = 0.0;
    for (int degree = 0; degree < 360; ++degree)
    {
        const double t = degree * M_PI / 180.0;
        int brightest = 0;
        for (float r = radius - 4.0f; r <= radius + 4.0f; r += 0.5f)
            brightest = std::max<int> (brightest, mask->at ((int) (centreX + r * std::cos (t)), (int) (centreY + r * std::sin (t))));
        edge += brightest / 360.0;
    }
    EXPECT_GT (edge, 150.0) << inside << " " << outside;

    // The painted strokes sit on the edge.
    ASSERT_NE (layer.getPaintedImage(), nullptr);
    const double paintedInside = meanAlphaWhere (*layer.getPaintedImage(), -radius, -20.0f);
    const double paintedOutside = meanAlphaWhere (*layer.getPaintedImage(), 20.0f, 1000.0f);
    const double paintedEdge = meanAlphaWhere (*layer.getPaintedImage(), -3.0f, 3.0f);
    EXPECT_LT (std::max (paintedInside, paintedOutside), 1.0);
    EXPECT_GT (paintedEdge, 10.0 * std::max (paintedInside, paintedOutside) + 2.0)
        << paintedInside << " " << paintedOutside << " " << paintedEdge;

    // Visible elongated dabs near the edge run along it: their long axis is close to the tangent.
    double alignment = 0.0;
    int counted = 0;
    for (size_t i = 0; i < layer.sizes.size(); ++i)
    {
        const auto& size = layer.sizes[i];
        const auto& c = layer.centres[i];
        if (layer.opacities[i] < 0.3f || std::abs (distanceFromEdge (c.x, c.y)) > 6.0f)
            continue;
        const float longer = std::max (size.x, size.y), shorter = std::min (size.x, size.y);
        if (longer < 1.2f * shorter)
            continue;
        const double axis = layer.rotations[i] + (size.x >= size.y ? 0.0 : M_PI / 2.0);
        const double tangent = std::atan2 (c.y - centreY, c.x - centreX) + M_PI / 2.0;
        alignment += std::abs (std::cos (axis - tangent));
        ++counted;
    }
    ASSERT_GT (counted, 15);
    EXPECT_GT (alignment / counted, 0.85) << counted << " dabs";
}

// The edge mask is built once for a photo and its contour settings: again after a change of either,
// and after the caches are let go.
TEST_F (OilContoursRender, EdgeMaskBuiltOnlyWhenPhotoOrContoursChange)
{
    OilContoursEffect layer;
    contourSettings (layer);
    RenderStack stack (discPhoto());
    layer.render (stack.context);
    EXPECT_EQ (layer.getEdgeMaskBuildCount(), 1);
    layer.getSettings().mBrushSize = 0.15f;
    layer.strokeVariationSeed = 3;
    layer.render (stack.context);
    EXPECT_EQ (layer.getEdgeMaskBuildCount(), 1) << "size and marks do not touch the contours";

    layer.contourDetail = 0.3f;
    layer.render (stack.context);
    EXPECT_EQ (layer.getEdgeMaskBuildCount(), 2);
    layer.contourWidth = 0.9f;
    layer.render (stack.context);
    EXPECT_EQ (layer.getEdgeMaskBuildCount(), 3);

    // Another photo of the same size.
    stack.photo->fillBox (SxBox (0.0f, 0.0f, 59.0f, 59.0f), packColor (255, 0, 0, 0));
    layer.render (stack.context);
    EXPECT_EQ (layer.getEdgeMaskBuildCount(), 4);

    layer.releaseCaches();
    EXPECT_EQ (layer.getContourMask(), nullptr);
    layer.render (stack.context);
    EXPECT_NE (layer.getContourMask(), nullptr);
    EXPECT_EQ (layer.getEdgeMaskBuildCount(), 5);
}

// The colour source is the photo at the output size with every pixel opaque.
TEST_F (OilContoursRender, OpaqueSourceAtTheOutputSize)
{
    OilContoursEffect layer;
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (40, 30));
    photo->fill (packColor (0, 200, 100, 50));   // transparent
    SxImageRgbaBytes below (80, 60);
    RenderContext context;
    context.sourceImage = photo.get();
    context.currentImage = &below;
    const auto* source = layer.getSourceImage (context);
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (source->getWidth(), 80);
    EXPECT_EQ (source->getHeight(), 60);
    EXPECT_EQ (source->getPixel (79, 59), packColor (255, 200, 100, 50));
    EXPECT_EQ (layer.getSourceImage (context), source) << "kept while the size stays";
    context.sourceImage = nullptr;
    EXPECT_EQ (layer.getSourceImage (context), nullptr);
}
