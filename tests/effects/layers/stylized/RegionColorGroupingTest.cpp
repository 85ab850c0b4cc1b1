/*
 * Tests the two steps that reduce an image's regions to a small palette: computeStatistics, which
 * gathers weight, mean Lab colour and a representative pixel for each region, and group, which
 * clusters those statistics into at most the requested number of colours. An error from the first
 * step travels through the second. The statistics are checked against a plain pixel-by-pixel
 * calculation, both when they convert the source themselves and when they are handed a conversion,
 * with or without sums per label cell. The grouping tests mostly build statistics by hand, so
 * means and representatives can be set apart from each other.
 */
#include "effects/layers/stylized/RegionColorGrouping.h"
#include "effects/layers/stylized/StylizedCells.h"
#include "effects/layers/stylized/StylizedRenderer.h"

#include "StylizedFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace
{
    using G = RegionColorGrouping;
    using namespace StylizedFixtures;

    // The first triple is the region's mean and the last its representative. Neither is derived
    // from the colour, so a test can give two regions the same colour at different Lab positions.
    G::RegionStatistic statistic (double weight, double l, double a, double b, G::Rgb colour, double rl, double ra, double rb)
    {
        G::RegionStatistic s;
        s.weight = weight;
        s.meanL = l;
        s.meanA = a;
        s.meanB = b;
        s.representativeColor = colour;
        s.representativeL = rl;
        s.representativeA = ra;
        s.representativeB = rb;
        return s;
    }

    // A label map of one row. It may be smaller than the source, since labels are looked up by
    // relative position.
    cv::Mat labelRow (std::initializer_list<int> values)
    {
        cv::Mat m (1, (int) values.size(), CV_32SC1);
        int i = 0;
        for (int v : values)
            m.at<int> (0, i++) = v;
        return m;
    }
}

TEST (RegionColorGroupingStatistics, InvalidInputsGiveTheirErrorTexts)
{
    const std::string invalid = "Invalid source image, labels or partition count.";
    const std::string range = "Region labels are outside the declared range.";
    // The source is 4 wide and 2 high, so the matching label map has 2 rows and 4 columns, 8 label
    // pixels in all. That makes 9 the first region count that is too large.
    const cv::Mat source = solid (4, 2, { 10, 20, 30, 255 });
    const cv::Mat zeros (2, 4, CV_32SC1, cv::Scalar (0));
    // The two range cases use a one-row map, which is smaller than the source and so passes the
    // size checks before its labels are looked at. -1 is a legal label for no region, which makes
    // -2 the first bad negative one.
    struct Case { const char* name; cv::Mat source, labels; int regionCount; std::string error; } cases[] = {
        { "3-channel source", cv::Mat (2, 4, CV_8UC3, cv::Scalar::all (1)), zeros, 1, invalid },
        { "empty labels", source, cv::Mat(), 0, invalid },
        { "float labels", source, cv::Mat (2, 4, CV_32FC1, cv::Scalar (0)), 1, invalid },
        { "labels wider than the source", source, cv::Mat (2, 5, CV_32SC1, cv::Scalar (0)), 1, invalid },
        { "labels taller than the source", source, cv::Mat (3, 4, CV_32SC1, cv::Scalar (0)), 1, invalid },
        { "negative region count", source, zeros, -1, invalid },
        { "more regions than label pixels", source, zeros, 9, invalid },
        { "label -2", source, labelRow ({ 0, -2, 0, 0 }), 1, range },
        { "label equal to the count", source, labelRow ({ 0, 1, 0, 0 }), 1, range } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto s = G::computeStatistics (c.source, c.labels, c.regionCount);
        EXPECT_EQ (s.error, c.error);
        EXPECT_TRUE (s.regions.empty());
        // group passes the statistics' error on.
        const auto g = G::group (s, 8);
        // 8 is a valid colour count, so the error can only come from the statistics. The requested
        // count is still reported.
        EXPECT_EQ (g.error, c.error);
        EXPECT_EQ (g.requestedColorCount, 8u);
        EXPECT_TRUE (g.palette.empty());
    }
}

TEST (RegionColorGroupingStatistics, SmallLabelMapsAreReadAtSourcePixelCentres)
{
    // Source column 3 of 8 reads label column floor(7 * 4 / 16) = 1, as does column 2.
    cv::Mat source (1, 8, CV_8UC4);
    // Red rises by 30 a column, so a representative's red value tells which column it came from.
    for (int c = 0; c < 8; ++c)
        source.at<cv::Vec4b> (0, c) = { (uint8_t) (c * 30), 100, 100, 255 };
    const auto s = G::computeStatistics (source, labelRow ({ 0, 1, 2, 3 }), 4);
    ASSERT_TRUE (s.error.empty());
    ASSERT_EQ (s.regions.size(), 4u);
    for (const auto& r : s.regions)
        EXPECT_DOUBLE_EQ (r.weight, 2.0);
    // Region 1 holds columns 2 and 3: its representative is one of them, its mean between them.
    const auto& one = s.regions[1];
    // The mean of two equally weighted pixels lies midway between them, so both are equally near
    // and rounding may favour either.
    EXPECT_TRUE (one.representativeColor[0] == 60 || one.representativeColor[0] == 90);
    const auto lab = StylizedLab::ofColours ({ { 60, 100, 100 }, { 90, 100, 100 } });
    EXPECT_GT (one.meanL, std::min (lab[0].l, lab[1].l));
    EXPECT_LT (one.meanL, std::max (lab[0].l, lab[1].l));
}

TEST (RegionColorGroupingStatistics, TransparentAndUnlabelledPixelsCountForNothing)
{
    cv::Mat source = solid (4, 1, { 200, 0, 0, 255 });
    // Labelled 0 but fully transparent: if it counted, region 0 would weigh 2 and its mean would
    // shift towards blue.
    source.at<cv::Vec4b> (0, 1) = { 0, 0, 200, 0 };
    source.at<cv::Vec4b> (0, 3) = { 0, 200, 0, 51 };
    const auto s = G::computeStatistics (source, labelRow ({ 0, 0, -1, 1 }), 3);
    ASSERT_EQ (s.regions.size(), 3u);
    EXPECT_DOUBLE_EQ (s.regions[0].weight, 1.0);
    EXPECT_EQ (s.regions[0].representativeColor, (G::Rgb { 200, 0, 0 }));
    // Alpha 51 gives 51 / 255 = 0.2 of a pixel.
    EXPECT_DOUBLE_EQ (s.regions[1].weight, 0.2);
    // Region 2 is declared but no label names it. It keeps its place in the list with weight zero,
    // and group then gives it no palette entry.
    EXPECT_DOUBLE_EQ (s.regions[2].weight, 0.0);
    const auto g = G::group (s, 8);
    EXPECT_EQ (g.regionColor[2], -1);
    EXPECT_EQ (g.palette.size(), 2u);
}

namespace
{
    // The statistics pixel by pixel: each source pixel reads its centre-aligned label, weighs alpha/255
    // and the representative is the first pixel in row-major order at the least distance.
    std::vector<G::RegionStatistic> statisticsOneByOne (const cv::Mat& source, const cv::Mat& labels, int regionCount)
    {
        // Two passes over the source: the first sums up weights and means, the second finds the
        // nearest pixel, which needs the finished means.
        std::vector<G::RegionStatistic> regions ((size_t) regionCount);
        std::vector<uint8_t> lab ((size_t) source.cols * 3);
        const auto labelAt = [&] (int r, int c)
        {
            // Takes the centre of the source pixel, (2c + 1) / (2 * cols), to its label column and
            // rounds down. With 57 columns over 13 labels, the last column gives 113 * 13 / 114 =
            // 12, still inside the map. The products are formed in 64 bits so that large images do
            // not overflow.
            return labels.at<int> ((int) (((2 * (int64_t) r + 1) * labels.rows) / (2 * (int64_t) source.rows)),
                                   (int) (((2 * (int64_t) c + 1) * labels.cols) / (2 * (int64_t) source.cols)));
        };
        // Reads the row buffer, so the row has to be converted first. a and b are stored with an
        // offset of 128, and the stored L is scaled back to its own range.
        const auto pointAt = [&] (int c) { return cv::Vec3d (lab[(size_t) c * 3] * StylizedLab::lScaleExact, lab[(size_t) c * 3 + 1] - 128.0, lab[(size_t) c * 3 + 2] - 128.0); };
        for (int r = 0; r < source.rows; ++r)
        {
            StylizedLab::convertRow (source.ptr<uint8_t> (r), source.cols, 4, lab.data());
            for (int c = 0; c < source.cols; ++c)
                if (const int k = labelAt (r, c); k >= 0 && source.at<cv::Vec4b> (r, c)[3] != 0)
                {
                    const double w = source.at<cv::Vec4b> (r, c)[3] / 255.0;
                    const cv::Vec3d p = pointAt (c);
                    auto& s = regions[(size_t) k];
                    s.weight += w;
                    s.meanL += w * p[0];
                    s.meanA += w * p[1];
                    s.meanB += w * p[2];
                }
        }
        // A region without weight keeps its zeros; dividing there would give not-a-number.
        for (auto& s : regions)
            if (s.weight > 0.0)
            {
                s.meanL /= s.weight;
                s.meanA /= s.weight;
                s.meanB /= s.weight;
            }
        // Starting at infinity lets the first counted pixel of each region win whatever its
        // distance.
        std::vector<double> best ((size_t) regionCount, std::numeric_limits<double>::infinity());
        for (int r = 0; r < source.rows; ++r)
        {
            // Converted a second time because the buffer holds one row only.
            StylizedLab::convertRow (source.ptr<uint8_t> (r), source.cols, 4, lab.data());
            for (int c = 0; c < source.cols; ++c)
                if (const int k = labelAt (r, c); k >= 0 && source.at<cv::Vec4b> (r, c)[3] != 0)
                {
                    auto& s = regions[(size_t) k];
                    const cv::Vec3d p = pointAt (c);
                    const double dl = p[0] - s.meanL, da = p[1] - s.meanA, db = p[2] - s.meanB;
                    const double d = dl * dl + da * da + db * db;
                    // Strictly less, so of several equally near pixels the first one in row order
                    // stays. With <= the last would win.
                    if (d < best[(size_t) k])
                    {
                        best[(size_t) k] = d;
                        const auto pixel = source.at<cv::Vec4b> (r, c);
                        s.representativeColor = { pixel[0], pixel[1], pixel[2] };
                        s.representativeL = p[0];
                        s.representativeA = p[1];
                        s.representativeB = p[2];
                    }
                }
        }
        return regions;
    }
}

TEST (RegionColorGroupingStatistics, MatchPixelByPixelWhateverTheSourceConversion)
{
    // Few distinct colours, so many pixels tie for nearest; transparent and half-transparent pixels in
    // some rows; a label map of uneven cells with unlabelled ones.
    std::mt19937 random (11);
    const cv::Vec4b colours[] = { { 200, 40, 40, 255 }, { 40, 180, 60, 255 }, { 30, 40, 200, 255 }, { 120, 120, 120, 255 }, { 240, 230, 90, 255 } };
    cv::Mat source (41, 57, CV_8UC4);
    for (int r = 0; r < source.rows; ++r)
        for (int c = 0; c < source.cols; ++c)
        {
            cv::Vec4b p = colours[random() % 5];
            // Rows 4, 13, 22, 31 and 40. Alpha is either 0 or 128 to 254 and never 255, so no
            // pixel in them is fully opaque.
            if (r % 9 == 4)
                p[3] = (uint8_t) (random() % 3 == 0 ? 0 : 128 + random() % 127);
            source.at<cv::Vec4b> (r, c) = p;
        }
    cv::Mat labels (11, 13, CV_32SC1);
    // The term (x + y) % 2 makes neighbouring cells alternate between two regions, so region
    // borders run through the whole map. The labels stay within 0 to 5, or -1.
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            labels.at<int> (y, x) = (x * 7 + y * 3) % 11 == 0 ? -1 : (int) (((x / 4) * 3 + y / 4 + (x + y) % 2) % 6);
    const auto expected = statisticsOneByOne (source, labels, 6);

    StylizedLab::ConvertedImage converted;
    converted.prepare (source.size());
    StylizedLab::convertRows (source, 0, source.rows, converted);
    // The flag is 1 only for a row whose pixels are all opaque; row 4 is one of the transparent
    // rows and row 5 is not.
    EXPECT_EQ (converted.opaqueRows[4], 0);
    EXPECT_EQ (converted.opaqueRows[5], 1);
    // Copying shares the converted pixels, while the sums assigned below belong to the copy alone.
    // converted therefore still stands for the case without sums.
    StylizedLab::ConvertedImage withCells = converted;
    const auto grid = StylizedCells::Grid::over (source.size(), labels.size());
    // The sums are kept in 16-bit channels, so the grid must confirm that they cannot overflow.
    ASSERT_TRUE (grid.sumsFitIn16Bits());
    // Filled with 7 instead of zero, so a sumCells that added to old contents instead of replacing
    // them would shift the means.
    withCells.cellSums = cv::Mat (labels.size(), CV_16UC4, cv::Scalar::all (7));
    StylizedCells::sumCells (source, grid, 0, labels.rows, withCells);
    const std::pair<const char*, const StylizedLab::ConvertedImage*> ways[] = {
        { "own conversion", nullptr }, { "converted source", &converted }, { "converted source with cell sums", &withCells }
    };
    for (const auto& [way, given] : ways)
    {
        SCOPED_TRACE (way);
        const auto s = G::computeStatistics (source, labels, 6, given);
        ASSERT_TRUE (s.error.empty());
        ASSERT_EQ (s.regions.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
        {
            SCOPED_TRACE (k);
            const auto& got = s.regions[k];
            const auto& want = expected[k];
            // Summing by cell adds in another order than summing by pixel, so the last digits of a
            // double may differ. The representative is a real pixel and must match exactly.
            EXPECT_NEAR (got.weight, want.weight, 1e-9);
            EXPECT_NEAR (got.meanL, want.meanL, 1e-9);
            EXPECT_NEAR (got.meanA, want.meanA, 1e-9);
            EXPECT_NEAR (got.meanB, want.meanB, 1e-9);
            EXPECT_EQ (got.representativeColor, want.representativeColor);
            EXPECT_DOUBLE_EQ (got.representativeL, want.representativeL);
        }
    }
}

TEST (RegionColorGroupingStatistics, SimplificationHandsOnTheSameConversionAndCellSums)
{
    // Cells of 2 or 3 source pixels each way, and a band of half-transparent rows.
    cv::Mat source = StylizedFixtures::photo ("building.jpg", 2600, 1700);
    ASSERT_FALSE (source.empty());
    // In rows 700 to 759 every third column is changed: even columns such as 0 and 6 become fully
    // transparent, odd ones such as 3 and 9 get alpha 140.
    for (int r = 700; r < 760; ++r)
        for (int c = 0; c < source.cols; c += 3)
            source.at<cv::Vec4b> (r, c)[3] = (uint8_t) (c % 2 == 0 ? 0 : 140);
    StylizedLab::ConvertedImage converted;
    // The simplification fills converted as it works, and the checks below take it apart before it
    // is passed on to the statistics.
    const auto simplification = StylizedRenderer::simplifyRegions (source, {}, 1.0f, 0.7f, &converted);
    ASSERT_TRUE (simplification.error.empty());
    EXPECT_TRUE (StylizedFixtures::sameBytes (converted.lab, StylizedLab::convertImage (source)));
    EXPECT_EQ (converted.opaqueRows[700], 0);
    EXPECT_EQ (converted.opaqueRows[699], 1);
    // One sum per label pixel; with another size the sums could not be matched to the labels.
    ASSERT_EQ (converted.cellSums.size(), simplification.labels.size());

    const int count = (int) simplification.regions.size();
    const auto handedOn = G::computeStatistics (source, simplification.labels, count, &converted);
    const auto ownWay = G::computeStatistics (source, simplification.labels, count);
    ASSERT_TRUE (handedOn.error.empty());
    ASSERT_EQ (handedOn.regions.size(), ownWay.regions.size());
    for (size_t k = 0; k < ownWay.regions.size(); ++k)
    {
        SCOPED_TRACE (k);
        // Compared exactly and not within a tolerance: the handed-on conversion must not change
        // even the last digit of the statistics.
        EXPECT_EQ (handedOn.regions[k].weight, ownWay.regions[k].weight);
        EXPECT_EQ (handedOn.regions[k].meanL, ownWay.regions[k].meanL);
        EXPECT_EQ (handedOn.regions[k].meanB, ownWay.regions[k].meanB);
        EXPECT_EQ (handedOn.regions[k].representativeColor, ownWay.regions[k].representativeColor);
    }
}

TEST (RegionColorGroupingStatistics, NoRegionsGiveAnEmptyPaletteWithoutError)
{
    // With every label at -1, a region count of zero is valid input and must not be mistaken for
    // an error, neither here nor in group.
    const auto s = G::computeStatistics (solid (3, 3, { 1, 2, 3, 255 }), cv::Mat (3, 3, CV_32SC1, cv::Scalar (-1)), 0);
    EXPECT_TRUE (s.error.empty());
    EXPECT_TRUE (s.regions.empty());
    const auto g = G::group (s, 8);
    EXPECT_TRUE (g.error.empty());
    EXPECT_TRUE (g.palette.empty());
}

TEST (RegionColorGroupingGroup, ColourCountOutside1To256IsAnError)
{
    G::Statistics s;
    s.regions.push_back (statistic (1, 50, 0, 0, { 128, 128, 128 }, 50, 0, 0));
    // The nearest values outside the range. The two calls after the loop cover its ends, and 256
    // is accepted although there is only one region.
    for (unsigned n : { 0u, 257u })
    {
        const auto g = G::group (s, n);
        EXPECT_EQ (g.error, "Color count must be between 1 and 256.");
        EXPECT_EQ (g.requestedColorCount, n);
        EXPECT_TRUE (g.palette.empty());
    }
    EXPECT_TRUE (G::group (s, 1).error.empty());
    EXPECT_TRUE (G::group (s, 256).error.empty());
}

TEST (RegionColorGroupingGroup, StatisticsMustBeFiniteWithNonnegativeWeights)
{
    const double nan = std::nan (""), inf = std::numeric_limits<double>::infinity();
    // Negative zero is not below zero, so it passes as an ordinary weight of nothing.
    struct Case { const char* name; G::RegionStatistic bad; bool fails; } cases[] = {
        { "negative weight", statistic (-1, 50, 0, 0, {}, 50, 0, 0), true },
        { "not-a-number weight", statistic (nan, 50, 0, 0, {}, 50, 0, 0), true },
        { "infinite mean", statistic (1, inf, 0, 0, {}, 50, 0, 0), true },
        { "not-a-number representative", statistic (1, 50, 0, 0, {}, 50, nan, 0), true },
        { "negative zero weight", statistic (-0.0, 50, 0, 0, {}, 50, 0, 0), false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        G::Statistics s;
        // A sound region comes first, so the failing cases show that one bad entry rejects the
        // whole list and not just itself.
        s.regions = { statistic (2, 40, 10, 10, { 120, 90, 80 }, 40, 10, 10), c.bad };
        const auto g = G::group (s, 8);
        EXPECT_EQ (g.error, c.fails ? "Region statistics must be finite with nonnegative weights." : "");
        EXPECT_EQ (g.palette.size(), c.fails ? 0u : 1u);
        // regionColor keeps one entry per region even on an error, all -1. In the negative zero
        // case the sound region gets colour 0 and the weightless one still gets -1.
        EXPECT_EQ (g.regionColor, (std::vector<int32_t> { c.fails ? -1 : 0, -1 }));
    }
}

TEST (RegionColorGroupingGroup, OneColourIsTheMemberNearestTheWeightedMean)
{
    // Weighted mean of the means: L = (1 * 10 + 1 * 90 + 2 * 55) / 4 = 52.5; the representatives at
    // L 10, 88 and 56 lie 42.5, 35.5 and 3.5 from it.
    G::Statistics s;
    s.regions = { statistic (1, 10, 0, 0, { 20, 20, 20 }, 10, 0, 0), statistic (1, 90, 0, 0, { 230, 230, 230 }, 88, 0, 0),
                  statistic (2, 55, 0, 0, { 140, 130, 130 }, 56, 0, 0) };
    // The centre comes from the means, but the distances are taken from the representatives: the
    // second region counts with 90 for the centre and with 88 for the distance.
    const auto g = G::group (s, 1);
    ASSERT_EQ (g.palette.size(), 1u);
    EXPECT_EQ (g.palette[0], (G::Rgb { 140, 130, 130 }));
    EXPECT_EQ (g.regionColor, (std::vector<int32_t> { 0, 0, 0 }));
    EXPECT_EQ (g.colorRegions, (std::vector<std::vector<int32_t>> { { 0, 1, 2 } }));
}

TEST (RegionColorGroupingGroup, UniformImageAskedFor64GivesOneColour)
{
    const cv::Mat source = solid (20, 10, { 90, 140, 200, 255 });
    cv::Mat labels (10, 20, CV_32SC1);
    // Blocks of 5 x 5 pixels, two rows of four, numbered 0 to 7. The pixel at x 12, y 7 gets 1 * 4
    // + 2 = 6.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            labels.at<int> (y, x) = (y / 5) * 4 + x / 5;
    // Far more colours are asked for than there are distinct ones, so the palette has to come out
    // shorter than requested and without repeats.
    const auto g = G::group (G::computeStatistics (source, labels, 8), 64);
    EXPECT_TRUE (g.error.empty());
    ASSERT_EQ (g.palette.size(), 1u);
    EXPECT_EQ (g.palette[0], (G::Rgb { 90, 140, 200 }));
    EXPECT_EQ (g.colorRegions[0].size(), 8u);
}

TEST (RegionColorGroupingGroup, IdenticalRepresentativesShareOnePaletteEntry)
{
    // Two clusters far apart whose representatives have the same colour, and a third one of its own.
    G::Statistics s;
    // The first two share their RGB value but have representatives at L 40 and 60, so they can
    // only be merged by comparing the colour itself.
    s.regions = { statistic (1, 20, 0, 0, { 100, 100, 100 }, 40, 0, 0), statistic (1, 80, 0, 0, { 100, 100, 100 }, 60, 0, 0),
                  statistic (1, 50, 60, 0, { 200, 30, 90 }, 50, 60, 0) };
    const auto g = G::group (s, 3);
    ASSERT_EQ (g.palette.size(), 2u);
    EXPECT_EQ (g.regionColor[0], g.regionColor[1]);
    EXPECT_NE (g.regionColor[0], g.regionColor[2]);
    // The shared entry has to list the regions of both clusters, or one of them would be missing
    // from colorRegions.
    EXPECT_EQ (g.colorRegions[(size_t) g.regionColor[0]], (std::vector<int32_t> { 0, 1 }));
}

TEST (RegionColorGroupingGroup, PaletteHoldsRealPixelColoursOnly)
{
    const cv::Mat source = photo ("fruits.jpg");
    ASSERT_FALSE (source.empty());
    // Each label pixel is a region of its own, covering about 8 x 8 source pixels. A remainder of
    // the division leaves no strip uncovered, as the map is stretched over the whole source.
    cv::Mat labels (source.rows / 8, source.cols / 8, CV_32SC1);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            labels.at<int> (y, x) = y * labels.cols + x;
    const auto g = G::group (G::computeStatistics (source, labels, (int) labels.total()), 16);
    ASSERT_EQ (g.palette.size(), 16u);
    for (const auto& colour : g.palette)
    {
        // Searches the whole source for an exact match, so an averaged palette colour that no
        // pixel has would be caught.
        bool found = false;
        for (int y = 0; y < source.rows && ! found; ++y)
            for (int x = 0; x < source.cols && ! found; ++x)
            {
                const auto p = source.at<cv::Vec4b> (y, x);
                found = p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
            }
        EXPECT_TRUE (found);
    }
    // The list lengths must add up to the number of regions, so a region that is left out changes
    // the total, as does one listed twice.
    size_t members = 0;
    for (const auto& list : g.colorRegions)
        members += list.size();
    EXPECT_EQ (members, labels.total());
}
