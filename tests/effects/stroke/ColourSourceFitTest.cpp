/*
 * These tests pin down the size arithmetic of ColourSourceFit and then the pixels of the fitted
 * image. The sizes come from a table, the pixels from one even image that is enlarged and one too
 * thin to be scaled.
 */
#include "effects/stroke/ColourSourceFit.h"

#include <gtest/gtest.h>

// Photos of every size are fitted to the 2500-pixel working bounds, plus one pixel on each axis.
TEST (ColourSourceFit, FittedSizes)
{
    struct Case { const char* name; int width, height, expectedWidth, expectedHeight; };
    // With bounds of 2501 the first case scales by 2.501: 800 * 2.501 = 2000.8, cut to 2000. The
    // longer side therefore shows the extra pixel and the shorter one does not.
    const Case cases[] = {
        { "a small landscape is enlarged", 1000, 800, 2501, 2000 },
        { "a small portrait is fitted by its height", 800, 1000, 2000, 2501 },
        { "a large photo is reduced", 5000, 3750, 2501, 1875 },
        { "a one-pixel side keeps the size", 1, 40, 1, 40 },
        { "an empty image stays empty", 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto size = ColourSourceFit::fittedSize (c.width, c.height, 2500, 2500);
        EXPECT_EQ ((int) size.x, c.expectedWidth);
        EXPECT_EQ ((int) size.y, c.expectedHeight);
    }
}

TEST (ColourSourceFit, BoxAverageKeepsAnEvenColourAndCopiesAThinImage)
{
    SxImageRgbaBytes even (64, 48);
    even.fill (packColor (255, 90, 140, 200));
    const auto fitted = ColourSourceFit::fitToBounds (even, 100, 100);
    // The scale is 101 / 64, and 48 * 101 / 64 = 75.75 is cut to 75.
    ASSERT_EQ (fitted->getWidth(), 101);
    ASSERT_EQ (fitted->getHeight(), 75);
    EXPECT_EQ (fitted->getPixel (0, 0), packColor (255, 90, 140, 200));
    EXPECT_EQ (fitted->getPixel (100, 74), packColor (255, 90, 140, 200));

    SxImageRgbaBytes thin (1, 3);
    thin.setPixel (packColor (255, 1, 2, 3), 0, 1);
    // A one-pixel side exempts the image from enlargement, so the marked pixel must still be at
    // (0, 1).
    const auto copied = ColourSourceFit::fitToBounds (thin, 2500, 2500);
    ASSERT_EQ (copied->getHeight(), 3);
    EXPECT_EQ (copied->getPixel (0, 1), packColor (255, 1, 2, 3));
}
