/*
 * Measures what the texture relief and wear effects do to a picture: how far brightness moves,
 * whether hue holds, how paint thins, and whether the weave repeats at its tile size. Some tests
 * paint a photo through PaintScene and compare the painting below with the styled layer's output;
 * others attach an effect directly to a document holding a flat colour or the photo. Where a
 * result has to repeat, the system random seed is set before the scene is made. Bytes needed for a
 * later comparison are copied out of the effect first.
 */
#include "PaintScene.h"

#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/relief/TextureReliefSubLayer.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include "support/BuiltPackTest.h"
#include "support/SourceImageCallback.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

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

    // A copy, not a view, so it stays valid when the image is rendered again or its scene is gone.
    juce::MemoryBlock bytesOf (const SxImageRgbaBytes& image) { return { image.getData(), image.getPixelCount() * 4 }; }

    const PaintScene::Style reliefStyle { "AbrasionEffect", "Impressionism",
                                          { { "styleMode", "1" }, { "wearDepth", "0.5" }, { "textureVariation", "0.5" } } };

    // Hue in degrees of the colour at p (red, green, blue), or -1 when it is too grey to have one.
    float hueOf (const uint8_t* p)
    {
        // The limit on chroma also keeps the division away from zero. Example: (255, 140, 0) has
        // red highest and chroma 255, so h = 140 / 255 = 0.549 and the hue is 32.9 degrees. When
        // blue exceeds green under a red maximum, h is negative: (255, 0, 51) gives -12 degrees,
        // and adding 360 before fmod turns that into 348.
        const int r = p[0], g = p[1], b = p[2];
        const int high = std::max ({ r, g, b }), chroma = high - std::min ({ r, g, b });
        if (chroma < 48)
            return -1.0f;
        float h = high == r ? (float) (g - b) / (float) chroma : (high == g ? (float) (b - r) / (float) chroma + 2.0f
                                                                            : (float) (r - g) / (float) chroma + 4.0f);
        return std::fmod (h * 60.0f + 360.0f, 360.0f);
    }

    float hueDistance (float a, float b)
    {
        // Hue is a circle: 350 and 10 differ by 340 as numbers, but the shorter way round is 20.
        const float d = std::abs (a - b);
        return std::min (d, 360.0f - d);
    }

    // Mean brightness change and the share of coloured pixels whose hue turned by more than 10 degrees.
    struct Changes
    {
        double meanShift = 0.0, hueMoved = 0.0;
    };

    Changes compare (const SxImageRgbaBytes& below, const SxImageRgbaBytes& lit)
    {
        // Both pictures must have the same size, since the loops run over the first one and read
        // the second at the same place.
        Changes c;
        size_t moved = 0, counted = 0;
        for (int y = 0; y < below.getHeight(); ++y)
            for (int x = 0; x < below.getWidth(); ++x)
            {
                const uint8_t* o = below.getRow (y) + x * 4;
                const uint8_t* p = lit.getRow (y) + x * 4;
                for (int k = 1; k < 4; ++k)
                    c.meanShift += std::abs (p[k] - o[k]);
                const float before = hueOf (o + 1), after = hueOf (p + 1);
                // A pixel that is too grey in either picture has no hue to compare and is left out
                // of the share.
                if (before < 0.0f || after < 0.0f)
                    continue;
                ++counted;
                moved += hueDistance (before, after) > 10.0f ? 1 : 0;
            }
        c.meanShift /= 3.0 * (double) below.getPixelCount();
        // With no coloured pixel the share is 1 and not 0, so a grey picture fails an upper limit
        // instead of passing it unmeasured.
        c.hueMoved = counted > 0 ? (double) moved / (double) counted : 1.0;
        return c;
    }

    // Pearson's correlation of the pairs added.
    struct Correlation
    {
        // Keeps running sums, so no list of pairs is needed. For (1, 2), (2, 4), (3, 6) the value
        // is (28 - 6 x 12 / 3) / sqrt (2 x 8) = 4 / 4 = 1.
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
        void add (double a, double b)
        {
            sa += a; sb += b; saa += a * a; sbb += b * b; sab += a * b; ++n;
        }
        // The 1e-9 keeps a constant series from dividing by zero; the value is then about 0. At
        // least one pair must have been added, because n is a divisor too.
        double value() const { return (sab - sa * sb / n) / std::sqrt ((saa - sa * sa / n) * (sbb - sb * sb / n) + 1e-9); }
    };

    // Runs the worker pool on one thread while it lives.
    struct OneThread
    {
        // Initialised before the constructor body runs, so it holds the count from before the
        // change. The destructor puts it back, also when an assertion leaves the test early.
        const int threads = cv::getNumThreads();
        OneThread() { cv::setNumThreads (1); }
        ~OneThread() { cv::setNumThreads (threads); }
    };

    // The layer alone over a flat document of one colour, rendered and composited whole.
    struct FlatDocument
    {
        // The effect is given a pointer to the document, so the document is declared first and
        // destroyed after it, and an object of this type must not be copied or moved.
        SourceImageCallback document;
        AbrasionEffect effect;
        RenderContext context;

        FlatDocument (PackedColor colour, int styleMode)
            : document (240, 180)
        {
            document.image->fill (colour);
            context = document.wholeImageContext();
            effect.setLayerCallback (&document);
            effect.styleMode = styleMode;
        }
        const SxImageRgbaBytes& render() { return *effect.getRenderedImage (context); }
    };
}

using TextureReliefRender = BuiltPackTest;

TEST_F (TextureReliefRender, WovenReliefOverThePainting)
{
    auto picture = photo ("fruits.jpg");
    ASSERT_TRUE (picture.get() != nullptr);
    // The seed comes before the scene, so that random choices repeat when the same seed is set for
    // the second scene below.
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
    ASSERT_NE (relief.getReliefImage(), nullptr);
    ASSERT_NE (relief.getRubMask(), nullptr);
    EXPECT_TRUE (writeReviewPng (*below, "texture-relief-below-fruits.png", ReviewAlpha::dropped));
    const auto changes = compare (*below, *lit);
    EXPECT_GT (changes.meanShift, 2.0) << "the weave shows";
    EXPECT_LT (changes.meanShift, 40.0) << "the painting still reads";
    EXPECT_LT (changes.hueMoved, 0.01) << "the threads light and shade the paint without turning its hue";
    const auto rubbed = std::count_if (relief.getRubMask()->getData(),
                                       relief.getRubMask()->getData() + relief.getRubMask()->getPixelCount(),
                                       [] (uint8_t v) { return v > 128; });
    EXPECT_GT (rubbed, 0) << "worn patches bare the thread tips";

    // The same settings give the same image, on one thread too.
    const auto first = bytesOf (*lit);
    seedSystemRandom (41);
    PaintScene again (photo ("fruits.jpg"), reliefStyle);
    // Declared after the scene, so the scene is built with the normal pool and the paint call runs
    // on one thread.
    const OneThread single;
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
        // Wear may lower the alpha but not touch the colour bytes. Threshold 0 has to leave the
        // alpha alone too; at 0.6 more than one pixel in twenty must get thinner.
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
            EXPECT_TRUE (writeReviewPng (*below, "wear-through-below-fruits.png", ReviewAlpha::dropped));
            const auto first = bytesOf (*worn);
            const OneThread single;
            // Puts the second scene at the same point of the random sequence as the first; without
            // it the two could wear in different places.
            seedSystemRandom (42);
            PaintScene again (picture, PaintScene::Style { "AbrasionEffect", "Impressionism", { { "styleMode", "0" }, { "threshold", threshold } } });
            ASSERT_NE (again.paint (false, timings), nullptr);
            EXPECT_TRUE (bytesOf (*again.getStyledLayer().getRenderImage()) == first) << "the same wear on one thread";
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

TEST_F (TextureReliefRender, SaturatedPaintKeepsItsHueUnderTheLight)
{
    // A flat, fully saturated orange: lighting that clips one channel before the others turns the hue
    // from thread to thread, which reads as speckle.
    seedSystemRandom (44);
    FlatDocument flat (packColor (255, 255, 140, 0), 1);
    flat.effect.textureDepth = 1.0f;
    // No wear here, so that a change in colour comes from the lighting.
    flat.effect.wearDepth = 0.0f;
    const auto& lit = flat.render();
    ASSERT_NE (flat.effect.getReliefImage(), nullptr);
    double sum = 0.0, squares = 0.0;
    size_t counted = 0, lighter = 0, darker = 0;
    for (int y = 0; y < lit.getHeight(); ++y)
        for (int x = 0; x < lit.getWidth(); ++x)
        {
            const uint8_t* p = lit.getRow (y) + x * 4;
            const float hue = hueOf (p + 1);
            if (hue < 0.0f)
                continue;
            ++counted;
            // Hues can be averaged directly here because they lie near 33, far from the jump
            // between 360 and 0.
            sum += hue;
            squares += (double) hue * hue;
            // Integer weights that add up to 1000, so 1000 is one brightness level. The flat
            // orange has 255 x 299 + 140 x 587 = 158425, and a pixel counts as lit or shaded when
            // it is more than one level away from that.
            const int luminance = p[1] * 299 + p[2] * 587 + p[3] * 114;
            lighter += luminance > 255 * 299 + 140 * 587 + 1000 ? 1 : 0;
            darker += luminance < 255 * 299 + 140 * 587 - 1000 ? 1 : 0;
        }
    ASSERT_GT (counted, lit.getPixelCount() * 9 / 10);
    const double mean = sum / (double) counted;
    EXPECT_NEAR (mean, 60.0 * 140.0 / 255.0, 1.0);
    // Standard deviation as the root of the mean square minus the squared mean. Rounding can push
    // that difference slightly below zero, hence the max.
    EXPECT_LT (std::sqrt (std::max (0.0, squares / (double) counted - mean * mean)), 1.0) << "hue spread in degrees";
    EXPECT_GT (lighter, counted / 20) << "threads lit";
    EXPECT_GT (darker, counted / 20) << "threads shaded";
}

TEST_F (TextureReliefRender, WornPatchesThinThePaintDownToTheWeave)
{
    // Wear Through over flat paint: the worn share of the alpha, seen over the patches.
    seedSystemRandom (45);
    FlatDocument flat (packColor (255, 200, 120, 60), 0);
    flat.effect.threshold = 0.7f;
    flat.effect.wearSeed = 321;
    const auto& worn = flat.render();
    size_t patch = 0, bared = 0, thinned = 0;
    std::vector<int> levels (256, 0);
    for (int y = 0; y < worn.getHeight(); ++y)
        for (int x = 0; x < worn.getWidth(); ++x)
        {
            // The flat paint starts at alpha 255, so 255 minus the rendered alpha is what wear has
            // taken away.
            const int removed = 255 - worn.getRow (y)[x * 4];
            if (removed < 8)
                continue;
            ++patch;
            bared += removed > 240 ? 1 : 0;
            thinned += removed < 160 ? 1 : 0;
            // Marks the amounts that occur. Amounts below 8 are skipped and none above 240 may
            // occur, which leaves 233 possible values, and more than 100 of them have to turn up.
            levels[(size_t) removed] = 1;
        }
    ASSERT_GT (patch, worn.getPixelCount() / 20) << "patches worn";
    EXPECT_EQ (bared, 0u) << "a film of paint stays in the weave";
    EXPECT_GT ((double) thinned / (double) patch, 0.3) << "soft, thinned edges and hollows";
    EXPECT_GT (std::count (levels.begin(), levels.end(), 1), 100) << "a gradual wear, not chips";
}

// The FX form adds the offsets of a lit neutral probe on the CPU; the stack layer relights the picture on
// the GPU. Over a painting they light and shade the same threads: their changes to the picture correlate
// above 0.9 and the results stay under 15 levels apart on average (the probe's offsets do not scale with
// the paint's own lightness, so light paint takes more light). A full-size composite leaves no relief
// caches behind.
TEST_F (TextureReliefRender, FxOffsetsAgreeWithTheGpuRelief)
{
    const auto picture = photo ("fruits.jpg");
    ASSERT_TRUE (picture.get() != nullptr);
    SourceImageCallback document (picture->getWidth(), picture->getHeight());
    // A raw copy of four bytes a pixel; it fits because the document was made with the photo's own
    // width and height.
    std::memcpy (document.image->getData(), picture->getData(), picture->getPixelCount() * 4);
    seedSystemRandom (46);
    AbrasionEffect stack;
    TextureReliefSubLayer fx;
    // Both effects are set up through their common base with the same values, so that a difference
    // in the results comes from the way they render.
    for (AbrasionEffect* effect : { &stack, static_cast<AbrasionEffect*> (&fx) })
    {
        effect->setLayerCallback (&document);
        effect->styleMode = 1;
        effect->wearDepth = 0.5f;
        effect->threshold = 0.5f;
        effect->textureVariation = 0.5f;
        effect->textureStyle = 0;
        effect->textureScale = 0.45f;
        effect->textureDepth = 0.5f;
        effect->resetLight();
    }
    fx.copyFrom (&stack);   // the same seeds
    auto context = document.wholeImageContext();
    const auto gpu = bytesOf (*stack.getRenderedImage (context));
    const auto cpu = bytesOf (*fx.getRenderedImage (context));
    const auto* below = picture->getData();
    const auto* a = static_cast<const uint8_t*> (gpu.getData());
    const auto* b = static_cast<const uint8_t*> (cpu.getData());
    Correlation changes;
    double apart = 0.0;
    for (size_t i = 0; i < picture->getPixelCount() * 4; ++i)
    {
        if (i % 4 == 0)
            continue;
        // Correlates the changes and not the pixels: the photo itself is in both results and would
        // make them agree even if the threads did not.
        changes.add ((double) a[i] - below[i], (double) b[i] - below[i]);
        apart += std::abs ((double) a[i] - (double) b[i]);
    }
    const double correlation = changes.value(), count = changes.n;
    EXPECT_GT (correlation, 0.9);     // 0.94 when written
    EXPECT_LT (apart / count, 15.0);  // 11.2 levels when written

    context.fullResolution = true;
    stack.getRenderedImage (context);
    EXPECT_EQ (stack.getReliefImage(), nullptr);
    EXPECT_EQ (stack.getRubMask(), nullptr);
}

// The relit ground repeats at the tiled texture's size: along a row the brightness correlates best with
// itself one tile further on (512 texels at the scale of a texture size of 0.45), better than at any
// shorter shift.
TEST_F (TextureReliefRender, TheWeaveRepeatsAtTheTileSize)
{
    SourceImageCallback document (720, 120);
    document.image->fill (packColor (255, 200, 150, 110));
    AbrasionEffect relief;
    relief.setLayerCallback (&document);
    relief.styleMode = 1;
    relief.textureStyle = 0;
    relief.textureScale = 0.45f;
    relief.textureDepth = 0.6f;
    // Wear and variation are off, because either could disturb the regular repeat of the weave.
    relief.wearDepth = 0.0f;
    relief.textureVariation = 0.0f;
    auto context = document.wholeImageContext();
    // At render scale 1 the tile size computed below is in pixels of the picture.
    context.renderScale = 1.0f;
    const auto& lit = *relief.getRenderedImage (context);
    const int width = lit.getWidth(), height = lit.getHeight();
    std::vector<double> brightness ((size_t) width * (size_t) height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = lit.getRow (y) + x * 4;
            brightness[(size_t) y * (size_t) width + (size_t) x] = p[1] + p[2] + p[3];
        }
    const auto correlationAt = [&] (int shift)
    {
        // A larger shift leaves fewer pairs, since x + shift has to stay inside the row: 720 wide
        // at the largest shift of 292 still gives 428 pairs a row.
        Correlation c;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x + shift < width; ++x)
                c.add (brightness[(size_t) y * (size_t) width + (size_t) x],
                       brightness[(size_t) y * (size_t) width + (size_t) (x + shift)]);
        return c.value();
    };
    // 512 x (0.45 x 0.51 + 0.21) = 512 x 0.4395, about 225 pixels.
    const double tile = 512.0 * (0.45 * 0.51 + 0.21);
    int best = 0;
    double bestCorrelation = -1.0;
    // Starts at 20, because close neighbours resemble each other at small shifts whatever the
    // tile. The end at 1.3 tiles, 292 pixels, stays short of the second repeat near 450, which
    // could match just as well.
    for (int shift = 20; shift <= (int) (tile * 1.3); ++shift)
        if (const double c = correlationAt (shift); c > bestCorrelation)
        {
            bestCorrelation = c;
            best = shift;
        }
    EXPECT_NEAR (best, tile, 2.0);
    EXPECT_GT (bestCorrelation, 0.8);
}
