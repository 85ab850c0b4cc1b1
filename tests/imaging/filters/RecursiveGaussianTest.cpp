/*
 * Checks the recursive blur of a byte mask and the coefficients behind it. referenceLine works out
 * one line by a forward and a backward recursion in double precision, and referenceFilter runs it
 * over the columns and then the rows, giving an expected mask that recursiveGaussian must match
 * byte for byte. The other tests need no such reference: they look at table values, the gain, flat
 * masks that stay flat, symmetry and borders that keep their brightness.
 */
#include "imaging/filters/RecursiveGaussian.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
    // R = 1 gives a sigma of about 0.60 and R = 3 one of about 1.20.
    double sigmaForRadius (double R) { return (R + 1.0) / std::sqrt (11.082527090316852); }

    // The line recursion transcribed term by term, missing terms replaced as the border rule says.
    std::vector<uint8_t> referenceLine (const std::vector<uint8_t>& x, const DericheCoefficients& c)
    {
        const int n = (int) x.size();
        // The line needs at least one pixel, since front and back are read before anything else.
        const double first = x.front(), last = x.back();
        std::vector<double> y ((size_t) n), z ((size_t) n);
        // At i = 0 three of the four inputs and all four earlier outputs lie before the line: the
        // inputs take the first pixel, the outputs bc[j] times that pixel.
        for (int i = 0; i < n; ++i)
        {
            double v = 0;
            for (int j = 0; j <= 3; ++j)
                v += c.n[j] * (i - j >= 0 ? x[(size_t) (i - j)] : first);
            for (int j = 1; j <= 4; ++j)
                v -= i - j >= 0 ? c.d[j] * y[(size_t) (i - j)] : c.bc[j] * first;
            y[(size_t) i] = v;
        }
        // This pass starts at j = 1, so the pixel itself is weighted in the forward pass alone and
        // is not counted twice.
        for (int i = n - 1; i >= 0; --i)
        {
            double v = 0;
            for (int j = 1; j <= 4; ++j)
                v += c.m[j] * (i + j < n ? x[(size_t) (i + j)] : last);
            for (int j = 1; j <= 4; ++j)
                v -= i + j < n ? c.d[j] * z[(size_t) (i + j)] : c.ba[j] * last;
            z[(size_t) i] = v;
        }
        // Both passes stay unrounded until here; the cast then truncates, so a sum of 99.9 becomes
        // 99.
        std::vector<uint8_t> out ((size_t) n);
        for (int i = 0; i < n; ++i)
            out[(size_t) i] = (uint8_t) (int) std::min (255.0, std::max (0.0, y[(size_t) i] + z[(size_t) i]));
        return out;
    }

    void referenceFilter (SxImageAlphaByte& m, double sigma)
    {
        const auto c = dericheCoefficients (sigma);
        const int w = m.getWidth(), h = m.getHeight();
        // The columns go first and their truncated bytes are written back before the rows are
        // read. That truncation makes the result depend on the order, so swapping the passes could
        // break the byte comparison.
        for (int x = 0; x < w; ++x)
        {
            std::vector<uint8_t> line ((size_t) h);
            for (int y = 0; y < h; ++y)
                line[(size_t) y] = m.at (x, y);
            line = referenceLine (line, c);
            for (int y = 0; y < h; ++y)
                m.at (x, y) = line[(size_t) y];
        }
        for (int y = 0; y < h; ++y)
        {
            std::vector<uint8_t> line (m.getRow (y), m.getRow (y) + w);
            line = referenceLine (line, c);
            std::copy (line.begin(), line.end(), m.getRow (y));
        }
    }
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
            // The table lists d1 to d4 from index 0, while the coefficients keep them at 1 to 4.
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
        // On a constant line the forward pass settles where y * (1 + sd) = sn * value, and the
        // backward pass likewise with sm, so their sum is this factor times the value.
        const double gain = (sn + sm) / (1.0 + sd);
        // For R = 1 a full 255 becomes about 255.36, which clamping and truncation still bring
        // back to 255.
        EXPECT_NEAR (gain, R == 1.0 ? 1.0014 : 1.0, R == 1.0 ? 1e-4 : 3e-4) << R;
        EXPECT_EQ (k.bc[0], 0.0);
        EXPECT_EQ (k.ba[0], 0.0);
    }
}

TEST (RecursiveGaussian, ConstantMaskStaysConstantAtEverySize)
{
    struct Case { int w, h; };
    // Lines of one to three pixels are shorter than the four-term recursion, so the border values
    // enter at each pixel.
    const Case sizes[] = { { 23, 17 }, { 1, 30 }, { 30, 1 }, { 1, 1 }, { 3, 2 } };
    for (const auto& s : sizes)
        for (uint8_t value : { 0, 1, 100, 254, 255 })
            for (double R : { 1.0, 4.0, 30.0 })
            {
                SCOPED_TRACE (testing::Message() << s.w << "x" << s.h << " value " << (int) value << " R " << R);
                SxImageAlphaByte mask (s.w, s.h);
                std::memset (mask.getData(), value, mask.getPixelCount());
                recursiveGaussian (mask, sigmaForRadius (R));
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

    // Offsets up to 8 stay 12 pixels away from the border of the 41-pixel mask. One grey level of
    // slack allows for truncation.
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
        // The blur is separable, so the expected value is a product of a horizontal and a vertical
        // sum. At d = 0 both are about 0.3846, giving 255 * 0.3846 * 0.3846, or about 37.7.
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
        // The step is 20 columns away, so only the border rule could change column 0 noticeably;
        // treating the outside as zero would pull it far below 199.
        EXPECT_GE (mask.at (0, y), 199) << y;
        EXPECT_LE (mask.at (39, y), 51) << y;
        EXPECT_GE (mask.at (0, y), mask.at (19, y));
        EXPECT_EQ (mask.at (10, y), mask.at (10, 0)); // every row gets the same result
    }
}

TEST (RecursiveGaussian, EqualsTheLineRecursionTermByTerm)
{
    struct Case { int w, h; double R; };
    const Case cases[] = { { 37, 29, 1.0 }, { 53, 70, 3.0 }, { 5, 3, 10.0 }, { 2, 7, 2.0 }, { 100, 40, 25.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << "x" << c.h << " R " << c.R);
        SxImageAlphaByte mask (c.w, c.h), expected (c.w, c.h);
        // The fixed seed repeats the same picture on each run, and about a third of the bytes are
        // forced to 255 so that sums near the upper clamp occur.
        std::mt19937 rng (5);
        for (size_t i = 0; i < mask.getPixelCount(); ++i)
            mask.getData()[i] = expected.getData()[i] = (uint8_t) (rng() % 3 == 0 ? 255 : rng() & 255);
        recursiveGaussian (mask, sigmaForRadius (c.R));
        referenceFilter (expected, sigmaForRadius (c.R));
        EXPECT_EQ (0, std::memcmp (mask.getData(), expected.getData(), mask.getPixelCount()));
    }
}
