#include "auto/wizards/SourceFitting.h"

#include <gtest/gtest.h>

// Where a chosen source image first lies on the photo.
TEST (SourceFitting, FitsInsideThePhotoCentred)
{
    struct Case { int iw, ih, pw, ph; int w, h, ox, oy; float cx, cy; };
    const Case cases[] = {
        { 200, 100, 1000, 1000, 1000, 497, 0, 251, 500.0f, 499.5f },   // wide: full width
        { 100, 400, 1000, 1000, 248, 1000, 376, 0, 500.0f, 500.0f },   // tall: full height
        { 1000, 1000, 1000, 1000, 1000, 1000, 0, 0, 500.0f, 500.0f },  // same size
        { 1, 50, 1000, 1000, 1, 50, 0, 0, 0.5f, 25.0f },               // one pixel wide keeps its size
        { 80, 1, 1000, 1000, 80, 1, 0, 0, 40.0f, 0.5f },
        { 4000, 3000, 640, 480, 640, 480, 0, 0, 320.0f, 240.0f },      // larger than the photo
    };
    for (const auto& c : cases)
    {
        const auto fit = fitSourceImage (c.iw, c.ih, c.pw, c.ph);
        EXPECT_EQ (fit.width, c.w) << c.iw << " x " << c.ih;
        EXPECT_EQ (fit.height, c.h) << c.iw << " x " << c.ih;
        EXPECT_EQ (fit.offsetX, c.ox) << c.iw << " x " << c.ih;
        EXPECT_EQ (fit.offsetY, c.oy) << c.iw << " x " << c.ih;
        const auto placement = placementForFit (fit);
        EXPECT_FLOAT_EQ (placement.centre.x, c.cx);
        EXPECT_FLOAT_EQ (placement.centre.y, c.cy);
        EXPECT_FLOAT_EQ (placement.size.x, (float) c.w);
        EXPECT_EQ (placement.orientation, 0.0);
        EXPECT_TRUE (placement.isSelected);
    }
}
