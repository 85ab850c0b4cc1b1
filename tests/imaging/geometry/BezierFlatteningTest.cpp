/*
 * Pins down how flattenBezierCurve samples a chain of anchors and handles into a polyline appended
 * to the caller's list. At density 100 a segment yields 101 samples, so an open curve of n anchors
 * gives (n - 1) * 101 points and a closed one of three gives 303. A lone anchor counts as one
 * segment from itself back to itself.
 */
#include "imaging/geometry/BezierFlattening.h"

#include <gtest/gtest.h>

namespace
{
    SxBezierCurve curveOf (std::initializer_list<SxVertex> anchors, bool closed)
    {
        SxBezierCurve c;
        c.closed = closed;
        // The two handles mirror each other about the anchor, so on a level segment their y
        // offsets of +1 and -1 cancel at the half-way sample.
        for (const auto& a : anchors)
            c.segments.push_back ({ a, SxVertex (a.x - 3.0f, a.y + 1.0f), SxVertex (a.x + 3.0f, a.y - 1.0f) });
        return c;
    }
}

TEST (BezierFlattening, PointCounts)
{
    struct Case { const char* name; SxBezierCurve curve; size_t expected; };
    const Case cases[] = {
        { "empty curve", SxBezierCurve(), 0 },
        { "open, two anchors", curveOf ({ SxVertex (0, 0), SxVertex (10, 0) }, false), 101 },
        { "open, three anchors", curveOf ({ SxVertex (0, 0), SxVertex (10, 0), SxVertex (10, 10) }, false), 202 },
        { "one anchor", curveOf ({ SxVertex (4, 5) }, false), 101 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxVertexList points;
        flattenBezierCurve (c.curve, points, 100.0f);
        EXPECT_EQ (points.size(), c.expected);
    }
}

TEST (BezierFlattening, ClosedCurveEndsOnItsFirstPoint)
{
    SxVertexList points;
    flattenBezierCurve (curveOf ({ SxVertex (0, 0), SxVertex (10, 0), SxVertex (10, 10) }, true), points, 100.0f);
    // 303 samples, and a copy of the first point only when the last sample misses it in float32.
    ASSERT_GE (points.size(), 303u);
    ASSERT_LE (points.size(), 304u);
    // Exact equality holds in both outcomes: either the last sample hits the first point, or a
    // copy of it was appended.
    EXPECT_EQ (points.back().x, points.front().x);
    EXPECT_EQ (points.back().y, points.front().y);
    EXPECT_NEAR (points[302].x, 0.0f, 1e-4f);
}

TEST (BezierFlattening, SegmentsRunBetweenAnchorsAlongTheirHandles)
{
    SxVertexList points;
    flattenBezierCurve (curveOf ({ SxVertex (0, 0), SxVertex (10, 0) }, false), points, 100.0f);
    ASSERT_EQ (points.size(), 101u);
    EXPECT_FLOAT_EQ (points.front().x, 0.0f);
    EXPECT_NEAR (points.back().x, 10.0f, 1e-4f);
    EXPECT_NEAR (points.back().y, 0.0f, 1e-4f);
    // Half way: (p0 + 3 h2 + 3 h1' + p3) / 8 = (0 + 9 + 21 + 10) / 8 in x, (0 - 3 + 3 + 0) / 8 in y.
    EXPECT_NEAR (points[50].x, 5.0f, 1e-4f);
    EXPECT_NEAR (points[50].y, 0.0f, 1e-4f);
    EXPECT_EQ (points[50].weight, 1.0f);

    // One anchor: out along handle 2 and back.
    SxVertexList single;
    flattenBezierCurve (curveOf ({ SxVertex (4, 5) }, false), single, 100.0f);
    EXPECT_FLOAT_EQ (single.front().x, 4.0f);
    EXPECT_NEAR (single.back().x, 4.0f, 1e-4f);
    EXPECT_NEAR (single.back().y, 5.0f, 1e-4f);
}

TEST (BezierFlattening, ClosedCurveClosesAgainstTheListsFirstPoint)
{
    // The list is not empty beforehand, so its first point is not the curve's. The last sample,
    // near (0, 0), differs from (-7, -7), which forces the extra closing point: 1 + 303 + 1 = 305.
    SxVertexList points { SxVertex (-7.0f, -7.0f) };
    flattenBezierCurve (curveOf ({ SxVertex (0, 0), SxVertex (10, 0), SxVertex (10, 10) }, true), points, 100.0f);
    ASSERT_EQ (points.size(), 1u + 303u + 1u);
    EXPECT_EQ (points.back().x, -7.0f);
    EXPECT_EQ (points.back().y, -7.0f);
}

TEST (BezierFlattening, DensityThatNeverEndsAppendsNothing)
{
    // None of these densities gives a step that moves forward to the end of a segment, NAN
    // included, so the list must stay empty instead of the loop running on.
    for (float density : { 0.0f, -5.0f, NAN, -0.01f })
    {
        SxVertexList points;
        flattenBezierCurve (curveOf ({ SxVertex (0, 0), SxVertex (10, 0) }, false), points, density);
        EXPECT_TRUE (points.empty()) << density;
    }
}
