/*
 * Paints a glaze over an Impressionism picture through PaintScene and measures how far it moves
 * the pixels of the painting. As a layer, the glaze has a render image of its own, so one scene
 * yields both the painting below and the glazed result. As an effect it changes the painting's own
 * render image, so a plain scene is painted first and its bytes are copied for the comparison. The
 * system random is seeded right before a scene is built, and two scenes can be compared only when
 * they start from the same seed.
 */
#include "PaintScene.h"

#include "effects/family/GlazeEffect.h"
#include "effects/surface/GlazeSubLayer.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include "support/BuiltPackTest.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The glaze over an Impressionism painting, as a layer and as an FX of the painting, through the paint
// scene at working size: its relief, what it does to the painting below, the same bytes for the same
// settings, and the review pictures "glaze-<photo>.png" and "glaze-fx-<photo>.png".
namespace
{
    SxRef<SxImageRgbaBytes> photo (const char* name)
    {
        return SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto (name).getFullPathName()));
    }

    struct Changes
    {
        double changed = 0.0;         // share of pixels with a colour byte changed
        int worstDifference = 0;      // largest change of R - G or G - B where nothing clipped
        double meanShift = 0.0;       // mean absolute change of a colour byte
    };

    // Walks two images pixel by pixel; a pixel is four bytes, alpha first, then R, G and B. The
    // size of the first image drives the loops, so both must have the same size. If (200, 100, 50)
    // becomes (210, 110, 60), the pixel counts as changed and adds 30 to the shift, while R - G
    // and G - B stay at 100 and 50, a difference of 0.
    Changes compare (const SxImageRgbaBytes& below, const SxImageRgbaBytes& glazed)
    {
        Changes c;
        size_t changed = 0, counted = 0;
        double shift = 0.0;
        for (int y = 0; y < below.getHeight(); ++y)
            for (int x = 0; x < below.getWidth(); ++x)
            {
                const uint8_t* o = below.getRow (y) + x * 4;
                const uint8_t* p = glazed.getRow (y) + x * 4;
                // Alpha is left out, so a pixel whose alpha alone differs does not count as
                // changed.
                changed += (o[1] != p[1] || o[2] != p[2] || o[3] != p[3]) ? 1 : 0;
                for (int k = 1; k < 4; ++k)
                    shift += std::abs (p[k] - o[k]);
                // A clipped channel loses part of the common shift and would look like a change of
                // hue. With +20, R 250 and G 100 become 255 and 120, so R - G falls from 150 to
                // 135 although both were moved alike. Such pixels still count in the two averages
                // above.
                const bool clipped = std::any_of (p + 1, p + 4, [] (uint8_t v) { return v == 0 || v == 255; });
                if (clipped || o[0] != p[0])
                    continue;
                ++counted;
                c.worstDifference = std::max ({ c.worstDifference, std::abs ((p[1] - p[2]) - (o[1] - o[2])),
                                                std::abs ((p[2] - p[3]) - (o[2] - o[3])) });
            }
        c.changed = (double) changed / (double) below.getPixelCount();
        c.meanShift = shift / (3.0 * (double) below.getPixelCount());
        return c;
    }

    // The block holds its own copy of the pixels, so it can still be compared after another scene
    // has painted.
    juce::MemoryBlock bytesOf (const SxImageRgbaBytes& image)
    {
        return { image.getData(), image.getPixelCount() * 4 };
    }
}

using GlazeRender = BuiltPackTest;

TEST_F (GlazeRender, FilmOverThePaintingKeepsItsHues)
{
    for (const char* name : { "fruits.jpg", "building.jpg" })
    {
        SCOPED_TRACE (name);
        auto picture = photo (name);
        ASSERT_TRUE (picture.get() != nullptr);
        // Seeded before the scene exists, so whatever is drawn while it is built or painted
        // repeats when the same number is set again further down.
        seedSystemRandom (31);
        PaintScene scene (picture, PaintScene::Style { "GlazeEffect", "Impressionism", { { "glazeStyle", "0" } } });
        ASSERT_TRUE (scene.getError().isEmpty()) << scene.getError();
        PaintScene::Timings timings;
        const auto* result = scene.paint (false, timings);
        ASSERT_NE (result, nullptr);

        // A cast to a reference throws when the styled layer has another type, which fails the
        // test at this point.
        auto& glaze = dynamic_cast<GlazeEffect&> (scene.getStyledLayer());
        const auto* map = glaze.getGlazeMap();
        ASSERT_NE (map, nullptr);
        ASSERT_EQ (map->getWidth(), result->getWidth());
        // The range is taken over the whole map. A flat map would have a range of 0 and leave the
        // film without relief.
        const auto [low, high] = std::minmax_element (map->getData(), map->getData() + map->getPixelCount());
        EXPECT_GT ((int) *high - (int) *low, 20) << "the relief has ridges and hollows";
        EXPECT_GT (timings.painting.dabs, 200u);

        const auto* below = scene.getPainting().getRenderImage();
        const auto* glazed = glaze.getRenderImage();
        ASSERT_TRUE (below != nullptr && glazed != nullptr);
        // Both images come from the same scene, so the paint below is identical and the
        // differences are the glaze's own work.
        const auto changes = compare (*below, *glazed);
        EXPECT_GT (changes.changed, 0.3) << "the film covers the painting";
        EXPECT_LT (changes.meanShift, 40.0) << "the painting still reads under it";
        // The channels are cut to whole bytes one by one, so an equal shift can still leave their
        // differences one apart.
        EXPECT_LE (changes.worstDifference, 1) << "only lightness moves";

        const auto stem = juce::File (name).getFileNameWithoutExtension();
        EXPECT_TRUE (writeReviewPng (*result, "glaze-" + stem + ".png", ReviewAlpha::dropped));
        EXPECT_TRUE (writeReviewPng (*map, "glaze-map-" + stem + ".png"));

        if (juce::String (name) == "fruits.jpg")
        {
            // The same settings give the same glaze.
            const auto first = bytesOf (*glazed);
            seedSystemRandom (31);
            PaintScene again (photo (name), PaintScene::Style { "GlazeEffect", "Impressionism", { { "glazeStyle", "0" } } });
            ASSERT_NE (again.paint (false, timings), nullptr);
            EXPECT_TRUE (bytesOf (*again.getStyledLayer().getRenderImage()) == first);

            // Style "4": three times wider dabs, another relief.
            seedSystemRandom (31);
            // The stored value counts from 0, so "3" selects the fourth style. The seed is the
            // same as before, so the difference in the bytes comes from the style and not from
            // other random draws.
            PaintScene wide (photo (name), PaintScene::Style { "GlazeEffect", "Impressionism", { { "glazeStyle", "3" } } });
            const auto* wideResult = wide.paint (false, timings);
            ASSERT_NE (wideResult, nullptr);
            EXPECT_FALSE (bytesOf (*wide.getStyledLayer().getRenderImage()) == first);
            EXPECT_TRUE (writeReviewPng (*wideResult, "glaze-style4-" + stem + ".png", ReviewAlpha::dropped));
        }
    }
}

TEST_F (GlazeRender, FxGlazesTheParentsPaint)
{
    for (const char* name : { "fruits.jpg", "building.jpg" })
    {
        SCOPED_TRACE (name);
        seedSystemRandom (32);
        PaintScene plain (photo (name), PaintScene::Style { "Impressionism", "", {} });
        PaintScene::Timings timings;
        ASSERT_NE (plain.paint (false, timings), nullptr);
        // The bytes are taken from the painting without the effect, as the reference for the
        // second scene.
        const auto unglazed = bytesOf (*plain.getPainting().getRenderImage());

        // The same seed as for the plain scene. With another one the dabs themselves would differ,
        // and that difference would be measured as if the glaze had made it.
        seedSystemRandom (32);
        PaintScene scene (photo (name), PaintScene::Style { "GlazeSubLayer", "Impressionism", {} });
        ASSERT_TRUE (scene.getError().isEmpty()) << scene.getError();
        const auto* result = scene.paint (false, timings);
        ASSERT_NE (result, nullptr);
        auto& fx = dynamic_cast<GlazeSubLayer&> (scene.getStyledLayer());
        ASSERT_NE (fx.getGlazeMap(), nullptr);
        ASSERT_NE (fx.getResultImage(), nullptr);
        // The effect has no separate picture to compare: its result is read from the painting's
        // render image.
        const auto* painted = scene.getPainting().getRenderImage();
        // Guards the copy below, which fills an image of the painted size with the plain scene's
        // bytes and would overrun or fall short if the sizes differed.
        ASSERT_EQ (painted->getPixelCount() * 4, unglazed.getSize());
        SxImageRgbaBytes before (painted->getWidth(), painted->getHeight());
        std::memcpy (before.getData(), unglazed.getData(), unglazed.getSize());
        const auto changes = compare (before, *painted);
        // The same limits for coverage and strength as for the layer; worstDifference is not
        // checked for the effect.
        EXPECT_GT (changes.changed, 0.3);
        EXPECT_LT (changes.meanShift, 40.0);

        const auto stem = juce::File (name).getFileNameWithoutExtension();
        EXPECT_TRUE (writeReviewPng (*result, "glaze-fx-" + stem + ".png", ReviewAlpha::dropped));
    }
}
