// Row splitting, and row-parallel operations giving the same bytes whatever the number of worker threads.

#include "imaging/pixels/ParallelRows.h"
#include "imaging/buffers/ImageBridges.h"
#include "imaging/colour/ToneCurve.h"
#include "imaging/filters/AlphaMaskBlurs.h"
#include "imaging/filters/RecursiveGaussian.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/sampling/Resampling.h"

#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace
{
    // Tall enough that every operation splits its rows into many jobs.
    constexpr int width = 300, height = 700;

    // Fills the pixel bytes from a 32-bit generator whose unsigned arithmetic wraps, so a given
    // seed and image size give the same noise on each run.
    void fillNoise (SxSmartPtr& image, uint32_t seed)
    {
        uint8_t* p = image.getData();
        const size_t n = image.getPixelCount() * image.getBytesPerPixel();
        for (size_t i = 0; i < n; ++i)
        {
            // The byte is taken from the top 8 bits because the low bits of such a generator
            // repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            p[i] = (uint8_t) (seed >> 24);
        }
    }

    // Passing the length explicitly keeps zero bytes, at which a plain C string would end.
    std::string bytesOf (const SxSmartPtr& image)
    {
        return std::string ((const char*) image.getData(), image.getPixelCount() * image.getBytesPerPixel());
    }

    // Sets OpenCV's thread count for a scope. The member initialiser reads the old count before
    // the constructor body changes it, and the destructor puts it back even when an assertion
    // leaves the scope early.
    struct ThreadCount
    {
        const int saved = cv::getNumThreads();
        explicit ThreadCount (int n) { cv::setNumThreads (n); }
        ~ThreadCount() { cv::setNumThreads (saved); }
    };
}

TEST (ParallelRowsForRows, VisitsEveryRowOfTheSpanOnceWithItsLeftAndWidth)
{
    struct Case { const char* name; BoxSpan span; };
    // Spans are left, top, right, bottom with the last row included: 0 to 4999 is 5000 rows, and 5
    // to 5 is one.
    const Case cases[] = {
        { "one row", { 3, 5, 9, 5 } },
        { "many rows, narrow", { 0, 0, 0, 4999 } },
        { "wide", { 10, 20, 70009, 39 } },
        { "empty", { 4, 4, 3, 9 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The empty case ends at column 3, left of its start at 4, while its rows still run from 4
        // to 9. The expected count is therefore set to 0 rather than taken from height().
        const int rows = c.span.isEmpty() ? 0 : c.span.height();
        // The counters are atomic because rows may run on several threads. At least one slot
        // exists, so an empty span still has a counter to prove untouched.
        std::vector<std::atomic<int>> visits ((size_t) std::max (rows, 1));
        std::atomic<bool> argumentsRight { true };
        forRows (c.span, [&] (int y, int left, int width)
        {
            // A wrong row must return before the increment below, where it would index outside the
            // counters.
            if (left != c.span.left || width != c.span.width() || y < c.span.top || y > c.span.bottom)
            {
                argumentsRight = false;
                return;
            }
            ++visits[(size_t) (y - c.span.top)];
        });
        EXPECT_TRUE (argumentsRight);
        for (int r = 0; r < rows; ++r)
            ASSERT_EQ (visits[(size_t) r].load(), 1) << r;
        if (rows == 0)
        {
            EXPECT_EQ (visits[0].load(), 0);
        }

        std::atomic<int> count { 0 };
        // Here the callback takes the row alone and forRows gets a further argument of 4; the
        // number of visits must stay the same.
        forRows (c.span, [&] (int) { ++count; }, 4);
        EXPECT_EQ (count.load(), rows);
    }
}

TEST (ParallelRowsForRows, ResultDoesNotDependOnTheThreadCount)
{
    const BoxSpan span { 0, 0, 299, 999 };
    auto render = [&]
    {
        std::vector<uint32_t> out ((size_t) span.width() * (size_t) span.height());
        forRows (span, [&] (int y)
        {
            // A value depends on x and y alone and each row writes its own part of the vector, so
            // no locking is needed. The largest sum, about 107 million, fits an int.
            for (int x = 0; x < span.width(); ++x)
                out[(size_t) y * (size_t) span.width() + (size_t) x] = (uint32_t) (x * 7919 + y * 104729);
        });
        return out;
    };
    const int saved = cv::getNumThreads();
    cv::setNumThreads (1);
    const auto one = render();
    cv::setNumThreads (4);
    const auto four = render();
    cv::setNumThreads (saved);
    EXPECT_EQ (one, four);
}

// Each operation builds its images from fixed seeds inside its lambda, so the second run starts
// from the same bytes even where the operation works in place.
TEST (ParallelRowsOperations, GiveTheSameBytesForOneAndManyThreads)
{
    struct Op { const char* name; std::function<std::string()> run; };
    const Op ops[] = {
        { "compositeMasked", [] {
              SxImageRgbaBytes dst (width, height), src (width, height);
              SxImageAlphaByte mask (width, height);
              fillNoise (dst, 1); fillNoise (src, 2); fillNoise (mask, 3);
              compositeMasked (dst, src, mask);
              return bytesOf (dst); } },
        { "compositeOverWithOpacity", [] {
              SxImageRgbaBytes dst (width, height), src (width, height);
              fillNoise (dst, 4); fillNoise (src, 5);
              compositeOverWithOpacity (dst, src, 0.7f);
              return bytesOf (dst); } },
        { "contrastBiasLut", [] {
              SxImageAlphaByte mask (width, height);
              fillNoise (mask, 6);
              // The same image is passed twice, so this runs in place.
              contrastBiasLut (mask, mask, 0.2f, 0.6f);
              return bytesOf (mask); } },
        { "blurAlpha", [] {
              SxImageAlphaByte src (width, height), dst (width, height);
              fillNoise (src, 7);
              blurAlpha (src, dst, 6.5f);
              return bytesOf (dst); } },
        { "recursiveGaussian", [] {
              SxImageAlphaByte mask (width, height);
              fillNoise (mask, 8);
              recursiveGaussian (mask, 4.0);
              return bytesOf (mask); } },
        { "resampleBox bilinear", [] {
              // The target is 200 x 1050, smaller across and larger down, so one run covers both
              // directions of scaling.
              SxImageRgbaBytes src (width, height), dst (width * 2 / 3, height * 3 / 2);
              fillNoise (src, 9);
              resampleBox (dst, src, SxBox (0, 0, width - 1, height - 1),
                           SxBox (0, 0, (float) dst.getWidth() - 1, (float) dst.getHeight() - 1), resampleBilinear);
              return bytesOf (dst); } },
        { "resampleBox average", [] {
              SxImageRgbaBytes src (width, height), dst (width / 3, height / 4);
              fillNoise (src, 10);
              resampleBox (dst, src, SxBox (0, 0, width - 1, height - 1),
                           SxBox (0, 0, (float) dst.getWidth() - 1, (float) dst.getHeight() - 1), resampleBoxAverage);
              return bytesOf (dst); } },
        { "exportRgbaRows", [] {
              SxImageRgbaBytes image (width, height);
              fillNoise (image, 11);
              const auto rows = exportRgbaRows (image);
              return std::string (rows.begin(), rows.end()); } },
    };
    for (const auto& op : ops)
    {
        SCOPED_TRACE (op.name);
        std::string one, many;
        {
            // The guard has its own block so that the old count is restored before the next guard
            // saves it.
            const ThreadCount threads (1);
            one = op.run();
        }
        {
            const ThreadCount threads (8);
            many = op.run();
        }
        // Two empty results would compare equal and prove nothing.
        ASSERT_FALSE (one.empty());
        // Comparing inside EXPECT_TRUE keeps a failure from printing both buffers, 840000 bytes
        // each for a full-size colour image.
        EXPECT_TRUE (one == many);
    }
}
