#include "widgets/animation/Easing.h"

#include <gtest/gtest.h>

TEST (ComputeEasing, EveryCurveStartsAtBAndEndsAtBPlusC)
{
    const float b = 12.0f, c = -30.0f, d = 400.0f;
    for (int kind = 0; kind <= 17; ++kind)
    {
        SCOPED_TRACE (kind);
        EXPECT_NEAR (computeEasing (kind, 0.0f, b, c, d), b, 1.0e-3f);
        EXPECT_NEAR (computeEasing (kind, d, b, c, d), b + c, 1.0e-3f);
    }
}

TEST (ComputeEasing, InOutCurvesPassTheMiddleAtHalfTime)
{
    // Symmetric in-out curves are half way at d/2.
    for (int kind : { 2, 5, 8, 11, 17 })
    {
        SCOPED_TRACE (kind);
        EXPECT_NEAR (computeEasing (kind, 50.0f, 10.0f, 100.0f, 100.0f), 60.0f, 1.0e-3f);
    }
}

TEST (ComputeEasing, KnownShapes)
{
    struct Case
    {
        const char* name;
        int kind;
        float t;
        float expected;
    };
    // b = 0, c = 1, d = 1: values of the published curves at hand-picked times.
    const Case cases[] = {
        { "sine in at 1/3", 0, 1.0f / 3.0f, 0.1339746f },        // 1 - cos(pi/6)
        { "sine out at 1/3", 1, 1.0f / 3.0f, 0.5f },             // sin(pi/6)
        { "quadratic in at 0.5", 3, 0.5f, 0.25f },
        { "quadratic out at 0.5", 4, 0.5f, 0.75f },
        { "circular out at 0.5", 7, 0.5f, 0.8660254f },          // sqrt(0.75)
        { "back in dips below the start", 9, 0.2f, -0.0464506f },
        { "back out overshoots", 10, 0.8f, 1.0464506f },
        { "bounce out first landing", 16, 1.0f / 2.75f, 1.0f },
        { "bounce in mirrors bounce out", 15, 1.0f - 1.0f / 2.75f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (computeEasing (c.kind, c.t, 0.0f, 1.0f, 1.0f), c.expected, 2.0e-5f);
    }
}

TEST (ComputeEasing, ElasticOvershootsAndSettles)
{
    // Elastic out rises past the end early and is close to it late.
    EXPECT_GT (computeEasing (13, 15.0f, 0.0f, 1.0f, 100.0f), 1.0f);
    EXPECT_NEAR (computeEasing (13, 95.0f, 0.0f, 1.0f, 100.0f), 1.0f, 0.01f);
    // Elastic in stays near the start early.
    EXPECT_NEAR (computeEasing (12, 5.0f, 0.0f, 1.0f, 100.0f), 0.0f, 0.01f);
}

TEST (ComputeEasing, UnknownKindGivesZero)
{
    for (int kind : { 18, -1, 100 })
        EXPECT_EQ (computeEasing (kind, 5.0f, 3.0f, 4.0f, 10.0f), 0.0f);
}
