/*
 * Checks the operations that put a brush dab on a target: growing a mask, erasing it, blending a
 * colour into an image and adding density to a float plane. Most tests use PatternBrush, which
 * replaces the scaled dab by known bytes, so that placement, clipping and arithmetic can be read
 * directly from the target. The operations share the argument order target, clip, position, then
 * their own values, and the position also carries the pressure. The last test uses a real soft
 * brush and writes a picture as well.
 */
#include "imaging/brushes/DabStamping.h"

#include "imaging/brushes/SxCrackBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    // A brush whose scaled dab is a given pattern, so placements can be read off the target.
    template <typename Base>
    class PatternBrush : public Base
    {
    public:
        // Values are in row order and are copied without a bound, so there must be no more than w
        // * h of them. The base class gets fixed arguments, since the dab comes from the pattern.
        PatternBrush (int w, int h, std::vector<int> values) : Base (1.0f, 1.0f, 1.0f), pattern (w, h)
        {
            for (size_t i = 0; i < values.size(); ++i)
                pattern.getData()[i] = (uint8_t) values[i];
        }
        static PatternBrush full (int w, int h) { return PatternBrush (w, h, std::vector<int> ((size_t) (w * h), 255)); }

        // The pattern keeps its size at any scale, and the scale is only recorded. The pointer
        // refers to a member, so it is valid only while the brush lives.
        SxImageAlphaByte* getScaledDab (float scale) override
        {
            lastScale = scale;
            return &pattern;
        }

        SxImageAlphaByte pattern;
        float lastScale = 0.0f;
    };
    using TestBrush = PatternBrush<SxBrush>;
    using TestCrackBrush = PatternBrush<SxCrackBrush>;

    std::unique_ptr<SxImageAlphaByte> filledMask (int w, int h, uint8_t v)
    {
        auto m = std::make_unique<SxImageAlphaByte> (w, h);
        std::fill (m->getData(), m->getData() + m->getPixelCount(), v);
        return m;
    }

    // The background is what counts as unchanged. Passing 255 instead counts the pixels that are
    // not yet full.
    int changedPixels (const SxImageAlphaByte& m, uint8_t background)
    {
        int n = 0;
        for (size_t i = 0; i < m.getPixelCount(); ++i)
            n += m.getData()[i] != background ? 1 : 0;
        return n;
    }
}

TEST (DabPlacement, LeftAndTopAreTruncatedTowardZero)
{
    // x = 0.4 with a 5-wide dab: left = trunc(-2.1) = -2, so columns 0..2 take dab columns 2..4.
    TestBrush brush (5, 1, { 10, 20, 30, 40, 50 });
    SxImageAlphaByte mask (8, 3);
    stampMaskDab (mask, nullptr, SxVertex (0.4f, 1.5f), 255, brush, 1.0f);
    const std::vector<int> row { mask.at (0, 1), mask.at (1, 1), mask.at (2, 1), mask.at (3, 1) };
    EXPECT_EQ (row, (std::vector<int> { 30, 40, 50, 0 }));
    EXPECT_EQ (changedPixels (mask, 0), 3); // top = trunc(1.5 - 0.5): row 1 only

    // Every operation shares the placement.
    auto erased = filledMask (8, 3, 255);
    eraseMaskDab (*erased, nullptr, SxVertex (0.4f, 1.5f), brush, 1.0f);
    // With amount 1 the dab value is subtracted as it is: column 0 meets dab column 2, which holds
    // 30. Column 3 would need dab column 5, past its end.
    EXPECT_EQ (erased->at (0, 1), 255 - 30);
    EXPECT_EQ (erased->at (3, 1), 255);
}

TEST (DabPlacement, CornerDabsAreClippedAndOutsideDabsChangeNothing)
{
    auto brush = TestBrush::full (10, 10);
    SxImageAlphaByte mask (20, 20);
    // The left edge is trunc(0 - 5) = -5, so the dab spans -5..4 and 5 x 5 pixels remain. At (20,
    // 20) it spans 15..24, which leaves another 25 that do not overlap the first.
    stampMaskDab (mask, nullptr, SxVertex (0.0f, 0.0f), 255, brush, 1.0f);
    EXPECT_EQ (changedPixels (mask, 0), 25); // the quarter inside
    stampMaskDab (mask, nullptr, SxVertex (20.0f, 20.0f), 255, brush, 1.0f);
    EXPECT_EQ (changedPixels (mask, 0), 50);

    SxImageAlphaByte untouched (20, 20);
    // Near misses come first: x = -6 spans columns -11..-2 and x = 26 starts at column 21. NaN and
    // infinity have no int value, so they must be rejected before the conversion, which C++ leaves
    // undefined for them.
    for (const SxVertex& p : { SxVertex (-6.0f, 5.0f), SxVertex (26.0f, 5.0f), SxVertex (5.0f, 1e9f), SxVertex (-1e9f, -1e9f),
                               SxVertex (std::nanf (""), 5.0f), SxVertex (5.0f, INFINITY) })
        stampMaskDab (untouched, nullptr, p, 255, brush, 1.0f);
    EXPECT_EQ (changedPixels (untouched, 0), 0);
}

TEST (StampMaskDab, CoverageOnlyGrowsAndPressureScalesIt)
{
    auto brush = TestBrush::full (4, 4);
    SxImageAlphaByte mask (4, 4);
    stampMaskDab (mask, nullptr, SxVertex (2.0f, 2.0f), 255, brush, 0.75f);
    // The last argument reaches getScaledDab unchanged. It sets the dab's size and not its
    // strength, so the mask is already full after this stamp.
    EXPECT_EQ (brush.lastScale, 0.75f);
    EXPECT_EQ (changedPixels (mask, 255), 0);
    stampMaskDab (mask, nullptr, SxVertex (2.0f, 2.0f), 255, brush, 1.0f);
    EXPECT_EQ (changedPixels (mask, 255), 0);

    struct Case { int old, value; float pressure; int expected; };
    // With a full dab the mask gains value * (255 - old) / 255 in whole numbers: 200 with value 10
    // gains 10 * 55 / 255 = 2. Only the room left to 255 is shared out, so repeated stamps
    // approach 255 without passing it.
    const Case cases[] = {
        { 0, 128, 1.0f, 128 },
        { 0, 255, 0.5f, 127 },
        { 100, 128, 1.0f, 100 + 128 * 155 / 255 },
        { 200, 10, 1.0f, 202 },
        { 50, 0, 1.0f, 50 },
        { 0, 256 + 40, 1.0f, 40 },  // only the low byte of the value counts
        { 0, 200, 3.0f, 255 },      // pressure above 1 saturates instead of wrapping
        { 90, 200, -1.0f, 90 },     // negative pressure adds nothing
    };
    for (const auto& c : cases)
    {
        auto m = filledMask (4, 4, (uint8_t) c.old);
        stampMaskDab (*m, nullptr, SxVertex (2.0f, 2.0f, c.pressure), c.value, brush, 1.0f);
        EXPECT_EQ (m->at (1, 1), c.expected) << c.old << " " << c.value << " " << c.pressure;
        EXPECT_GE (m->at (1, 1), c.old);
    }
}

TEST (EraseMaskDab, RemovesByAmountAndPressureAndStopsAtZero)
{
    auto brush = TestBrush::full (4, 4);
    struct Case { int old; float amount, pressure; int expected; };
    // Erasing subtracts 255 * amount * pressure whatever the old value is, unlike stamping.
    // Pressure 0.25 takes 63.75 from 200, and 136.25 is stored as 136.
    const Case cases[] = {
        { 255, 1.0f, 1.0f, 0 },
        { 200, 0.5f, 1.0f, 72 },   // 200 - 127.5 truncated
        { 200, 1.0f, 0.25f, 136 },
        { 30, 5.0f, 2.0f, 0 },
        { 30, 0.0f, 1.0f, 30 },
    };
    for (const auto& c : cases)
    {
        auto m = filledMask (4, 4, (uint8_t) c.old);
        eraseMaskDab (*m, nullptr, SxVertex (2.0f, 2.0f, c.pressure), brush, c.amount);
        EXPECT_EQ (m->at (2, 2), c.expected) << c.old << " " << c.amount << " " << c.pressure;
    }
    // The amount is a strength, not a scale: the last row passes 0 and the dab was still requested
    // at scale 1.
    EXPECT_EQ (brush.lastScale, 1.0f);
}

TEST (DabStamping, ZeroClipProtectsInEveryOperation)
{
    auto brush = TestBrush::full (4, 4);
    auto crackBrush = TestCrackBrush::full (4, 4);
    SxImageAlphaByte clip (4, 4);
    std::fill (clip.getData(), clip.getData() + 16, (uint8_t) 255);
    clip.at (1, 2) = 0;
    const SxVertex centre (2.0f, 2.0f);

    SxImageAlphaByte grown (4, 4);
    stampMaskDab (grown, &clip, centre, 255, brush, 1.0f);
    auto erased = filledMask (4, 4, 255);
    eraseMaskDab (*erased, &clip, centre, brush, 1.0f);
    SxImageRgbaBytes image (4, 4);
    // The lowest byte is alpha and the highest is red, so this is opaque red.
    stampColorDab (image, &clip, centre, 0xFF0000FFu, brush, 1.0f);
    std::vector<float> plane (16, 0.0f);
    stampCrackDab (plane.data(), 4, 4, &clip, centre, crackBrush, 1.0f);

    EXPECT_EQ (grown.at (1, 2), 0);
    EXPECT_EQ (grown.at (2, 2), 255);
    EXPECT_EQ (erased->at (1, 2), 255);
    EXPECT_EQ (erased->at (2, 2), 0);
    EXPECT_EQ (image.getPixel (1, 2), 0u);
    EXPECT_EQ (image.getPixel (2, 2), 0xFF0000FFu);
    // The plane has no type of its own: pixel (x, y) is at y * width + x, and full density is 1.0,
    // not 255.
    EXPECT_EQ (plane[2 * 4 + 1], 0.0f);
    EXPECT_EQ (plane[2 * 4 + 2], 1.0f);

    // A clip smaller than the mask protects what it does not cover.
    SxImageAlphaByte small (2, 2);
    std::fill (small.getData(), small.getData() + 4, (uint8_t) 255);
    SxImageAlphaByte mask (4, 4);
    // The clip is matched pixel by pixel here, so only its 2 x 2 area can change. stampColorDab
    // instead stretches a clip of another width over the image.
    stampMaskDab (mask, &small, centre, 255, brush, 1.0f);
    EXPECT_EQ (changedPixels (mask, 0), 4);
}

TEST (StampColorDab, OpaqueColourIsExactAndPartialColourGoesOver)
{
    auto brush = TestBrush::full (2, 2);
    SxImageRgbaBytes image (2, 2);
    image.fill (packColor (255, 0, 0, 255)); // opaque blue

    const PackedColor orange = packColor (255, 250, 128, 3);
    stampColorDab (image, nullptr, SxVertex (1.0f, 1.0f), orange, brush, 1.0f);
    EXPECT_EQ (image.getPixel (0, 0), orange);

    // Half-strength red over opaque blue: red and blue share, alpha stays opaque.
    image.fill (packColor (255, 0, 0, 255));
    // Alpha 127 is a weight of about 0.498: red gets about 255 * 0.498 = 127 and blue keeps about
    // 128. The checks allow 1 either way for rounding.
    stampColorDab (image, nullptr, SxVertex (1.0f, 1.0f), packColor (127, 255, 0, 0), brush, 1.0f);
    const PackedColor mixed = image.getPixel (1, 1);
    EXPECT_EQ (mixed & 0xFF, 255u);
    EXPECT_NEAR ((int) ((mixed >> 8) & 0xFF), 127, 1);
    EXPECT_NEAR ((int) (mixed >> 24), 128, 1);

    // Over a transparent pixel the colour keeps its own channels and alpha.
    SxImageRgbaBytes clear (2, 2);
    // Colours are stored straight, not premultiplied, so green must stay 255. Mixing with the
    // empty pixel's black would darken it to about 127.
    stampColorDab (clear, nullptr, SxVertex (1.0f, 1.0f), packColor (127, 0, 255, 0), brush, 1.0f);
    EXPECT_EQ (clear.getPixel (0, 1), packColor (127, 0, 255, 0));

    // Pressure 0 leaves the image alone.
    image.fill (packColor (255, 0, 0, 255));
    stampColorDab (image, nullptr, SxVertex (1.0f, 1.0f, 0.0f), orange, brush, 1.0f);
    EXPECT_EQ (image.getPixel (0, 0), packColor (255, 0, 0, 255));
}

TEST (StampColorDab, ClipOfAnotherWidthIsSampledAtTheWidthRatio)
{
    // A clip of half the width: its left column 0, right column 255. Image column x samples clip x / 2.
    SxImageAlphaByte clip (2, 2);
    clip.at (1, 0) = 255;
    clip.at (1, 1) = 255;
    auto brush = TestBrush::full (4, 4);
    SxImageRgbaBytes image (4, 4);
    const PackedColor white = 0xFFFFFFFFu;
    // The ratio is 2 / 4, so image column 1 falls at clip position 0.5 and gets 127.5, stored as
    // 127. Column 3 falls at 1.5, past the last clip column.
    stampColorDab (image, &clip, SxVertex (2.0f, 2.0f), white, brush, 1.0f);
    EXPECT_EQ (image.getPixel (0, 0), 0u);             // clip 0
    EXPECT_EQ (image.getPixel (1, 0) & 0xFF, 127u);   // halfway between 0 and 255
    EXPECT_EQ (image.getPixel (2, 0), white);          // clip 255
    EXPECT_EQ (image.getPixel (3, 3), white);          // clamped to the clip's last column
}

TEST (StampCrackDab, AddsDensityTowardOne)
{
    TestCrackBrush brush (2, 1, { 255, 128 });
    std::vector<float> plane { 0.0f, 0.5f, 0.0f };
    // The dab starts at column trunc(1 - 1) = 0. Each value moves toward 1 by strength * dab / 255
    // of what is left: 0.5 gains 0.5 * 0.5 * 128 / 255, about 0.125.
    stampCrackDab (plane.data(), 3, 1, nullptr, SxVertex (1.0f, 0.0f, 0.1f), brush, 0.5f);
    EXPECT_FLOAT_EQ (plane[0], 0.5f);               // pressure is not used
    EXPECT_NEAR (plane[1], 0.5f + 0.5f * 0.25f, 0.01f);
    EXPECT_EQ (plane[2], 0.0f);
    // A null plane must be accepted. There is no result to compare, so the check is that the call
    // returns.
    stampCrackDab (nullptr, 3, 1, nullptr, SxVertex (1.0f, 0.0f), brush, 0.5f);
}

TEST (DabStamping, PressureStrokeLooksLikeABrushLine)
{
    // A wavy stroke whose pressure rises and falls, stamped with the real soft brush, then partly erased.
    SxImageAlphaByte mask (320, 160);
    SxBrush brush (36.0f, 0.6f, 1.0f);
    // The scale runs from 0.5 to about 1.5, so dabs grow from 18 to about 54 pixels wide. The
    // pressure follows half a sine wave: 0 at both ends and 1 in the middle.
    for (int i = 0; i <= 280; i += 3)
    {
        const float t = (float) i / 280.0f;
        const SxVertex p (20.0f + (float) i, 80.0f + 40.0f * std::sin (t * 6.28f), std::sin (t * 3.14f));
        stampMaskDab (mask, nullptr, p, 255, brush, 0.5f + t);
    }
    for (int i = 0; i < 60; i += 4)
        eraseMaskDab (mask, nullptr, SxVertex (70.0f + (float) i, 100.0f + (float) i, 1.0f), brush, 0.6f);
    writeReviewPng (mask, "mask-stroke-pressure.png");

    // The last erasing dab is centred at x = 126 and is 36 wide, so it ends well short of this
    // column.
    EXPECT_GE (mask.at (160, 80), 250);    // the middle of the stroke, full pressure
    EXPECT_EQ (mask.at (20, 10), 0);       // far from it
    EXPECT_LT (mask.at (24, 80), 255);     // faint start at low pressure
}
