#include "effects/layers/stylized/RegionColorGrouping.h"

#include "StylizedFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    using G = RegionColorGrouping;
    using namespace StylizedFixtures;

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
    const cv::Mat source = solid (4, 2, { 10, 20, 30, 255 });
    const cv::Mat zeros (2, 4, CV_32SC1, cv::Scalar (0));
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
        EXPECT_EQ (g.error, c.error);
        EXPECT_EQ (g.requestedColorCount, 8u);
        EXPECT_TRUE (g.palette.empty());
    }
}

TEST (RegionColorGroupingStatistics, SmallLabelMapsAreReadAtSourcePixelCentres)
{
    // Source column 3 of 8 reads label column floor(7 * 4 / 16) = 1, as does column 2.
    cv::Mat source (1, 8, CV_8UC4);
    for (int c = 0; c < 8; ++c)
        source.at<cv::Vec4b> (0, c) = { (uint8_t) (c * 30), 100, 100, 255 };
    const auto s = G::computeStatistics (source, labelRow ({ 0, 1, 2, 3 }), 4);
    ASSERT_TRUE (s.error.empty());
    ASSERT_EQ (s.regions.size(), 4u);
    for (const auto& r : s.regions)
        EXPECT_DOUBLE_EQ (r.weight, 2.0);
    // Region 1 holds columns 2 and 3: its representative is one of them, its mean between them.
    const auto& one = s.regions[1];
    EXPECT_TRUE (one.representativeColor[0] == 60 || one.representativeColor[0] == 90);
    const auto lab = StylizedLab::ofColours ({ { 60, 100, 100 }, { 90, 100, 100 } });
    EXPECT_GT (one.meanL, std::min (lab[0].l, lab[1].l));
    EXPECT_LT (one.meanL, std::max (lab[0].l, lab[1].l));
}

TEST (RegionColorGroupingStatistics, TransparentAndUnlabelledPixelsCountForNothing)
{
    cv::Mat source = solid (4, 1, { 200, 0, 0, 255 });
    source.at<cv::Vec4b> (0, 1) = { 0, 0, 200, 0 };
    source.at<cv::Vec4b> (0, 3) = { 0, 200, 0, 51 };
    const auto s = G::computeStatistics (source, labelRow ({ 0, 0, -1, 1 }), 3);
    ASSERT_EQ (s.regions.size(), 3u);
    EXPECT_DOUBLE_EQ (s.regions[0].weight, 1.0);
    EXPECT_EQ (s.regions[0].representativeColor, (G::Rgb { 200, 0, 0 }));
    EXPECT_DOUBLE_EQ (s.regions[1].weight, 0.2);
    EXPECT_DOUBLE_EQ (s.regions[2].weight, 0.0);
    const auto g = G::group (s, 8);
    EXPECT_EQ (g.regionColor[2], -1);
    EXPECT_EQ (g.palette.size(), 2u);
}

TEST (RegionColorGroupingStatistics, NoRegionsGiveAnEmptyPaletteWithoutError)
{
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
        s.regions = { statistic (2, 40, 10, 10, { 120, 90, 80 }, 40, 10, 10), c.bad };
        const auto g = G::group (s, 8);
        EXPECT_EQ (g.error, c.fails ? "Region statistics must be finite with nonnegative weights." : "");
        EXPECT_EQ (g.palette.size(), c.fails ? 0u : 1u);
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
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            labels.at<int> (y, x) = (y / 5) * 4 + x / 5;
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
    s.regions = { statistic (1, 20, 0, 0, { 100, 100, 100 }, 40, 0, 0), statistic (1, 80, 0, 0, { 100, 100, 100 }, 60, 0, 0),
                  statistic (1, 50, 60, 0, { 200, 30, 90 }, 50, 60, 0) };
    const auto g = G::group (s, 3);
    ASSERT_EQ (g.palette.size(), 2u);
    EXPECT_EQ (g.regionColor[0], g.regionColor[1]);
    EXPECT_NE (g.regionColor[0], g.regionColor[2]);
    EXPECT_EQ (g.colorRegions[(size_t) g.regionColor[0]], (std::vector<int32_t> { 0, 1 }));
}

TEST (RegionColorGroupingGroup, PaletteHoldsRealPixelColoursOnly)
{
    const cv::Mat source = photo ("fruits.jpg");
    ASSERT_FALSE (source.empty());
    cv::Mat labels (source.rows / 8, source.cols / 8, CV_32SC1);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            labels.at<int> (y, x) = y * labels.cols + x;
    const auto g = G::group (G::computeStatistics (source, labels, (int) labels.total()), 16);
    ASSERT_EQ (g.palette.size(), 16u);
    for (const auto& colour : g.palette)
    {
        bool found = false;
        for (int y = 0; y < source.rows && ! found; ++y)
            for (int x = 0; x < source.cols && ! found; ++x)
            {
                const auto p = source.at<cv::Vec4b> (y, x);
                found = p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
            }
        EXPECT_TRUE (found);
    }
    size_t members = 0;
    for (const auto& list : g.colorRegions)
        members += list.size();
    EXPECT_EQ (members, labels.total());
}
