#include "effects/stroke/impressionism/GroundWash.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

// The lay-in wash fills what the strokes leave open, under them, and nowhere the mask keeps bare.
namespace
{
    SxRef<SxImageRgbaBytes> solid (int w, int h, PackedColor colour)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        image->fill (colour);
        return image;
    }

    // Premultiplied A, R, G, B bytes of one pixel.
    void setBytes (SxImageRgbaBytes& image, int x, int y, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        uint8_t* p = image.getRow (y) + 4 * x;
        p[0] = a, p[1] = r, p[2] = g, p[3] = b;
    }

    std::array<int, 4> bytesAt (const SxImageRgbaBytes& image, int x, int y)
    {
        const uint8_t* p = image.getRow (y) + 4 * x;
        return { p[0], p[1], p[2], p[3] };
    }
}

TEST (GroundWash, FillsOnlyWhatThePaintLeavesOpen)
{
    const auto source = solid (50, 40, packColor (255, 200, 100, 40));
    auto painted = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (20, 16));   // all transparent
    setBytes (*painted, 1, 1, 255, 10, 20, 30);    // opaque paint
    setBytes (*painted, 2, 1, 128, 64, 0, 0);      // half-covered: pure red at half strength
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (20, 16));
    std::fill (mask->getData(), mask->getData() + mask->getPixelCount(), (uint8_t) 255);
    mask->getRow (5)[5] = 0;
    mask->getRow (6)[6] = 128;

    GroundWash::layUnder (*painted, *source, mask.get());

    EXPECT_EQ (bytesAt (*painted, 1, 1), (std::array<int, 4> { 255, 10, 20, 30 }));
    EXPECT_EQ (bytesAt (*painted, 0, 0), (std::array<int, 4> { 255, 200, 100, 40 }));
    EXPECT_EQ (bytesAt (*painted, 2, 1), (std::array<int, 4> { 255, 64 + 100, 50, 20 }));
    EXPECT_EQ (bytesAt (*painted, 5, 5), (std::array<int, 4> { 0, 0, 0, 0 }));
    EXPECT_EQ (bytesAt (*painted, 6, 6), (std::array<int, 4> { 128, 100, 50, 20 }));
}

// The wash is soft: fine detail of the photo does not come through, and rows split across threads
// give the same bytes.
TEST (GroundWash, IsSoftAndIndependentOfThreads)
{
    auto source = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (400, 300));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            source->setPixel ((x + y) % 2 == 0 ? packColor (255, 255, 255, 255) : packColor (255, 0, 0, 0), x, y);

    auto run = [&] (int threads)
    {
        const int saved = cv::getNumThreads();
        cv::setNumThreads (threads);
        auto painted = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (400, 300));
        GroundWash::layUnder (*painted, *source, nullptr);
        cv::setNumThreads (saved);
        return painted;
    };
    const auto one = run (1), seven = run (7);
    EXPECT_TRUE (std::equal (one->getData(), one->getData() + one->getPixelCount() * 4, seven->getData()));
    for (int x = 10; x < 20; ++x)
        EXPECT_NEAR (bytesAt (*one, x, 150)[1], 128, 3) << x;
}
