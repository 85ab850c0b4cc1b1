/*
 * Checks the edge masks on drawn shapes, where the place of the ink is known, and on a photo,
 * where only broad statistics can be judged. The tensor mask overwrites the image it is given,
 * while the general builder reads a grey image and fills a separate one of the same size.
 */
#include "support/GpuTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include "gpu/edges/ContourEdgeMasks.h"
#include "gpu/edges/TensorEdgeMask.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/pixels/AlphaMaskUtilities.h"

#include <cmath>
#include <cstring>

namespace
{
    // Mean and number of distinct values of a mask.
    void statistics (const SxImageAlphaByte& mask, double& mean, int& distinct)
    {
        // One flag per byte value, so the count of set flags is the number of distinct values. The
        // mask must not be empty, or the mean becomes 0 / 0.
        bool seen[256] = {};
        double sum = 0.0;
        for (size_t i = 0; i < mask.getPixelCount(); ++i)
        {
            sum += mask.getData()[i];
            seen[mask.getData()[i]] = true;
        }
        mean = sum / (double) mask.getPixelCount();
        distinct = (int) std::count (std::begin (seen), std::end (seen), true);
    }
}

TEST_F (GpuTest, TensorEdgeMaskOfFlatAndOfADisk)
{
    SxImageAlphaByte flat (120, 90);
    std::memset (flat.getData(), 150, flat.getPixelCount());
    tensorEdgeMask (flat, false, 0.5f, 3.5f, 4.5f);
    ASSERT_EQ (flat.getWidth(), 120);
    for (size_t i = 0; i < flat.getPixelCount(); ++i)
        ASSERT_EQ (flat.getData()[i], 0) << i;

    // A dark disk on light ground: ink along its rim, none far inside or outside.
    SxImageAlphaByte disk (200, 160);
    // The rim lies 50 pixels from (100, 80), so the centre and (10, 10), about 114 pixels away,
    // are both far from it.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            disk.at (x, y) = std::hypot (x - 100.0, y - 80.0) < 50.0 ? 40 : 210;
    tensorEdgeMask (disk, true, 0.5f, 3.5f, 4.5f);
    EXPECT_LT (disk.at (100, 80), 20);
    EXPECT_LT (disk.at (10, 10), 20);
    int rim = 0;
    for (int a = 0; a < 360; a += 10)
    {
        const double r = a * juce::MathConstants<double>::pi / 180.0;
        int best = 0;
        // Walks 13 steps across the rim and keeps the darkest ink, so a line a few pixels off
        // radius 50 still counts. At 56 pixels the samples are still inside the 200 x 160 image.
        for (double d = 44.0; d <= 56.0; d += 1.0)
            best = std::max (best, (int) disk.at ((int) (100 + d * std::cos (r)), (int) (80 + d * std::sin (r))));
        rim += best > 100 ? 1 : 0;
    }
    EXPECT_GE (rim, 30);   // of 36 directions
}

TEST_F (GpuTest, EveryEdgeTypeTurnsAPhotoIntoAMaskForReview)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto ("building.jpg").getFullPathName()));
    ASSERT_TRUE (photo && ! photo->isEmpty());
    SxImageAlphaByte grey (1, 1);
    alphaFromRgbaMean (grey, *photo);
    const ContourEdgeSettings settings;
    std::vector<std::vector<uint8_t>> results;
    // The order matters to the last check: type 1 must stay at index 1 and type 9 at the end.
    for (int edgeType : { 0, 1, 2, 3, 4, 5, 6, 9 })
    {
        SCOPED_TRACE (edgeType);
        SxImageAlphaByte out (grey.getWidth(), grey.getHeight());
        buildContourEdgeMask (grey, out, edgeType, settings);
        double mean = 0.0;
        int distinct = 0;
        statistics (out, mean, distinct);
        EXPECT_GT (mean, 2.0);
        // The two bounds on the mean reject a mask that is nearly all 0 or all 255; two distinct
        // values are enough, so pure black and white passes.
        EXPECT_LT (mean, 253.0);
        EXPECT_GE (distinct, 2);
        results.emplace_back (out.getData(), out.getData() + out.getPixelCount());
        EXPECT_TRUE (writeReviewPng (out, "edge-mask-type-" + juce::String (edgeType) + "-building.png"));
    }
    EXPECT_EQ (results[1], results.back());   // types above 6 build the scaled Sobel of type 1
}
