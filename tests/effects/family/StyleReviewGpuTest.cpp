/*
 * Runs a table of painting styles against a list of fixture photos and checks each result with
 * coarse colour statistics rather than a stored reference picture. For each pair the test loads
 * the photo, seeds the random source, builds a scene, paints it and compares the painting with the
 * scene's working photo. The helpers average colour bytes and skip the alpha byte that leads each
 * four-byte pixel. The size checks must come before the comparison, which walks both images with
 * one set of bounds.
 */
#include "PaintScene.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include "effects/family/support/BareCanvas.h"
#include "support/BuiltPackTest.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

// Every painting style painted on three photos through the paint scene (photo, canvas and painting
// layers, at working size), written to the test output for a painter to judge as "<style>-<photo>.png".
// A style issue adds its rows.
namespace
{
    struct Row
    {
        // Must differ between rows, even for two rows of one kind such as the two Macchia ones,
        // because it and the photo's name alone make up the picture's file name.
        const char* file;          // the review picture's stem
        PaintScene::Style style;
    };

    const std::vector<Row>& rows()
    {
        static const std::vector<Row> table {
            { "macchia", { "Macchia", "", { { "paintGloss", "0.45" }, { "castShadowStrength", "0.5" } } } },
            { "macchia-wet", { "Macchia", "", { { "wetness", "0.5" }, { "paintGloss", "0.35" }, { "castShadowStrength", "0.45" } } } },
            { "palette-knife", { "PaletteKnifeEffect", "", { { "paintGloss", "0.3" }, { "castShadowStrength", "0.45" } } } },
            { "flat-impasto", { "FlatImpastoEffect", "", { { "paintGloss", "0.35" }, { "castShadowStrength", "0.3" } } } },
            { "oil-fusion", { "OilFusionEffect", "", { { "paintGloss", "0.4" }, { "castShadowStrength", "0.45" } } } },
            { "macchia-fusion", { "MacchiaFusionEffect", "", { { "paintGloss", "0.4" }, { "castShadowStrength", "0.45" } } } },
        };
        return table;
    }

    const char* const photos[] = { "fruits.jpg", "aloeL.jpg", "building.jpg" };

    std::array<double, 3> meanColour (const SxImageRgbaBytes& image)
    {
        std::array<double, 3> sum { 0.0, 0.0, 0.0 };
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                for (int c = 0; c < 3; ++c)
                    sum[(size_t) c] += image.getRow (y)[4 * x + 1 + c];
        for (auto& s : sum)
            s /= (double) image.getPixelCount();
        return sum;
    }

    // Mean absolute difference per colour byte, on the 0..255 scale. Both images must have the
    // same size, since only the first one's bounds are used. A single pixel whose channels differ
    // by 3, 6 and 9 gives 18 / 3 = 6.
    double meanDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        double sum = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < 4 * a.getWidth(); ++x)
                if (x % 4 != 0)
                    sum += std::abs (a.getRow (y)[x] - b.getRow (y)[x]);
        return sum / (3.0 * (double) a.getPixelCount());
    }
}

using StyleReview = BuiltPackTest;

// Each painting keeps the photo's size and its colours on the whole, and is not the photo; its paint
// covers the canvas (a finished painting, not dabs scattered on bare canvas).
TEST_F (StyleReview, StylesOnThreePhotos)
{
    for (const auto& row : rows())
        for (const char* name : photos)
        {
            SCOPED_TRACE (juce::String (row.file) + " on " + name);
            auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto (name).getFullPathName()));
            ASSERT_TRUE (photo.get() != nullptr && ! photo->isEmpty());
            // Seeded afresh for each pair and before the scene is built, so that a pair's random
            // draws do not depend on the pairs painted before it.
            seedSystemRandom (55);
            PaintScene scene (photo, row.style);
            ASSERT_TRUE (scene.getError().isEmpty()) << scene.getError();
            PaintScene::Timings timings;
            const auto* painting = scene.paint (false, timings);
            ASSERT_NE (painting, nullptr);
            const auto& working = scene.getWorkingPhoto();
            ASSERT_EQ (painting->getWidth(), working.getWidth());
            ASSERT_EQ (painting->getHeight(), working.getHeight());
            EXPECT_GT (timings.painting.dabs, 500u);

            const auto paintMean = meanColour (*painting), photoMean = meanColour (working);
            // A loose bound per channel: a working photo averaging 120 in red accepts a painting
            // from 75 to 165. An unchanged photo would pass this, so the difference check below is
            // needed as well.
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR (paintMean[c], photoMean[c], 45.0) << c;
            EXPECT_GT (meanDifference (*painting, working), 6.0);

            const auto stem = juce::File (name).getFileNameWithoutExtension();
            EXPECT_TRUE (writeReviewPng (*painting, juce::String (row.file) + "-" + stem + ".png", ReviewAlpha::dropped));
            if (BareCanvas::measures (name))
                EXPECT_LT (BareCanvas::shareOf (scene, *painting), BareCanvas::coveredPainting);
        }
}
