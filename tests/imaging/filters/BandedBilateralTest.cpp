/*
 * Checks that the bilateral filter run in bands gives exactly the bytes of a single OpenCV call
 * over the whole image. The test image mixes a sharp disc, a ramp and noise, so a wrong
 * neighbourhood at a band border would be likely to change some bytes.
 */
#include "imaging/filters/BandedBilateral.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <random>

namespace
{
    // Edges and noise: a bright disc on a ramp, speckled.
    cv::Mat structuredImage (int cols, int rows, int type)
    {
        cv::Mat image (rows, cols, type);
        std::mt19937 random (7);
        std::uniform_int_distribution<int> noise (-20, 20);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                for (int c = 0; c < image.channels(); ++c)
                {
                    // The disc has a radius of a third of the height. With a single row the right
                    // side is 1 / 9 = 0, so that case has no disc.
                    const bool inDisc = (x - cols / 2) * (x - cols / 2) + (y - rows / 3) * (y - rows / 3) < rows * rows / 9;
                    const int base = inDisc ? 220 - 30 * c : (x * 3 + y * 2 + 40 * c) % 160;
                    image.ptr<uint8_t> (y)[x * image.channels() + c] = cv::saturate_cast<uint8_t> (base + noise (random));
                }
        return image;
    }
}

TEST (BandedBilateral, GivesTheBytesOfOneWholeImageCall)
{
    struct Case { const char* name; int cols, rows, type, diameter; double sigmaColor, sigmaSpace; } cases[] = {
        { "colour, many bands, wide window", 53, 71, CV_8UC3, 9, 55.0, 6.0 },
        { "colour, one short band", 40, 9, CV_8UC3, 9, 30.0, 3.0 },
        { "grey, small window", 33, 50, CV_8UC1, 3, 12.0, 1.0 },
        { "one row", 29, 1, CV_8UC3, 5, 20.0, 2.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const cv::Mat in = structuredImage (c.cols, c.rows, c.type);
        cv::Mat whole, banded;
        // Replicated borders are part of the expected result; bilateralFilterInBands takes no
        // border argument.
        cv::bilateralFilter (in, whole, c.diameter, c.sigmaColor, c.sigmaSpace, cv::BORDER_REPLICATE);
        bilateralFilterInBands (in, banded, c.diameter, c.sigmaColor, c.sigmaSpace);
        ASSERT_EQ (banded.size(), in.size());
        ASSERT_EQ (banded.type(), in.type());
        // The largest absolute difference being 0 means every byte is equal.
        EXPECT_EQ (cv::norm (whole, banded, cv::NORM_INF), 0.0);
    }
}
