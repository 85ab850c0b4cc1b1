/*
 * Checks that traceAlphaMaskToCurves turns the pixels inside a value band into Bezier curves,
 * using small masks whose outlines can be worked out by hand. A test paints inclusive rectangles
 * or a single pixel into an SxImageAlphaByte, traces it and checks the number, sign or coordinates
 * of the curves. The tracer appends to the vector it is given, so trace starts from a new one,
 * while two tests hand over a vector that already holds some curves.
 */
#include "imaging/filters/MaskTracing.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/geometry/SxBezierCurve.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    void fill (SxImageAlphaByte& m, int x0, int y0, int x1, int y1, uint8_t v)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m.at (x, y) = v;
    }

    bool samePoint (const SxVertex& a, const SxVertex& b) { return a.x == b.x && a.y == b.y; }

    // Exact float equality works here because the expected corners are whole numbers; at a sharp
    // corner both handles lie on the anchor.
    bool allThreeAt (const SxBezierCurve::Segment& s, float x, float y)
    {
        return s.mAnchor.x == x && s.mAnchor.y == y && samePoint (s.mAnchor, s.mHandle1) && samePoint (s.mAnchor, s.mHandle2);
    }

    std::vector<SxBezierCurve> trace (const SxImageAlphaByte& mask, int turdSize, int low, int high, float alphaMax)
    {
        std::vector<SxBezierCurve> curves;
        traceAlphaMaskToCurves (curves, mask, 200000, turdSize, low, high, alphaMax);
        return curves;
    }
}

TEST (MaskTracing, EmptyMaskAppendsNothing)
{
    SxImageAlphaByte mask (40, 30);
    fill (mask, 5, 5, 20, 20, 24); // below the band
    // Starting with two curves tells appending nothing apart from clearing the vector.
    std::vector<SxBezierCurve> curves (2);
    traceAlphaMaskToCurves (curves, mask, 200000, 0, 25, 256, 1.0f);
    EXPECT_EQ (curves.size(), 2u);
}

TEST (MaskTracing, FilledSquareIsOnePositiveCurveWithTwoRecordsPerCorner)
{
    SxImageAlphaByte mask (40, 30);
    fill (mask, 10, 5, 29, 24, 255); // columns 10..29, rows 5..24: corners at (10,5) and (30,25)
    const auto curves = trace (mask, 0, 25, 256, 0.4f);
    ASSERT_EQ (curves.size(), 1u);
    const auto& c = curves[0];
    EXPECT_TRUE (c.positivePath);
    EXPECT_FALSE (c.closed);
    // One start record plus 4 x 2 corner records makes nine, which puts the corners at indices 1,
    // 3, 5 and 7.
    ASSERT_EQ (c.segments.size(), 9u);
    // The first record repeats where the path ends; the corners come in pairs (corner, end point).
    EXPECT_TRUE (samePoint (c.segments[0].mAnchor, c.segments[8].mAnchor));
    for (int corner = 0; corner < 4; ++corner)
    {
        const auto& s = c.segments[(size_t) (1 + 2 * corner)];
        const bool atCorner = (s.mAnchor.x == 10.0f || s.mAnchor.x == 30.0f) && (s.mAnchor.y == 5.0f || s.mAnchor.y == 25.0f);
        EXPECT_TRUE (atCorner) << s.mAnchor.x << "," << s.mAnchor.y;
        // The anchor is compared with itself here, so what this tests is that both handles
        // coincide with it.
        EXPECT_TRUE (allThreeAt (s, s.mAnchor.x, s.mAnchor.y));
        EXPECT_EQ (s.mAnchor.weight, 1.0f);
    }
}

TEST (MaskTracing, RingGivesAnOuterCurveAndANegativeHole)
{
    SxImageAlphaByte mask (60, 60);
    fill (mask, 10, 10, 49, 49, 200);
    fill (mask, 20, 20, 39, 39, 0);
    std::vector<SxBezierCurve> curves (1); // existing curves stay in front
    traceAlphaMaskToCurves (curves, mask, 200000, 0, 25, 256, 1.0f);
    ASSERT_EQ (curves.size(), 3u);
    EXPECT_TRUE (curves[0].segments.empty());
    EXPECT_TRUE (curves[1].positivePath);
    EXPECT_FALSE (curves[2].positivePath);

    // Folds x and y into one range, which is enough because each square spans the same columns as
    // rows. The hole's pixels 20..39 give the edges 20 and 40.
    auto extent = [] (const SxBezierCurve& c)
    {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& s : c.segments)
            for (const SxVertex* p : { &s.mAnchor, &s.mHandle1, &s.mHandle2 })
            {
                lo = std::min ({ lo, p->x, p->y });
                hi = std::max ({ hi, p->x, p->y });
            }
        return std::make_pair (lo, hi);
    };
    EXPECT_EQ (extent (curves[1]), std::make_pair (10.0f, 50.0f));
    EXPECT_EQ (extent (curves[2]), std::make_pair (20.0f, 40.0f));
}

TEST (MaskTracing, BandRulesAndSpeckSize)
{
    struct Case { const char* name; uint8_t value; int turdSize, low, high; size_t curves; };
    // A low of -1 selects the fixed rule, which starts at 76. Otherwise both band ends are
    // inclusive: 200 fails 75..199 while 255 passes 75..255.
    const Case cases[] = {
        { "fixed rule excludes 75", 75, 0, -1, 0, 0 },
        { "fixed rule includes 76", 76, 0, -1, 0, 1 },
        { "band 25..256 includes 25", 25, 0, 25, 256, 1 },
        { "band upper bound", 200, 0, 75, 199, 0 },
        { "band 75..255 includes 255", 255, 0, 75, 255, 1 },
        { "turd size 0 keeps a one-pixel speck", 255, 0, 25, 256, 1 },
        { "turd size 2 drops it", 255, 2, 25, 256, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageAlphaByte mask (70, 3); // wider than one bitmap word
        mask.at (66, 1) = c.value;
        EXPECT_EQ (trace (mask, c.turdSize, c.low, c.high, 1.0f).size(), c.curves);
    }
}

TEST (MaskTracing, CoordinatesFollowTheMaskRows)
{
    SxImageAlphaByte mask (20, 40);
    // Rows 30..35 have their edges at y = 30 and y = 36. Flipped in a mask 40 high they would land
    // at 4..10, outside the limits below.
    fill (mask, 2, 30, 5, 35, 255); // near the bottom of the mask
    const auto curves = trace (mask, 0, 25, 256, 0.4f);
    ASSERT_EQ (curves.size(), 1u);
    for (const auto& s : curves[0].segments)
    {
        EXPECT_GE (s.mAnchor.y, 30.0f);
        EXPECT_LE (s.mAnchor.y, 36.0f);
    }
}
