/*
 * Renders Soft Paint and Tratto over real photos, saves the pictures for viewing and checks them
 * with simple measurements. A photo is loaded and scaled, wrapped in a Stack that supplies the
 * render context, and passed through a layer by getRenderedImage. The result is then compared with
 * the photo, either through averages of colour and contrast or pixel by pixel. Thresholds are
 * loose where looks are judged, while repeatability and untouched areas must match exactly. The
 * last test builds an edge mask directly and so takes the render lock itself.
 */
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/layers/masked/Tratto.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/random/ImageRandom.h"

#include "support/ReviewPng.h"
#include "support/SourceImageCallback.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>

namespace
{
    constexpr int reviewLongSide = 800;

    // Returns null when the photo cannot be decoded, so callers assert on the result before using
    // it.
    SxRef<SxImageRgbaBytes> photo (const char* name)
    {
        const auto decoded = juce::ImageFileFormat::loadFrom (TestPaths::fixturePhoto (name));
        if (! decoded.isValid())
            return {};
        // Brings the long side to about 800 in either direction: 1000 x 600 gives k = 0.8 and 800
        // x 480, while a smaller photo is enlarged. The lower limit of 1 keeps a very narrow
        // picture from losing a side.
        const float k = (float) reviewLongSide / (float) std::max (decoded.getWidth(), decoded.getHeight());
        const auto scaled = decoded.rescaled (std::max (1, (int) (decoded.getWidth() * k)), std::max (1, (int) (decoded.getHeight() * k)),
                                              juce::Graphics::highResamplingQuality).convertedToFormat (juce::Image::ARGB);
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (scaled));
    }

    // Owns the images whose plain pointers go into the context, so it has to outlive every render
    // that uses that context.
    struct Stack
    {
        SxRef<SxImageRgbaBytes> source, below;
        RenderContext context;

        explicit Stack (SxRef<SxImageRgbaBytes> image) : source (image)
        {
            // A separate copy, so that the layer below and the source start out equal without
            // being the same buffer.
            below = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*source));
            // A long side of 800 gives 800 / 1024, about 0.78.
            context.renderScale = (float) std::max (source->getWidth(), source->getHeight()) / 1024.0f;
            context.currentImage = below.get();
            context.sourceImage = source.get();
            // The far edges are the last pixel, not one past it: a width of 800 ends at 799.
            context.renderRect = SxBox (0.0f, 0.0f, (float) source->getWidth() - 1.0f, (float) source->getHeight() - 1.0f);
        }
    };

    // A plain mean of the three colour bytes. Byte 0 is left out here and in the other
    // measurements.
    float grey (const uint8_t* p) { return (p[1] + p[2] + p[3]) / 3.0f; }

    // Zero for any grey, larger the stronger the colour: 200, 120, 80 gives 120.
    float chroma (const uint8_t* p)
    {
        return (float) (std::max ({ p[1], p[2], p[3] }) - std::min ({ p[1], p[2], p[3] }));
    }

    // Mean chroma, mean absolute step to the right neighbour (fine texture) and the same step where the
    // photo's own step is large (its main contours).
    struct Look { double chroma = 0, fineStep = 0, contourStep = 0; };

    // Both images must have the same size and be at least four pixels wide, as the loop stops
    // three short of the right edge and the averages divide by the number of pixels visited.
    Look lookOf (const SxImageRgbaBytes& image, const SxImageRgbaBytes& reference)
    {
        Look look;
        size_t n = 0, contours = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x + 3 < image.getWidth(); ++x)
            {
                const uint8_t* p = image.getRow (y) + (size_t) x * 4;
                const uint8_t* r = reference.getRow (y) + (size_t) x * 4;
                // Spans three pixels (12 bytes), because a contour in a photo is rarely one pixel
                // sharp. The fine step below spans a single pixel.
                const double step = std::abs (grey (p + 12) - grey (p));
                look.chroma += chroma (p);
                look.fineStep += std::abs (grey (p + 4) - grey (p));
                ++n;
                // Contours are chosen from the reference, never from the image being measured.
                // That way the photo, the painting and the blur are all judged at the same places.
                if (std::abs (grey (r + 12) - grey (r)) > 60.0f)
                {
                    look.contourStep += step;
                    ++contours;
                }
            }
        look.chroma /= (double) n;
        look.fineStep /= (double) n;
        // A photo without strong contours gives 0 here instead of a division by zero.
        look.contourStep /= (double) std::max<size_t> (1, contours);
        return look;
    }

    // A plain box blur of the same softness the layer reaches, for comparison.
    SxImageRgbaBytes boxBlurred (const SxImageRgbaBytes& image, int radius)
    {
        // Starts as a copy so that byte 0 keeps its value. Sums are read from the input only, so
        // pixels already blurred do not feed into later ones.
        SxImageRgbaBytes out (image);
        const int w = image.getWidth(), h = image.getHeight();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 1; c < 4; ++c)
                {
                    int sum = 0, count = 0;
                    for (int dy = -radius; dy <= radius; ++dy)
                        for (int dx = -radius; dx <= radius; ++dx)
                        {
                            // Positions outside the picture repeat its edge pixel, so the count
                            // stays the same everywhere: 25 for a radius of 2.
                            const int xx = juce::jlimit (0, w - 1, x + dx), yy = juce::jlimit (0, h - 1, y + dy);
                            sum += image.getRow (yy)[(size_t) xx * 4 + c];
                            ++count;
                        }
                    out.getRow (y)[(size_t) x * 4 + c] = (uint8_t) (sum / count);
                }
        return out;
    }
}

TEST (OriginalLayerReview, SoftPaintFlowsAlongFormsOnEveryPhoto)
{
    for (const char* name : { "aloeL.jpg", "baboon.jpg", "building.jpg", "butterfly.jpg", "fruits.jpg", "messi5.jpg", "squirrel_cls.jpg" })
    {
        SCOPED_TRACE (name);
        auto image = photo (name);
        ASSERT_NE (image.get(), nullptr);
        Stack stack (image);
        SourceImageCallback callback (image->getWidth(), image->getHeight());
        OriginalLayer layer;
        layer.setLayerCallback (&callback);
        layer.softPaintAmount = 0.85f;
        layer.colorEnhance = 0.5f;
        layer.resetMaskToFull();
        const auto* out = layer.getRenderedImage (stack.context);
        ASSERT_NE (out, nullptr);
        ASSERT_EQ (out->getWidth(), image->getWidth());
        // Copied because the layer renders again further down, and the picture it handed out might
        // change with that.
        const SxImageRgbaBytes painted (*out);
        writeReviewPng (painted, juce::String ("soft-paint-") + juce::File::createFileWithoutCheckingPath (name).getFileNameWithoutExtension() + ".png");

        const Look before = lookOf (*image, *image), after = lookOf (painted, *image);
        EXPECT_GT (after.chroma, before.chroma * 1.05) << "livelier colour";
        EXPECT_LT (after.fineStep, before.fineStep * 0.95) << "softer texture";
        // A box blur that softens the texture as much loses the contours; the paint keeps more of them.
        const Look blurred = lookOf (boxBlurred (*image, 2), *image);
        // Lower fine texture alone could be had by blurring, so the painting must also keep
        // stronger contours than the 5 x 5 average.
        EXPECT_GT (after.contourStep, blurred.contourStep) << "contours kept better than a blur";

        // The same settings give the same picture.
        Stack again (image);
        // Asks for real work the second time; otherwise an earlier result handed back would make
        // the comparison pass trivially.
        layer.setNeedsRender (true);
        const auto* second = layer.getRenderedImage (again.context);
        EXPECT_EQ (juce::MemoryBlock (second->getData(), second->getPixelCount() * 4),
                   juce::MemoryBlock (painted.getData(), painted.getPixelCount() * 4));
    }
}

TEST (OriginalLayerReview, FaceMasksSoftenOnlyTheFaces)
{
    auto image = photo ("messi5.jpg");
    ASSERT_NE (image.get(), nullptr);
    Stack stack (image);
    SourceImageCallback callback (image->getWidth(), image->getHeight());
    OriginalLayer layer;
    layer.setLayerCallback (&callback);
    layer.softPaintAmount = 0.9f;
    layer.colorEnhance = 0.4f;
    // The player's face in the working picture (about 800 x 450).
    const float k = (float) image->getWidth() / 548.0f;
    // The box is given in pixels of a picture 548 wide and scaled to the working one. At a width
    // of 800, k is about 1.46 and the left edge moves from 200 to about 292.
    layer.setFaceMasks ({ SxBox (200.0f * k, 60.0f * k, 245.0f * k, 115.0f * k) });
    const auto* out = layer.getRenderedImage (stack.context);
    ASSERT_NE (out, nullptr);
    writeReviewPng (*out, "soft-paint-messi5-faces.png");
    writeReviewPng (*layer.getLayerMaskImage(), "soft-paint-messi5-faces-mask.png");
    // The corner lies far outside the face box, so it has to equal the photo exactly.
    EXPECT_EQ (out->getPixel (5, 5), image->getPixel (5, 5));
    // A point close to the middle of the box, where the mask should be near its full value.
    const int cx = (int) (222.0f * k), cy = (int) (85.0f * k);
    EXPECT_GT (layer.getLayerMaskImage()->at (cx, cy), 200);
}

TEST (TrattoReview, InkLinesAlongTheMainContoursForEveryEdgeType)
{
    auto image = photo ("building.jpg");
    ASSERT_NE (image.get(), nullptr);
    for (int type = 0; type <= 6; ++type)
    {
        SCOPED_TRACE (type);
        Stack stack (image);
        // A new layer randomises its other settings: a seeded draw keeps the picture the same every run.
        seedSystemRandom (40 + type);
        // Constructed after the seeding, since construction is what draws the random settings. The
        // values under test are assigned afterwards so that the draw cannot replace them.
        Tratto layer;
        layer.edgeType = type;
        layer.lostEdges = 0.5f;
        const auto* out = layer.getRenderedImage (stack.context);
        ASSERT_NE (out, nullptr);
        writeReviewPng (*out, "tratto-building-type" + juce::String (type) + ".png");
        ASSERT_NE (layer.getEdgeMask(), nullptr);
        // Lines cover part of the picture, not all of it, and darken it.
        size_t lines = 0;
        const auto& lost = *layer.getLostEdgesMask();
        for (size_t i = 0; i < lost.getPixelCount(); ++i)
            lines += lost.getData()[i] > 64 ? 1 : 0;
        // In an 800 x 600 picture the lower bound below means more than 240 line pixels. It
        // catches an empty mask, and the upper bound catches a flooded one.
        const double share = (double) lines / (double) lost.getPixelCount();
        EXPECT_GT (share, 0.0005);
        EXPECT_LT (share, 0.6);
        // Ink darkens the picture on the lines and leaves it untouched away from them.
        double drop = 0;
        size_t onLines = 0, offChanged = 0;
        for (int y = 0; y < out->getHeight(); ++y)
            for (int x = 0; x < out->getWidth(); ++x)
            {
                const uint8_t* p = out->getRow (y) + (size_t) x * 4;
                const uint8_t* q = image->getRow (y) + (size_t) x * 4;
                // Mask values from 1 to 64 fall into neither group: too faint to demand darkening,
                // yet allowed to alter the picture.
                if (lost.at (x, y) > 64)
                {
                    // Photo minus result, so darkening counts as positive and a lighter pixel
                    // lowers the average.
                    drop += grey (q) - grey (p);
                    ++onLines;
                }
                else if (lost.at (x, y) == 0)
                    offChanged += std::memcmp (p, q, 4) != 0 ? 1 : 0;
            }
        EXPECT_GT (drop / (double) std::max<size_t> (1, onLines), 4.0);
        EXPECT_EQ (offChanged, 0u);
    }
}

TEST (TrattoReview, OilContourContractReusesItsMask)
{
    auto image = photo ("building.jpg");
    ASSERT_NE (image.get(), nullptr);
    Stack stack (image);
    Tratto mask;
    mask.edgeType = 6;
    mask.smoothing = 0.6f;
    mask.outlineSize = 0.3f;
    mask.tensorSmoothing = 0.3f;
    mask.lostEdges = 0.0f;
    // Held by a named object until the test ends, covering both direct calls to buildEdgeMask.
    const ScopedRenderLock lock (renderLock);
    mask.buildEdgeMask (stack.context);
    mask.buildEdgeMask (stack.context);
    // Nothing changed between the two calls, so the second must find the mask already built and
    // leave the count at 1.
    EXPECT_EQ (mask.getEdgeBuildCount(), 1);
    ASSERT_NE (mask.getEdgeMask(), nullptr);
    EXPECT_EQ (mask.getEdgeMask()->getWidth(), image->getWidth());
}
