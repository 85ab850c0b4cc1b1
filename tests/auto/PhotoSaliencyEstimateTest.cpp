/*
 * Checks the saliency estimate that needs no model, on synthetic photos whose subject position is
 * known exactly. animalOnLeaves draws the photo, meanIn compares regions of the resulting map and
 * sameBytes compares whole maps. The tests cover map size and contrast, equal results across
 * thread counts, the inputs that give no map, and the switch in computeFallbackSaliency that
 * depends on the model folder.
 */
#include "AutoTestSupport.h"

#include "auto/AutomaticMasks.h"
#include "auto/PhotoSaliencyEstimate.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <opencv2/core/utility.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
    // Green foliage noise, bright and dark, with a brown disc of radius r at (cx, cy): the disc is
    // darker than the brightest leaves and smoother than all of them.
    std::unique_ptr<SxImageRgbaBytes> animalOnLeaves (int w, int h, float cx, float cy, float r)
    {
        // Sets the alpha byte to 255 everywhere; the loop below writes only the three colour
        // bytes.
        auto image = flatImage (w, h, 0);
        // The fixed seed makes equal arguments give equal bytes, so the thresholds in the tests
        // meet the same picture on every run.
        std::mt19937 random (7);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                uint8_t* p = image->getData() + ((size_t) y * (size_t) w + (size_t) x) * 4;
                const bool onDisc = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
                // Drawn for disc pixels too, so the leaf noise does not shift with the disc. With
                // light from 0 to 159, leaves span 20 to 73 in red, 50 to 209 in green and 10 to
                // 49 in blue.
                const int light = (int) (random() % 160);
                p[1] = (uint8_t) (onDisc ? 140 : 20 + light / 3);
                p[2] = (uint8_t) (onDisc ? 85 : 50 + light);
                p[3] = (uint8_t) (onDisc ? 45 : 10 + light / 4);
            }
        return image;
    }

    // Corners are fractions of the map, with the far edge left out, so a region can be named
    // without knowing the map's size. On a 96 x 72 map, 0.37 to 0.53 across means columns 35 to
    // 49. A region without pixels gives 0.
    double meanIn (const SxImageAlphaByte& m, float x0, float y0, float x1, float y1)
    {
        double sum = 0;
        int count = 0;
        for (int y = (int) (y0 * (float) m.getHeight()); y < (int) (y1 * (float) m.getHeight()); ++y)
            for (int x = (int) (x0 * (float) m.getWidth()); x < (int) (x1 * (float) m.getWidth()); ++x, ++count)
                sum += m.at (x, y);
        return sum / std::max (count, 1);
    }

    bool sameBytes (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        // The sizes are compared first, so memcmp never reads past the smaller map.
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight()
            && std::memcmp (a.getData(), b.getData(), a.getPixelCount()) == 0;
    }
}

TEST (PhotoSaliencyEstimate, FindsAColourApartFromTheBorderAtASmallSize)
{
    const auto photo = animalOnLeaves (800, 600, 360, 330, 130);
    const auto map = estimatePhotoSaliency (photo.get());
    ASSERT_NE (map.get(), nullptr);
    EXPECT_EQ (map->getWidth(), 96);
    EXPECT_EQ (map->getHeight(), 72);
    // The disc's centre lies at 0.45, 0.55 of the picture and this box fits wholly inside it. The
    // two regions compared below, the top strip and the right fifth, hold leaves alone.
    const double disc = meanIn (*map, 0.37f, 0.45f, 0.53f, 0.65f);
    EXPECT_GT (disc, 150.0);
    EXPECT_GT (disc, 4.0 * meanIn (*map, 0.0f, 0.0f, 1.0f, 0.15f));
    EXPECT_GT (disc, 4.0 * meanIn (*map, 0.8f, 0.0f, 1.0f, 1.0f));

    // Small photos are not enlarged.
    const auto small = animalOnLeaves (40, 30, 20, 15, 8);
    const auto smallMap = estimatePhotoSaliency (small.get());
    ASSERT_NE (smallMap.get(), nullptr);
    EXPECT_EQ (smallMap->getWidth(), 40);
    EXPECT_EQ (smallMap->getHeight(), 30);
}

TEST (PhotoSaliencyEstimate, SameBytesForAnyThreadCountAndNothingForFlatOrMissingPhotos)
{
    const auto photo = animalOnLeaves (640, 480, 320, 240, 90);
    const auto many = estimatePhotoSaliency (photo.get());
    // The thread count is a setting of the whole process. It is put back before the assertions,
    // since a failing ASSERT leaves the test at once and would keep later tests on one thread.
    const int threads = cv::getNumThreads();
    cv::setNumThreads (1);
    const auto one = estimatePhotoSaliency (photo.get());
    cv::setNumThreads (threads);
    ASSERT_NE (many.get(), nullptr);
    ASSERT_NE (one.get(), nullptr);
    EXPECT_TRUE (sameBytes (*many, *one));

    EXPECT_EQ (estimatePhotoSaliency (flatImage (300, 200, 128).get()).get(), nullptr);
    EXPECT_EQ (estimatePhotoSaliency (nullptr).get(), nullptr);
    const SxImageRgbaBytes empty (0, 0);
    EXPECT_EQ (estimatePhotoSaliency (&empty).get(), nullptr);
}

// The estimate stands in only while the salient-object model is missing.
TEST (PhotoSaliencyEstimate, TheFallbackServesOnlyWithoutTheModel)
{
    const auto photo = animalOnLeaves (400, 300, 200, 150, 70);
    const AutoMaskSource source { photo.get(), nullptr, {} };
    ModelFolder none, models;
    models.add ("salient", ModelNames::salientObject);
    {
        // The scope's destructor clears the override instead of restoring an earlier one, so this
        // block ends before the next folder is set.
        ScopedModelFolder scope (none.folder);
        const auto map = computeFallbackSaliency (source);
        ASSERT_NE (map.get(), nullptr);
        EXPECT_TRUE (sameBytes (*map, *estimatePhotoSaliency (photo.get())));
        EXPECT_EQ (computeFallbackSaliency ({}).get(), nullptr);
        const auto flat = flatImage (300, 200, 90);
        EXPECT_EQ (computeFallbackSaliency ({ flat.get(), nullptr, {} }).get(), nullptr);
    }
    ScopedModelFolder scope (models.folder);
    // The same photo gave a map above, so only the model file in the folder can account for the
    // null here.
    EXPECT_EQ (computeFallbackSaliency (source).get(), nullptr);
}
