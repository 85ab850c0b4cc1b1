/*
 * Two photos go through StylizeSet::render, and the pictures that come back are written out for
 * viewing and then measured. Three helpers reduce a picture to one number: the share of isolated
 * pixels, the count of colours, or the level of the shadows. The test looks pictures up by name,
 * once per analysis prefix, and holds these numbers to bounds or compares two pictures, so no
 * stored reference image is needed.
 */
#include "StylizeSet.h"

#include "StylizedFixtures.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
    using namespace StylizedFixtures;

    // The result points into the given vector, so it is valid only while that vector lives
    // unchanged; an unknown name gives null.
    const StylizeSet::Picture* find (const std::vector<StylizeSet::Picture>& pictures, const std::string& name)
    {
        for (const auto& p : pictures)
            if (p.name == name)
                return &p;
        return nullptr;
    }

    // Share of pixels whose colour differs from all four neighbours: single-pixel speckle.
    double speckle (const cv::Mat& rgba)
    {
        int isolated = 0;
        // The loops leave out the border, whose pixels lack one or more of the four neighbours.
        for (int y = 1; y + 1 < rgba.rows; ++y)
            for (int x = 1; x + 1 < rgba.cols; ++x)
            {
                const auto p = rgba.at<cv::Vec4b> (y, x);
                // Vec4b compares all four channels, so a difference in alpha alone also counts.
                isolated += p != rgba.at<cv::Vec4b> (y, x - 1) && p != rgba.at<cv::Vec4b> (y, x + 1)
                            && p != rgba.at<cv::Vec4b> (y - 1, x) && p != rgba.at<cv::Vec4b> (y + 1, x);
            }
        // The divisor is the number of pixels visited: a 5 x 4 image has 3 * 2 = 6. Both sides
        // must be at least 3.
        return (double) isolated / (double) ((rgba.rows - 2) * (rgba.cols - 2));
    }

    size_t distinctColours (const cv::Mat& rgba)
    {
        std::set<uint32_t> colours;
        for (int y = 0; y < rgba.rows; ++y)
            for (int x = 0; x < rgba.cols; ++x)
            {
                const auto p = rgba.at<cv::Vec4b> (y, x);
                // Three channels are packed into one key and alpha is left out: (1, 2, 3) becomes
                // 0x010203.
                colours.insert ((uint32_t) p[0] << 16 | (uint32_t) p[1] << 8 | p[2]);
            }
        return colours.size();
    }

    // Mean grey of the darkest tenth of the pixels.
    double shadowLevel (const cv::Mat& rgba)
    {
        cv::Mat grey;
        cv::cvtColor (rgba, grey, cv::COLOR_RGBA2GRAY);
        std::vector<uint8_t> values (grey.begin<uint8_t>(), grey.end<uint8_t>());
        std::sort (values.begin(), values.end());
        double sum = 0.0;
        // Whole-number division rounds down, so 1005 pixels give 100 values; fewer than 10 pixels
        // would leave nothing to divide by.
        const size_t tenth = values.size() / 10;
        for (size_t i = 0; i < tenth; ++i)
            sum += values[i];
        return sum / (double) tenth;
    }
}

// Every colour mode with both analyses on two photos, for a reviewer: build/test-output/stylized/.
TEST (StylizedReview, EveryModeWithBothAnalysesOnTwoPhotos)
{
    for (const char* name : { "fruits.jpg", "building.jpg" })
    {
        SCOPED_TRACE (name);
        const cv::Mat source = photo (name);
        ASSERT_FALSE (source.empty());
        std::string errors;
        const auto pictures = StylizeSet::render (source, &errors);
        EXPECT_EQ (errors, "");
        // A wrong count ends the test here, before the lookups by name that rely on a full set.
        ASSERT_EQ (pictures.size(), 15u);
        EXPECT_TRUE (StylizeSet::write (pictures, TestPaths::testOutput ("stylized"),
                                        juce::File (name).getFileNameWithoutExtension()));

        const cv::Scalar sourceMean = cv::mean (source);
        for (const char* kind : { "regions-", "colour-bins-" })
        {
            SCOPED_TRACE (kind);
            const auto* original = find (pictures, std::string (kind) + "original");
            ASSERT_NE (original, nullptr);
            // Flat areas of at most 32 of the photo's own colours, about as light as the photo.
            EXPECT_LE (distinctColours (original->image), 32u);
            const cv::Scalar mean = cv::mean (original->image);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR (mean[c], sourceMean[c], 12.0) << c;
            // The variation modes reshuffle; the wash lifts the shadows.
            EXPECT_FALSE (sameBytes (find (pictures, std::string (kind) + "source-variation")->image, original->image));
            // The enhanced variation is held against the expressive picture, not against the plain
            // original used above.
            EXPECT_FALSE (sameBytes (find (pictures, std::string (kind) + "enhanced-source-variation")->image,
                                     find (pictures, std::string (kind) + "expressive-original")->image));
            EXPECT_GT (shadowLevel (find (pictures, std::string (kind) + "color-wash")->image), shadowLevel (original->image) + 10.0);
        }
        // Regions keep shapes without single-pixel speckle.
        const double regionSpeckle = speckle (find (pictures, "regions-original")->image);
        // At most about 2 in 1000 inner pixels may stand alone.
        EXPECT_LT (regionSpeckle, 0.002);
        const auto* labels = find (pictures, "region-labels");
        ASSERT_NE (labels, nullptr);
        EXPECT_EQ (labels->image.size(), source.size());
    }
}
