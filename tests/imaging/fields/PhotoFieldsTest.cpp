#include "imaging/fields/PhotoFields.h"

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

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

// The field points across the structure, so a dab turned a quarter turn from it lies along the stripes,
// whichever way they run.
TEST (PhotoFields, OrientationPointsAcrossStripesOfEveryDirection)
{
    struct Case { const char* name; float dx, dy; };
    const Case cases[] = {
        { "vertical stripes", 1.0f, 0.0f },
        { "horizontal stripes", 0.0f, 1.0f },
        { "falling diagonal stripes", 0.70710678f, 0.70710678f },
        { "rising diagonal stripes", 0.70710678f, -0.70710678f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes photo (160, 120);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
            {
                const auto v = (uint8_t) (127.5 + 127.5 * std::sin ((c.dx * (float) x + c.dy * (float) y) * 0.3f));
                photo.setPixel (packColor (255, v, v, v), x, y);
            }
        analysePhotoFields (photo);
        const auto field = photoOrientationField();
        ASSERT_NE (field, nullptr);
        for (int y = field->height / 4; y < field->height * 3 / 4; y += 3)
            for (int x = (int) field->width / 4; x < (int) field->width * 3 / 4; x += 3)
            {
                const float angle = field->at (x, y);
                ASSERT_GT (angle, -1.5708f);
                ASSERT_LE (angle, 1.5708f);
                // Parallel to the stripes' normal (within about 11 degrees): the cross product is near 0.
                ASSERT_LT (std::abs (std::cos (angle) * c.dy - std::sin (angle) * c.dx), 0.2f) << x << ", " << y;
            }
    }
    analysePhotoFields (SxImageRgbaBytes());
}

namespace
{
    // Diagonal stripes, rising or falling.
    SxImageRgbaBytes stripes (int width, int height, bool rising)
    {
        SxImageRgbaBytes photo (width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto v = (uint8_t) (127.5 + 127.5 * std::sin ((rising ? x + y : x - y) * 0.4));
                photo.setPixel (packColor (255, v, v, v), x, y);
            }
        return photo;
    }

    float middleOrientation()
    {
        const auto field = photoOrientationField();
        return field->at ((int) field->width / 2, field->height / 2);
    }
}

TEST (PhotoFields, CrossedStripesAreAQuarterTurnApartAndAFlatPhotoHasNoEdges)
{
    analysePhotoFields (stripes (120, 120, true));
    const float rising = middleOrientation();
    analysePhotoFields (stripes (120, 120, false));
    const float falling = middleOrientation();
    EXPECT_NEAR (std::abs (rising - falling), juce::MathConstants<float>::halfPi, 0.15f) << rising << " " << falling;

    SxImageRgbaBytes flat (90, 60);
    flat.fill (packColor (255, 128, 128, 128));
    analysePhotoFields (flat);
    const auto edge = photoEdgeField();
    ASSERT_NE (edge, nullptr);
    for (float v : edge->values)
        ASSERT_EQ (v, 0.0f);
    for (float v : photoCoherenceField()->values)
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
}

TEST (PhotoFields, ReadersKeepTheirGridsWhileAnotherPhotoIsAnalysed)
{
    // A render thread reads the fields the whole time new photos replace them.
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::thread reader ([&]
    {
        while (! stop)
        {
            const auto orientation = photoOrientationField();
            const auto edge = photoEdgeField();
            float sum = 0.0f;
            if (orientation != nullptr)
                for (float v : orientation->values)
                    sum += v;
            if (edge != nullptr)
                for (int y = 0; y < edge->height; y += 7)
                    sum += lookupFieldAt (*edge, (float) y, (float) y, 100, 100);
            reads += std::isfinite (sum) ? 1 : 0;
        }
    });
    for (int i = 0; i < 12; ++i)
        analysePhotoFields (stripes (80 + 10 * (i % 3), 70, i % 2 == 0));
    stop = true;
    reader.join();
    EXPECT_GT (reads.load(), 0);
}

// A render started right after a photo is opened reads the fields while they are still being computed
// in the background: it must wait for the new photo's fields, never get the previous photo's, and a
// replacement asked for meanwhile must not be overwritten by the late analysis.
TEST (PhotoFields, BackgroundAnalysisIsWaitedForByEveryReader)
{
    auto stripes = [] (int w, int h, float dx, float dy)
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = (uint8_t) (127.5 + 127.5 * std::sin ((x * dx + y * dy) * 0.4f));
                photo->setPixel (packColor (255, v, v, v), x, y);
            }
        return photo;
    };
    const auto before = stripes (900, 600, 1.0f, 0.0f), opened = stripes (1200, 800, 0.0f, 1.0f);
    analysePhotoFields (*opened);
    const auto expectedOrientation = photoOrientationField(), expectedEdge = photoEdgeField();
    analysePhotoFields (*before);
    ASSERT_NE (photoOrientationField()->values, expectedOrientation->values);

    // Readers on other threads, as render threads are, and on this one.
    for (int round = 0; round < 2; ++round)
    {
        analysePhotoFieldsInBackground (opened);
        std::atomic<int> mismatches { 0 };
        std::thread render ([&]
        {
            if (photoOrientationField()->values != expectedOrientation->values)
                ++mismatches;
        });
        EXPECT_EQ (photoEdgeField()->values, expectedEdge->values);
        render.join();
        EXPECT_EQ (mismatches.load(), 0);
        analysePhotoFields (*before);
    }

    // The photo is the analysis's own: the caller may drop its reference at once.
    {
        auto temporary = stripes (1200, 800, 0.0f, 1.0f);
        analysePhotoFieldsInBackground (std::move (temporary));
    }
    setPhotoCoherenceField (nullptr);
    EXPECT_EQ (photoCoherenceField(), nullptr);
    EXPECT_EQ (photoOrientationField()->values, expectedOrientation->values);

    analysePhotoFieldsInBackground ({});
    waitForPhotoFields();
    EXPECT_EQ (photoOrientationField(), nullptr);
}
