/*
 * Checks whole renders by StylizedRenderer::run in its two analysis kinds, regions and colour
 * bins, and then the small functions beneath them. A run analyses the photo, groups the colours
 * found into a palette and paints the pixels; the analysis and the grouping are held by pointer in
 * the result, so a later run given that result can share them. Tests compare those pointers to see
 * what was reused and compare image bytes to see what was painted. One test rebuilds the region
 * painting pixel by pixel from the sampling and search functions, so it and run must agree on
 * rounding and on the choice of side.
 */
#include "effects/layers/stylized/StylizedRenderer.h"

#include "StylizedFixtures.h"

#include <opencv2/core/utility.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using SR = StylizedRenderer;
    using namespace StylizedFixtures;

    SR::Settings settingsFor (bool regions, int mode = 0)
    {
        SR::Settings s;
        s.simplificationEnabled = regions;
        s.colorMode = mode;
        s.colorCount = 16;
        return s;
    }

    // Without a previous result nothing can be reused, so the analysis and grouping are made
    // afresh.
    SR::Result render (const cv::Mat& source, const SR::Settings& s, const cv::Mat& mask = {}, const SR::Result* previous = nullptr)
    {
        SR::Result r;
        SR::run (r, source, mask, s, previous);
        return r;
    }

    // Sets OpenCV's thread count for one scope. The setting is global, so the destructor puts the
    // old count back and later tests are not affected.
    struct ThreadCount
    {
        // The old count is read in the initialiser, before the body replaces it.
        explicit ThreadCount (int n) : saved (cv::getNumThreads()) { cv::setNumThreads (n); }
        ~ThreadCount() { cv::setNumThreads (saved); }
        int saved;
    };

    // The expected painting of one pixel in region mode, from findPixelRegion and the assignment.
    cv::Vec4b expectedRegionPixel (const SR::Result& r, const cv::Mat& source, const cv::Mat& mask,
                                   const std::vector<SR::Rgb>& colours, int x, int y)
    {
        const cv::Vec4b in = source.at<cv::Vec4b> (y, x);
        if (in[3] == 0)
            return in;
        const auto& simplification = r.analysis->simplification;
        // Maps the output pixel to the label grid, which is smaller than the source when the photo
        // was shrunk.
        const auto column = SR::samplePosition (x, simplification.labels.cols, source.cols);
        const auto row = SR::samplePosition (y, simplification.labels.rows, source.rows);
        int side = 1;
        if (! mask.empty())
        {
            const auto mx = SR::samplePosition (x, mask.cols, source.cols), my = SR::samplePosition (y, mask.rows, source.rows);
            // Bilinear mask value: blend along the upper row, then the lower row, then between the
            // two. The mask has its own size, so it needs positions separate from those of the
            // labels.
            const float top = mask.at<uint8_t> (my.lower, mx.lower) + ((float) mask.at<uint8_t> (my.lower, mx.upper) - mask.at<uint8_t> (my.lower, mx.lower)) * mx.fraction;
            const float bottom = mask.at<uint8_t> (my.upper, mx.lower) + ((float) mask.at<uint8_t> (my.upper, mx.upper) - mask.at<uint8_t> (my.upper, mx.lower)) * mx.fraction;
            const float m = (top * (1.0f - my.fraction) + bottom * my.fraction) / 255.0f;
            // Halfway between 0 and 255 the mask is 127.5, which rounds to 128 and so counts as
            // subject.
            side = std::lround (m * 255.0f) >= 128 ? 1 : 0;
        }
        // Equal sizes give each pixel its own label; otherwise the neighbouring labels must be
        // searched by colour.
        const bool differ = simplification.labels.size() != source.size();
        const int region = SR::findPixelRegion (simplification, in.val, column, row, differ, side);
        // Two ways to stay unpainted: no region was found, or the region has no palette colour.
        // Both are marked by a negative index and must be caught before indexing colours.
        if (region < 0 || r.grouping->regionColor[(size_t) region] < 0)
            return in;
        const auto& colour = colours[(size_t) region];
        // Alpha comes from the source, and no strength is blended in, so this value fits only
        // renders that paint at full strength.
        return { colour[0], colour[1], colour[2], in[3] };
    }
}

TEST (StylizedRendererRun, InvalidInputsGiveAnEmptyImageAndNoError)
{
    const cv::Mat rgb (8, 8, CV_8UC3, cv::Scalar::all (50));
    const cv::Mat rgbaMask (8, 8, CV_8UC4, cv::Scalar::all (255));
    for (bool regions : { true, false })
    {
        // A 3-channel source, a 4-channel mask and an empty source. Where simplifyRegions reports
        // a text for such input, run leaves the error empty, so a caller has to recognise the
        // refusal by the empty image.
        for (const auto& [source, mask] : { std::pair { rgb, cv::Mat() }, std::pair { solid (8, 8, { 1, 2, 3, 255 }), rgbaMask },
                                            std::pair { cv::Mat(), cv::Mat() } })
        {
            const auto r = render (source, settingsFor (regions), mask);
            EXPECT_TRUE (r.image.empty());
            EXPECT_TRUE (r.error.empty());
            EXPECT_EQ (r.analysis, nullptr);
            EXPECT_EQ (r.grouping, nullptr);
            EXPECT_EQ (r.regionCount, 0);
        }
    }
}

TEST (StylizedRendererRun, TransparentSourceComesBackUnchanged)
{
    cv::Mat source = solid (30, 20, { 0, 0, 0, 0 });
    // The hidden colour under alpha 0 must survive too, so the comparison covers all four channels
    // of this pixel.
    source.at<cv::Vec4b> (3, 3) = { 9, 8, 7, 0 };
    for (bool regions : { true, false })
    {
        SCOPED_TRACE (regions);
        const auto r = render (source, settingsFor (regions));
        EXPECT_TRUE (r.error.empty());
        EXPECT_TRUE (sameBytes (r.image, source));
        EXPECT_EQ (r.regionCount, 0);
        // A grouping exists even with nothing to paint; it is the palette that is empty. Invalid
        // input, by contrast, gives no grouping at all.
        ASSERT_NE (r.grouping, nullptr);
        EXPECT_TRUE (r.grouping->palette.empty());
    }
}

TEST (StylizedRendererRun, StrengthZeroKeepsThePhotoAndAlphaNeverChanges)
{
    cv::Mat source = photo ("fruits.jpg");
    ASSERT_FALSE (source.empty());
    for (int y = 0; y < source.rows; ++y)
        for (int x = 0; x < source.cols; ++x)
            source.at<cv::Vec4b> (y, x)[3] = (uint8_t) ((x * 7 + y) % 256);
    for (bool regions : { true, false })
    {
        SCOPED_TRACE (regions);
        auto s = settingsFor (regions);
        s.strength = 0.0f;
        EXPECT_TRUE (sameBytes (render (source, s).image, source));
        s.strength = 1.0f;
        const auto painted = render (source, s).image;
        ASSERT_EQ (painted.size(), source.size());
        cv::Mat alphaIn, alphaOut;
        cv::extractChannel (source, alphaIn, 3);
        cv::extractChannel (painted, alphaOut, 3);
        EXPECT_TRUE (sameBytes (alphaIn, alphaOut));
        // Guards the alpha check above: an unpainted copy of the source would pass it as well.
        EXPECT_FALSE (sameBytes (painted, source));
    }
}

TEST (StylizedRendererRun, AnalysisAndGroupingAreReusedByTheRules)
{
    const cv::Mat source = photo ("fruits.jpg");
    ASSERT_FALSE (source.empty());
    for (bool regions : { true, false })
    {
        SCOPED_TRACE (regions);
        auto s = settingsFor (regions);
        s.colorCount = 3;
        const auto first = render (source, s);
        ASSERT_NE (first.grouping, nullptr);
        // The request for 3 colours is raised to 8, and the 100 further down is lowered to 65. The
        // palette may hold fewer colours than requested, so only its upper limit is checked.
        EXPECT_EQ (first.grouping->requestedColorCount, 8u);
        EXPECT_LE (first.grouping->palette.size(), 8u);
        EXPECT_EQ (first.regionCount, regions ? (int) first.analysis->simplification.regions.size() : 0);

        // The colour mode affects neither the analysis nor the palette, so changing it must keep
        // both pointers.
        s.colorMode = 5;
        const auto second = render (source, s, {}, &first);
        EXPECT_EQ (second.analysis, first.analysis);
        EXPECT_EQ (second.grouping, first.grouping);

        s.colorCount = 100;
        // A new colour count needs a new palette but not a new analysis, which is why only the
        // grouping pointer changes.
        const auto third = render (source, s, {}, &second);
        EXPECT_EQ (third.analysis, first.analysis);
        EXPECT_NE (third.grouping, first.grouping);
        EXPECT_EQ (third.grouping->requestedColorCount, 65u);
        EXPECT_LE (third.grouping->palette.size(), 65u);

        // The cached result may be passed as the one to fill.
        SR::Result cache = third;
        // Output and previous are the same object here, so run must take the old analysis and
        // grouping before it overwrites the result.
        SR::run (cache, source, {}, s, &cache);
        EXPECT_EQ (cache.analysis, third.analysis);
        EXPECT_EQ (cache.grouping, third.grouping);
        EXPECT_TRUE (sameBytes (cache.image, third.image));

        // Another analysis kind makes a new analysis and so a new grouping.
        s.simplificationEnabled = ! regions;
        const auto other = render (source, s, {}, &third);
        EXPECT_NE (other.analysis, third.analysis);
        EXPECT_NE (other.grouping, third.grouping);
        EXPECT_EQ (other.analysis->hasRegions, ! regions);
    }
}

TEST (StylizedRendererRun, BinColourMissingFromTheAnalysisTakesTheNearestPaletteColour)
{
    // The analysis knows pure red and pure blue; the second photo has a dark red it never saw.
    cv::Mat known = solid (8, 4, { 250, 0, 0, 255 });
    known (cv::Rect (4, 0, 4, 4)).setTo (cv::Scalar (0, 0, 250, 255));
    const auto first = render (known, settingsFor (false));
    ASSERT_EQ (first.grouping->palette.size(), 2u);
    cv::Mat changed = known.clone();
    changed.at<cv::Vec4b> (0, 0) = { 150, 10, 20, 255 };
    changed.at<cv::Vec4b> (1, 0) = { 150, 10, 20, 255 };
    changed.at<cv::Vec4b> (2, 5) = { 10, 30, 140, 255 };
    // Reuse does not look at the pixels: the photo has changed, yet the analysis of the first one
    // is kept because it was passed as previous.
    const auto second = render (changed, settingsFor (false), {}, &first);
    EXPECT_EQ (second.analysis, first.analysis);
    // The dark red's bin has no entry, so its colour is matched against the two palette colours,
    // and pure red is the nearer. The pixel one row down has the same colour and must get the same
    // answer.
    EXPECT_EQ (second.image.at<cv::Vec4b> (0, 0), cv::Vec4b (250, 0, 0, 255));
    EXPECT_EQ (second.image.at<cv::Vec4b> (1, 0), cv::Vec4b (250, 0, 0, 255));
    EXPECT_EQ (second.image.at<cv::Vec4b> (2, 5), cv::Vec4b (0, 0, 250, 255));
    // The shared table is left as it was.
    EXPECT_EQ (first.analysis->binTable[(150 >> 3) * 1024 + (10 >> 3) * 32 + (20 >> 3)], -1);
}

TEST (StylizedRendererRun, MaskScalesStrengthLeavesMaskZeroPixelsAlone)
{
    const cv::Mat source = quadrants (40, 40);
    cv::Mat mask (40, 40, CV_8UC1, cv::Scalar (255));
    mask (cv::Rect (0, 0, 20, 40)).setTo (0);
    for (bool regions : { true, false })
    {
        SCOPED_TRACE (regions);
        auto s = settingsFor (regions);
        s.colorCount = 8;
        // A photo whose flat areas carry a little noise, so that painting changes pixels.
        cv::Mat noisy = source.clone();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                noisy.at<cv::Vec4b> (y, x)[1] = cv::saturate_cast<uint8_t> (noisy.at<cv::Vec4b> (y, x)[1] + (x * 3 + y * 5) % 7);
        s.maskScalesStrength = true;
        const auto scaled = render (noisy, s, mask);
        // Columns 18 to 21, two on each side of the mask's edge, are left out of the comparisons.
        // sameBytes goes row by row, so it can compare such cut-out views.
        EXPECT_TRUE (sameBytes (scaled.image (cv::Rect (0, 0, 18, 40)), noisy (cv::Rect (0, 0, 18, 40))));
        EXPECT_FALSE (sameBytes (scaled.image (cv::Rect (22, 0, 18, 40)), noisy (cv::Rect (22, 0, 18, 40))));
        s.maskScalesStrength = false;
        const auto full = render (noisy, s, mask);
        // With the scaling off, the mask no longer holds the paint back, so the masked half
        // changes too.
        EXPECT_FALSE (sameBytes (full.image (cv::Rect (0, 0, 18, 40)), noisy (cv::Rect (0, 0, 18, 40))));
    }
}

TEST (StylizedRendererRun, RegionPaintingMatchesThePerPixelRegionSearch)
{
    // 1300 x 1218 works at 1024 x 959, so every pixel goes through the 3 x 3 search; with a mask both
    // sides take part.
    const cv::Mat source = photo ("fruits.jpg", 1300, 1218);
    ASSERT_FALSE (source.empty());
    cv::Mat mask (60, 64, CV_8UC1, cv::Scalar (0));
    cv::circle (mask, { 30, 30 }, 18, cv::Scalar (255), cv::FILLED);
    for (const cv::Mat& m : { cv::Mat(), mask })
    {
        SCOPED_TRACE (m.empty() ? "no mask" : "mask");
        auto s = settingsFor (true);
        const auto r = render (source, s, m);
        ASSERT_TRUE (r.error.empty());
        ASSERT_EQ (r.analysis->simplification.labels.size(), cv::Size (1024, 959));
        // Recomputed from the same settings and grouping, so the assignment must give the same
        // colours each time for the comparison to hold.
        const auto colours = SR::assignRegionColors (s, r.regionCount, *r.grouping).colors;
        int mismatches = 0;
        for (int y = 0; y < source.rows; y += 4)
            for (int x = 0; x < source.cols; ++x)
                mismatches += r.image.at<cv::Vec4b> (y, x) != expectedRegionPixel (r, source, m, colours, x, y);
        // About 396,500 pixels are compared per round (305 rows of 1300), so they are summed into
        // one count instead of being reported singly.
        EXPECT_EQ (mismatches, 0);
    }
}

TEST (StylizedRendererRun, SameBytesForOneAndEightThreads)
{
    const cv::Mat source = photo ("building.jpg", 1400, 968);
    ASSERT_FALSE (source.empty());
    cv::Mat mask (source.size(), CV_8UC1, cv::Scalar (0));
    cv::rectangle (mask, { 200, 100, 700, 500 }, cv::Scalar (255), cv::FILLED);
    for (bool regions : { true, false })
    {
        SCOPED_TRACE (regions);
        // Mask scaling and a strength below 1 bring the blending into the comparison as well.
        auto s = settingsFor (regions, 4);
        s.maskScalesStrength = true;
        s.strength = 0.8f;
        SR::Result one, eight;
        {
            ThreadCount threads (1);
            one = render (source, s, mask);
        }
        {
            ThreadCount threads (8);
            eight = render (source, s, mask);
        }
        EXPECT_TRUE (sameBytes (one.image, eight.image));
        // The palettes are compared exactly: colours that depended on how the work was split
        // between threads would show here.
        EXPECT_EQ (one.grouping->palette, eight.grouping->palette);
        EXPECT_EQ (one.regionCount, eight.regionCount);
    }
}

TEST (StylizedRendererSamples, PositionsAreCentreAlignedAndClamped)
{
    // 4 samples over 8 outputs: output 3 sits at 4 * 3.5 / 8 - 0.5 = 1.25.
    const auto s = SR::samplePosition (3, 4, 8);
    EXPECT_FLOAT_EQ (s.position, 1.25f);
    EXPECT_EQ (s.lower, 1);
    EXPECT_EQ (s.upper, 2);
    EXPECT_EQ (s.nearest, 1);
    EXPECT_FLOAT_EQ (s.fraction, 0.25f);
    // Unclamped, output 0 would sit at 4 * 0.5 / 8 - 0.5 = -0.25 and output 7 at 3.25. Both are
    // pulled back to the ends, so lower and upper are valid indices.
    const auto first = SR::samplePosition (0, 4, 8);
    EXPECT_EQ (first.position, 0.0f);
    EXPECT_EQ (first.lower, 0);
    const auto last = SR::samplePosition (7, 4, 8);
    EXPECT_EQ (last.position, 3.0f);
    EXPECT_EQ (last.upper, 3);
    EXPECT_EQ (last.nearest, 3);
    // With equal sizes the position must be exactly the output index, hence EXPECT_EQ without a
    // tolerance.
    const auto same = SR::samplePosition (5, 9, 9);
    EXPECT_EQ (same.position, 5.0f);
    EXPECT_EQ (same.nearest, 5);
}

TEST (StylizedRendererSamples, FindPixelRegionEdgeCases)
{
    const auto simplification = SR::simplifyRegions (quadrants (8, 8), {}, 0.5f, 0.7f);
    const auto c = SR::samplePosition (1, 8, 8), r = SR::samplePosition (1, 8, 8);
    const uint8_t visible[4] = { 220, 30, 30, 255 }, hidden[4] = { 220, 30, 30, 0 };
    EXPECT_EQ (SR::findPixelRegion (simplification, visible, c, r, false, 1), 0);
    EXPECT_EQ (SR::findPixelRegion (simplification, hidden, c, r, false, 1), -1);
    // Sides other than 0 and 1 give no region, with or without the search.
    EXPECT_EQ (SR::findPixelRegion (simplification, visible, c, r, false, 2), -1);
    EXPECT_EQ (SR::findPixelRegion (simplification, visible, c, r, true, -1), -1);
    // No background region and no background map: nothing for side 0.
    EXPECT_EQ (SR::findPixelRegion (simplification, visible, c, r, false, 0), -1);
    // A default-built simplification has no labels, so the function must return before it reads
    // any.
    EXPECT_EQ (SR::findPixelRegion (SR::RegionSimplification(), visible, c, r, false, 1), -1);
    // Between two regions the colour decides: a green pixel near the red quadrant's edge takes green.
    const auto edge = SR::samplePosition (3, 8, 8), top = SR::samplePosition (1, 8, 8);
    const uint8_t green[4] = { 30, 200, 40, 255 };
    // Column 3 is the last red one and green starts at column 4, within reach of the 3 x 3 search.
    // The red pixel in the next check uses the same position and keeps region 0.
    EXPECT_EQ (SR::findPixelRegion (simplification, green, edge, top, true, 1), 1);
    EXPECT_EQ (SR::findPixelRegion (simplification, visible, edge, top, true, 1), 0);
}

// The blocked palette search against a plain scan, on list lengths around its block size, with
// repeated colours so ties (the first wins) fall inside and across blocks.
TEST (StylizedLabPalette, FindsWhatAPlainScanFinds)
{
    cv::RNG random (11);
    for (size_t count : { 0, 1, 15, 16, 17, 33, 64 })
    {
        std::vector<StylizedLab::Lab> colours;
        // Every fifth entry copies an earlier one, and copies are copied in turn: 19 repeats 9,
        // which repeats 4, which repeats 2. In the longer lists one colour therefore stands in
        // several places, and the lowest index has to win.
        for (size_t i = 0; i < count; ++i)
            colours.push_back (i % 5 == 4 ? colours[i / 2]
                                          : StylizedLab::Lab { random.uniform (0.0f, 100.0f), random.uniform (-60.0f, 60.0f),
                                                               random.uniform (-60.0f, 60.0f) });
        const StylizedLab::Palette palette (colours);
        for (int probe = 0; probe < 200; ++probe)
        {
            // The first probes are the listed colours themselves, which hits the repeated ones
            // exactly; the others are random points.
            const StylizedLab::Lab p = probe < (int) count ? colours[(size_t) probe]
                                                           : StylizedLab::Lab { random.uniform (0.0f, 100.0f), random.uniform (-60.0f, 60.0f),
                                                                                random.uniform (-60.0f, 60.0f) };
            // Stays -1 for the empty list, so the palette has to return -1 there too.
            int expected = -1;
            float best = 0.0f;
            // The first colour is taken whatever its distance, so the starting value of best does
            // not matter. After that only a strictly smaller distance wins, which keeps the first
            // of several equal colours.
            for (size_t i = 0; i < count; ++i)
                if (const float d = StylizedLab::distance (p, colours[i]); expected < 0 || d < best)
                {
                    expected = (int) i;
                    best = d;
                }
            ASSERT_EQ (palette.nearest (p), expected) << count << " colours, probe " << probe;
        }
    }
}
