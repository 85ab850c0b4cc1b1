/*
 * Pins down two free functions on line segments: segmentIntersection, which reports whether two
 * segments meet and writes the crossing as whole coordinates, and segmentDistance, which gives the
 * smallest gap between them. The tables carry a name per case, so a failure is reported under the
 * case that caused it.
 */
#include "imaging/geometry/SxSegment.h"

#include <gtest/gtest.h>

namespace
{
    SxSegment seg (float x1, float y1, float x2, float y2) { return { SxVertex (x1, y1), SxVertex (x2, y2) }; }
}

TEST (SxSegmentIntersection, CrossingCases)
{
    struct Case
    {
        const char* name;
        SxSegment a, b;
        bool crosses;
        float x, y;
    };
    // The expected points tell the rounding steps apart. (0, 0)-(10, 3) meets y = 2 at x = 6.67,
    // which gives 7, and a crossing at 0.5 gives 1. End points lose their fraction before that:
    // 10.5 becomes 10, where rounding would have given 11.
    const Case cases[] = {
        { "diagonals cross in the middle", seg (0, 0, 10, 10), seg (0, 10, 10, 0), true, 5, 5 },
        { "touching end points count", seg (0, 0, 10, 0), seg (10, 0, 10, 10), true, 10, 0 },
        { "T junction counts", seg (0, 0, 10, 0), seg (4, 0, 4, 8), true, 4, 0 },
        { "parallel never cross", seg (0, 0, 10, 0), seg (0, 5, 10, 5), false, 0, 0 },
        { "collinear overlapping never cross", seg (0, 0, 10, 0), seg (5, 0, 15, 0), false, 0, 0 },
        { "lines cross beyond the segments", seg (0, 0, 4, 4), seg (10, 0, 6, 4), false, 0, 0 },
        { "half rounds away from zero", seg (0, 0, 1, 1), seg (0, 1, 1, 0), true, 1, 1 },
        { "negative half rounds away from zero", seg (0, 0, -1, -1), seg (0, -1, -1, 0), true, -1, -1 },
        { "rounds to the nearest point", seg (0, 0, 10, 3), seg (0, 2, 10, 2), true, 7, 2 },
        { "end points truncate toward zero", seg (-0.9f, 0, 10.9f, 0), seg (10.5f, -5, 10.5f, 5), true, 10, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A start value that no case expects, so a crossing reported without writing the point
        // shows up.
        SxVertex out (-99, -99);
        EXPECT_EQ (segmentIntersection (c.a, c.b, out), c.crosses);
        if (c.crosses)
        {
            EXPECT_EQ (out.x, c.x);
            EXPECT_EQ (out.y, c.y);
        }
    }
}

TEST (SxSegmentIntersection, HugeCoordinatesNeitherOverflowNorCrash)
{
    SxVertex out;
    EXPECT_TRUE (segmentIntersection (seg (-1e12f, -1e12f, 1e12f, 1e12f), seg (-1e12f, 1e12f, 1e12f, -1e12f), out));
    EXPECT_EQ (out.x, 0.0f);
    EXPECT_EQ (out.y, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only returning matters for a NaN coordinate, so the result is dropped.
    segmentIntersection (seg (nan, 0, 1, 1), seg (0, 1, 1, 0), out);
}

TEST (SxSegmentDistance, Cases)
{
    struct Case
    {
        const char* name;
        SxSegment a, b;
        double expected;
    };
    // The last pair is 999999 apart and must come back as the cap, 65535. The point to point cases
    // are 3-4-5 triangles, hence 5.
    const Case cases[] = {
        { "crossing is zero", seg (0, 0, 10, 10), seg (0, 10, 10, 0), 0.0 },
        { "parallel horizontal 5 apart overlapping in x", seg (0, 0, 10, 0), seg (2, 5, 12, 5), 5.0 },
        { "end point to end point", seg (-10, 0, 0, 0), seg (3, 4, 13, 4), 5.0 },
        { "degenerate points", seg (1, 1, 1, 1), seg (4, 5, 4, 5), 5.0 },
        { "end point onto the interior", seg (5, 3, 5, 10), seg (0, 0, 10, 0), 3.0 },
        { "capped far away", seg (0, 0, 1, 0), seg (1e6f, 0, 1e6f + 1, 0), 65535.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (segmentDistance (c.a, c.b), c.expected, 1e-5);
    }
}
