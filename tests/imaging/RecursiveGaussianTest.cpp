/*
 * Checks the recursive Gaussian blur first by its coefficients alone, then on byte masks blurred
 * in place. The coefficients are compared with a table and by the gain they give a constant
 * signal. The mask tests fill a mask, call recursiveGaussian and read the same mask back, looking
 * at flat areas, symmetry, shape and borders.
 */
#include "imaging/RecursiveGaussian.h"
#include "imaging/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    // Linear in R + 1, so R = 0 would still give a positive sigma. R = 1 gives about 0.60 and R =
    // 30 about 9.3.
    double sigmaForRadius (double R) { return (R + 1.0) / std::sqrt (11.082527090316852); }
}

TEST (DericheCoefficients, MatchTheTabulatedValues)
{
    struct Case { double R; double n[4]; double d[4]; };
    const Case cases[] = {
        { 1.0, { 0.66405, 0.20652, 0.0128, 0.0002 }, { 0.06072, 0.00017, 0.00013, 0.00001 } },
        { 3.0, { 0.33202, 0.11917, 0.03142, 0.0005 }, { -0.3488, 0.09119, -0.02005, 0.00292 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.R);
        const auto k = dericheCoefficients (sigmaForRadius (c.R));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (k.n[i], c.n[i], 1e-4) << "n" << i;
            // The table's d starts at k.d[1], hence the shift by one.
            EXPECT_NEAR (k.d[i + 1], c.d[i], 1e-4) << "d" << i + 1;
        }
    }
}

TEST (DericheCoefficients, ConstantGainIsNearOne)
{
    for (double R : { 1.0, 2.0, 5.0, 20.0 })
    {
        const auto k = dericheCoefficients (sigmaForRadius (R));
        const double sn = k.n[0] + k.n[1] + k.n[2] + k.n[3];
        const double sm = k.m[1] + k.m[2] + k.m[3] + k.m[4];
        const double sd = k.d[1] + k.d[2] + k.d[3] + k.d[4];
        // On a constant input the n and m sums add up over the shared feedback 1 + sd, so this
        // ratio is the factor that scales a flat area.
        const double gain = (sn + sm) / (1.0 + sd);
        EXPECT_NEAR (gain, R == 1.0 ? 1.0014 : 1.0, R == 1.0 ? 1e-4 : 3e-4) << R;
        EXPECT_EQ (k.bc[0], 0.0);
        EXPECT_EQ (k.ba[0], 0.0);
    }
}

TEST (RecursiveGaussian, ConstantMaskStaysConstantAtEverySize)
{
    struct Case { int w, h; };
    // Sides of 1, 2 and 3 are shorter than the four steps d[4] reaches back, so the start values
    // must be right without a run-in.
    const Case sizes[] = { { 23, 17 }, { 1, 30 }, { 30, 1 }, { 1, 1 }, { 3, 2 } };
    for (const auto& s : sizes)
        for (uint8_t value : { 0, 1, 100, 254, 255 })
            for (double R : { 1.0, 4.0, 30.0 })
            {
                SCOPED_TRACE (testing::Message() << s.w << "x" << s.h << " value " << (int) value << " R " << R);
                SxImageAlphaByte mask (s.w, s.h);
                std::memset (mask.getData(), value, mask.getPixelCount());
                recursiveGaussian (mask, sigmaForRadius (R));
                // Truncation to bytes hides a small excess (255.36 stays 255), but a result just
                // below the value would come out one lower.
                for (size_t i = 0; i < mask.getPixelCount(); ++i)
                    ASSERT_EQ (mask.getData()[i], value);
            }
}

TEST (RecursiveGaussian, ImpulseSpreadsSymmetricallyLikeAGaussian)
{
    const int size = 41, c = 20;
    const double sigma = 3.0;
    SxImageAlphaByte mask (size, size);
    // A bright square keeps the blurred values well above the byte truncation.
    for (int y = c - 1; y <= c + 1; ++y)
        for (int x = c - 1; x <= c + 1; ++x)
            mask.at (x, y) = 255;
    recursiveGaussian (mask, sigma);

    for (int d = 1; d <= 8; ++d)
    {
        EXPECT_NEAR (mask.at (c + d, c), mask.at (c - d, c), 1) << d;
        EXPECT_NEAR (mask.at (c, c + d), mask.at (c, c - d), 1) << d;
        EXPECT_NEAR (mask.at (c + d, c), mask.at (c, c + d), 1) << d;
    }

    // Against the sampled Gaussian of the 3 x 3 square.
    auto g = [&] (double t) { return std::exp (-t * t / (2 * sigma * sigma)) / (sigma * std::sqrt (2 * M_PI)); };
    for (int d = 0; d <= 8; d += 2)
    {
        // The kernel is separable: ax sums the three columns, ay the three rows. At d = 0 both are
        // about 0.385, so about 37.7 is expected.
        double ax = 0, ay = 0;
        for (int k = -1; k <= 1; ++k)
        {
            ax += g (d - k);
            ay += g (k);
        }
        EXPECT_NEAR (mask.at (c + d, c), 255.0 * ax * ay, 3.0) << d;
    }
}

TEST (RecursiveGaussian, StepAtTheBorderIsNotDarkened)
{
    SxImageAlphaByte mask (40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            mask.at (x, y) = x < 20 ? 200 : 50;
    recursiveGaussian (mask, sigmaForRadius (6.0));
    for (int y = 0; y < 20; ++y)
    {
        // Column 0 is about 9.5 sigma from the step. Counting pixels outside the mask as 0 would
        // pull it down to about half of 200.
        EXPECT_GE (mask.at (0, y), 199) << y;
        EXPECT_LE (mask.at (39, y), 51) << y;
        EXPECT_GE (mask.at (0, y), mask.at (19, y));
        EXPECT_EQ (mask.at (10, y), mask.at (10, 0)); // every row gets the same result
    }
}
