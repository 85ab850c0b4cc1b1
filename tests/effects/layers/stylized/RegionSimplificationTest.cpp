/*
 * Checks how simplifyRegions turns an RGBA picture and an optional byte mask into a working image,
 * a label per working pixel, a list of regions and a nearest-region map for each side. Small
 * pictures with regions that can be worked out by hand are run through it, and a label is an index
 * into the region list, with -1 for a pixel that has none. The mask splits pixels into side 1
 * (subject) and side 0 (background); without one, visible pixels are subject. The sizing,
 * parameter, colour centre and palette steps are also called on their own, and photos test limits
 * on counts.
 */
#include "effects/layers/stylized/StylizedRenderer.h"

#include "StylizedFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace
{
    using SR = StylizedRenderer;
    using namespace StylizedFixtures;

    // Compared in full, so new wording in the renderer must be copied here.
    const std::string validationText = "Region simplification requires an RGBA image and an optional byte mask.";

    int countLabel (const cv::Mat& labels, int value)
    {
        // The comparison gives a byte matrix with 255 where the label matches, so its non-zero
        // entries are the matching pixels. A value of -1 counts pixels without a region.
        cv::Mat hits = labels == value;
        return cv::countNonZero (hits);
    }
}

TEST (RegionSimplification, WorkingSizeFitsTheLongerSideIn1024AndNeverEnlarges)
{
    // The shorter side is scaled by the same factor, rounded and kept at 1 or more: 1000 x 2049
    // gives 1000 * 1024 / 2049 = 499.8, so 500, while 5000 x 1 gives 0.2 and is raised to 1.
    struct Case { int cols, rows, expectedCols, expectedRows; } cases[] = {
        { 2000, 1000, 1024, 512 }, { 600, 400, 600, 400 }, { 1024, 1024, 1024, 1024 }, { 1, 1, 1, 1 },
        { 3000, 7, 1024, 2 },      { 5000, 1, 1024, 1 },   { 1000, 2049, 500, 1024 },  { 2047, 1, 1024, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.cols) + " x " + std::to_string (c.rows));
        EXPECT_EQ (SR::workingSize (c.cols, c.rows), cv::Size (c.expectedCols, c.expectedRows));
    }
    const auto wide = SR::simplifyRegions (quadrants (2000, 1000), {}, 0.5f, 0.7f);
    EXPECT_EQ (wide.workImage.size(), cv::Size (1024, 512));
    // Labels exist per working pixel, so source coordinates must be converted before indexing them
    // when the photo was shrunk.
    EXPECT_EQ (wide.labels.size(), cv::Size (1024, 512));
    const auto kept = SR::simplifyRegions (quadrants (600, 400), {}, 0.5f, 0.7f);
    EXPECT_EQ (kept.labels.size(), cv::Size (600, 400));
}

TEST (RegionSimplification, InvalidInputGivesTheValidationText)
{
    const cv::Mat rgb (8, 8, CV_8UC3, cv::Scalar::all (100));
    const cv::Mat rgbaMask (8, 8, CV_8UC4, cv::Scalar::all (200));
    const cv::Mat floatMask (8, 8, CV_32FC1, cv::Scalar (1));
    // An empty mask is valid and means no mask, so the first two rows fail for their source alone.
    // The mask rows have a valid source, which leaves only the mask type to refuse.
    struct Case { const char* name; cv::Mat source, mask; } cases[] = {
        { "3-channel source", rgb, {} },
        { "empty source", {}, {} },
        { "4-channel mask", solid (8, 8, { 1, 2, 3, 255 }), rgbaMask },
        { "float mask", solid (8, 8, { 1, 2, 3, 255 }), floatMask } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = SR::simplifyRegions (c.source, c.mask, 0.5f, 0.7f);
        EXPECT_EQ (r.error, validationText);
        EXPECT_TRUE (r.regions.empty());
        EXPECT_TRUE (r.labels.empty() && r.workImage.empty() && r.subjectMap.empty() && r.backgroundMap.empty());
    }
}

TEST (RegionSimplification, OneVisiblePixelIsOneSubjectRegion)
{
    // A lone region has no neighbour to merge into, so it must survive whatever the minimum area
    // is.
    const auto r = SR::simplifyRegions (solid (1, 1, { 10, 20, 30, 255 }), {}, 0.5f, 0.7f);
    EXPECT_TRUE (r.error.empty());
    ASSERT_EQ (r.regions.size(), 1u);
    EXPECT_EQ (r.regions[0].pixelCount, 1);
    EXPECT_EQ (r.regions[0].side, 1);
    EXPECT_EQ (r.labels.at<int> (0, 0), 0);
}

TEST (RegionSimplification, TransparentSourceGivesNoRegionsAndNoError)
{
    // Full transparency is valid input, unlike an empty matrix: the labels keep the picture's size
    // with -1 in all 1200 places, and the maps stay empty because neither side has a region to
    // spread.
    const auto r = SR::simplifyRegions (solid (40, 30, { 200, 10, 10, 0 }), {}, 0.5f, 0.7f);
    EXPECT_TRUE (r.error.empty());
    EXPECT_TRUE (r.regions.empty());
    ASSERT_EQ (r.labels.size(), cv::Size (40, 30));
    EXPECT_EQ (countLabel (r.labels, -1), 40 * 30);
    EXPECT_TRUE (r.subjectMap.empty());
    EXPECT_TRUE (r.backgroundMap.empty());
}

TEST (RegionSimplification, ParametersAtTheEndsOfTheStrengths)
{
    const auto low = SR::simplificationParameters (0.0f, 0.7f, { 1024, 768 });
    EXPECT_EQ (low.diameter, 3);
    EXPECT_DOUBLE_EQ (low.sigmaColor, 12.0);
    EXPECT_DOUBLE_EQ (low.sigmaSpace, 1.0);
    EXPECT_EQ (low.passes, 1);
    EXPECT_EQ (low.minArea, 2);

    const auto high = SR::simplificationParameters (1.0f, 0.7f, { 1024, 768 });
    EXPECT_EQ (high.diameter, 9);
    EXPECT_NEAR (high.sigmaColor, 51.0, 1e-5);
    EXPECT_DOUBLE_EQ (high.sigmaSpace, 6.0);
    EXPECT_EQ (high.passes, 2);
    EXPECT_EQ (high.minArea, 84);
    // 620.01 is 24.9 squared, and the 144 expected below is 12 squared. Detail protection 0 is
    // signalled by the mergeAlways flag.
    EXPECT_NEAR (high.mergeThreshold, 620.01f, 1e-3f);
    EXPECT_FALSE (high.mergeAlways);

    EXPECT_NEAR (SR::simplificationParameters (0.5f, 1.0f, { 10, 10 }).mergeThreshold, 144.0f, 1e-4f);
    EXPECT_TRUE (SR::simplificationParameters (0.5f, 0.0f, { 10, 10 }).mergeAlways);

    // Not-a-number strengths act as 0.5 and 0.7; out-of-range ones are clamped.
    const auto nan = SR::simplificationParameters (std::nanf (""), std::nanf (""), { 1024, 768 });
    const auto defaults = SR::simplificationParameters (0.5f, 0.7f, { 1024, 768 });
    // A NaN is unequal to everything, itself included, so these exact comparisons also show that
    // none reached the results.
    EXPECT_EQ (nan.diameter, defaults.diameter);
    EXPECT_EQ (nan.minArea, defaults.minArea);
    EXPECT_EQ (nan.sigmaColor, defaults.sigmaColor);
    EXPECT_EQ (nan.mergeThreshold, defaults.mergeThreshold);
    EXPECT_EQ (SR::simplificationParameters (7.0f, -3.0f, { 1024, 768 }).diameter, 9);
    EXPECT_TRUE (SR::simplificationParameters (7.0f, -3.0f, { 1024, 768 }).mergeAlways);
}

TEST (RegionSimplification, FlatAreasBecomeOneRegionEach)
{
    // The picture is below the working limit, so labels and source pixels line up one to one. The
    // exact count of 768 also shows that smoothing leaves no extra region along the quadrant
    // edges.
    const auto r = SR::simplifyRegions (quadrants (64, 48), {}, 0.5f, 0.7f);
    ASSERT_EQ (r.regions.size(), 4u);
    for (const auto& region : r.regions)
    {
        EXPECT_EQ (region.pixelCount, 32 * 24);
        EXPECT_EQ (region.side, 1);
    }
    // Labels are numbered in scan order.
    EXPECT_EQ (r.labels.at<int> (0, 0), 0);
    EXPECT_EQ (r.labels.at<int> (0, 63), 1);
    EXPECT_EQ (r.labels.at<int> (47, 0), 2);
    EXPECT_EQ (r.labels.at<int> (47, 63), 3);
}

TEST (RegionSimplification, EqualSmallRegionsMergeTheHigherIndexIntoTheLower)
{
    // Two single pixels of very different colour: with detail protection 0 each may merge only into
    // a larger region or an equal one of lower index, so only the second merges.
    cv::Mat pair = solid (2, 1, { 250, 250, 250, 255 });
    pair.at<cv::Vec4b> (0, 0) = { 10, 10, 10, 255 };
    // The survivor must take over both the pixel count and label 0, so that labels still match
    // positions in the region list after a merge.
    const auto merged = SR::simplifyRegions (pair, {}, 0.0f, 0.0f);
    ASSERT_EQ (merged.regions.size(), 1u);
    EXPECT_EQ (merged.regions[0].pixelCount, 2);
    EXPECT_EQ (merged.labels.at<int> (0, 0), 0);
    EXPECT_EQ (merged.labels.at<int> (0, 1), 0);

    // With full detail protection, colours that far apart stay apart.
    EXPECT_EQ (SR::simplifyRegions (pair, {}, 0.0f, 1.0f).regions.size(), 2u);
}

TEST (RegionSimplification, SmallRegionsMergeOnlyWithinTheirSide)
{
    // A one-pixel speck inside a flat area merges into it, unless the mask puts it on the other side.
    cv::Mat speck = solid (9, 9, { 120, 120, 120, 255 });
    // The speck is only a few levels off its surroundings, so colour does not prevent the merge
    // and the mask alone decides.
    speck.at<cv::Vec4b> (4, 4) = { 124, 120, 118, 255 };
    speck.at<cv::Vec4b> (0, 0) = { 0, 0, 0, 255 };
    const auto merged = SR::simplifyRegions (speck, {}, 0.0f, 0.7f);
    EXPECT_EQ (merged.labels.at<int> (4, 4), merged.labels.at<int> (4, 3));

    cv::Mat mask (9, 9, CV_8UC1, cv::Scalar (255));
    mask.at<uint8_t> (4, 4) = 0;
    const auto split = SR::simplifyRegions (speck, mask, 0.0f, 0.7f);
    const int speckLabel = split.labels.at<int> (4, 4);
    EXPECT_NE (speckLabel, split.labels.at<int> (4, 3));
    EXPECT_EQ (split.regions[(size_t) speckLabel].side, 0);
}

TEST (RegionSimplification, SideMapsAreEmptyWhenTheirSideHasNoRegion)
{
    const cv::Mat source = quadrants (32, 32);
    const auto unmasked = SR::simplifyRegions (source, {}, 0.5f, 0.7f);
    EXPECT_TRUE (unmasked.backgroundMap.empty());
    ASSERT_FALSE (unmasked.subjectMap.empty());
    // A map that exists covers the whole picture, so -1 must not occur in it; a side without
    // regions is shown by an empty map instead.
    EXPECT_EQ (countLabel (unmasked.subjectMap, -1), 0);

    // 127 is the highest value that still means background. The mask is half the picture's width
    // and height, so it also shows that the two sizes may differ.
    const cv::Mat low (16, 16, CV_8UC1, cv::Scalar (127));
    const auto background = SR::simplifyRegions (source, low, 0.5f, 0.7f);
    EXPECT_TRUE (background.subjectMap.empty());
    ASSERT_FALSE (background.backgroundMap.empty());
    EXPECT_EQ (countLabel (background.backgroundMap, -1), 0);
    for (const auto& region : background.regions)
        EXPECT_EQ (region.side, 0);
}

TEST (RegionSimplification, SideMapsGrowEachSideOverTheWholeImage)
{
    // Left half subject, right half background: each map gives every pixel a region of its side.
    const cv::Mat source = quadrants (32, 32);
    cv::Mat mask (32, 32, CV_8UC1, cv::Scalar (0));
    mask (cv::Rect (0, 0, 16, 32)).setTo (255);
    const auto r = SR::simplifyRegions (source, mask, 0.5f, 0.7f);
    ASSERT_FALSE (r.subjectMap.empty());
    ASSERT_FALSE (r.backgroundMap.empty());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Map entries index the region list directly. The cast would turn a -1 into a huge
            // index, so this lookup relies on the map covering every pixel.
            EXPECT_EQ (r.regions[(size_t) r.subjectMap.at<int> (y, x)].side, 1);
            EXPECT_EQ (r.regions[(size_t) r.backgroundMap.at<int> (y, x)].side, 0);
        }
    // A background pixel far right takes the nearest subject region on its row.
    EXPECT_EQ (r.subjectMap.at<int> (2, 31), r.labels.at<int> (2, 15));
}

TEST (RegionSimplification, TransparentPixelsTakeTheNearestColourAndNoLabel)
{
    cv::Mat source = solid (16, 8, { 200, 40, 40, 255 });
    source (cv::Rect (8, 0, 8, 8)).setTo (cv::Scalar (0, 0, 0, 0));
    const auto r = SR::simplifyRegions (source, {}, 0.5f, 0.7f);
    ASSERT_EQ (r.regions.size(), 1u);
    EXPECT_EQ (countLabel (r.labels, -1), 64);
    // Column 15 is transparent black in the source. Its working colour comes from the visible half
    // while its label stays -1.
    EXPECT_EQ (r.workImage.at<cv::Vec3b> (3, 15), cv::Vec3b (200, 40, 40));
}

TEST (RegionSimplification, WorkingImageIsTheAlphaWeightedBlockAverage)
{
    // Each working pixel averages a block of source pixels by alpha: 2 x 2 at the start of 2048 x 2, and
    // 3 x 2 at the end of 2051 x 2 (source columns 2048 to 2050, after the last whole group of four).
    // The block's first column holds two colours, its other pixels are transparent.
    struct Case
    {
        // The source block runs from firstColumn up to but not including endColumn, and feeds
        // workingColumn.
        int sourceWidth, firstColumn, endColumn, workingColumn;
    };
    for (const Case c : { Case { 2048, 0, 2, 0 }, Case { 2051, 2048, 2051, 1023 } })
    {
        // The opaque black around the block has full weight, so a block limit wrong by one column
        // would darken the result. The transparent pixels inside have none, which leaves weights
        // of 255 + 85 = 340.
        cv::Mat source = solid (c.sourceWidth, 2, { 0, 0, 0, 255 });
        source (cv::Rect (c.firstColumn, 0, c.endColumn - c.firstColumn, 2)).setTo (cv::Scalar (0, 0, 0, 0));
        source.at<cv::Vec4b> (0, c.firstColumn) = { 200, 100, 0, 255 };
        source.at<cv::Vec4b> (1, c.firstColumn) = { 100, 0, 50, 85 };
        const auto r = SR::simplifyRegions (source, {}, 0.0f, 0.7f);
        ASSERT_EQ (r.workImage.size(), cv::Size (1024, 1)) << c.sourceWidth;
        // (200 * 255 + 100 * 85) / 340 = 175, (100 * 255) / 340 = 75, (50 * 85) / 340 = 12.5 -> 12 (ties to even).
        EXPECT_EQ (r.workImage.at<cv::Vec3b> (0, c.workingColumn), cv::Vec3b (175, 75, 12)) << c.sourceWidth;
    }
}

TEST (RegionSimplification, ColourCentresOfMaskedPixels)
{
    const cv::Mat lab = StylizedLab::convertImage (quadrants (40, 40));
    const cv::Mat all (40, 40, CV_8UC1, cv::Scalar (255));
    // The four colours, and the first centre (the mean of the samples), which keeps its place when no
    // sample is nearest to it.
    EXPECT_EQ (SR::buildColorCenters (lab, all).size(), 5u);
    EXPECT_TRUE (SR::buildColorCenters (lab, cv::Mat (40, 40, CV_8UC1, cv::Scalar (0))).empty());
    EXPECT_TRUE (SR::buildColorCenters (cv::Mat(), cv::Mat()).empty());
    // A mask value of 1 is enough to take a pixel in, unlike the choice of side, where 127 still
    // means background. Equal samples leave the mean as the only centre.
    const auto uniform = SR::buildColorCenters (StylizedLab::convertImage (solid (50, 50, { 90, 60, 30, 255 })), cv::Mat (50, 50, CV_8UC1, cv::Scalar (1)));
    ASSERT_EQ (uniform.size(), 1u);
    // A busy photo is capped at 64 centres.
    const cv::Mat busy = photo ("fruits.jpg");
    ASSERT_FALSE (busy.empty());
    const auto centres = SR::buildColorCenters (StylizedLab::convertImage (busy), cv::Mat (busy.size(), CV_8UC1, cv::Scalar (255)));
    EXPECT_LE (centres.size(), 64u);
    EXPECT_GE (centres.size(), 32u);
}

TEST (RegionSimplification, PhotoRegionsAreFewAndMostlyLarge)
{
    const cv::Mat source = photo ("building.jpg");
    ASSERT_FALSE (source.empty());
    const auto r = SR::simplifyRegions (source, {}, 1.0f, 0.7f);
    ASSERT_TRUE (r.error.empty());
    // The minimum area depends on the image size. It is taken from the labels' size because
    // pixelCount counts working pixels.
    const auto parameters = SR::simplificationParameters (1.0f, 0.7f, r.labels.size());
    int singles = 0, covered = 0;
    for (const auto& region : r.regions)
    {
        singles += region.pixelCount == 1;
        // Small regions may remain, so they are not forbidden; those at or above the minimum area
        // must together cover more than 95 percent of the picture.
        covered += region.pixelCount >= parameters.minArea ? region.pixelCount : 0;
    }
    EXPECT_LT (r.regions.size(), 3000u);
    EXPECT_LT (singles, (int) r.regions.size() / 10);
    EXPECT_GT (covered, (int) r.labels.total() * 95 / 100);
}

TEST (RegionSimplification, PaletteHintNeverChangesTheNearestColour)
{
    // Close and repeated colours, points on and between them, and hints of every kind.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> spread (-40.0f, 40.0f);
    std::vector<StylizedLab::Lab> colours;
    for (int i = 0; i < 30; ++i)
        colours.push_back ({ 50.0f + spread (random), spread (random), spread (random) });
    // Index 30 repeats colour 3 exactly and index 31 lies 0.01 from colour 7, giving a tie and a
    // near tie that a hint could tip to the wrong index.
    colours.push_back (colours[3]);
    colours.push_back ({ colours[7].l + 0.01f, colours[7].a, colours[7].b });
    const StylizedLab::Palette palette (colours);
    std::vector<StylizedLab::Lab> points;
    for (int i = 0; i < 3000; ++i)
        points.push_back ({ 50.0f + spread (random), spread (random), spread (random) });
    for (size_t i = 0; i + 1 < colours.size(); ++i)
    {
        points.push_back (colours[i]);
        const auto& p = colours[i];
        const auto& q = colours[i + 1];
        points.push_back ({ (p.l + q.l) / 2, (p.a + q.a) / 2, (p.b + q.b) / 2 });
    }
    for (const auto& p : points)
    {
        const int expected = StylizedLab::nearest (p, colours);
        // The list holds 32 colours, so the hints -1 and 32 lie outside it, and expected + 1 may
        // do so too. Such a hint must not be used as an index or change the answer.
        for (const int hint : { -1, 0, 3, 7, (int) colours.size() - 1, (int) colours.size(), expected, expected + 1 })
            ASSERT_EQ (palette.nearest (p, hint), expected) << hint;
    }
}
