#include "panels/crop/CropGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    void expectBox (const SxBox& expected, const SxBox& actual, const char* what)
    {
        EXPECT_FLOAT_EQ (expected.minX, actual.minX) << what;
        EXPECT_FLOAT_EQ (expected.minY, actual.minY) << what;
        EXPECT_FLOAT_EQ (expected.maxX, actual.maxX) << what;
        EXPECT_FLOAT_EQ (expected.maxY, actual.maxY) << what;
    }

    bool finite (const SxBox& b)
    {
        return std::isfinite (b.minX) && std::isfinite (b.minY) && std::isfinite (b.maxX) && std::isfinite (b.maxY);
    }
}

// Where the photo sits: centred, inset by two margins, the photo's ratio kept; a small editor shows it
// at 85 % without margins; a 1-pixel photo stays inside the editor.
TEST (CropGeometry, FitImagePlacesThePhotoInTheEditor)
{
    struct Case
    {
        const char* what;
        int editorW, editorH, photoW, photoH;
        SxBox expected;
    };
    const Case cases[] = {
        { "landscape", 400, 300, 4000, 3000, { 20.0f, 14.5f, 379.0f, 283.5f } },
        { "portrait", 400, 300, 3000, 4000, { 102.5f, 20.0f, 296.5f, 278.0f } },
        { "tiny editor", 30, 30, 4000, 3000, { 2.0f, 6.0f, 26.0f, 23.0f } },
        { "1 pixel wide", 400, 300, 1, 500, { 199.0f, 22.0f, 199.0f, 276.0f } },
    };
    for (const auto& c : cases)
    {
        const auto box = CropGeometry::fitImage (c.editorW, c.editorH, c.photoW, c.photoH);
        expectBox (c.expected, box, c.what);
        EXPECT_GE (box.minX, 0.0f) << c.what;
        EXPECT_LT (box.maxY, (float) c.editorH) << c.what;
    }
    expectBox ({ 0.0f, 0.0f, 0.0f, 0.0f }, CropGeometry::fitImage (400, 300, 0, 0), "empty photo");
}

// A 1-pixel photo has a span of 0: proportions stay finite both ways and the whole photo is 0..1.
TEST (CropGeometry, OnePixelPhotoGivesFiniteProportions)
{
    for (auto [w, h] : { std::pair<int, int> { 1, 500 }, { 500, 1 }, { 1, 1 } })
    {
        const auto image = CropGeometry::fitImage (400, 300, w, h);
        const auto whole = CropGeometry::toProportions (image, image);
        EXPECT_TRUE (finite (whole)) << w << " x " << h;
        EXPECT_FLOAT_EQ (whole.minX, 0.0f);
        EXPECT_FLOAT_EQ (whole.maxY, 1.0f);
        EXPECT_TRUE (finite (CropGeometry::toEditor (image, { 0.25f, 0.25f, 0.75f, 0.75f })));
        EXPECT_TRUE (finite (CropGeometry::defaultProportions (image, CropGeometry::square)));
    }
}

// Proportions to editor pixels and back; Square starts as a centred square of 80 % of the shorter side.
TEST (CropGeometry, ProportionsAndAspectModes)
{
    const auto image = CropGeometry::fitImage (400, 300, 4000, 3000);
    const SxBox quarter { 0.25f, 0.25f, 0.75f, 0.75f };
    expectBox (quarter, CropGeometry::toProportions (image, CropGeometry::toEditor (image, quarter)), "round trip");

    const auto squareRect = CropGeometry::toEditor (image, CropGeometry::defaultProportions (image, CropGeometry::square));
    EXPECT_NEAR (squareRect.maxX - squareRect.minX, squareRect.maxY - squareRect.minY, 1.0f);
    EXPECT_NEAR ((squareRect.maxY - squareRect.minY) / (image.maxY - image.minY), 0.8f, 0.01f);
    EXPECT_NEAR ((squareRect.minX + squareRect.maxX) / 2.0f, (image.minX + image.maxX) / 2.0f, 0.5f);

    const auto portrait = CropGeometry::fitImage (400, 300, 3000, 4000);
    const auto tall = CropGeometry::defaultProportions (portrait, CropGeometry::square);
    EXPECT_NEAR (tall.maxX - tall.minX, 0.8f, 1e-5f);

    const auto sq = CropGeometry::constrainSize (image, CropGeometry::square, { 120.0f, 80.0f });
    EXPECT_FLOAT_EQ (sq.x, 80.0f);
    EXPECT_FLOAT_EQ (sq.y, 80.0f);
    const auto free = CropGeometry::constrainSize (image, CropGeometry::custom, { 120.0f, 80.0f });
    EXPECT_FLOAT_EQ (free.x, 120.0f);
}

// Corner hits in order, moves inside, and drags held inside the photo and 20 pixels from the opposite edges.
TEST (CropGeometry, DragsStayInsideThePhoto)
{
    const auto image = CropGeometry::fitImage (400, 300, 4000, 3000);   // 20, 14.5 .. 379, 283.5
    const auto crop = image;
    EXPECT_EQ (CropGeometry::dragModeAt (crop, 25.0f, 18.0f), CropGeometry::topLeft);
    EXPECT_EQ (CropGeometry::dragModeAt (crop, 375.0f, 18.0f), CropGeometry::topRight);
    EXPECT_EQ (CropGeometry::dragModeAt (crop, 25.0f, 280.0f), CropGeometry::bottomLeft);
    EXPECT_EQ (CropGeometry::dragModeAt (crop, 375.0f, 280.0f), CropGeometry::bottomRight);
    EXPECT_EQ (CropGeometry::dragModeAt (crop, 200.0f, 150.0f), CropGeometry::moveBox);
    EXPECT_EQ (CropGeometry::dragModeAt (crop, 5.0f, 150.0f), CropGeometry::noDrag);
    // Two corners within reach: the top-left one wins.
    const SxBox small { 100.0f, 100.0f, 110.0f, 110.0f };
    EXPECT_EQ (CropGeometry::dragModeAt (small, 105.0f, 105.0f), CropGeometry::topLeft);

    // The top-left corner dragged beyond the photo stops at its edge; across the opposite corner, 20 before it.
    auto out = CropGeometry::drag (image, crop, CropGeometry::topLeft, CropGeometry::custom, { 20, 14 }, { -50.0f, -50.0f });
    EXPECT_FLOAT_EQ (out.minX, 20.0f);
    EXPECT_FLOAT_EQ (out.minY, 14.0f);
    out = CropGeometry::drag (image, crop, CropGeometry::topLeft, CropGeometry::custom, { 20, 14 }, { 390.0f, 290.0f });
    EXPECT_FLOAT_EQ (out.minX, crop.maxX - 20.0f);
    EXPECT_FLOAT_EQ (out.minY, crop.maxY - 20.0f);

    // Square: the side is the smaller of the dragged width and height, anchored at the opposite corner.
    out = CropGeometry::drag (image, crop, CropGeometry::bottomRight, CropGeometry::square, { 379, 283 }, { 220.0f, 114.5f });
    EXPECT_FLOAT_EQ (out.minX, crop.minX);
    EXPECT_FLOAT_EQ (out.maxX - out.minX, out.maxY - out.minY);
    EXPECT_FLOAT_EQ (out.maxY - out.minY, 114.0f - crop.minY);

    // A move against the left edge stops there while the vertical part goes on.
    const SxBox inner { 40.0f, 50.0f, 140.0f, 150.0f };
    out = CropGeometry::drag (image, inner, CropGeometry::moveBox, CropGeometry::custom, { 100, 100 }, { 40.0f, 120.0f });
    EXPECT_FLOAT_EQ (out.minX, image.minX);
    EXPECT_FLOAT_EQ (out.minY, 70.0f);
    EXPECT_FLOAT_EQ (out.maxX - out.minX, 100.0f);
}
