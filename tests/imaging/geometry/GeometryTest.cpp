/*
 * Checks the free geometry helpers on values small enough to work out by hand: scaling between
 * image sizes by mode, empty and clipped boxes, vector helpers and polyline smoothing. Several
 * helpers change their arguments in place, so the tests pass in fresh copies and then inspect
 * those same variables.
 */
#include "imaging/geometry/SxGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (GeometryScaleByMode, CasesOfEachMode)
{
    // The ratios are 2 in x and 1 in y. Mode 1 applies each to its own axis, mode 2 the larger to
    // both, mode 3 the smaller to both. Mode 4 is mode 3 plus the margin (2000 - 1000) / 2 = 500
    // in x, so 100 becomes 600. Modes outside 1 to 4 leave the point alone.
    struct Case
    {
        const char* name;
        int mode;
        float x, y, expectedX, expectedY;
    };
    // source 1000 x 1000 into target 2000 x 1000
    const Case cases[] = {
        { "fit and centre point", 4, 500, 500, 1000, 500 },
        { "fit and centre adds the margin to sizes too", 4, 100, 100, 600, 100 },
        { "stretch", 1, 100, 100, 200, 100 },
        { "fill", 2, 100, 100, 200, 200 },
        { "fit", 3, 100, 100, 100, 100 },
        { "mode 0 unchanged", 0, 123, 45, 123, 45 },
        { "mode 5 unchanged", 5, 123, 45, 123, 45 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float x = c.x, y = c.y;
        scaleByMode (x, y, 2000, 1000, 1000, 1000, c.mode);
        EXPECT_FLOAT_EQ (x, c.expectedX);
        EXPECT_FLOAT_EQ (y, c.expectedY);
    }
}

TEST (GeometryBoxes, EmptyBoxRecognisesOnlyUnsetAndAllZero)
{
    EXPECT_TRUE (isEmptyBox (SxBox()));
    EXPECT_TRUE (isEmptyBox (SxBox (0, 0, 0, 0)));
    // A box that differs by one in a single number from 50000, 50000, -50000, -50000 no longer
    // counts as empty, although its minimum still exceeds its maximum.
    EXPECT_FALSE (isEmptyBox (SxBox (50000, 50000, -50000, -49999)));
    EXPECT_FALSE (isEmptyBox (SxBox (49999, 50000, -50000, -50000)));
    EXPECT_FALSE (isEmptyBox (SxBox (0, 0, 0, 1)));
}

TEST (GeometryBoxes, ClipRectToBoundsCases)
{
    // Box limits are inclusive, so these bounds cover 100 x 50 pixels.
    const SxBox bounds (0, 0, 99, 49);
    struct Case
    {
        const char* name;
        SxBox box, expected;
    };
    const Case cases[] = {
        { "unset becomes bounds", SxBox(), bounds },
        { "all zero becomes bounds", SxBox (0, 0, 0, 0), bounds },
        { "inside unchanged", SxBox (10, 10, 20, 20), SxBox (10, 10, 20, 20) },
        { "overhang clamped", SxBox (-5, -5, 120, 60), bounds },
        { "wholly right collapses onto the edge", SxBox (150, 10, 200, 20), SxBox (99, 10, 99, 20) },
        { "inverted stays inverted", SxBox (30, 30, 20, 20), SxBox (30, 30, 20, 20) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxBox box = c.box;
        // Each coordinate is clamped by itself and never reordered: 150 and 200 both become 99,
        // and an inverted box within the bounds keeps its order.
        clipRectToBounds (box, bounds);
        EXPECT_EQ (box, c.expected);
    }
}

TEST (GeometryVectors, HelpersKeepWeightOneAndTurnTheRightWay)
{
    // Averaging the weights would give 6; the midpoint has to come out with 1.
    const auto mid = midpointVertex (SxVertex (0, 0, 5), SxVertex (4, 2, 7));
    EXPECT_EQ (mid.x, 2.0f);
    EXPECT_EQ (mid.y, 1.0f);
    EXPECT_EQ (mid.weight, 1.0f);

    // The flag picks the side: (x, y) becomes (y, -x) for true and (-y, x) for false.
    const auto cw = perpendicularVertex (1, 2, true), ccw = perpendicularVertex (1, 2, false);
    EXPECT_EQ (cw.x, 2.0f);
    EXPECT_EQ (cw.y, -1.0f);
    EXPECT_EQ (ccw.x, -2.0f);
    EXPECT_EQ (ccw.y, 1.0f);

    SxVertex p (11, 10);
    rotatePointAbout (p, SxVertex (10, 10), (float) M_PI_2);
    EXPECT_NEAR (p.x, 10.0f, 1e-6f);
    EXPECT_NEAR (p.y, 11.0f, 1e-6f);

    float x = 3, y = 0, z = 4;
    normalizeVector3 (x, y, z);
    EXPECT_FLOAT_EQ (x, 0.6f);
    EXPECT_FLOAT_EQ (z, 0.8f);
    // A vector of length 0 has no direction and comes out as NaN, so callers must be ready for
    // that.
    float zx = 0, zy = 0, zz = 0;
    normalizeVector3 (zx, zy, zz);
    EXPECT_TRUE (std::isnan (zx));

    EXPECT_FLOAT_EQ (pointDistance (SxVertex (0, 0), SxVertex (3, 4)), 5.0f);
}

TEST (GeometrySmoothPolyline, MovesInnerPointsInPlace)
{
    SxVertexList three { { 0, 0 }, { 10, 10 }, { 20, 0 } };
    // Strength 1 replaces the inner point by the mean of its neighbours: y = (0 + 0) / 2.
    smoothPolyline (three, 1.0f);
    EXPECT_EQ (three[1].x, 10.0f);
    EXPECT_EQ (three[1].y, 0.0f);

    SxVertexList two { { 0, 0 }, { 10, 10 } };
    smoothPolyline (two, 1.0f);
    EXPECT_EQ (two[1].y, 10.0f);

    // in place: the second inner point sees the already smoothed first one
    SxVertexList four { { 0, 0 }, { 0, 8 }, { 0, 0 }, { 0, 0 } };
    smoothPolyline (four, 1.0f);
    EXPECT_EQ (four[1].y, 0.0f);
    // Reading the old neighbour 8 here would give (8 + 0) / 2 = 4 instead of 0.
    EXPECT_EQ (four[2].y, 0.0f);
    SxVertexList spike { { 0, 0 }, { 0, 0 }, { 0, 8 }, { 0, 0 } };
    smoothPolyline (spike, 0.5f);
    EXPECT_EQ (spike[1].y, 2.0f);          // 0.5 * 0 + 0.25 * (0 + 8)
    EXPECT_EQ (spike[2].y, 4.0f + 0.5f);   // 0.5 * 8 + 0.25 * (2 + 0)
}
