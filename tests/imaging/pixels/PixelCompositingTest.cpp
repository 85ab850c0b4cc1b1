/*
 * Checks the compositing operations on byte images against four kinds of expectation: pixels
 * worked out by hand, a double-precision reference, the same operation run on 1 x 1 images, and
 * the same operation run without a box. The hand-worked tables go through runCases, which fills
 * small images with one colour, applies an Operation and compares the resulting columns exactly.
 * Operations with different parameters are wrapped in lambdas of one signature so that they can
 * share a table. Expected values are exact bytes, so a change from truncation to rounding in an
 * operation shows up here. The tests with larger images keep an untouched copy of the destination,
 * because the operations overwrite it.
 */
#include "imaging/pixels/PixelCompositing.h"

#include "imaging/buffers/SxImageRgbaFloat.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/PixelFillAndCopy.h"
#include "imaging/sampling/Resampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
    // A pixel as four ints in the order alpha, red, green, blue. Using int lets the tables hold
    // plain numbers, and packed() narrows them to bytes, so values must lie in 0 to 255.
    struct Px
    {
        int a, r, g, b;
        PackedColor packed() const { return packColor ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b); }
        bool operator== (const Px& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
    };

    // Lets the test framework print readable channel values when a comparison of two Px fails.
    std::ostream& operator<< (std::ostream& os, const Px& p)
    {
        return os << "(" << p.a << ", " << p.r << ", " << p.g << ", " << p.b << ")";
    }

    // Reads the four bytes in memory order, alpha first. The image must have 4 bytes per pixel,
    // and x and y are used without a range check.
    Px pixelOf (const SxSmartPtr& image, int x, int y)
    {
        const uint8_t* p = image.getRow (y) + x * 4;
        return { p[0], p[1], p[2], p[3] };
    }

    using Operation = std::function<void (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const SxImageAlphaByte& mask)>;

    // One row of a table: the colours that fill destination and source, the mask value, and the
    // exact pixel wanted afterwards.
    struct Case
    {
        const char* name;
        Operation op;
        Px destination;
        // Left as {} where the operation takes no source, which fills the source with zeros.
        Px source;
        // Given as 0 where the operation ignores the mask.
        int mask;
        Px expected;
    };

    // Each case runs on a row of 5 equal pixels, so both the 4-pixel steps and the single-pixel tail run.
    void runCases (const std::vector<Case>& cases)
    {
        constexpr int width = 5;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // The images are built anew for each case, so no result carries over into the next
            // one.
            SxImageRgbaBytes dst (width, 1), src (width, 1);
            SxImageAlphaByte mask (width, 1);
            dst.fill (c.destination.packed());
            src.fill (c.source.packed());
            // The box's far edge belongs to it, so 0 to width - 1 covers the five columns.
            mask.fillBox (SxBox (0, 0, width - 1, 0), (uint8_t) c.mask);
            c.op (dst, src, mask);
            for (int x = 0; x < width; ++x)
                EXPECT_EQ (pixelOf (dst, x, 0), c.expected) << "column " << x;
        }
    }

    // The wrappers leave the parameters an operation does not use unnamed, which is how operations
    // without a mask or source fit the shared signature.
    const Operation over = [] (auto& d, auto& s, auto&) { compositeOver (d, s); };
    const Operation overPremultiplied = [] (auto& d, auto& s, auto&) { compositeOverPremultiplied (d, s); };
    // The opacity is captured by value because the returned Operation is called after this
    // function has ended.
    Operation overWithOpacity (float o) { return [o] (auto& d, auto& s, auto&) { compositeOverWithOpacity (d, s, o); }; }
    const Operation masked = [] (auto& d, auto& s, auto& m) { compositeMasked (d, s, m); };
    Operation maskedWithOpacity (float o) { return [o] (auto& d, auto& s, auto& m) { compositeMaskedWithOpacity (d, s, m, o); }; }
    Operation fillThroughMask (Px k) { return [k] (auto& d, auto&, auto& m) { fillColorThroughMask (d, k.packed(), m); }; }
    Operation behind (float f) { return [f] (auto& d, auto& s, auto&) { compositeBehind (d, s, f); }; }
    Operation flatten (Px k) { return [k] (auto& d, auto&, auto&) { flattenOntoColor (d, k.packed()); }; }
    const Operation multiplyAlpha = [] (auto& d, auto& s, auto&) { multiplyAlphaByImage (d, s); };
    Operation fade (float amount) { return [amount] (auto& d, auto&, auto&) { fadeAlpha (d, amount); }; }
}

// In the worked numbers, m is what the source alpha leaves of the destination alpha and A is the
// resulting alpha, source alpha plus m. A plain colour byte is (source * source alpha +
// destination * m) / A, truncated. The premultiplied form adds the source byte as it is, so red
// 100 at alpha 128 stays 100 over black. A source alpha of 0 must leave the destination's colour
// bytes alone even where its own alpha is 0.
TEST (PixelCompositing, OverFamilyHandComputed)
{
    runCases ({
        // m = mul255(255, 127) = 127, A = 255, red trunc(200 * 128 / 255) = 100, green (100 * 128 + 50 * 127) / 255 = 75.
        { "over half red onto opaque black", over, { 255, 0, 50, 0 }, { 128, 200, 100, 0 }, 0, { 255, 100, 75, 0 } },
        { "over alpha 0 leaves a transparent pixel", over, { 0, 9, 9, 9 }, { 0, 200, 200, 200 }, 0, { 0, 9, 9, 9 } },
        { "over opaque source replaces", over, { 100, 50, 50, 50 }, { 255, 1, 2, 3 }, 0, { 255, 1, 2, 3 } },
        // m = mul255(100, 155) = 61, A = 161, red 25500 / 161 = 158.4, blue 255 * 61 / 161 = 96.6.
        { "over partial onto partial", over, { 100, 0, 0, 255 }, { 100, 255, 0, 0 }, 0, { 161, 158, 0, 96 } },
        // m = mul255(128, 229) = 115, A = 141: the sum is exactly 255 * 141, but the single-precision
        // reciprocal of 141 gives 254.99998, truncated to 254.
        { "over truncates through the float reciprocal", over, { 128, 255, 255, 255 }, { 26, 255, 255, 255 }, 0, { 141, 254, 254, 254 } },

        { "premultiplied half red", overPremultiplied, { 255, 0, 0, 0 }, { 128, 100, 0, 0 }, 0, { 255, 100, 0, 0 } },
        // (255 * 255 + 255 * 127) / 255 = 382, clamped.
        { "premultiplied clamps", overPremultiplied, { 255, 255, 0, 0 }, { 128, 255, 0, 0 }, 0, { 255, 255, 0, 0 } },
        { "premultiplied alpha 0 unchanged", overPremultiplied, { 10, 1, 1, 1 }, { 0, 255, 255, 255 }, 0, { 10, 1, 1, 1 } },

        // g = 127, e = mul255(255, 127) = 127, m = 128, red 200 * 127 / 255 = 99.6.
        { "opacity half", overWithOpacity (0.5f), { 255, 0, 0, 0 }, { 255, 200, 0, 0 }, 0, { 255, 99, 0, 0 } },
        // sa 1, g 127: h = 127 < 128.
        { "opacity rounding below one leaves the pixel", overWithOpacity (0.5f), { 255, 0, 0, 0 }, { 1, 255, 0, 0 }, 0, { 255, 0, 0, 0 } },
        // sa 2, g 127: h = 255, e = 1, m = 254, red trunc(255 / 255 * 1) = 1.
        { "opacity smallest weight", overWithOpacity (0.5f), { 255, 0, 0, 0 }, { 2, 255, 0, 0 }, 0, { 255, 1, 0, 0 } },
        { "opacity full copies all four bytes", overWithOpacity (1.0f), { 10, 0, 0, 0 }, { 255, 1, 2, 3 }, 0, { 255, 1, 2, 3 } },
        { "opacity zero", overWithOpacity (0.0f), { 10, 4, 5, 6 }, { 255, 1, 2, 3 }, 0, { 10, 4, 5, 6 } },
    });
}

// The weight w is source alpha * mask / 255, and the destination alpha grows by w's share of what
// it lacks to 255. Unlike the over family, compositeMasked adds 0.5 to the colour before
// truncating, while the alpha is truncated as it stands: 221.57 becomes 221. A weight below one
// leaves the pixel unchanged: 254 * 1 / 255 is 0.996, whereas 100 * 3 / 255 is 1.18 and counts as
// 1. Filling a colour through the mask truncates its colour bytes, so 100.4 becomes 100.
TEST (PixelCompositing, MaskedFamilyHandComputed)
{
    runCases ({
        // w = 128, A = 255, red 200 * 128 / 255 + 0.5 = 100.9.
        { "masked half onto opaque", masked, { 255, 0, 0, 0 }, { 255, 200, 0, 0 }, 128, { 255, 100, 0, 0 } },
        // w = 128, A = 128, colour = source colour.
        { "masked onto transparent", masked, { 0, 0, 0, 0 }, { 128, 200, 100, 50 }, 255, { 128, 200, 100, 50 } },
        { "masked below one step unchanged", masked, { 255, 7, 7, 7 }, { 254, 200, 0, 0 }, 1, { 255, 7, 7, 7 } },
        // w = 1: red 255 / 255 + 0.5 = 1.5.
        { "masked smallest weight", masked, { 255, 0, 0, 0 }, { 100, 255, 0, 0 }, 3, { 255, 1, 0, 0 } },
        // w = 200, A = 100 + 155 * 200 / 255 = 221.57, red (50 * 21.57 + 250 * 200) / 221.57 + 0.5 = 231.03.
        { "masked partial onto partial", masked, { 100, 50, 0, 0 }, { 200, 250, 0, 0 }, 255, { 221, 231, 0, 0 } },

        // w = trunc(255 * 0.5 * 255 / 255) = 127, red 200 * 127 / 255 + 0.5 = 100.1.
        { "masked opacity half", maskedWithOpacity (0.5f), { 255, 0, 0, 0 }, { 255, 200, 0, 0 }, 255, { 255, 100, 0, 0 } },
        { "masked opacity weight below one", maskedWithOpacity (0.5f), { 255, 3, 3, 3 }, { 255, 200, 0, 0 }, 1, { 255, 3, 3, 3 } },

        // e = trunc(128 / 255 * 255) = 128, m = 127, red 200 * 128 / 255 = 100.4.
        { "colour through full mask", fillThroughMask ({ 128, 200, 0, 0 }), { 255, 0, 0, 0 }, {}, 255, { 255, 100, 0, 0 } },
        { "colour through empty mask", fillThroughMask ({ 255, 200, 0, 0 }), { 3, 4, 5, 6 }, {}, 0, { 3, 4, 5, 6 } },
        { "opaque colour through full mask", fillThroughMask ({ 255, 1, 2, 3 }), { 3, 4, 5, 6 }, {}, 255, { 255, 1, 2, 3 } },
    });
}

// compositeBehind keeps the destination in front, with its alpha scaled by the factor, and puts
// the source beneath it. Factor 0 therefore gives the source pixel, and an opaque destination at
// factor 1 hides the source. Flattening puts the pixel over the given colour, and a transparent
// pixel takes all four bytes of that colour, its alpha of 200 included. The alpha operations
// change the first byte alone and leave the colour bytes as they were.
TEST (PixelCompositing, BehindFlattenAndAlphaHandComputed)
{
    runCases ({
        // f = 128 over the opaque source: m = 127, red 200 * 128 / 255 = 100, blue 100 * 127 / 255 = 49.8.
        { "behind half over opaque", behind (1.0f), { 128, 200, 0, 0 }, { 255, 0, 0, 100 }, 0, { 255, 100, 0, 49 } },
        { "behind factor 0 gives the source", behind (0.0f), { 128, 200, 0, 0 }, { 77, 1, 2, 3 }, 0, { 77, 1, 2, 3 } },
        { "behind opaque keeps the old pixel", behind (1.0f), { 255, 9, 8, 7 }, { 77, 1, 2, 3 }, 0, { 255, 9, 8, 7 } },

        // m = mul255(255, 127) = 127, colour 255 * 127 / 255 = 127.
        { "flatten half black onto white", flatten ({ 255, 255, 255, 255 }), { 128, 0, 0, 0 }, {}, 0, { 255, 127, 127, 127 } },
        { "flatten transparent becomes the colour", flatten ({ 200, 1, 2, 3 }), { 0, 9, 9, 9 }, {}, 0, { 200, 1, 2, 3 } },
        { "flatten opaque unchanged", flatten ({ 200, 1, 2, 3 }), { 255, 9, 9, 9 }, {}, 0, { 255, 9, 9, 9 } },

        // trunc(200 * (128 / 255)) = 100.
        { "multiply alpha", multiplyAlpha, { 200, 1, 2, 3 }, { 128, 0, 0, 0 }, 0, { 100, 1, 2, 3 } },
        // 200 * (1 - 0.3) rounds to 140 in single precision.
        { "fade", fade (0.3f), { 200, 1, 2, 3 }, {}, 0, { 140, 1, 2, 3 } },
        { "fade all", fade (1.0f), { 200, 1, 2, 3 }, {}, 0, { 0, 1, 2, 3 } },
    });
}

TEST (PixelCompositing, BoxesLimitTheColumnsAndRows)
{
    SxImageRgbaBytes dst (20, 3), src (20, 3);
    dst.fill (packColor (128, 200, 0, 0));
    src.fill (packColor (255, 0, 0, 100));
    // The far edges are fractional: 19.5 must end at column 19 and 1.9 at row 1. Rounding 1.9 up
    // would let row 2 change as well.
    compositeBehind (dst, src, SxBox (10, 1, 19.5f, 1.9f), 1.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const bool inside = x >= 10 && y == 1;
            // Inside the box the result is the half-over-opaque value worked out above, and
            // outside it the original fill must survive.
            ASSERT_EQ (pixelOf (dst, x, y), (inside ? Px { 255, 100, 0, 49 } : Px { 128, 200, 0, 0 })) << x << "," << y;
        }
}

TEST (PixelCompositing, MaskedWithOpacityClipsToTheSource)
{
    // Destination wider than source: without a box only the source's columns are touched.
    SxImageRgbaBytes dst (6, 2), src (3, 2);
    SxImageAlphaByte mask (6, 2);
    mask.fillBox (SxBox (0, 0, 5, 1), 255);
    src.fill (packColor (255, 200, 0, 0));
    compositeMaskedWithOpacity (dst, src, mask, 1.0f);
    // Columns 3 to 5 are compared with zero, which relies on a newly built image starting out all
    // zero.
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ (pixelOf (dst, x, 1), (x < 3 ? Px { 255, 200, 0, 0 } : Px { 0, 0, 0, 0 })) << x;
}

TEST (PixelCompositing, VectorStepsMatchSinglePixelsForEveryAlphaPair)
{
    // Every (source alpha, destination alpha) pair with varied colours, composited as whole rows and
    // pixel by pixel; the rows take the 4-pixel steps, single pixels the plain per-pixel path.
    const int w = 256, h = 256;
    // The column is the source alpha and the row the destination alpha, which gives 65536 pairs. A
    // width of 256 divides by 4, so whole rows need no single-pixel tail.
    SxImageRgbaBytes base (w, h), src (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The mix reaches 51510 and is cut to its low byte, so neighbouring pixels get
            // different colours. One channel in each image stays at 255 to keep the top of the
            // range in play.
            const uint32_t mix = (uint32_t) (x * 131 + y * 71);
            base.setPixel (packColor ((uint8_t) y, (uint8_t) mix, (uint8_t) (mix >> 3), 255), x, y);
            src.setPixel (packColor ((uint8_t) x, (uint8_t) (mix >> 5), 255, (uint8_t) (mix * 7)), x, y);
        }
    struct Op
    {
        const char* name;
        std::function<void (SxImageRgbaBytes&, const SxImageRgbaBytes&)> run;
    };
    const Op ops[] = {
        { "over", [] (auto& d, auto& s) { compositeOver (d, s); } },
        { "opacity 0.37", [] (auto& d, auto& s) { compositeOverWithOpacity (d, s, 0.37f); } },
        { "opacity 1", [] (auto& d, auto& s) { compositeOverWithOpacity (d, s, 1.0f); } },
    };
    for (const auto& op : ops)
    {
        SCOPED_TRACE (op.name);
        // The operation works on a copy, since the single-pixel runs below still need the original
        // destination from base.
        SxImageRgbaBytes whole (base);
        op.run (whole, src);
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                SxImageRgbaBytes d (1, 1), s (1, 1);
                d.setPixel (base.getPixel (x, y), 0, 0);
                s.setPixel (src.getPixel (x, y), 0, 0);
                op.run (d, s);
                // The counter goes up for differing pixels alone, because && skips it otherwise.
                // The first four are reported and the rest merely counted, so a broken operation
                // does not print thousands of lines.
                if (d.getPixel (0, 0) != whole.getPixel (x, y) && ++mismatches < 5)
                    ADD_FAILURE() << "alphas " << x << ", " << y;
            }
        EXPECT_EQ (mismatches, 0);
    }
}

TEST (PixelCompositing, MaskedMatchesPlainDivisionForEveryWeightAndAlpha)
{
    // Every destination alpha (rows) against every weight (mask value with an opaque source), colours
    // varied; the reference divides plainly in double precision.
    auto reference = [] (uint32_t d, uint32_t s, double w)
    {
        const double da = d & 0xff;
        const double a = da + (255.0 - da) * w / 255.0;
        PackedColor out = (PackedColor) (int) a;
        for (int shift = 8; shift <= 24; shift += 8)
        {
            // The destination counts with a - w and the source with w, which add up to a. The
            // caller must not pass weight 0 with alpha 0, as that would divide by zero.
            const double v = ((double) ((d >> shift) & 0xff) * (a - w) + (double) ((s >> shift) & 0xff) * w) / a + 0.5;
            out |= (PackedColor) std::min (255, (int) v) << shift;
        }
        return out;
    };
    for (uint32_t seed : { 1u, 2u, 3u })
    {
        SCOPED_TRACE (seed);
        const int w = 256, h = 256;
        SxImageRgbaBytes dst (w, h), src (w, h), before (w, h);
        SxImageAlphaByte mask (w, h);
        uint32_t state = seed;
        // Captures the state by reference, so each call moves the same sequence on.
        auto next = [&state] { state = state * 1664525u + 1013904223u; return (uint8_t) (state >> 24); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Colours 0 and 255 often, so exact halves and whole quotients occur.
                auto colour = [&] { const uint8_t v = next(); return (uint8_t) (v < 64 ? 0 : (v > 192 ? 255 : v)); };
                // About a quarter of the colours become 0 and another quarter 255. C++ leaves the
                // order of the three colour() calls open, so a channel may get a different value
                // under another compiler; the check does not mind, as it reads the pixels back
                // from the images.
                dst.setPixel (packColor ((uint8_t) y, colour(), colour(), colour()), x, y);
                src.setPixel (packColor (255, colour(), colour(), colour()), x, y);
                // With a source alpha of 255 the weight equals the mask value, so the column
                // number is the weight.
                mask.at (x, y) = (uint8_t) x;
            }
        // compositeMasked overwrites dst, and the reference needs the pixels from before.
        before.copyPixelsFrom (dst);
        compositeMasked (dst, src, mask);
        int mismatches = 0;
        // Columns start at 1 because weight 0 at alpha 0 would make the reference divide zero by
        // zero.
        for (int y = 0; y < h; ++y)
            for (int x = 1; x < w; ++x)
                if (dst.getPixel (x, y) != reference (before.getPixel (x, y), src.getPixel (x, y), (double) x) && ++mismatches < 5)
                    ADD_FAILURE() << "weight " << x << ", alpha " << y;
        EXPECT_EQ (mismatches, 0);
    }
}

TEST (PixelCompositing, LargeImagesMatchThePixelByPixelResult)
{
    // Row-parallel runs must give the same bytes as single-pixel runs of the same operation.
    const int w = 613, h = 411;
    SxImageRgbaBytes dst (w, h), src (w, h);
    SxImageAlphaByte mask (w, h);
    uint32_t state = 12345;
    auto next = [&state] { state = state * 1664525u + 1013904223u; return (uint8_t) (state >> 24); };
    // One loop fills both images because they have the same size; 4 is the number of bytes per
    // pixel.
    for (size_t i = 0; i < dst.getPixelCount() * 4; ++i)
    {
        dst.getData()[i] = next();
        src.getData()[i] = next();
    }
    for (size_t i = 0; i < mask.getPixelCount(); ++i)
        mask.getData()[i] = next();

    // The full run works on a copy, so dst still holds the inputs for the single-pixel runs.
    SxImageRgbaBytes whole (dst);
    compositeMaskedWithOpacity (whole, src, mask, 0.7f);
    // Samples 12 rows by 15 columns instead of all 251943 pixels. The column step of 41 is one
    // more than a multiple of 4, so the samples fall on all four positions within a 4-pixel step.
    for (int y = 0; y < h; y += 37)
        for (int x = 0; x < w; x += 41)
        {
            SxImageRgbaBytes d (1, 1), s (1, 1);
            SxImageAlphaByte m (1, 1);
            d.setPixel (dst.getPixel (x, y), 0, 0);
            s.setPixel (src.getPixel (x, y), 0, 0);
            m.at (0, 0) = mask.at (x, y);
            compositeMaskedWithOpacity (d, s, m, 0.7f);
            ASSERT_EQ (d.getPixel (0, 0), whole.getPixel (x, y)) << x << "," << y;
        }
}

// An all-zero box would by plain geometry be the single pixel at 0, 0, so treating it as the whole
// image is a special rule that these operations must share.
TEST (PixelCompositing, UnsetAndAllZeroBoxesMeanTheWholeImage)
{
    // Every box operation, given the unset box or the all-zero box, does what it does without a box.
    const int w = 7, h = 3;
    SxImageRgbaBytes base (w, h), src (w, h);
    SxImageAlphaByte mask (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto v = (uint8_t) (x * 37 + y * 91);
            // Setting the lowest bit keeps the destination alpha above 0, and the source alpha
            // stays between 73 and 200. No pixel is fully transparent, and no source pixel hides
            // what lies under it.
            base.setPixel (packColor ((uint8_t) (v | 1), v, (uint8_t) (255 - v), 40), x, y);
            src.setPixel (packColor ((uint8_t) (200 - v / 2), 30, v, (uint8_t) (v * 3)), x, y);
            mask.at (x, y) = (uint8_t) (v + 60);
        }
    using Boxed = std::function<void (SxImageRgbaBytes&, const SxBox*)>;
    const auto k = packColor (180, 10, 200, 90);
    // A null box pointer selects the overload without a box, so one lambda provides both the
    // expected result and the result under test.
    struct Op { const char* name; Boxed run; };
    const Op ops[] = {
        { "compositeOver", [&] (auto& d, auto* b) { b ? compositeOver (d, src, *b) : compositeOver (d, src); } },
        { "compositeOverPremultiplied", [&] (auto& d, auto* b) { b ? compositeOverPremultiplied (d, src, *b) : compositeOverPremultiplied (d, src); } },
        { "compositeOverWithOpacity", [&] (auto& d, auto* b) { b ? compositeOverWithOpacity (d, src, *b, 0.6f) : compositeOverWithOpacity (d, src, 0.6f); } },
        { "compositeMasked", [&] (auto& d, auto* b) { b ? compositeMasked (d, src, mask, *b) : compositeMasked (d, src, mask); } },
        { "compositeMaskedWithOpacity", [&] (auto& d, auto* b) { b ? compositeMaskedWithOpacity (d, src, mask, *b, 0.6f) : compositeMaskedWithOpacity (d, src, mask, 0.6f); } },
        { "fillColorThroughMask", [&] (auto& d, auto* b) { b ? fillColorThroughMask (d, k, mask, *b) : fillColorThroughMask (d, k, mask); } },
        { "compositeBehind", [&] (auto& d, auto* b) { b ? compositeBehind (d, src, *b, 0.5f) : compositeBehind (d, src, 0.5f); } },
        { "multiplyAlphaByImage", [&] (auto& d, auto* b) { b ? multiplyAlphaByImage (d, src, *b) : multiplyAlphaByImage (d, src); } },
        { "fadeAlpha", [&] (auto& d, auto* b) { b ? fadeAlpha (d, *b, 0.3f) : fadeAlpha (d, 0.3f); } },
        { "SxSmartPtr::fillBox", [&] (auto& d, auto* b) { b ? d.fillBox (*b, k) : d.fill (k); } },
    };
    for (const auto& op : ops)
    {
        SCOPED_TRACE (op.name);
        SxImageRgbaBytes whole (base);
        op.run (whole, nullptr);
        // An operation that changed nothing would pass the comparisons below whatever it made of
        // the box, so the run without a box must first prove that it has an effect.
        ASSERT_NE (std::memcmp (whole.getData(), base.getData(), base.getPixelCount() * 4), 0) << "the operation changes the image";
        // The box's minX is printed on failure to help tell which of the two boxes went wrong.
        for (const SxBox& box : { SxBox(), SxBox (0, 0, 0, 0) })
        {
            SxImageRgbaBytes boxed (base);
            op.run (boxed, &box);
            EXPECT_EQ (std::memcmp (boxed.getData(), whole.getData(), base.getPixelCount() * 4), 0) << box.minX;
        }
    }

    // The one-byte fill follows its own rule: no clipping, nothing for an empty box (the unset box is one).
    SxImageAlphaByte bytes (w, h);
    bytes.fillBox (SxBox(), 7);
    for (size_t i = 0; i < bytes.getPixelCount(); ++i)
        ASSERT_EQ (bytes.getData()[i], 0);
    // Here the all-zero box does mean one pixel, since the far edge is included: 0, 0 is filled
    // and its right neighbour is not.
    bytes.fillBox (SxBox (0, 0, 0, 0), 7);
    EXPECT_EQ (bytes.at (0, 0), 7);
    EXPECT_EQ (bytes.at (1, 0), 0);
}

TEST (PixelCompositing, BoxesTakenAsGivenDoNothingForTheUnsetBox)
{
    // The copies and resamplers take their boxes as given: the unset box is empty and changes nothing.
    const SxBox unset;
    const int w = 5, h = 4;
    SxImageRgbaBytes colourSource (w, h), colour (w, h);
    // The sources are filled with non-zero values while the destinations stay at zero, so a single
    // copied pixel would be noticed.
    colourSource.fill (packColor (255, 9, 8, 7));
    SxImageAlphaByte maskSource (w, h), mask (w, h);
    maskSource.fillBox (SxBox (0, 0, w - 1, h - 1), 200);
    SxImageRgbaFloat floatSource (w, h), floats (w, h);
    // The fill works on raw bytes, 16 per pixel, so each float of the source gets a non-zero bit
    // pattern.
    std::fill (floatSource.getData(), floatSource.getData() + floatSource.getPixelCount() * 16, (uint8_t) 0x3F);

    copyRect (colour, colourSource, unset, SxVertex (0, 0, 1));
    copyRectUnclipped (colour, colourSource, unset, SxVertex (0, 0, 1));
    for (const int kind : { 0, 1, 3, 4 })
    {
        resampleBox (colour, colourSource, unset, unset, kind);
        // A full source box must not make up for an unset destination box.
        resampleBox (colour, colourSource, SxBox (0, 0, w - 1, h - 1), unset, kind);
        resampleAlphaRect (mask, maskSource, unset, unset, kind);
        resampleAlphaRect (mask, maskSource, SxBox (0, 0, w - 1, h - 1), unset, kind);
    }
    copyAlphaRect (mask, maskSource, unset, SxVertex (0, 0, 1));
    floats.copyBoxFrom (floatSource, unset, 0, 0);

    // Looks at the raw bytes and asks the image for its pixel size, so one check serves the
    // colour, mask and float images.
    const auto allZero = [] (const SxSmartPtr& image) {
        const size_t n = image.getPixelCount() * image.getBytesPerPixel();
        return std::all_of (image.getData(), image.getData() + n, [] (uint8_t v) { return v == 0; });
    };
    // The calls above share these destinations and are checked together here, so a failure names
    // the image but not the call.
    EXPECT_TRUE (allZero (colour));
    EXPECT_TRUE (allZero (mask));
    EXPECT_TRUE (allZero (floats));
}
