#include "support/GpuTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include "gpu/drivers/CompositeDrivers.h"
#include "gpu/drivers/FilterChainTiling.h"
#include "gpu/drivers/OrientationFieldGpu.h"
#include "gpu/drivers/ReliefLightingGpu.h"
#include "gpu/drivers/TensorDiffusionGpu.h"
#include "gpu/drivers/TileGrid.h"
#include "gpu/filters/blur/GPUImageGaussianBlur.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/input/PhotoInput.h"

#include <cmath>
#include <functional>

using namespace GpuTestSupport;

namespace
{
    using Driver = std::function<void (SxImageRgbaBytes&)>;

    SxRef<SxImageRgbaBytes> copyOf (const SxImageRgbaBytes& image)
    {
        return SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (image));
    }

    // A smooth colourful picture with fine detail, so that tiles see real gradients.
    SxRef<SxImageRgbaBytes> testPicture (int width, int height)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto r = (uint8_t) (128 + 100 * std::sin (x * 0.31 + y * 0.07));
                const auto g = (uint8_t) (128 + 90 * std::cos (x * 0.05 - y * 0.23));
                const auto b = (uint8_t) ((x * 5 + y * 3) & 0xff);
                image->setPixel (packColor (255, r, g, b), x, y);
            }
        return image;
    }

    SxRef<SxImageAlphaByte> ramp (int width, int height)
    {
        auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                mask->at (x, y) = (uint8_t) ((x * 255) / std::max (1, width - 1));
        return mask;
    }

    // Largest byte difference between the two images, and where.
    int largestDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int* atX = nullptr, int* atY = nullptr)
    {
        int worst = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth() * 4; ++x)
            {
                const int d = std::abs ((int) a.getRow (y)[x] - (int) b.getRow (y)[x]);
                if (d > worst)
                {
                    worst = d;
                    if (atX != nullptr) *atX = x / 4;
                    if (atY != nullptr) *atY = y;
                }
            }
        return worst;
    }

    bool bytesWithin (PackedColor a, PackedColor b, int tolerance)
    {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > tolerance)
                return false;
        return true;
    }

    // The driver run once whole and once through tiles of `limit` pixels.
    void runWholeAndTiled (const SxImageRgbaBytes& picture, int limit, const Driver& driver,
                           SxRef<SxImageRgbaBytes>& whole, SxRef<SxImageRgbaBytes>& tiled)
    {
        whole = copyOf (picture);
        driver (*whole);
        tiled = copyOf (picture);
        const ScopedTileLimit tileLimit (limit);
        driver (*tiled);
    }
}

TEST_F (GpuTest, DriversWithoutMarginsGiveTheSameBytesTiled)
{
    const auto picture = testPicture (45, 37);
    auto second = testPicture (45, 37);
    for (size_t i = 0; i < second->getPixelCount(); ++i)
        std::swap (second->getData()[4 * i + 1], second->getData()[4 * i + 3]);
    const auto mask = ramp (45, 37);
    const float weights[4] = { 0.0f, 0.33f, 0.34f, 0.33f };

    struct Case { const char* name; Driver driver; };
    const Case cases[] = {
        { "saturation", [&] (SxImageRgbaBytes& image) { adjustSaturationContrastGammaGpu (&image, 1.6f, 0.3f, 0.2f, weights); } },
        { "mask blend", [&] (SxImageRgbaBytes& image) { maskBlendGpu (&image, second.get(), mask.get(), 0.8f); } },
        { "overlay", [&] (SxImageRgbaBytes& image) { overlayGpu (&image, second.get(), 0.7f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxRef<SxImageRgbaBytes> whole, tiled;
        runWholeAndTiled (*picture, 16, c.driver, whole, tiled);
        EXPECT_GT (largestDifference (*whole, *picture), 10);   // the driver did something
        EXPECT_EQ (std::memcmp (whole->getData(), tiled->getData(), picture->getPixelCount() * 4), 0);
    }
}

// Margins grow with the image (25 pixels per 1024 for the diffusion, (2 tensorBlur + 5) per 1024 for the
// field), so these run on an image wide enough for margins that cover the filters' reach.
TEST_F (GpuTest, DriversWithMarginsShowNoSeams)
{
    const auto picture = testPicture (1100, 300);
    auto field = copyOf (*picture);
    computeOrientationFieldGpu (field.get(), true, 0.0f, 2.0f);
    auto bumps = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (1100, 300));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 1100; ++x)
            bumps->at (x, y) = (uint8_t) (128 + 120 * std::sin (x * 0.2) * std::cos (y * 0.15));

    GPUImageGaussianBlur blur;
    blur.setup (1, false, 6.0f);

    // Streamlines follow a field that is bilinearly sampled and stored at 8 bits per pass, so a few
    // scattered pixels may take another path; a seam would put hundreds of them on the tile borders.
    struct Case { const char* name; Driver driver; int tolerance; int scatteredAllowed; };
    const Case cases[] = {
        { "chain", [&] (SxImageRgbaBytes& image) { runFilterChainTiled (&image, &blur, &blur, 2000, 8.0f); }, 1, 0 },
        { "anisotropic smoothing", [&] (SxImageRgbaBytes& image) { anisotropicSmoothGpu (&image, field.get(), 2, 4.0f, 1.0f); }, 2, 100 },
        { "tensor diffusion", [&] (SxImageRgbaBytes& image) { tensorDiffusionSmoothGpu (&image, nullptr, nullptr, 2.0f, 1.0f, 45.0f, 1.0f); }, 2, 300 },
        { "relief", [&] (SxImageRgbaBytes& image) { reliefLightingGpuDefaultLight (&image, bumps.get(), 1.0f, 3.0f, 0.8f, 0.8f); }, 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxRef<SxImageRgbaBytes> whole, tiled;
        runWholeAndTiled (*picture, 256, c.driver, whole, tiled);
        EXPECT_GT (largestDifference (*whole, *picture), 5);
        int scattered = 0, onBorders = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 1100; ++x)
                if (! bytesWithin (whole->getPixel (x, y), tiled->getPixel (x, y), c.tolerance))
                {
                    ++scattered;
                    onBorders += (x % 256 <= 1 || x % 256 >= 254 || y % 256 <= 1 || y % 256 >= 254) ? 1 : 0;
                }
        EXPECT_LE (scattered, c.scatteredAllowed);
        EXPECT_LE (onBorders, c.scatteredAllowed / 20);
    }
    blur.cleanup();
}

// Orientation bytes flip where a direction crosses the horizontal, so the field is compared as angles.
TEST_F (GpuTest, OrientationFieldShowsNoSeams)
{
    const auto picture = testPicture (1100, 300);
    SxRef<SxImageRgbaBytes> whole, tiled;
    runWholeAndTiled (*picture, 256, [] (SxImageRgbaBytes& image) { computeOrientationFieldGpu (&image, true, 3.0f, 4.0f); },
                      whole, tiled);
    const auto angleOf = [] (PackedColor p)
    {
        const double dx = ((int) (p & 0xff) - (int) ((p >> 16) & 0xff)) / 255.0;
        const double dy = ((int) ((p >> 8) & 0xff) - (int) ((p >> 24) & 0xff)) / 255.0;
        return std::atan2 (dy, dx) * 180.0 / juce::MathConstants<double>::pi;
    };
    double worst = 0.0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 1100; ++x)
        {
            const auto a = whole->getPixel (x, y), b = tiled->getPixel (x, y);
            ASSERT_EQ (a == 0, b == 0) << x << "," << y;
            if (a == 0)
                continue;
            const double gap = std::fmod (std::abs (angleOf (a) - angleOf (b)), 180.0);
            worst = std::max (worst, std::min (gap, 180.0 - gap));
        }
    EXPECT_LT (worst, 2.0);
}

TEST_F (GpuTest, OrientationFieldWorksAtAThousandPixels)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (3000, 2000, 1));
    computeOrientationFieldGpu (image.get(), false, 0.0f, 1.75f);
    EXPECT_EQ (image->getWidth(), 1000);
    EXPECT_EQ (image->getHeight(), 667);

    auto empty = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes());
    computeOrientationFieldGpu (empty.get(), false, 0.0f, 1.75f);
    EXPECT_TRUE (empty->isEmpty());
}

TEST_F (GpuTest, TensorDiffusionAmplitudeAngleAndMask)
{
    const auto picture = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (40, 30, 8));
    for (size_t i = 0; i < picture->getPixelCount(); ++i)
        picture->getData()[4 * i] = 255;

    // Amplitude 0 and a refused angle step leave the image alone.
    for (auto [amplitude, step] : { std::pair { 0.0f, 45.0f }, std::pair { 2.0f, 0.0f }, std::pair { 2.0f, -10.0f } })
    {
        auto image = copyOf (*picture);
        tensorDiffusionSmoothGpu (image.get(), nullptr, nullptr, amplitude, 1.0f, step, 1.0f);
        EXPECT_EQ (std::memcmp (image->getData(), picture->getData(), picture->getPixelCount() * 4), 0);
    }

    // A zero mask stops every streamline at its own pixel; a full one smooths the noise.
    auto noMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (40, 30));
    auto kept = copyOf (*picture);
    tensorDiffusionSmoothGpu (kept.get(), nullptr, noMask.get(), 4.0f, 1.0f, 90.0f, 2.0f);
    EXPECT_LE (largestDifference (*kept, *picture), 2);

    auto fullMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (40, 30));
    std::memset (fullMask->getData(), 255, fullMask->getPixelCount());
    auto smoothed = copyOf (*picture);
    tensorDiffusionSmoothGpu (smoothed.get(), nullptr, fullMask.get(), 4.0f, 1.0f, 90.0f, 2.0f);
    EXPECT_GT (largestDifference (*smoothed, *picture), 40);
}

TEST_F (GpuTest, CompositesIgnoreAbsentImages)
{
    const auto picture = testPicture (20, 10);
    auto image = copyOf (*picture);
    overlayGpu (image.get(), nullptr, 1.0f);
    overlayGpu (nullptr, image.get(), 1.0f);
    maskBlendGpu (image.get(), picture.get(), nullptr, 1.0f);
    EXPECT_EQ (std::memcmp (image->getData(), picture->getData(), picture->getPixelCount() * 4), 0);
}

TEST_F (GpuTest, ReliefLightingFlatAndSloped)
{
    const auto picture = testPicture (48, 48);
    auto flat = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (48, 48));
    std::memset (flat->getData(), 120, flat->getPixelCount());
    auto unchanged = copyOf (*picture);
    reliefLightingGpuDefaultLight (unchanged.get(), flat.get(), 1.0f, 5.0f, 1.0f, 1.0f);
    EXPECT_LE (largestDifference (*unchanged, *picture), 1);

    // A hill lit from the upper left: its upper-left flank brightens, its lower-right flank darkens.
    auto hill = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (48, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            hill->at (x, y) = (uint8_t) (255.0 * std::exp (-((x - 24) * (x - 24) + (y - 24) * (y - 24)) / 60.0));
    auto grey = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (48, 48));
    grey->fill (packColor (255, 128, 128, 128));
    reliefLightingGpuDefaultLight (grey.get(), hill.get(), 1.0f, 5.0f, 1.0f, 1.0f);
    EXPECT_GT ((grey->getPixel (19, 19) >> 8) & 0xff, 140u);
    EXPECT_LT ((grey->getPixel (29, 29) >> 8) & 0xff, 116u);
    EXPECT_EQ (grey->getPixel (19, 19) & 0xff, 255u);

    // A small texture repeated over the image lights it as the same texture drawn at full size would.
    auto tile = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            tile->at (x, y) = (uint8_t) (x * 16);
    auto textured = copyOf (*grey);
    reliefLightingGpuDefaultLight (textured.get(), tile.get(), 1.0f, 5.0f, 1.0f, 1.0f);
    EXPECT_GT (largestDifference (*textured, *grey), 5);
}

// The canvas lights one colour without uploading it: the same bytes as the colour filled in and lit,
// whole or through tiles, for repeated weaves of several scales and a mask of the image's own size.
TEST_F (GpuTest, ReliefLightingOnColourMatchesTheFilledImageLit)
{
    auto weave = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (37, 29));
    for (int y = 0; y < weave->getHeight(); ++y)
        for (int x = 0; x < weave->getWidth(); ++x)
            weave->at (x, y) = (uint8_t) ((x * 53 + y * 97 + (x * y) % 31) & 255);
    auto own = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (70, 45));
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 70; ++x)
            own->at (x, y) = (uint8_t) ((x * 7 + y * 11) & 255);

    struct Case { const SxImageAlphaByte* mask; float scale, depth; PackedColor colour; int tileLimit; };
    const Case cases[] = {
        { weave.get(), 1.0f, 2.0f, packColor (255, 255, 255, 255), 0 },
        { weave.get(), 0.61f, 1.3f, packColor (191, 240, 226, 200), 0 },
        { weave.get(), 1.73f, 4.5f, packColor (255, 12, 130, 250), 32 },
        { weave.get(), 0.61f, 1.3f, packColor (255, 255, 255, 255), 17 },
        { own.get(), 1.0f, 2.0f, packColor (255, 200, 180, 160), 32 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tileLimit);
        TileGrid::setTileLimit (c.tileLimit);
        auto expected = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (70, 45));
        expected->fill (c.colour);
        reliefLightingGpuDefaultLight (expected.get(), c.mask, c.scale, c.depth, 1.0f, 1.0f);
        auto lit = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (70, 45));
        reliefLightingGpuOnColour (*lit, c.colour, *c.mask, c.scale, c.depth, 1.0f, 1.0f);
        EXPECT_EQ (std::memcmp (lit->getData(), expected->getData(), expected->getPixelCount() * 4), 0);
        auto plain = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (70, 45));
        plain->fill (c.colour);
        EXPECT_GT (largestDifference (*lit, *plain), 3);   // the weave shows
    }
    TileGrid::setTileLimit (0);
}

// Lighting a box gives its pixels the bytes whole-image lighting gives them and leaves the rest alone,
// in one piece or tiled, for a repeated weave and for a mask of the image's own size (whose margins read the
// unlit neighbours); a box reaching past the image is clipped, one outside it lights nothing.
TEST_F (GpuTest, ReliefLightingInABoxMatchesTheWholeImageLitThere)
{
    const auto picture = testPicture (90, 60);
    auto weave = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (23, 19));
    for (int y = 0; y < weave->getHeight(); ++y)
        for (int x = 0; x < weave->getWidth(); ++x)
            weave->at (x, y) = (uint8_t) ((x * 53 + y * 97 + (x * y) % 31) & 255);
    auto own = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (90, 60));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            own->at (x, y) = (uint8_t) (128 + 120 * std::sin (x * 0.3) * std::cos (y * 0.2));

    struct Case { const SxImageAlphaByte* mask; SxBox box; int tileLimit; };
    const Case cases[] = {
        { weave.get(), SxBox (10.0f, 7.0f, 52.0f, 40.0f), 0 },
        { weave.get(), SxBox (10.0f, 7.0f, 52.0f, 40.0f), 16 },
        { own.get(), SxBox (21.0f, 3.0f, 70.0f, 33.0f), 0 },
        { own.get(), SxBox (21.0f, 3.0f, 70.0f, 33.0f), 16 },
        { weave.get(), SxBox (-30.0f, 50.0f, 200.0f, 95.0f), 16 },
        { weave.get(), SxBox (100.0f, 70.0f, 140.0f, 90.0f), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.box.minX << "," << c.box.minY << " tiles " << c.tileLimit);
        // The reference is lit in one piece; tiles through an image-sized mask may round one level apart.
        const int tolerance = c.mask == own.get() && c.tileLimit > 0 ? 1 : 0;
        TileGrid::setTileLimit (0);
        auto whole = copyOf (*picture);
        reliefLightingGpuDefaultLight (whole.get(), c.mask, 1.0f, 3.0f, 0.9f, 0.9f);
        TileGrid::setTileLimit (c.tileLimit);
        auto boxed = copyOf (*picture);
        reliefLightingGpuDefaultLightInBox (boxed.get(), c.mask, 1.0f, 3.0f, 0.9f, 0.9f, c.box);
        int wrongInside = 0, changedOutside = 0, litInside = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 90; ++x)
            {
                const bool inside = x >= c.box.minX && x <= c.box.maxX && y >= c.box.minY && y <= c.box.maxY;
                if (inside)
                {
                    wrongInside += bytesWithin (boxed->getPixel (x, y), whole->getPixel (x, y), tolerance) ? 0 : 1;
                    litInside += boxed->getPixel (x, y) != picture->getPixel (x, y) ? 1 : 0;
                }
                else
                {
                    changedOutside += boxed->getPixel (x, y) != picture->getPixel (x, y) ? 1 : 0;
                }
            }
        EXPECT_EQ (wrongInside, 0);
        EXPECT_EQ (changedOutside, 0);
        if (c.box.minX < 90.0f)
            EXPECT_GT (litInside, 100);
    }
    TileGrid::setTileLimit (0);
}

// The field worked out on a copy at the working size only equals the field of a whole copy, for a
// picture above the working size and one below it.
TEST_F (GpuTest, OrientationFieldAtWorkingSizeMatchesTheResizedCopy)
{
    for (const auto& [w, h] : { std::pair { 1700, 900 }, std::pair { 300, 420 } })
    {
        SCOPED_TRACE (testing::Message() << w << " x " << h);
        const auto picture = testPicture (w, h);
        auto expected = copyOf (*picture);
        computeOrientationFieldGpu (expected.get(), false, 0.0f, 6.0f);
        const auto field = orientationFieldAtWorkingSize (*picture, 0.0f, 6.0f);
        ASSERT_TRUE (field.get() != nullptr);
        ASSERT_EQ (field->getWidth(), expected->getWidth());
        ASSERT_EQ (field->getHeight(), expected->getHeight());
        EXPECT_EQ (largestDifference (*field, *expected), 0);
    }
    EXPECT_TRUE (orientationFieldAtWorkingSize (SxImageRgbaBytes (0, 0), 0.0f, 6.0f).get() == nullptr);
}

// Smoothing into a second image gives the in-place smoothing's bytes and leaves its input as it was,
// on one tile and on several (whose margins read the unsmoothed picture).
TEST_F (GpuTest, AnisotropicSmoothingIntoASecondImageMatchesTheInPlaceOne)
{
    const auto picture = testPicture (150, 110);
    auto field = copyOf (*picture);
    computeOrientationFieldGpu (field.get(), true, 0.0f, 3.0f);
    for (const int tileLimit : { 0, 64 })
    {
        SCOPED_TRACE (tileLimit);
        const ScopedTileLimit limit (tileLimit);
        auto inPlace = copyOf (*picture);
        anisotropicSmoothGpu (inPlace.get(), field.get(), 2, 6.0f, 1.0f);
        const auto input = copyOf (*picture);
        SxImageRgbaBytes smoothed (picture->getWidth(), picture->getHeight());
        anisotropicSmoothGpu (*input, smoothed, field.get(), 2, 6.0f, 1.0f);
        EXPECT_GT (largestDifference (*inPlace, *picture), 10);
        EXPECT_EQ (largestDifference (smoothed, *inPlace), 0);
        EXPECT_EQ (largestDifference (*input, *picture), 0);
    }
}

TEST_F (GpuTest, DriversOnAPhotoForReview)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto ("fruits.jpg").getFullPathName()));
    ASSERT_TRUE (photo && ! photo->isEmpty());
    auto field = copyOf (*photo);
    computeOrientationFieldGpu (field.get(), true, 2.0f, 6.0f);
    auto smooth = copyOf (*photo);
    anisotropicSmoothGpu (smooth.get(), field.get(), 3, 8.0f, 1.0f);
    auto diffused = copyOf (*photo);
    tensorDiffusionSmoothGpu (diffused.get(), nullptr, nullptr, 3.0f, 1.1f, 60.0f, 1.0f);
    EXPECT_GT (largestDifference (*smooth, *photo), 20);
    EXPECT_GT (largestDifference (*diffused, *photo), 20);
    EXPECT_TRUE (writeReviewPng (*smooth, "gpu-driver-anisotropic-fruits.png", ReviewAlpha::dropped));
    EXPECT_TRUE (writeReviewPng (*diffused, "gpu-driver-diffusion-fruits.png", ReviewAlpha::dropped));
}

// The mask blend mixes towards the image where the mask is high: A' = B + (A - B) * M / 255 * strength,
// within one level, for a ramp of mask values and several strengths.
TEST_F (GpuTest, MaskBlendFollowsItsFormula)
{
    const auto picture = testPicture (64, 24);
    auto second = testPicture (64, 24);
    for (size_t i = 0; i < second->getPixelCount(); ++i)
        second->getData()[4 * i + 1] = (uint8_t) (255 - second->getData()[4 * i + 1]);
    const auto mask = ramp (64, 24);
    for (const float strength : { 1.0f, 0.55f, 0.0f })
    {
        SCOPED_TRACE (strength);
        auto blended = copyOf (*picture);
        maskBlendGpu (blended.get(), second.get(), mask.get(), strength);
        int worst = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const float a = picture->getRow (y)[x * 4 + c], b = second->getRow (y)[x * 4 + c];
                    const float expected = b + (a - b) * (float) mask->at (x, y) / 255.0f * strength;
                    worst = std::max (worst, (int) std::ceil (std::abs (blended->getRow (y)[x * 4 + c] - expected) - 0.5f));
                }
        EXPECT_LE (worst, 1);
    }
}

// Bands of rows lit as windows of the picture give the bytes of the whole picture lit at once, through
// tiles too; a mask of the picture's own size cannot light a window.
TEST_F (GpuTest, ReliefLightingInWindowsMatchesTheWholePicture)
{
    const auto picture = testPicture (83, 70);
    auto weave = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (23, 19));
    for (int y = 0; y < weave->getHeight(); ++y)
        for (int x = 0; x < weave->getWidth(); ++x)
            weave->at (x, y) = (uint8_t) ((x * 53 + y * 97 + (x * y) % 31) & 255);
    for (const int tileLimit : { 0, 16 })
    {
        SCOPED_TRACE (tileLimit);
        TileGrid::setTileLimit (tileLimit);
        auto whole = copyOf (*picture);
        reliefLightingGpu (whole.get(), weave.get(), 0.7f, 30.0f, 40.0f, 3.0f, 1.2f, 0.8f);
        auto banded = copyOf (*picture);
        for (int top = 0; top < 70; top += 27)
        {
            const int rows = std::min (27, 70 - top);
            SxImageRgbaBytes band (83, rows);
            std::memcpy (band.getData(), picture->getRow (top), (size_t) 83 * 4 * (size_t) rows);
            ASSERT_TRUE (reliefLightingGpuWindow (band, 0, top, 83, 70, *weave, 0.7f, 30.0f, 40.0f, 3.0f, 1.2f, 0.8f));
            std::memcpy (banded->getRow (top), band.getData(), (size_t) 83 * 4 * (size_t) rows);
        }
        EXPECT_GT (largestDifference (*whole, *picture), 5);
        EXPECT_EQ (largestDifference (*whole, *banded), 0);
    }
    TileGrid::setTileLimit (0);
    auto own = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (83, 70));
    auto band = copyOf (*picture);
    EXPECT_FALSE (reliefLightingGpuWindow (*band, 0, 0, 83, 70, *own, 1.0f, -45.0f, 55.0f, 3.0f, 1.0f, 1.0f));
    EXPECT_EQ (largestDifference (*band, *picture), 0);
}
