#include "effects/stroke/impressionism/ImpressionismHandDabs.h"
#include "imaging/fields/FloatGrid.h"

#include <gtest/gtest.h>

#include <cmath>

// How many dabs one brush-on callback lays: one for any brush whose circle holds no more than a third
// of the squared dab size, about four times as many for four times that area.
TEST (ImpressionismHandDabs, DabCountFollowsTheBrushArea)
{
    const float b = 45.0f * 0.85f;
    // d with pi (d / 2)^2 = 4 b^2 / 3.
    const float fourfold = std::sqrt (16.0f * b * b / (3.0f * 3.14159265f));
    struct Case { float brush, r; int dabs; };
    const Case cases[] = {
        { 0.0f, 0.0f, 1 }, { 0.0f, 0.999f, 1 }, { 20.0f, 0.5f, 1 }, { 24.9f, 0.999f, 1 },
        { fourfold, 0.1f, 3 }, { fourfold, 0.9f, 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ImpressionismHandDabs::countFor (c.brush, b, c.r), c.dabs) << c.brush << " " << c.r;
}

// The field is read by proportion of the painted image, whatever size the colour source has.
TEST (ImpressionismHandDabs, FieldIsReadAtThePaintedImageScale)
{
    FloatGrid field (100u, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            field.at (x, y) = (float) x + 1000.0f * (float) y;
    struct Case { int x, y; int cellX, cellY; };
    const Case cases[] = { { 500, 400, 50, 40 }, { 0, 0, 0, 0 }, { 999, 799, 99, 79 }, { -20, 900, 0, 79 }, { 1500, 5, 99, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (ImpressionismHandDabs::fieldAngleAt (&field, c.x, c.y, 1000, 800), field.at (c.cellX, c.cellY))
            << c.x << ", " << c.y;
    EXPECT_EQ (ImpressionismHandDabs::fieldAngleAt (nullptr, 5, 5, 1000, 800), 0.0f);
}
