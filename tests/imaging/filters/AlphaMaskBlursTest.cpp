/*
 * Checks the alpha-mask blurs byte for byte against slow reference versions that follow the
 * definition directly: a clipped-window mean for the box pass and a two-pass convolution for the
 * integer Gaussian. The composite blurs are then checked against combinations of box passes, so
 * they rest on the box pass being right. Rounding is part of the contract, and the references must
 * truncate at the same points as the filters do. Masks come from fixed seeds, which makes a
 * failure repeatable.
 */
#include "imaging/filters/AlphaMaskBlurs.h"
#include "imaging/geometry/SxGeometry.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include "support/TestMasks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace
{
    using Mask = std::unique_ptr<SxImageAlphaByte>;

    Mask makeMask (int w, int h) { return std::make_unique<SxImageAlphaByte> (w, h); }

    using TestMasks::randomMask;

    // Mostly 0 and 255 in long runs, with a few soft values: what masks look like.
    Mask blobMask (int w, int h, unsigned seed)
    {
        // Starts from a cleared mask, so whatever no disc covers stays 0.
        auto m = makeMask (w, h);
        std::mt19937 rng (seed);
        for (int i = 0; i < 6; ++i)
        {
            // The remainders need a width and height of at least 1. The radius runs from 2 up to 1
            // + max (3, w / 3), which is 41 for a width of 120.
            const int cx = (int) (rng() % (unsigned) w), cy = (int) (rng() % (unsigned) h);
            const int rad = 2 + (int) (rng() % (unsigned) std::max (3, w / 3));
            // Later discs overwrite earlier ones. The third and the sixth are drawn with 128, so
            // the last disc always lies on top as a soft area.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad)
                        m->at (x, y) = (uint8_t) (i % 3 == 2 ? 128 : 255);
        }
        return m;
    }

    bool sameBytes (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight()
               && std::memcmp (a.getData(), b.getData(), a.getPixelCount()) == 0;
    }

    // Lets the tests compare freshly returned masks directly; the temporaries live until the whole
    // expression has been evaluated.
    bool sameBytes (const Mask& a, const Mask& b) { return sameBytes (*a, *b); }

    Mask copyOf (const SxImageAlphaByte& m)
    {
        auto c = makeMask (m.getWidth(), m.getHeight());
        std::memcpy (c->getData(), m.getData(), m.getPixelCount());
        return c;
    }

    // The clipped-window mean computed window by window.
    Mask naiveBox (const SxImageAlphaByte& src, int r)
    {
        const int w = src.getWidth(), h = src.getHeight();
        auto out = makeMask (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The count follows the clipped window, so borders are not darkened: with r = 2 a
                // corner pixel of a large mask averages 9 pixels, not 25.
                long sum = 0, count = 0;
                for (int yy = std::max (0, y - r); yy <= std::min (h - 1, y + r); ++yy)
                    for (int xx = std::max (0, x - r); xx <= std::min (w - 1, x + r); ++xx)
                    {
                        sum += src.at (xx, yy);
                        ++count;
                    }
                // The mean is truncated, not rounded: a sum of 764 over 9 pixels is 84.9 and gives
                // 84.
                out->at (x, y) = (uint8_t) (int) ((float) sum / (float) count);
            }
        return out;
    }

    // Direct separable convolution with edge replication, vertical first, bytes stored between passes.
    Mask naiveIntegerGaussian (const SxImageAlphaByte& src, const std::vector<int>& taps)
    {
        // taps[0] is the centre weight and taps[l] serves both sides at distance l, so the divisor
        // counts each side tap twice: 255 + 2 * (93 + 4 + 0) = 449 for radius 1.
        const int w = src.getWidth(), h = src.getHeight(), half = (int) taps.size() - 1;
        long divisor = taps[0];
        for (int l = 1; l <= half; ++l)
            divisor += 2 * taps[(size_t) l];
        auto mid = makeMask (w, h), out = makeMask (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                long s = 0;
                for (int l = -half; l <= half; ++l)
                    s += taps[(size_t) std::abs (l)] * src.at (x, std::min (h - 1, std::max (0, y + l)));
                // Truncating to a byte between the passes loses fractions, so swapping the passes
                // or keeping higher precision could change the result.
                mid->at (x, y) = (uint8_t) (s / divisor);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                long s = 0;
                for (int l = -half; l <= half; ++l)
                    s += taps[(size_t) std::abs (l)] * mid->at (std::min (w - 1, std::max (0, x + l)), y);
                out->at (x, y) = (uint8_t) (s / divisor);
            }
        return out;
    }

    Mask blend (const Mask& a, const Mask& b, int weight)
    {
        auto out = makeMask (a->getWidth(), a->getHeight());
        // Weights are parts of 256, and adding 127 rounds to nearest with exact halves going down:
        // 10 and 21 at weight 128 give (3968 + 127) >> 8 = 15. Weight 0 returns the first mask
        // unchanged.
        for (size_t i = 0; i < a->getPixelCount(); ++i)
            out->getData()[i] = (uint8_t) (((256 - weight) * a->getData()[i] + weight * b->getData()[i] + 127) >> 8);
        return out;
    }

    Mask boxPass (const Mask& src, float radius)
    {
        auto out = makeMask (src->getWidth(), src->getHeight());
        // A null rectangle means the whole mask is written.
        boxBlurAlphaPass (*src, *out, nullptr, radius);
        return out;
    }
}

TEST (IntegerGaussianAlpha, KernelTableMatchesTheKnownRadii)
{
    struct Case { double radius; std::vector<int> taps; int divisor; };
    // Each list ends in a tap of 0. It adds nothing to the sum, but the vector comparison includes
    // the length, so it has to be there.
    const Case cases[] = {
        { 0.5, { 255, 35, 0 }, 325 },
        { 1.0, { 255, 93, 4, 0 }, 449 },
        { 1.75, { 255, 156, 35, 3, 0 }, 643 },
        { 2.0, { 255, 170, 50, 6, 0 }, 707 },
        { 3.0, { 255, 205, 106, 36, 7, 1, 0 }, 965 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.radius);
        const auto taps = integerGaussianTaps (c.radius);
        EXPECT_EQ (taps, c.taps);
        int divisor = taps[0];
        for (size_t l = 1; l < taps.size(); ++l)
            divisor += 2 * taps[l];
        EXPECT_EQ (divisor, c.divisor);
    }
}

TEST (IntegerGaussianAlpha, ImpulseBecomes144ThenEightyOne)
{
    SxImageAlphaByte line (9, 9);
    // The vertical pass gives 255 * 255 / 449 = 144 after truncation. The horizontal pass then
    // sees a constant row, and edge replication keeps it at 144 right to the ends.
    std::memset (line.getRow (4), 255, 9);
    integerGaussianAlpha (line, 1.0);
    EXPECT_EQ (line.at (0, 4), 144); // the vertical pass alone: a full row stays a row
    EXPECT_EQ (line.at (8, 4), 144);

    SxImageAlphaByte dot (9, 9);
    dot.at (4, 4) = 255;
    integerGaussianAlpha (dot, 1.0);
    // The centre is divided twice: 144 after the vertical pass, then 144 * 255 / 449 = 81.
    EXPECT_EQ (dot.at (4, 4), 81);
    EXPECT_EQ (dot.at (3, 4), dot.at (5, 4));
    // The two directions truncate different intermediate values yet agree: above the centre 52 *
    // 255 / 449 and beside it 144 * 93 / 449 both give 29.
    EXPECT_EQ (dot.at (4, 3), dot.at (3, 4));
}

TEST (IntegerGaussianAlpha, EqualsDirectConvolutionWithEdgeReplication)
{
    struct Case { const char* name; int w, h; double radius; bool blobs; };
    const Case cases[] = {
        { "random small", 23, 17, 1.0, false },
        { "random wide kernel", 40, 31, 6.5, false },
        { "kernel larger than image", 7, 5, 9.0, false },
        { "single row", 50, 1, 2.0, false },
        { "single column", 1, 40, 2.0, false },
        { "blobs", 120, 90, 4.0, true },
        { "blobs large radius", 150, 100, 17.0, true },
        { "blobs over several row jobs", 2100, 200, 4.0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto mask = c.blobs ? blobMask (c.w, c.h, 7) : randomMask (c.w, c.h, 3);
        // The reference has to be computed first, because the next call overwrites the mask.
        const auto expected = naiveIntegerGaussian (*mask, integerGaussianTaps (c.radius));
        integerGaussianAlpha (*mask, c.radius);
        EXPECT_TRUE (sameBytes (*mask, *expected));
    }
}

TEST (IntegerGaussianAlpha, ZeroOrNegativeRadiusLeavesTheMask)
{
    for (double radius : { 0.0, -2.0 })
    {
        auto mask = randomMask (10, 8, 1);
        const auto before = copyOf (*mask);
        integerGaussianAlpha (*mask, radius);
        EXPECT_TRUE (sameBytes (*mask, *before));
    }
}

TEST (BoxBlurAlphaPass, EqualsTheClippedWindowMean)
{
    struct Case { int w, h; float radius; };
    const Case cases[] = { { 17, 13, 1.0f }, { 17, 13, 2.4f }, { 30, 9, 3.5f }, { 5, 4, 7.0f }, { 1, 12, 2.0f },
                           { 2000, 60, 3.0f } }; // the last spans several row jobs
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << "x" << c.h << " r " << c.radius);
        const auto src = randomMask (c.w, c.h, 11);
        // The filter is expected to round its radius to the nearest whole number: 2.4 acts as 2
        // and 3.5 as 4.
        EXPECT_TRUE (sameBytes (*boxPass (src, c.radius), *naiveBox (*src, (int) (c.radius + 0.5f))));
    }
}

TEST (BoxBlurAlphaPass, VeryLargeRadiusUsesTheWholeImage)
{
    const auto src = randomMask (40, 30, 5);
    // With a radius of 130 the window of each pixel covers all 40x30 pixels, so the whole result
    // is one single value.
    EXPECT_TRUE (sameBytes (*boxPass (src, 130.0f), *naiveBox (*src, 130)));
}

TEST (BoxBlurAlphaPass, RectLimitsTheWrittenArea)
{
    const auto src = randomMask (20, 16, 2);
    SxImageAlphaByte dst (20, 16);
    // Fractional edges are rounded down and the last column counts as inside, giving columns 3 to
    // 9 and rows from 2. The bottom edge of 40 lies beyond the mask and must be cut to its height.
    const SxBox rect (3.7f, 2.2f, 9.9f, 40.0f);
    boxBlurAlphaPass (*src, dst, &rect, 2.0f);
    // Compared with the blur of the full mask: the rectangle limits what is written, while windows
    // still read pixels outside it. Outside, the destination must keep its initial 0.
    const auto full = naiveBox (*src, 2);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const bool inside = x >= 3 && x <= 9 && y >= 2;
            ASSERT_EQ (dst.at (x, y), inside ? full->at (x, y) : 0) << x << "," << y;
        }
}

TEST (BlurAlpha, FractionalRadiiBlendTheNeighbouringPasses)
{
    const auto src = randomMask (31, 23, 4);
    auto blurred = [&] (float radius, bool interpolated)
    {
        auto out = makeMask (src->getWidth(), src->getHeight());
        (interpolated ? blurAlphaInterpolated : blurAlpha) (*src, *out, radius);
        return out;
    };

    // The fraction of the radius becomes the weight of the larger pass: 0.5 * 256 = 128, and 0.99
    // * 256 = 253 after truncation. Below radius 1 the source itself stands in for the smaller
    // pass.
    EXPECT_TRUE (sameBytes (blurred (1.5f, false), blend (boxPass (src, 1), boxPass (src, 2), 128)));
    EXPECT_TRUE (sameBytes (blurred (2.99f, false), blend (boxPass (src, 2), boxPass (src, 3), 253)));
    // From radius 3 on, the expected result is two successive passes of a smaller radius, (3 + 1)
    // / 2 = 2 here and (5 + 1) / 2 = 3 in the next check.
    EXPECT_TRUE (sameBytes (blurred (3.0f, false), boxPass (boxPass (src, 2), 2)));
    EXPECT_TRUE (sameBytes (blurred (5.0f, false), boxPass (boxPass (src, 3), 3)));
    EXPECT_TRUE (sameBytes (blurred (0.5f, false), blend (src, boxPass (src, 1), 128)));
    // The interpolated form blends the results at the neighbouring whole radii, and at a whole
    // radius it equals blurAlpha.
    EXPECT_TRUE (sameBytes (blurred (3.5f, true), blend (blurred (3.0f, false), blurred (4.0f, false), 128)));
    EXPECT_TRUE (sameBytes (blurred (4.0f, true), blurred (4.0f, false)));
}

TEST (AlphaMaskBlurs, ConstantMaskStaysConstantAndInPlaceEqualsSeparate)
{
    using Blur = std::function<void (const SxImageAlphaByte&, SxImageAlphaByte&)>;
    struct Case { const char* name; Blur blur; };
    // The lambdas give every blur the same source and destination form. integerGaussianAlpha
    // changes its one argument, so its entry copies the source across first.
    const Case cases[] = {
        { "box pass", [] (auto& s, auto& d) { boxBlurAlphaPass (s, d, nullptr, 3.0f); } },
        { "blurAlpha 1.3", [] (auto& s, auto& d) { blurAlpha (s, d, 1.3f); } },
        { "blurAlpha 7.2", [] (auto& s, auto& d) { blurAlpha (s, d, 7.2f); } },
        { "interpolated 4.6", [] (auto& s, auto& d) { blurAlphaInterpolated (s, d, 4.6f); } },
        { "interpolated 0.4", [] (auto& s, auto& d) { blurAlphaInterpolated (s, d, 0.4f); } },
        { "integer Gaussian", [] (auto& s, auto& d) { std::memcpy (d.getData(), s.getData(), s.getPixelCount()); integerGaussianAlpha (d, 5.5); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Values next to the limits, 1 and 254, would reveal a blur that loses or gains one level
        // through rounding.
        for (uint8_t value : { 0, 1, 77, 254, 255 })
        {
            SxImageAlphaByte flat (19, 14);
            std::memset (flat.getData(), value, flat.getPixelCount());
            SxImageAlphaByte out (19, 14);
            c.blur (flat, out);
            for (size_t i = 0; i < out.getPixelCount(); ++i)
                ASSERT_EQ (out.getData()[i], value);
        }
        const auto src = randomMask (26, 21, 9);
        SxImageAlphaByte separate (26, 21);
        c.blur (*src, separate);
        auto inPlace = copyOf (*src);
        // Uses a copy, so that `src` and `separate` still describe the untouched input when the
        // same mask is passed as both arguments.
        c.blur (*inPlace, *inPlace);
        EXPECT_TRUE (sameBytes (*inPlace, separate));
    }
}
