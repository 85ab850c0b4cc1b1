#include "PaintScene.h"

#include "effects/surface/AbrasionEffect.h"
#include "effects/surface/TextureReliefSubLayer.h"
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
#include <cstring>

// The texture relief over an Impressionism painting, as a layer and as an FX, through the paint scene:
// a woven relief that keeps the painting's hues, Wear Through, the same bytes for the same settings,
// and the review pictures "texture-relief-*.png", "wear-through-*.png" and "texture-relief-fx-*.png".
namespace
{
    SxRef<SxImageRgbaBytes> photo (const char* name)
    {
        return SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto (name).getFullPathName()));
    }

    juce::MemoryBlock bytesOf (const SxImageRgbaBytes& image) { return { image.getData(), image.getPixelCount() * 4 }; }

    const PaintScene::Style reliefStyle { "AbrasionEffect", "Impressionism",
                                          { { "styleMode", "1" }, { "wearDepth", "0.5" }, { "textureVariation", "0.5" } } };

    // Mean brightness change and the share of unclipped pixels whose R - G and G - B moved by more than 12.
    struct Changes
    {
        double meanShift = 0.0, hueMoved = 0.0;
    };

    Changes compare (const SxImageRgbaBytes& below, const SxImageRgbaBytes& lit, const SxImageAlphaByte& rub)
    {
        Changes c;
        size_t moved = 0, counted = 0;
        for (int y = 0; y < below.getHeight(); ++y)
            for (int x = 0; x < below.getWidth(); ++x)
            {
                const uint8_t* o = below.getRow (y) + x * 4;
                const uint8_t* p = lit.getRow (y) + x * 4;
                for (int k = 1; k < 4; ++k)
                    c.meanShift += std::abs (p[k] - o[k]);
                const bool clipped = std::any_of (p + 1, p + 4, [] (uint8_t v) { return v == 0 || v == 255; });
                if (clipped || rub.at (x, y) != 0)
                    continue;
                ++counted;
                moved += (std::abs ((p[1] - p[2]) - (o[1] - o[2])) > 12 || std::abs ((p[2] - p[3]) - (o[2] - o[3])) > 12) ? 1 : 0;
            }
        c.meanShift /= 3.0 * (double) below.getPixelCount();
        c.hueMoved = counted > 0 ? (double) moved / (double) counted : 1.0;
        return c;
    }
}

using TextureReliefRender = BuiltPackTest;

TEST_F (TextureReliefRender, WovenReliefOverThePainting)
{
    auto picture = photo ("fruits.jpg");
    ASSERT_TRUE (picture.get() != nullptr);
    seedSystemRandom (41);
    PaintScene scene (picture, reliefStyle);
    ASSERT_TRUE (scene.getError().isEmpty()) << scene.getError();
    PaintScene::Timings timings;
    const auto* result = scene.paint (false, timings);
    ASSERT_NE (result, nullptr);

    auto& relief = dynamic_cast<AbrasionEffect&> (scene.getStyledLayer());
    const auto* below = scene.getPainting().getRenderImage();
    const auto* lit = relief.getRenderImage();
    ASSERT_TRUE (below != nullptr && lit != nullptr);
    EXPECT_TRUE (writeReviewPng (*result, "texture-relief-fruits.png", ReviewAlpha::dropped));
    if (relief.getShadeMap() != nullptr)
    {
        EXPECT_TRUE (writeReviewPng (*relief.getShadeMap(), "texture-relief-shade-fruits.png"));
        const auto [low, high] = std::minmax_element (relief.getShadeMap()->getData(),
                                                      relief.getShadeMap()->getData() + relief.getShadeMap()->getPixelCount());
        EXPECT_GT ((int) *high - (int) *low, 40) << "threads lit and shaded";
    }
    ASSERT_NE (relief.getRubMask(), nullptr);
    const auto changes = compare (*below, *lit, *relief.getRubMask());
    EXPECT_GT (changes.meanShift, 2.0) << "the weave shows";
    EXPECT_LT (changes.meanShift, 40.0) << "the painting still reads";
    EXPECT_LT (changes.hueMoved, 0.02) << "only lightness moves outside the rubbed tips";
    const auto rubbed = std::count_if (relief.getRubMask()->getData(),
                                       relief.getRubMask()->getData() + relief.getRubMask()->getPixelCount(),
                                       [] (uint8_t v) { return v > 128; });
    EXPECT_GT (rubbed, 0) << "worn patches bare the thread tips";

    // The same settings give the same image.
    const auto first = bytesOf (*lit);
    seedSystemRandom (41);
    PaintScene again (photo ("fruits.jpg"), reliefStyle);
    ASSERT_NE (again.paint (false, timings), nullptr);
    EXPECT_TRUE (bytesOf (*again.getStyledLayer().getRenderImage()) == first);
}

TEST_F (TextureReliefRender, WearThrough)
{
    auto picture = photo ("fruits.jpg");
    for (const char* threshold : { "0", "0.6" })
    {
        SCOPED_TRACE (threshold);
        seedSystemRandom (42);
        PaintScene scene (picture, PaintScene::Style { "AbrasionEffect", "Impressionism", { { "styleMode", "0" }, { "threshold", threshold } } });
        PaintScene::Timings timings;
        const auto* result = scene.paint (false, timings);
        ASSERT_NE (result, nullptr);
        const auto* below = scene.getPainting().getRenderImage();
        const auto* worn = scene.getStyledLayer().getRenderImage();
        ASSERT_TRUE (below != nullptr && worn != nullptr);
        size_t thinner = 0;
        bool coloursKept = true;
        for (int y = 0; y < below->getHeight(); ++y)
            for (int x = 0; x < below->getWidth(); ++x)
            {
                const uint8_t* o = below->getRow (y) + x * 4;
                const uint8_t* p = worn->getRow (y) + x * 4;
                thinner += p[0] < o[0] ? 1 : 0;
                coloursKept = coloursKept && std::memcmp (o + 1, p + 1, 3) == 0;
            }
        EXPECT_TRUE (coloursKept);
        if (juce::String (threshold) == "0")
            EXPECT_EQ (thinner, 0u);
        else
        {
            EXPECT_GT (thinner, below->getPixelCount() / 20);
            EXPECT_TRUE (writeReviewPng (*result, "wear-through-fruits.png", ReviewAlpha::dropped));
        }
    }
}

TEST_F (TextureReliefRender, FxReliefOnTheParentsPaint)
{
    seedSystemRandom (43);
    PaintScene scene (photo ("fruits.jpg"), PaintScene::Style { "TextureReliefSubLayer", "Impressionism",
                                                                { { "styleMode", "0" }, { "wearDepth", "0.5" } } });
    ASSERT_TRUE (scene.getError().isEmpty()) << scene.getError();
    PaintScene::Timings timings;
    const auto* result = scene.paint (false, timings);
    ASSERT_NE (result, nullptr);
    auto& fx = dynamic_cast<TextureReliefSubLayer&> (scene.getStyledLayer());
    EXPECT_EQ (fx.styleMode, 1) << "a stored Wear Through renders as Texture Relief";
    EXPECT_NE (fx.getResultImage(), nullptr);
    EXPECT_TRUE (writeReviewPng (*result, "texture-relief-fx-fruits.png", ReviewAlpha::dropped));
}
