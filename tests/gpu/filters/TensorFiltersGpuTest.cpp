/*
 * Runs the orientation and flow smoothing filters on the GPU and checks the pixels they give back.
 * orientationField links an optional blur, the tensor filter, the tensor blur and the angle filter
 * into one chain whose result holds a direction in each pixel, and smoothAlong uses such an image
 * to steer the smoothing. The tests read fields through decodeDirection, or fill one by hand when
 * they need a known direction. Filters are set up and linked before the run and cleaned up once
 * the result has been read back. The photo test also writes two pictures to be judged by eye.
 */
#include "support/GpuTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include "gpu/filters/blur/GPUImageGaussianBlur.h"
#include "gpu/filters/tensor/GPUImageAnisotropic.h"
#include "gpu/filters/tensor/GPUImageAnisotropicSmooth.h"
#include "gpu/filters/tensor/GPUImageBlurTensors.h"
#include "gpu/filters/tensor/GPUImageGetTensors.h"
#include "gpu/filters/tensor/GPUImageGetTensorsAngle.h"
#include "gpu/gl/GLProgram.h"
#include "imaging/buffers/SxImageRgbaFloat.h"
#include "imaging/input/PhotoInput.h"

#include <cmath>

using namespace GpuTestSupport;

namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;

    // Stripes whose lines run at angleDegrees from the x axis (y down), period 8 pixels.
    SxRef<SxImageRgbaBytes> stripes (int size, double angleDegrees)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (size, size));
        const double a = angleDegrees * pi / 180.0;
        // Unit normal of the lines: brightness changes only along it. At 0 degrees it is (0, 1),
        // so the stripes lie flat and change from row to row.
        const double nx = -std::sin (a), ny = std::cos (a);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // The sine term swings by 100 around 127.5, so the rounded value stays between 28
                // and 228 and the cast to a byte cannot wrap.
                const auto v = (uint8_t) std::lround (127.5 + 100.0 * std::sin (2.0 * pi * (x * nx + y * ny) / 8.0));
                image->setPixel (packColor (255, v, v, v), x, y);
            }
        return image;
    }

    // The consumers' decoding of an orientation pixel.
    void decodeDirection (PackedColor p, double& dx, double& dy)
    {
        // Each component is the difference of two bytes, one for its positive and one for its
        // negative part, which lets unsigned channels hold -1 to 1. As alpha is the lowest byte, x
        // is alpha minus green and y is red minus blue, so packColor (0, 255, 0, 0) decodes to (0,
        // 1).
        dx = ((int) (p & 0xff) - (int) ((p >> 16) & 0xff)) / 255.0;
        dy = ((int) ((p >> 8) & 0xff) - (int) ((p >> 24) & 0xff)) / 255.0;
    }

    // Degrees between two orientations (0 to 90).
    double orientationGap (double a, double b)
    {
        // An orientation has no front or back, so angles 180 degrees apart are equal: 179 and 1
        // differ by 178, which becomes 2.
        double d = std::fmod (std::abs (a - b), 180.0);
        return std::min (d, 180.0 - d);
    }

    // photo -> [blur] -> tensors -> tensor blur -> angle, read back at the photo's size.
    SxRef<SxImageRgbaBytes> orientationField (const SxImageRgbaBytes& image, float preBlur, float tensorBlur)
    {
        // The filters are linked by address, so all of them have to stay alive until the chain has
        // run.
        GPUImageGaussianBlur blur;
        GPUImageGetTensors tensors;
        GPUImageBlurTensors tensorBlurNode;
        GPUImageGetTensorsAngle angle;
        tensors.setShareProgram (true);
        tensors.ensureOutputTexture();
        tensorBlurNode.setShareProgram (true);
        tensorBlurNode.ensureOutputTexture();
        // The spread is an eighth of the caller's value: 8 becomes 1.0 and 12 becomes 1.5.
        tensorBlurNode.setBlurSpread (tensorBlur / 8.0f);
        tensorBlurNode.setPassCount (1);
        angle.ensureOutputTexture();
        EXPECT_TRUE (tensors.getProgram()->isInitialized());
        EXPECT_TRUE (tensorBlurNode.getProgram()->isInitialized());
        EXPECT_TRUE (angle.getProgram()->isInitialized());
        // The chain starts at the blur only when one is asked for. With preBlur at 0 the blur is
        // neither set up nor linked, and the image goes straight to the tensor filter.
        GPUImageOutput* first = &tensors;
        if (preBlur > 0.0f)
        {
            blur.setup (2, false, preBlur);
            blur.addTarget (&tensors);
            first = &blur;
        }
        tensors.addTarget (&tensorBlurNode);
        tensorBlurNode.addTarget (&angle);

        // The result is an image of its own, so it can still be returned after every filter has
        // been cleaned up.
        auto result = SxRef<SxImageRgbaBytes>::adopt (runChain (*first, angle, image));
        angle.cleanup();
        tensorBlurNode.cleanup();
        tensors.cleanup();
        blur.cleanup();
        return result;
    }

    // The field is passed on by address and has to outlive the render. Length and scale are given
    // at initialisation, the pass count separately after it.
    SxRef<SxImageRgbaBytes> smoothAlong (const SxImageRgbaBytes& image, SxImageRgbaBytes& field, int passes, float length,
                                         float docScale)
    {
        GPUImageAnisotropicSmooth smooth;
        smooth.setShareProgram (true);
        smooth.setCheckProgramText (true);
        smooth.initWithTensorImage (&field, length, docScale);
        smooth.setPassCount (passes);
        EXPECT_TRUE (smooth.getProgram()->isInitialized());
        auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (smooth, image));
        smooth.cleanup();
        return result;
    }

    // Direction as hue, strength as brightness: what a painter would read as brush-stroke flow.
    SxRef<SxImageRgbaBytes> visualise (const SxImageRgbaBytes& field)
    {
        auto picture = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (field.getWidth(), field.getHeight()));
        for (int y = 0; y < field.getHeight(); ++y)
            for (int x = 0; x < field.getWidth(); ++x)
            {
                double dx, dy;
                decodeDirection (field.getPixel (x, y), dx, dy);
                const double length = std::sqrt (dx * dx + dy * dy);
                // Adding 180 and taking the remainder folds opposite directions onto one hue: -90
                // and 90 degrees both become 90, which is hue 0.5.
                const auto hue = (float) (std::fmod (std::atan2 (dy, dx) * 180.0 / pi + 180.0, 180.0) / 180.0);
                // Two full components give a length of about 1.41, so the brightness is capped at
                // 1.
                const auto c = juce::Colour::fromHSV (hue, 0.8f, (float) std::min (1.0, length), 1.0f);
                picture->setPixel (packColor (255, c.getRed(), c.getGreen(), c.getBlue()), x, y);
            }
        return picture;
    }
}

TEST_F (GpuTest, OrientationFieldOfStripesFollowsTheStripes)
{
    for (double angle : { 0.0, 30.0, 90.0, 135.0 })
    {
        SCOPED_TRACE (angle);
        const auto field = orientationField (*stripes (64, angle), 0.0f, 8.0f);
        double worst = 0.0;
        // Only the middle 32 x 32 pixels are judged, because near the border the filters may
        // sample outside the image.
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x)
            {
                double dx, dy;
                decodeDirection (field->getPixel (x, y), dx, dy);
                // A squared length above 0.9 shows a clear direction. Without that, the angle
                // computed next would mean little, so the test stops here.
                ASSERT_GT (dx * dx + dy * dy, 0.9) << x << "," << y;
                // The field may point either way along a stripe; orientationGap treats both as the
                // same.
                worst = std::max (worst, orientationGap (std::atan2 (dy, dx) * 180.0 / pi, angle));
            }
        EXPECT_LT (worst, 5.0);
    }
}

TEST_F (GpuTest, OrientationFieldOfAFlatImageIsEmpty)
{
    auto flat = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (16, 16));
    flat->fill (packColor (255, 90, 90, 90));
    // Without any change in brightness there is no direction, and the field has to say so with
    // four zero bytes. The photo test relies on this when it counts nonzero pixels as directed.
    const auto field = orientationField (*flat, 3.0f, 2.0f);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ (field->getPixel (x, y), 0u);
}

TEST_F (GpuTest, AnisotropicSmoothKeepsAConstantImageAndSmoothsAlongTheField)
{
    auto vertical = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (40, 40));
    vertical->fill (packColor (0, 255, 0, 0));   // direction (0, 1)
    auto constant = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (40, 40));
    // Averaging equal colours must give back the same bytes after three passes. Four different
    // channel values, alpha among them, would expose swapped channels as well as rounding drift.
    constant->fill (packColor (200, 17, 130, 240));
    const auto same = smoothAlong (*constant, *vertical, 3, 6.0f, 1.0f);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (same->getPixel (x, y), packColor (200, 17, 130, 240)) << x << "," << y;

    // Vertical bars 4 pixels wide with noise: smoothing along the bars removes most of the noise and
    // keeps the bars.
    auto noisy = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (40, 40, 4));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const int bar = (x / 4) % 2 == 0 ? 60 : 190;
            // The noise byte becomes an offset from -32 to 31, so dark bars stay within 28 to 91
            // and bright ones within 158 to 221: the bars never overlap and the byte never
            // overflows.
            const int v = bar + ((int) (noisy->getPixel (x, y) >> 8 & 0xff) - 128) / 4;
            noisy->setPixel (packColor (255, (uint8_t) v, (uint8_t) v, (uint8_t) v), x, y);
        }
    const auto smoothed = smoothAlong (*noisy, *vertical, 2, 8.0f, 1.0f);
    double noiseBefore = 0.0, noiseAfter = 0.0;
    // Ten rows at the top and bottom are left out because the smoothing runs vertically and would
    // meet the edge there. All columns count, so every bar boundary is included.
    for (int y = 10; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const int bar = (x / 4) % 2 == 0 ? 60 : 190;
            noiseBefore += std::abs ((int) (noisy->getPixel (x, y) >> 8 & 0xff) - bar);
            // Measured against the clean bar value rather than a local mean, so bars smeared into
            // each other would raise the sum just as leftover noise does.
            noiseAfter += std::abs ((int) (smoothed->getPixel (x, y) >> 8 & 0xff) - bar);
        }
    EXPECT_LT (noiseAfter, noiseBefore * 0.4);
}

TEST_F (GpuTest, AnisotropicDirectionImageAndAccumulation)
{
    SxImageRgbaFloat field (6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            field.setPixel (x, y, 0.0f, x < 3 ? 1.0f : 0.0f, 0.0f, x < 3 ? 1.0f : 0.0f);

    GPUImageAnisotropic node;
    // A step of zero or below cannot divide a full turn into passes and is refused. The same node
    // then accepts 90 degrees, which gives 360 / 90 = 4 passes.
    EXPECT_FALSE (node.initWithTensorField (&field, 1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FALSE (node.initWithTensorField (&field, 1.0f, 1.0f, -30.0f, 1.0f));
    ASSERT_TRUE (node.initWithTensorField (&field, 1.0f, 1.0f, 90.0f, 1.0f));
    EXPECT_EQ (node.getPassCount(), 4);
    ASSERT_TRUE (node.getProgram()->isInitialized());

    // Identity tensor: 1.1 along the direction, 64 per unit around 128; a zero tensor gives 128, 128.
    const auto directions = SxRef<SxImageRgbaBytes>::adopt (node.createDirectionImage (0.0f));
    // 128 + 1.1 * 64 = 198.4, stored as 198. The first two arguments of packColor hold x and y, so
    // a quarter turn moves the 198 from the first to the second.
    EXPECT_EQ (directions->getPixel (0, 0), packColor (198, 128, 0, 0));
    EXPECT_EQ (directions->getPixel (5, 0), packColor (128, 128, 0, 0));
    const auto quarter = SxRef<SxImageRgbaBytes>::adopt (node.createDirectionImage (90.0f));
    EXPECT_EQ (quarter->getPixel (0, 0), packColor (128, 198, 0, 0));

    // Zero input plus four passes of the source's average / 4: the source colour with alpha saturated.
    auto source = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (6, 4));
    source->fill (packColor (255, 100, 40, 200));
    node.setSourceImage (source->getData(), 6, 4);
    auto zero = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (6, 4));
    auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (node, *zero));
    for (int x = 0; x < 6; ++x)
    {
        const auto p = result->getPixel (x, 2);
        // Alpha is saturated and must match exactly, while the colours are sums of four passes and
        // get a little room for rounding.
        EXPECT_EQ (p & 0xff, 255u);
        EXPECT_NEAR ((int) (p >> 8 & 0xff), 100, 2);
        EXPECT_NEAR ((int) (p >> 16 & 0xff), 40, 2);
        EXPECT_NEAR ((int) (p >> 24 & 0xff), 200, 2);
    }
    node.cleanup();
}

TEST_F (GpuTest, OrientationFieldAndSmoothingOfAPhotoForReview)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto ("baboon.jpg").getFullPathName()));
    // Stops before the photo is dereferenced if it could not be loaded.
    ASSERT_TRUE (photo && ! photo->isEmpty());
    const auto field = orientationField (*photo, 3.0f, 12.0f);
    int directed = 0;
    // Every seventh pixel in both directions is enough for a count. 74 x 74 is 5476 samples, so
    // the limit of 4000 asks for about 73 percent of them.
    for (int y = 0; y < photo->getHeight(); y += 7)
        for (int x = 0; x < photo->getWidth(); x += 7)
            directed += field->getPixel (x, y) != 0 ? 1 : 0;
    EXPECT_GT (directed, 4000);   // of 74 x 74 samples: a photo has texture almost everywhere
    const auto smoothed = smoothAlong (*photo, *field, 3, 6.0f, 1.0f);
    EXPECT_TRUE (writeReviewPng (*visualise (*field), "gpu-orientation-baboon.png", ReviewAlpha::dropped));
    EXPECT_TRUE (writeReviewPng (*smoothed, "gpu-anisotropic-smooth-baboon.png", ReviewAlpha::dropped));
}
