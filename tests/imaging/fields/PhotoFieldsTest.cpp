#include "imaging/fields/PhotoFields.h"

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (PhotoFields, LookupClampsIntoTheImageAndTheField)
{
    FloatGrid field (4u, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            field.at (x, y) = (float) (10 * y + x);

    struct Case { float x, y; float expected; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 99.0f, 0.0f, 3.0f }, { 25.0f, 49.0f, 1.0f }, { 25.0f, 51.0f, 11.0f }, { 250.0f, 250.0f, 13.0f },
        { -40.0f, -3.0f, 0.0f }, { NAN, NAN, 0.0f }, { 75.0f, 50.0f, 13.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lookupFieldAt (field, c.x, c.y, 100, 100), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ (lookupFieldAt (FloatGrid(), 5.0f, 5.0f, 100, 100), 0.0f);
}

TEST (PhotoFields, AnalysisOfVerticalStripes)
{
    // Stripes that change along x: the structure is vertical everywhere.
    SxImageRgbaBytes photo (120, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
        {
            const auto v = (uint8_t) (127.5 + 127.5 * std::sin (x * 0.4));
            photo.setPixel (packColor (255, v, v, v), x, y);
        }
    analysePhotoFields (photo);
    const auto orientation = photoOrientationField();
    const auto coherence = photoCoherenceField();
    const auto edge = photoEdgeField();
    ASSERT_NE (orientation, nullptr);
    ASSERT_NE (coherence, nullptr);
    ASSERT_NE (edge, nullptr);
    EXPECT_FALSE (orientation->isEmpty());
    EXPECT_EQ (coherence->width, edge->width);

    float highest = 0.0f;
    for (float v : edge->values)
        highest = std::max (highest, v);
    EXPECT_LE (highest, 1.0f);
    EXPECT_EQ (highest, 1.0f);   // the top percent is limited to 1
    for (float v : coherence->values)
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
    // Away from the border the stripes are coherent.
    EXPECT_GT (coherence->at ((int) coherence->width / 2, coherence->height / 2), 0.5f);

    // The same photo gives the same fields; an empty one clears them.
    analysePhotoFields (photo);
    EXPECT_EQ (photoOrientationField()->values, orientation->values);
    analysePhotoFields (SxImageRgbaBytes());
    EXPECT_EQ (photoOrientationField(), nullptr);
    EXPECT_EQ (photoEdgeField(), nullptr);
}
