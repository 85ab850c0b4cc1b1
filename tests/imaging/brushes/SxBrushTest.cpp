/*
 * Checks the dabs that the round brush and the crack brush build, and the scaled copies they hand
 * out. The constructor takes size, hardness and opacity, where hardness is the share of the radius
 * used for the fall-off, so 1 is the softest. buildDab fills the dab returned by getDab.
 * getScaledDab builds it if needed, and sampleDab reads the dab scaled last.
 */
#include "imaging/brushes/SxCrackBrush.h"

#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // The centre is half the width in pixel indices, so in a 40-wide dab it is pixel 20 itself.
    // Column 0 is therefore 20 away but column 39 only 19, and x mirrors to 40 - x. The width
    // serves both axes, so the dab must be square.
    float distanceFromCentre (const SxImageAlphaByte& dab, int x, int y)
    {
        const float c = (float) dab.getWidth() * 0.5f;
        return std::hypot ((float) x - c, (float) y - c);
    }
}

TEST (SxBrushDab, SoftestDabPeaksAtTheCentreAndFallsToZeroAtTheRim)
{
    SxBrush brush (40.0f, 1.0f, 1.0f);
    brush.buildDab();
    const auto& dab = *brush.getDab();
    ASSERT_EQ (dab.getWidth(), 40);
    ASSERT_EQ (dab.getHeight(), 40);
    EXPECT_EQ (dab.at (20, 20), 255);

    // Falls with the distance from the centre along a row, and is 0 from distance 20 on.
    for (int x = 21; x < 40; ++x)
        EXPECT_LT (dab.at (x, 20), dab.at (x - 1, 20)) << x;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (distanceFromCentre (dab, x, y) >= 20.0f)
                EXPECT_EQ (dab.at (x, y), 0) << x << "," << y;
    // Symmetric about the centre.
    EXPECT_EQ (dab.at (10, 20), dab.at (30, 20));
    EXPECT_EQ (dab.at (20, 10), dab.at (20, 30));

    writeReviewPng (dab, "brush-dab-40-hardness-1.png");
}

TEST (SxBrushDab, HardnessKeepsAFlatCoreAndOpacityScalesIt)
{
    // The radius is 50 and the fall-off takes its outer 20 percent, so the core is flat up to
    // distance 40. Opacity 0.6 makes its value 153.
    SxBrush brush (100.0f, 0.2f, 0.6f);
    brush.buildDab();
    const auto& dab = *brush.getDab();
    ASSERT_EQ (dab.getWidth(), 100);
    const int full = (int) (0.6f * 255.0f);
    int previousRing = full;
    for (int x = 50; x < 100; ++x)
    {
        const float d = distanceFromCentre (dab, x, 50);
        const int v = dab.at (x, 50);
        if (d < 40.0f)
            EXPECT_EQ (v, full) << x;
        else if (d >= 50.0f)
            EXPECT_EQ (v, 0) << x;
        else
        {
            // Equal neighbours are allowed because the pixel at distance 40 still has the full
            // value.
            EXPECT_LE (v, previousRing) << x;
            EXPECT_GT (v, 0) << x;
        }
        previousRing = v;
    }
}

TEST (SxBrushDab, TinyAndHardEdgedSizes)
{
    SxBrush tiny (0.005f, 1.0f, 1.0f);
    tiny.buildDab();
    EXPECT_EQ (tiny.getDab()->getWidth(), 1);
    EXPECT_EQ (tiny.getDab()->getHeight(), 1);

    // Hardness 0 leaves a fall-off of zero width, so the edge must be a plain cut at distance 5.
    SxBrush hard (10.0f, 0.0f, 1.0f);
    hard.buildDab();
    EXPECT_EQ (hard.getDab()->at (5, 5), 255);
    EXPECT_EQ (hard.getDab()->at (1, 5), 255); // distance 4
    EXPECT_EQ (hard.getDab()->at (0, 5), 0);   // distance 5: the rim
}

TEST (SxBrushScaledDab, OwnSizeIsTheDabAndOtherSizesAreCached)
{
    SxBrush brush (40.0f, 1.0f, 1.0f);
    SxImageAlphaByte* same = brush.getScaledDab (1.0f); // builds the dab
    ASSERT_NE (same, nullptr);
    EXPECT_EQ (same, brush.getDab());

    SxImageAlphaByte* half = brush.getScaledDab (0.5f);
    EXPECT_NE (half, brush.getDab());
    EXPECT_EQ (half->getWidth(), 20);
    EXPECT_EQ (half->getHeight(), 20);
    EXPECT_EQ (brush.getScaledDab (0.5f), half);
    EXPECT_EQ (brush.getScaledDab (0.51f), half); // trunc(40 * 0.51) is still 20
    EXPECT_GT (half->at (10, 10), 200);
    EXPECT_EQ (half->at (0, 0), 0);

    // Positions are truncated to a pixel of the dab scaled last. Both sampleDab checks must stay
    // ahead of the 1.5 request, because (25, 3) lies inside a 60-wide dab.
    EXPECT_EQ (brush.sampleDab (10.7f, 10.2f), half->at (10, 10));
    EXPECT_EQ (brush.sampleDab (25.0f, 3.0f), 0); // outside the last scaled dab

    SxImageAlphaByte* larger = brush.getScaledDab (1.5f);
    EXPECT_EQ (larger->getWidth(), 60);
    EXPECT_EQ (brush.getScaledDab (0.001f)->getWidth(), 1);
    // NaN has no int value, so the size must fall back to 1 before any conversion.
    EXPECT_EQ (brush.getScaledDab (std::nanf ("")) ->getWidth(), 1);
}

TEST (SxCrackBrushDab, QuadraticFallOffUnderTheSharedCache)
{
    SxCrackBrush crack (40.0f, 1.0f, 1.0f);
    SxBrush round (40.0f, 1.0f, 1.0f);
    crack.buildDab();
    round.buildDab();
    const auto& c = *crack.getDab();
    const auto& r = *round.getDab();
    ASSERT_EQ (c.getWidth(), 40);
    EXPECT_EQ (c.at (20, 20), 255);
    EXPECT_EQ (c.at (0, 20), 0);
    // Halfway to the rim: a quarter of full strength, below the smooth-step's half.
    EXPECT_EQ (c.at (30, 20), 63);
    EXPECT_EQ (r.at (30, 20), 127);
    // With t = 1 - distance / radius, the crack dab follows t * t and the round one 3t² - 2t³,
    // which is never smaller for t from 0 to 1.
    for (int x = 21; x < 40; ++x)
        EXPECT_LE (c.at (x, 20), r.at (x, 20)) << x;

    SxImageAlphaByte* half = crack.getScaledDab (0.5f);
    EXPECT_EQ (half->getWidth(), 20);
    EXPECT_EQ (crack.getScaledDab (0.5f), half);
}
