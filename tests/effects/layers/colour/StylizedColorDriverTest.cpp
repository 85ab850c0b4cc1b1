/*
 * Tests the Stylized Color layer from its palette mapping up to whole renders. The first tests
 * call applyCustomPalette on small pictures and compare bytes, and the next one reads single
 * pixels of buildFillMask. The driver tests go through getRenderedImage, where the source is
 * recoloured, limited by the fill mask and blended at the layer's opacity over the stack below.
 * Between two renders of one layer invalidateStylizeCaches is called, and cached results are
 * compared by pointer to see what was reused. The last test also writes PNGs to look at.
 */
#include "effects/layers/colour/StylizedColorEffect.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"

#include "support/ReviewPng.h"
#include "support/TestImages.h"
#include "support/TestMasks.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <cmath>
#include <thread>

using TestImages::solidImage;
using TestMasks::rectangleCurve;

namespace
{
    PackedColor rgb (int r, int g, int b) { return packColor (255, (uint8_t) r, (uint8_t) g, (uint8_t) b); }

    // Red follows x and green follows y by integer division, so neither reaches 255: at width 48
    // the last column has red 47 * 255 / 48 = 249. Blue follows x + y and wraps after 255.
    SxRef<SxImageRgbaBytes> gradientImage (int w, int h)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (rgb (x * 255 / w, y * 255 / h, (x + y) % 256), x, y);
        return image;
    }

    // Owns the two pictures whose raw pointers go into the context, so a Stack must live as long
    // as any render that uses the context or a copy of it.
    struct Stack
    {
        SxRef<SxImageRgbaBytes> photo, below;
        RenderContext context;

        // The source must not be null, because its size is read here. The picture is shared with
        // the caller, not copied.
        Stack (SxRef<SxImageRgbaBytes> source, PackedColor under) : photo (std::move (source))
        {
            below = solidImage (photo->getWidth(), photo->getHeight(), under);
            context.currentImage = below.get();
            context.sourceImage = photo.get();
            // The last two values are the size minus 1, so a 48 by 32 picture gives 47 and 31.
            context.renderRect = SxBox (0.0f, 0.0f, (float) photo->getWidth() - 1.0f, (float) photo->getHeight() - 1.0f);
        }
    };

    // Returns a null reference when the file can't be loaded or is empty, so callers must check it
    // before use.
    SxRef<SxImageRgbaBytes> fixturePhoto (const char* name, int width)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto (name).getFullPathName()));
        if (! image || image->isEmpty())
            return {};
        // Keeps the proportions by integer division: 600 by 400 at width 480 gives 400 * 480 / 600
        // = 320. The lower bound of 1 keeps a row for a very wide picture, where the division
        // would give 0.
        const int height = std::max (1, image->getHeight() * width / image->getWidth());
        image->resize (width, height, 1);
        return image;
    }

    // Five colours that are their own hue-family slots.
    const std::vector<PackedColor>& fiveColours = StylizedColorEffect::defaultPalette();
}

//==============================================================================================
TEST (StylizedCustomPalette, FewColoursMapByHueFamily)
{
    struct Case { PackedColor pixel; int slot; };
    // Greys go by brightness: 60 takes slot 4, 128 slot 2 and 255 slot 3. The dark (20, 10, 10)
    // also takes slot 4 although it leans to red, while the brighter (230, 40, 40) takes slot 0.
    const Case cases[] = {
        { rgb (128, 128, 128), 2 }, { rgb (60, 60, 60), 4 }, { rgb (255, 255, 255), 3 }, { rgb (20, 10, 10), 4 },
        { rgb (230, 40, 40), 0 }, { rgb (60, 200, 60), 1 }, { rgb (40, 60, 220), 2 }, { rgb (220, 40, 200), 2 },
    };
    for (const auto& c : cases)
    {
        auto image = solidImage (2, 1, c.pixel);
        applyCustomPalette (*image, fiveColours, 1.0f);
        // The hex value has alpha in its lowest byte, then red, green and blue going up, so (230,
        // 40, 40) is printed as 2828e6ff.
        EXPECT_EQ (image->getPixel (0, 0), fiveColours[(size_t) c.slot]) << std::hex << c.pixel;
    }

    // Half strength rounds halfway; transparent pixels and an all-transparent palette change nothing.
    auto half = solidImage (1, 1, rgb (128, 128, 128));
    // The grey heads for slot 2, whose blue is 255: halfway from 128 is 191.5, which rounds up to
    // 192.
    applyCustomPalette (*half, fiveColours, 0.5f);
    EXPECT_EQ (half->getPixel (0, 0), rgb (64, 136, 192));
    auto clear = solidImage (1, 1, packColor (0, 128, 128, 128));
    applyCustomPalette (*clear, fiveColours, 1.0f);
    EXPECT_EQ (clear->getPixel (0, 0), packColor (0, 128, 128, 128));
    auto untouched = gradientImage (8, 8);
    // The copy must be taken before the calls, as applyCustomPalette writes into the image it is
    // given.
    const SxRef<SxImageRgbaBytes> copy = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*untouched));
    applyCustomPalette (*untouched, { packColor (0, 255, 0, 0), packColor (0, 0, 255, 0) }, 1.0f);
    // A strength that is not a number must also leave the picture alone. This palette is opaque,
    // so the strength is the one reason for doing nothing here.
    applyCustomPalette (*untouched, fiveColours, std::nanf (""));
    EXPECT_EQ (std::memcmp (untouched->getData(), copy->getData(), 8 * 8 * 4), 0);
}

TEST (StylizedCustomPalette, SixOrMoreTakeTheNearestInLab)
{
    auto palette = fiveColours;
    // The sixth entry is what switches the rule from hue families to the nearest colour.
    palette.push_back (rgb (128, 128, 128));
    // The solid colour stays in pixel 0 alone, as the next two lines overwrite pixels 1 and 2 with
    // a near red and a dark blue.
    auto image = solidImage (3, 1, rgb (120, 125, 130));
    image->setPixel (rgb (245, 30, 25), 1, 0);
    image->setPixel (rgb (20, 22, 110), 2, 0);
    applyCustomPalette (*image, palette, 1.0f);
    EXPECT_EQ (image->getPixel (0, 0), rgb (128, 128, 128)); // the five-colour rule would give slot 2
    EXPECT_EQ (image->getPixel (1, 0), palette[0]);
    EXPECT_EQ (image->getPixel (2, 0), palette[4]);
}

// A photo-sized image keeps each colour's answer as it meets it; a row on its own answers every pixel.
// Both give the same bytes, transparent pixels untouched.
TEST (StylizedCustomPalette, KeptAnswersGiveTheSameBytesAsAnsweringEachPixel)
{
    // Five colours plus the eight added below make 13, so the nearest-in-Lab rule applies.
    auto palette = fiveColours;
    for (int k = 0; k < 8; ++k)
        palette.push_back (rgb (30 * k, 255 - 25 * k, (90 * k) % 256));
    const int w = 1536, h = 720;
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    // A fixed seed keeps the noise, and so any mismatch, the same on every run.
    juce::Random random (11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Smooth areas repeat colours; noise makes many new ones.
            const int n = random.nextInt (24);
            // Pixels whose x + y is a multiple of 97 are transparent, for example (0, 0) and (97,
            // 0). The noise n is shared by red and green, and the remainder wraps them: at x =
            // 1535 with n = 23, red is 255 + 23 = 278, which becomes 22.
            image->setPixel (packColor ((x + y) % 97 == 0 ? 0 : 255, (uint8_t) ((x / 6 + n) % 256),
                                        (uint8_t) ((y / 3 + n) % 256), (uint8_t) ((x + y) / 9 % 256)), x, y);
        }
    // Guards the premise of the test: 1536 * 720 = 1105920 pixels, just above 1 << 20 = 1048576. A
    // smaller picture might be answered pixel by pixel on both sides and prove nothing.
    ASSERT_GE (image->getPixelCount(), (size_t) 1 << 20);

    // One row is reused for the whole height. The mapping overwrites it, so each pass must refill
    // every pixel from the untouched image.
    auto rows = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, 1));
    std::vector<PackedColor> expected;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
            rows->setPixel (image->getPixel (x, y), x, 0);
        applyCustomPalette (*rows, palette, 0.8f);
        for (int x = 0; x < w; ++x)
            expected.push_back (rows->getPixel (x, 0));
    }
    // Must come after the loop above, which still reads the original pixels from this image.
    applyCustomPalette (*image, palette, 0.8f);
    // Counting gives one failure with a total instead of a message for each differing pixel.
    size_t differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += image->getPixel (x, y) != expected[(size_t) y * (size_t) w + (size_t) x] ? 1 : 0;
    EXPECT_EQ (differing, 0u);
}

//==============================================================================================
TEST (StylizedFillMask, CurvesBandsInversionAndNoMask)
{
    StylizedColorEffect layer;
    // With fillStyle 0 there is no mask at all, which is different from the all-zero mask that
    // fillStyle 1 gives below when no subject mask is set.
    EXPECT_FALSE (layer.buildFillMask (20, 20)); // "Full"

    layer.fillStyle = 1;
    auto none = layer.buildFillMask (20, 20);
    ASSERT_TRUE (none);
    EXPECT_EQ (none->at (10, 10), 0);
    layer.invertSubject = true;
    EXPECT_EQ (layer.buildFillMask (20, 20)->at (10, 10), 0) << "inverted without a mask fills nothing";

    layer.invertSubject = false;
    layer.hasSubjectMask = true;
    // Curve points are fractions of the picture. At 40 by 20, pixel (8, 10) is (0.2, 0.5), inside
    // both rectangles, so the second one, marked false, takes it away again.
    layer.subjectMask.curves = { rectangleCurve (0.0f, 0.0f, 0.5f, 1.0f, true), rectangleCurve (0.1f, 0.4f, 0.3f, 0.6f, false) };
    auto curves = layer.buildFillMask (40, 20);
    EXPECT_EQ (curves->at (2, 2), 255);
    EXPECT_EQ (curves->at (8, 10), 0) << "a negative curve cuts a hole";
    EXPECT_EQ (curves->at (35, 10), 0);
    layer.invertSubject = true;
    auto inverted = layer.buildFillMask (40, 20);
    EXPECT_EQ (inverted->at (2, 2), 0);
    EXPECT_EQ (inverted->at (35, 10), 255);

    // Two bands: the density of both.
    layer.invertSubject = false;
    // These curves are in pixels of a 200 by 100 picture, the size handed to setMaskList. One
    // covers everything and the other the left half.
    SelectMaskData wide, narrow;
    wide.curves = { rectangleCurve (0.0f, 0.0f, 200.0f, 100.0f, true) };
    narrow.curves = { rectangleCurve (0.0f, 0.0f, 100.0f, 100.0f, true) };
    layer.setMaskList ({ wide, narrow }, 0, 10);
    EXPECT_EQ (layer.maskBands.size(), 0u) << "a zero width changes nothing";
    layer.setMaskList ({ wide, narrow }, 200, 100);
    ASSERT_EQ (layer.maskBands.size(), 2u);
    auto bands = layer.buildFillMask (40, 20);
    // At 40 by 20, x = 5 lies under both bands and x = 35 under the wide one alone. The second
    // check also shows that the bands count where the curves gave 0 before.
    EXPECT_GT (bands->at (5, 10), bands->at (35, 10));
    EXPECT_GT (bands->at (35, 10), 0);
}

//==============================================================================================
TEST (StylizedDriver, StatusTextsCacheAndFailure)
{
    seedSystemRandom (1);
    Stack stack (gradientImage (48, 32), rgb (0, 0, 0));
    StylizedColorEffect layer;
    layer.getRenderedImage (stack.context);
    EXPECT_TRUE (layer.getStatusText().endsWith ("source colors")) << layer.getStatusText();
    EXPECT_TRUE (layer.getStatusText().startsWith ("Direct colors / "));
    // This is a copy, as auto drops a reference, so the old analysis pointer is still there to
    // compare with after later renders.
    const auto cached = layer.getCachedResult();
    ASSERT_TRUE (cached.analysis);
    // The rendered picture is not kept in the cached result, whereas the analysis is.
    EXPECT_TRUE (cached.image.empty());
    EXPECT_NE (layer.getCachedSourceStamp(), 0);

    // A colour change reuses the analysis.
    layer.colorMode = 5;
    // Passing false drops the result but leaves the analysis, as the pointer check below confirms.
    layer.invalidateStylizeCaches (false);
    layer.getRenderedImage (stack.context);
    EXPECT_EQ (layer.getCachedResult().analysis.get(), cached.analysis.get());

    // A full-resolution render reuses the preview's result and keeps nothing.
    RenderContext full = stack.context;
    // Set on a copy, so the later renders with stack.context are still previews.
    full.fullResolution = true;
    layer.invalidateStylizeCaches (false);
    const auto before = layer.getCachedResult();
    layer.stylize (full, stack.photo.get(), 48, 32, false);
    EXPECT_EQ (layer.getCachedResult().analysis.get(), before.analysis.get());
    EXPECT_EQ (layer.getCachedResult().grouping.get(), before.grouping.get());

    // A failing renderer shows the source and says so; the cache is dropped.
    layer.resultHook = [] (StylizedRenderer::Result& r) { r.image.release(); };
    layer.invalidateStylizeCaches (false);
    auto* out = layer.getRenderedImage (stack.context);
    EXPECT_EQ (layer.getStatusText(), StylizedColorEffect::renderFailedText);
    EXPECT_FALSE (layer.getCachedResult().analysis);
    EXPECT_EQ (layer.getCachedSourceStamp(), 0);
    // The stack below is black while the source has red 5 * 255 / 48 = 26 here, so the check can
    // tell the source from the backdrop.
    EXPECT_EQ (out->getPixel (5, 7), stack.photo->getPixel (5, 7));
    layer.resultHook = [] (StylizedRenderer::Result& r) { r.image.release(); r.error = "Region analysis failed."; };
    layer.invalidateStylizeCaches (false);
    layer.getRenderedImage (stack.context);
    EXPECT_EQ (layer.getStatusText(), "Region analysis failed.");

    // The hook stays on the layer until it is cleared, and would make this render fail too.
    layer.resultHook = nullptr;
    layer.customPalette = true;
    layer.invalidateStylizeCaches (false);
    layer.getRenderedImage (stack.context);
    EXPECT_EQ (layer.getStatusText(), StylizedColorEffect::customPaletteText);
}

TEST (StylizedDriver, CompositeFollowsOpacityAndFill)
{
    // This grey maps to slot 2, which is (0, 144, 255). At opacity 0.5 over black that gives 72
    // and 127.5, the latter cut to 127.
    Stack stack (solidImage (20, 10, rgb (128, 128, 128)), rgb (0, 0, 0));
    StylizedColorEffect layer;
    layer.customPalette = true;
    layer.colorMode = 2;
    layer.setPalette (fiveColours);
    layer.setOpacity (0.5f);
    layer.fillStyle = 1;
    layer.hasSubjectMask = true;
    layer.subjectMask.curves = { rectangleCurve (0.0f, 0.0f, 0.5f, 1.0f, true) };
    auto* out = layer.getRenderedImage (stack.context);
    ASSERT_NE (out, nullptr);
    // Inside: half of slot 2's colour over black (truncated); outside: the stack unchanged.
    EXPECT_EQ (out->getPixel (2, 5), packColor (255, 0, 72, 127));
    EXPECT_EQ (out->getPixel (17, 5), rgb (0, 0, 0));
}

// The effect form rewrites the picture it is handed. At opacity 0 it must leave the bytes alone
// and not even build a stylized image.
TEST (StylizedDriver, FxFormAtOpacityZeroChangesNothing)
{
    StylizedColorSubLayer fx;
    fx.customPalette = true;
    fx.setPalette (fiveColours);
    auto image = gradientImage (16, 16);
    const auto copy = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*image));
    fx.setOpacity (0.0f);
    fx.applyAsBeforeFx ({}, *image);
    EXPECT_EQ (std::memcmp (image->getData(), copy->getData(), 16 * 16 * 4), 0);
    EXPECT_FALSE (fx.getStylizedImage());

    // The same layer at full opacity must change the picture, which shows that the first check did
    // not pass merely because the setup has no effect.
    fx.setOpacity (1.0f);
    fx.applyAsBeforeFx ({}, *image);
    EXPECT_NE (std::memcmp (image->getData(), copy->getData(), 16 * 16 * 4), 0);
    EXPECT_EQ (fx.getFxStage(), FxStage::before);
}

// Renders on this thread while another keeps editing the layer. Colours can't be predicted here,
// so the test asks for a picture from each of the 40 renders.
TEST (StylizedDriver, PaletteEditsDuringRendersKeepTheSnapshot)
{
    seedSystemRandom (2);
    Stack stack (gradientImage (64, 48), rgb (0, 0, 0));
    StylizedColorEffect layer;
    layer.colorMode = 2;
    std::atomic<bool> done { false };
    std::thread editor ([&]
    {
        juce::Random random (9);
        while (! done)
        {
            std::vector<PackedColor> colours ((size_t) (1 + random.nextInt (27)));
            for (auto& c : colours)
                c = rgb (random.nextInt (256), random.nextInt (256), random.nextInt (256));
            layer.setPalette (colours);
            // The fields are written directly, so the layer's lock is held for all three, and a
            // holder of the lock sees them change together. setPalette is called before the lock
            // is taken.
            const juce::ScopedLock sl (layer.getLock());
            layer.colorMode = random.nextInt (7);
            layer.customPalette = random.nextBool();
            // Gives 8 to 65, the range that loading clamps the colour count to.
            layer.colorCount = (float) (8 + random.nextInt (58));
        }
    });
    for (int i = 0; i < 40; ++i)
    {
        layer.invalidateStylizeCaches (i % 5 == 0);
        ASSERT_NE (layer.getRenderedImage (stack.context), nullptr);
    }
    // Must be set before join, which would otherwise wait forever on the editor's loop.
    done = true;
    editor.join();
}

//==============================================================================================
TEST (StylizedReview, FruitsInEachModeAndInsideAMask)
{
    seedSystemRandom (4);
    auto photo = fixturePhoto ("fruits.jpg", 480);
    ASSERT_TRUE (photo);
    struct Look { const char* name; int mode; bool custom; bool masked; float strength; };
    const Look looks[] = {
        { "original", 0, false, false, 1.0f }, { "color-wash", 5, false, false, 1.0f },
        { "artistic-palette", 2, false, false, 1.0f }, { "custom-palette", 2, true, false, 0.85f },
        { "original-in-subject-mask", 0, false, true, 1.0f },
    };
    for (const auto& look : looks)
    {
        Stack stack (photo, rgb (0, 0, 0));
        // Replaces the black backdrop with the photo, so pixels outside the mask can be compared
        // with the photo at the end.
        stack.below->copyPixelsFrom (*photo);
        StylizedColorEffect layer;
        layer.simplificationEnabled = true;
        layer.colorMode = look.mode;
        layer.customPalette = look.custom;
        layer.strength = look.strength;
        if (look.mode == 2)
        {
            // Any seed but 1 will do, as an artistic mode with seed 1 has its seed redrawn.
            layer.variationSeed = 5;
            layer.generateNewPalette();
            // Set again so that the look's own choice holds whatever generateNewPalette leaves in
            // the flag.
            layer.customPalette = look.custom;
        }
        if (look.masked)
        {
            layer.fillStyle = 1;
            layer.hasSubjectMask = true;
            // An oval of 24 points around the centre, from 0.2 to 0.8 across and 0.15 to 0.85
            // down. All three vertices of a segment are the same point, so the edges are straight.
            SxBezierCurve oval;
            oval.closed = true;
            for (int i = 0; i < 24; ++i)
            {
                const float t = (float) i / 24.0f * juce::MathConstants<float>::twoPi;
                const SxVertex v (0.5f + 0.3f * std::cos (t), 0.5f + 0.35f * std::sin (t));
                oval.segments.push_back ({ v, v, v });
            }
            layer.subjectMask.curves = { oval };
        }
        auto* out = layer.getRenderedImage (stack.context);
        ASSERT_NE (out, nullptr);
        writeReviewPng (*out, juce::String ("stylized-color-fruits-") + look.name + ".png", ReviewAlpha::dropped);

        // Flat areas: far fewer distinct colours than the photo.
        std::set<PackedColor> distinct;
        for (int y = 0; y < out->getHeight(); y += 3)
            for (int x = 0; x < out->getWidth(); x += 3)
                distinct.insert (out->getPixel (x, y));
        // A masked look keeps photo pixels outside the oval, and a strength of 0.85 mixes source
        // colours back in, so neither has a small number of colours to check.
        if (! look.masked && look.strength >= 1.0f)
        {
            EXPECT_LE (distinct.size(), 70u) << look.name;
        }
        if (look.masked)
        {
            EXPECT_EQ (out->getPixel (2, 2), photo->getPixel (2, 2)) << "nothing outside the mask";
        }
    }
}
