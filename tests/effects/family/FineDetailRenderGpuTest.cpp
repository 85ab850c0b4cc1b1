#include "PaintScene.h"

#include "effects/family/detail/MacchiaDetailEffect.h"
#include "effects/family/detail/OilContoursEffect.h"
#include "effects/family/detail/OilDetailEffect.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include "support/BuiltPackTest.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

// The fine-detail layers painted over a Macchia painting: the detail strokes re-state the photo's edges
// that the large strokes lost.
namespace
{
    // Sobel gradient magnitude of the grey image, one value a pixel (0 on the border).
    std::vector<double> gradientMagnitude (const SxImageRgbaBytes& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        std::vector<double> grey ((size_t) w * (size_t) h), out (grey.size(), 0.0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* p = image.getRow (y) + 4 * x;
                grey[(size_t) (y * w + x)] = (p[1] + p[2] + p[3]) / 3.0;
            }
        auto at = [&] (int x, int y) { return grey[(size_t) (y * w + x)]; };
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
            {
                const double gx = at (x + 1, y - 1) + 2 * at (x + 1, y) + at (x + 1, y + 1)
                                - at (x - 1, y - 1) - 2 * at (x - 1, y) - at (x - 1, y + 1);
                const double gy = at (x - 1, y + 1) + 2 * at (x, y + 1) + at (x + 1, y + 1)
                                - at (x - 1, y - 1) - 2 * at (x, y - 1) - at (x + 1, y - 1);
                out[(size_t) (y * w + x)] = std::sqrt (gx * gx + gy * gy);
            }
        return out;
    }

    double correlation (const std::vector<double>& a, const std::vector<double>& b)
    {
        double ma = 0, mb = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            ma += a[i];
            mb += b[i];
        }
        ma /= (double) a.size();
        mb /= (double) b.size();
        double ab = 0, aa = 0, bb = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            ab += (a[i] - ma) * (b[i] - mb);
            aa += (a[i] - ma) * (a[i] - ma);
            bb += (b[i] - mb) * (b[i] - mb);
        }
        return ab / std::sqrt (aa * bb + 1e-12);
    }

    bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (a.getRow (y), b.getRow (y), (size_t) a.getWidth() * 4) != 0)
                return false;
        return true;
    }

    // building.jpg at 480 pixels wide: small enough for seconds, with edges enough to judge (at 320 the
    // contour mask is empty and Oil Contours lays no dab at all).
    SxRef<SxImageRgbaBytes> smallBuilding()
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto ("building.jpg").getFullPathName()));
        if (photo.get() != nullptr && ! photo->isEmpty())
            photo->resize (480, photo->getHeight() * 480 / photo->getWidth(), 1);
        return photo;
    }

    struct Painted
    {
        SxRef<SxImageRgbaBytes> image;
        SxRef<SxImageRgbaBytes> photo;
    };

    Painted paint (const SxRef<SxImageRgbaBytes>& photo, const PaintScene::Style& style)
    {
        seedSystemRandom (60);
        PaintScene scene (photo, style);
        EXPECT_TRUE (scene.getError().isEmpty()) << scene.getError();
        PaintScene::Timings timings;
        const auto* painting = scene.paint (false, timings);
        if (painting == nullptr)
            return {};
        return { SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (*painting)),
                 SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (scene.getWorkingPhoto())) };
    }

    const char* const detailKinds[] = { "MacchiaDetailEffect", "OilDetailEffect", "OilContoursEffect" };
}

using FineDetailRender = BuiltPackTest;

// Each detail layer over Macchia: the painting's gradients follow the photo's edges more closely than
// Macchia's alone.
TEST_F (FineDetailRender, DetailRestatesEdges)
{
    const auto photo = smallBuilding();
    ASSERT_TRUE (photo.get() != nullptr && ! photo->isEmpty());
    // The Macchia painting below every detail layer (made before the detail layer, so the same for each
    // kind): a detail layer at opacity 0 leaves it as it is.
    const auto base = paint (photo, { "MacchiaDetailEffect", "Macchia", { { "layerOpacity", "0" } } });
    ASSERT_TRUE (base.image.get() != nullptr);
    const auto photoEdges = gradientMagnitude (*base.photo);
    const double baseCorrelation = correlation (gradientMagnitude (*base.image), photoEdges);

    for (const char* kind : detailKinds)
    {
        SCOPED_TRACE (kind);
        // The same painting for a seed: tools.paint_<kind>_same_twice, through the paint tool.
        const auto first = paint (photo, { kind, "Macchia", {} });
        ASSERT_TRUE (first.image.get() != nullptr);
        EXPECT_FALSE (samePixels (*first.image, *base.image)) << "the detail layer paints";
        const double detailCorrelation = correlation (gradientMagnitude (*first.image), photoEdges);
        EXPECT_GT (detailCorrelation, baseCorrelation) << baseCorrelation << " -> " << detailCorrelation;
    }
}

// A render without a photo in the context paints nothing and does not fail: the stack below shows
// unchanged.
TEST_F (FineDetailRender, NoSourceImageLeavesTheStack)
{
    seedSystemRandom (60);
    MacchiaDetailEffect macchiaDetail;
    OilDetailEffect oilDetail;
    OilContoursEffect oilContours;
    for (Layer* layer : { (Layer*) &macchiaDetail, (Layer*) &oilDetail, (Layer*) &oilContours })
    {
        SCOPED_TRACE (layer->getClassName());
        layer->setOpacity (1.0f);
        SxImageRgbaBytes below (64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                below.setPixel (packColor (255, (uint8_t) (4 * x), (uint8_t) (5 * y), 90), x, y);
        const auto stack = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (below));
        RenderContext context;
        context.currentImage = &below;
        context.renderRect = SxBox (0.0f, 0.0f, 63.0f, 47.0f);
        layer->render (context);
        auto* out = layer->getRenderedImage (context);
        ASSERT_NE (out, nullptr);
        EXPECT_TRUE (samePixels (*out, *stack));
    }
}
