/*
 * Takes a photo through mask, brush sheet, dab passes and renderer, then compares the painted
 * result with the photo by cover and mean colour. paint() does one whole painting and is called
 * twice on the same layer, with only the chain strength changed. The photo fields are analysed
 * after the resize and before any pass, and are shared state that the test clears at its end.
 */
#include "effects/stroke/impressionism/ImpressionismFixture.h"

#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/resources/ResourcePack.h"

#include "support/DabTestSupport.h"
#include "support/GpuTestSupport.h"
#include "support/ReviewPng.h"
#include "support/SourceImageCallback.h"
#include "support/TestPaths.h"

#include <array>

using namespace ImpressionismFixture;

// A fixture photo painted with the layer's own brush sheet: the underpainting, then the main, paint-detail
// and extra-detail passes, drawn by the two-colour renderer over the canvas weave, once with single dabs
// and once with chains along the photo's flow, for a reviewer.
namespace
{
    constexpr int paintedWidth = 1600;

    // image stays null when the brush sheet cannot be loaded; dabs counts the underpainting and
    // the strokes together.
    struct Painting
    {
        std::unique_ptr<SxImageRgbaBytes> image;
        size_t dabs = 0;
    };

    // Averages the three upper bytes of each packed pixel (shifts 8, 16 and 24) and leaves out the
    // lowest. Bare pixels count like painted ones. The image must not be empty, as the sum is
    // divided by its pixel count.
    std::array<double, 3> meanColour (const SxImageRgbaBytes& image)
    {
        std::array<double, 3> sum {};
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const PackedColor p = image.getPixel (x, y);
                for (int c = 0; c < 3; ++c)
                    sum[(size_t) c] += (double) ((p >> (8 * (c + 1))) & 0xff);
            }
        for (auto& s : sum)
            s /= (double) image.getPixelCount();
        return sum;
    }

    // A pixel counts as covered when the first of its four bytes is above 128; exactly 128 does
    // not count.
    double coveredShare (const SxImageRgbaBytes& image)
    {
        size_t covered = 0;
        for (size_t i = 0; i < image.getPixelCount(); ++i)
            covered += image.getData()[4 * i] > 128 ? 1 : 0;
        return (double) covered / (double) image.getPixelCount();
    }

    Painting paint (TestImpressionism& layer, SxImageRgbaBytes& photo, const SxImageAlphaByte* canvas, float chainStrength)
    {
        RenderContext context;
        context.sourceImage = &photo;
        context.currentImage = &photo;
        // Relative to a longer side of 1024: 1600 pixels give 1.5625.
        context.renderScale = (float) std::max (photo.getWidth(), photo.getHeight()) / 1024.0f;
        layer.chainStrength = chainStrength;
        // Must come before the extra-detail pass, which lays nothing without a detail mask.
        layer.buildDetailMask (context);

        // Neutral factors that loading the sheet may replace, so the densities, dab size and
        // strength below can only be worked out after it.
        float a = 1.0f, b = 1.0f, c = 1.0f;
        juce::String index;
        int extra1 = 0, extra2 = 0;
        auto atlas = layer.loadBrushSheet (a, b, c, index, context, extra1, extra2);
        if (atlas.get() == nullptr)
            return {};
        SpriteSheet sheet;
        sheet.loadIndex (atlas.detach(), index, 1.0f);

        const auto& s = layer.getSettings();
        const auto& own = layer.getOwnSettings();
        // With the test's thickness of 0.75 this is (0.3375 + 0.35) * 1.25 = 0.859375 times a; the
        // underpainting gets 0.89375 times a.
        const float main = (0.45f * s.brushThickness + 0.35f) * 1.25f * a;
        const float under = (0.4f * s.brushThickness + 0.35f) * 1.1f * 1.25f * a;
        const float strength = (0.75f * s.bristleStrength + 0.5f) * c;
        // Two lists, because each is drawn by its own renderer call and a shuffle must not mix
        // underpainting into the strokes.
        DabRun underpainting, strokes;
        layer.generateUnderpaintingStrokes (underpainting.dabs, &photo, &sheet, context, b, under, strength);
        layer.generateStrokes (strokes.dabs, &photo, &sheet, context, b, main, strength);
        // Smaller dabs added to the same list: with paintDetail 0.6 the density is 1.5 * 0.6 = 0.9
        // of the first main pass.
        layer.generateStrokes (strokes.dabs, &photo, &sheet, context, 0.6f * b, 1.5f * own.paintDetail * main, strength);
        layer.generateExtraDetailStrokes (strokes.dabs, &photo, &sheet, context, b,
                                          (0.5f * s.brushThickness + 0.5f) * 2.0f * own.extraPaintDetail, strength);

        SpriteSheetList sheets;
        sheets.push_back (&sheet);
        SpriteRenderer2ColorBrush renderer (sheets, canvas, &photo,
                                            loadPackAtlas ("Fade_Atlas", "Fade_Atlas", "Fade_Atlas_Atlas").release(),
                                            0xffffffffu, context.renderScale * 0.15625f, 0.0f, -0.375f, 0.5f,
                                            s.bristleDepth * layer.getDepthStrengthFactor());
        Painting result;
        result.image = std::make_unique<SxImageRgbaBytes> (photo.getWidth(), photo.getHeight());
        // The underpainting is drawn first so that the strokes lie over it.
        renderer.renderTiled (*result.image, underpainting.dabs, true, nullptr, true, false, false);
        renderer.renderTiled (*result.image, strokes.dabs, true, nullptr, false, true, false);
        result.dabs = underpainting.dabs.size() + strokes.dabs.size();
        return result;
    }
}

TEST_F (GpuTest, PassesOfAPhotoWithSingleDabsAndChainsForReview)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto ("fruits.jpg").getFullPathName()));
    ASSERT_TRUE (photo && ! photo->isEmpty());
    // Multiplies before dividing, as these are integers: a 1000 x 750 photo gives 1600 * 750 /
    // 1000 = 1200, while 750 / 1000 first would give 0.
    photo->resize (paintedWidth, paintedWidth * photo->getHeight() / photo->getWidth(), 1);
    analysePhotoFields (*photo);
    const auto canvas = loadResourceAlpha ("Canvas", "Canvas_Large_t");
    ASSERT_TRUE (canvas.get() != nullptr) << "the resource pack lacks the canvas";

    SourceImageCallback callback { photo->getWidth(), photo->getHeight() };
    TestImpressionism layer;
    layer.setLayerCallback (&callback);
    // A full fill mask, so no dab is dropped for lying outside the fill.
    layer.maskValue = 255;
    auto& s = layer.getSettings();
    s.brushStyle = 0;
    s.mBrushSize = 0.3f;
    s.brushThickness = 0.75f;
    s.mVariation = 0.4f;
    s.strokeColorShift = 0.25f;
    s.bristleStrength = 0.5f;
    s.bristleDepth = 0.35f;
    layer.getOwnSettings().paintDetail = 0.6f;
    layer.getOwnSettings().extraPaintDetail = 0.7f;

    const auto photoMean = meanColour (*photo);
    std::array<double, 3> means[2];
    int k = 0;
    // Strength 0 gives the single dabs, 0.8 the chains.
    for (float strength : { 0.0f, 0.8f })
    {
        SCOPED_TRACE (strength);
        const auto painting = paint (layer, *photo, canvas.get(), strength);
        ASSERT_TRUE (painting.image != nullptr) << "the resource pack lacks the brush sheet";
        ASSERT_GT (painting.dabs, 1000u);
        // The paint covers most of the canvas (the weave lets some through) and keeps the photo's colours.
        EXPECT_GT (coveredShare (*painting.image), 0.85);
        means[k] = meanColour (*painting.image);
        // Within 20 of 255 levels per channel, which leaves room for the colour shift and the
        // weave but not for a swapped channel or a strong cast.
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR (means[k][c], photoMean[c], 20.0) << "channel " << c;
        EXPECT_TRUE (writeReviewPng (*painting.image, strength > 0.0f ? "impressionism-passes-chains-0.8-fruits.png"
                                                                     : "impressionism-passes-single-dabs-fruits.png",
                                     juce::Colour (236, 230, 214)));
        ++k;
    }
    // Exact comparison on purpose: equal means would suggest that the chain strength had no
    // effect.
    EXPECT_NE (means[0], means[1]);
    // Later tests in the same process would otherwise read the fields of this photo.
    setPhotoOrientationField (nullptr);
    setPhotoCoherenceField (nullptr);
    setPhotoEdgeField (nullptr);
}
