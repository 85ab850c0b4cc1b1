/*
 * Checks how the abrasion layer and its FX form load, save, reset and randomise their settings,
 * and how hand-painted mask strokes reach the picture. Settings travel through an SxPropertySet,
 * filled by hand or by savedSettings, and come back through loadSettings. The painting tests drive
 * a stroke from paintDab or paintSegment to strokeFinished and read pixels on the way. Brush size
 * lives in the shared ManualBrushValues, so a test that changes it has to reset it before it ends.
 * Each test seeds the system random generator with a fixed number to keep its run repeatable.
 */
#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/relief/TextureReliefSubLayer.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/painting/HandStrokeMask.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/RenderContext.h"
#include "layers/base/SaveOptions.h"
#include "tools/SxTool.h"

#include "support/LayerSettingsText.h"
#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

// The texture relief layer's stored settings, reset and FX form (all on the CPU).
namespace
{
}

TEST (AbrasionEffect, StoredValuesLoadClampedWithTheirDefaults)
{
    seedSystemRandom (5);
    struct Case
    {
        // One stored key with its raw text, a reader for the field it should land in, and the
        // value expected there. The readers widen to double so that integer and float fields share
        // one table.
        const char* key;
        const char* value;
        std::function<double (const AbrasionEffect&)> read;
        double expected;
    };
    // mVariation is stored as a fraction and read in thousandths: 0.25 becomes seed 250. Numbers
    // outside a field's range land on its nearest limit, as style 9 gives 5 and 1e300, too large
    // for a float, gives 1. Text that is no usable number falls back: nan gives 0.35 and garbage
    // gives 0.
    const std::vector<Case> cases = {
        { "mVariation", "0.25", [] (const AbrasionEffect& e) { return (double) e.wearSeed; }, 250.0 },
        { "textureStyle", "9", [] (const AbrasionEffect& e) { return (double) e.textureStyle; }, 5.0 },
        { "textureVariation", "1.7", [] (const AbrasionEffect& e) { return (double) e.textureVariation; }, 1.0 },
        { "rubThrough", "0.2", [] (const AbrasionEffect& e) { return (double) e.rubThrough; }, 1.0 },
        { "textureDepth", "nan", [] (const AbrasionEffect& e) { return (double) e.textureDepth; }, 0.35 },
        { "textureScale", "1e300", [] (const AbrasionEffect& e) { return (double) e.textureScale; }, 1.0 },
        { "textureReliefSeed", "garbage", [] (const AbrasionEffect& e) { return (double) e.textureReliefSeed; }, 0.0 },
        { "styleMode", "-4", [] (const AbrasionEffect& e) { return (double) e.styleMode; }, 0.0 },
        { "wearDepth", "", [] (const AbrasionEffect& e) { return (double) e.wearDepth; }, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        SxPropertySet set;
        set.setString (c.key, c.value);
        // A new effect for each row, so a value loaded for one key cannot carry over and hide a
        // failure in the next.
        AbrasionEffect effect;
        effect.loadSettings (set, SaveOptions());
        EXPECT_NEAR (c.read (effect), c.expected, 1e-6);
    }
}

TEST (AbrasionEffect, SaveLoadSaveIsIdenticalAndResetRestoresTheLight)
{
    seedSystemRandom (6);
    AbrasionEffect first;
    first.styleMode = 1;
    first.textureStyle = 3;
    first.wearSeed = 4321;
    const auto once = savedSettings (first);
    AbrasionEffect second;
    second.loadSettings (once, SaveOptions());
    EXPECT_EQ (settingsText (savedSettings (second)), settingsText (once));
    // Equal texts would also result if the seed were missing from both saves, so the field itself
    // is checked as well.
    EXPECT_EQ (second.wearSeed, 4321);

    // The reference is taken before the reset and read after it, so resetSettings has to rewrite
    // this light in place. Replacing the light object would leave the reference stale.
    auto& light = *second.getShading().lights.front();
    light.azimuth = 0.2f;
    light.lightStrength = 0.1f;
    second.resetSettings();
    EXPECT_EQ (second.styleMode, 0);
    EXPECT_FLOAT_EQ (second.rubThrough, 1.0f);
    EXPECT_FLOAT_EQ (light.azimuth, -0.375f);
    EXPECT_FLOAT_EQ (light.elevation, 0.5f);
    EXPECT_FLOAT_EQ (light.lightStrength, 0.7f);
    EXPECT_FLOAT_EQ (light.shadowStrength, 0.55f);
}

TEST (AbrasionEffect, RandomisationStaysInItsRanges)
{
    seedSystemRandom (7);
    AbrasionEffect effect;
    int worn = 0;
    // The same effect is randomised over and over, so a value that drifted from its previous one
    // would in time leave its range. The azimuth range is the reset value -0.375 plus or minus
    // 0.15.
    for (int i = 0; i < 200; ++i)
    {
        effect.randomizeSettings();
        const auto& light = *effect.getShading().lights.front();
        EXPECT_TRUE (effect.textureStyle >= 0 && effect.textureStyle < AbrasionEffect::textureStyleCount);
        EXPECT_TRUE (effect.threshold >= 0.4f && effect.threshold <= 0.7f);
        EXPECT_TRUE (light.elevation >= 0.35f && light.elevation <= 0.8f);
        EXPECT_TRUE (light.azimuth >= -0.525f && light.azimuth <= -0.225f);
        EXPECT_TRUE (light.lightStrength >= 0.35f && light.lightStrength <= 1.0f);
        EXPECT_TRUE (light.shadowStrength >= 0.2f && light.shadowStrength <= 0.9f);
        worn += effect.wearDepth > 0.0f ? 1 : 0;
    }
    // A quarter of 200 layers is 50; the wide limits leave room for chance but still catch a wear
    // that is switched on nearly always or hardly ever.
    EXPECT_GT (worn, 20);
    EXPECT_LT (worn, 90) << "about a quarter of the layers are worn";
}

TEST (AbrasionEffect, StoredStrokesFollowTheDocumentOnlyWithinAHundredfold)
{
    seedSystemRandom (9);
    // The stroke is stored from a document of 1000 x 800 and loaded into one twice as large, which
    // makes the honest factor 2 on both axes.
    SourceImageCallback saved (1000, 800), opened (2000, 1600);
    AbrasionEffect original;
    original.setLayerCallback (&saved);
    PointMaskStroke stroke;
    stroke.points = { SxVertex (100.0f, 200.0f), SxVertex (300.0f, 400.0f) };
    stroke.brushSize = 50.0f;
    original.getPointMasks().push_back (stroke);
    const auto set = savedSettings (original);

    struct Case
    {
        const char* docWidth;
        const char* docHeight;
        float fx, fy;   // 1, 1: the stored coordinates are kept
    };
    // A stored size that would stretch by more than a hundredfold (or by an infinite factor) is damaged.
    const Case cases[] = { { "1000", "800", 2.0f, 2.0f }, { "25", "20", 80.0f, 80.0f }, { "1", "1", 1.0f, 1.0f },
                           { "1e-30", "800", 1.0f, 1.0f }, { "1000", "1e-40", 1.0f, 1.0f } };
    // The factor is the opened size over the stored one: 2000 / 25 = 80 is still applied, 2000 / 1
    // = 2000 is not. With 1e-30 the quotient is huge but finite, with 1e-40 it is beyond the range
    // of a float. In the last two rows one axis alone is damaged, yet both keep their stored
    // coordinates, so a stroke is never stretched on one axis only.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.docWidth) + " x " + c.docHeight);
        // Each row alters its own copy; the set with the saved stroke stays as it was for the next
        // row.
        auto damaged = set;
        damaged.setString ("docSize.x", c.docWidth);
        damaged.setString ("docSize.y", c.docHeight);
        AbrasionEffect loaded;
        loaded.setLayerCallback (&opened);
        loaded.loadSettings (damaged, SaveOptions());
        // Asserted rather than expected, because the lines below index into the lists and must not
        // run when the stroke or a point is lost.
        ASSERT_EQ (loaded.getPointMasks().size(), 1u);
        const auto& s = loaded.getPointMasks().front();
        ASSERT_EQ (s.points.size(), 2u);
        EXPECT_FLOAT_EQ (s.points[1].x, 300.0f * c.fx);
        EXPECT_FLOAT_EQ (s.points[1].y, 400.0f * c.fy);
        // The diameter scales along with the points. Both factors are equal in each row, so the
        // check holds whichever axis supplies the scale.
        EXPECT_FLOAT_EQ (s.brushSize, 50.0f * c.fx);
    }
}

TEST (AbrasionEffect, AHugeRememberedBrushPaintsADabTwiceTheDocumentAtMost)
{
    seedSystemRandom (10);
    SourceImageCallback document (64, 48);
    AbrasionEffect effect;
    effect.setLayerCallback (&document);
    SxPropertySet set;
    set.setString ("manualBrushSize", "1e9");   // the hand-brush size every loaded layer brings along
    effect.loadSettings (set, SaveOptions());
    // Loading the layer wrote the size to the shared brush values unclamped; the limit is
    // therefore applied when painting, which the rest of the test relies on.
    ASSERT_FLOAT_EQ (ManualBrushValues::shared().manualBrushSize, 1.0e9f);

    // The dab is built 128 pixels wide (a soft round dab): from the middle it reaches the corners, which
    // lie 40 pixels out, at about a third of its strength.
    effect.paintDab (SxVertex (32.0f, 24.0f), nullptr, false);
    const auto& live = HandStrokeMask::liveBuffer();
    // The live buffer holds the stroke in progress at document size. Asserted because the reads
    // below dereference it.
    ASSERT_TRUE (live.get() != nullptr && live->getWidth() == 64 && live->getHeight() == 48);
    EXPECT_EQ (live->at (32, 24), 255);
    EXPECT_TRUE (live->at (0, 0) > 40 && live->at (0, 0) < 130) << (int) live->at (0, 0);
    effect.strokeFinished (nullptr, { SxVertex (32.0f, 24.0f) });
    // The shared brush values outlive this test, so the huge size must not stay behind for the
    // next one.
    ManualBrushValues::resetShared();

    // A stored stroke of that size is held to the same diameter when the mask is rebuilt.
    SxImageAlphaByte fill (64, 48);
    PointMaskStroke stroke;
    stroke.points = { SxVertex (32.0f, 24.0f) };
    stroke.brushSize = 1.0e9f;
    stroke.brushOpacity = 1.0f;
    HandStrokeMask::applyStrokes (fill, { stroke });
    EXPECT_EQ (fill.at (32, 24), 255);
    EXPECT_TRUE (fill.at (0, 0) > 40 && fill.at (0, 0) < 130) << (int) fill.at (0, 0);
    // The limit is twice the longer side, 2 x 64 = 128; a brush of 40 lies below it and passes
    // unchanged.
    EXPECT_FLOAT_EQ (HandStrokeMask::dabSize (1.0e9f, 64, 48), 128.0f);
    EXPECT_FLOAT_EQ (HandStrokeMask::dabSize (40.0f, 64, 48), 40.0f);
}

// While a mask stroke is painted the composite shows it at once, as the finished stroke and the next
// render show it (Wear Through, whose wear is the alpha of the image below).
TEST (AbrasionEffect, AMaskStrokeShowsWhileItIsPainted)
{
    ManualBrushValues::resetShared();
    // A 40 pixel brush reaches 20 pixels from its middle, which the search area and the 22 pixel
    // limit further down are matched to.
    ManualBrushValues::shared().manualBrushSize = 40.0f;
    SourceImageCallback document (64, 48);
    // Opaque everywhere, so any alpha below 255 in the result comes from the wear alone.
    document.image->fill (packColor (255, 200, 120, 60));
    RenderContext context = document.wholeImageContext();
    // An effect in Wear Through mode with its two brush tools, set up alike each time except for
    // the mask it starts from. Threshold 1 and the fixed seed 77 give each instance the same
    // strong wear pattern.
    struct Worn
    {
        AbrasionEffect effect;
        SxTool brushOn, brushOff;
        Worn (SourceImageCallback& document, int fillStyle)
        {
            effect.setLayerCallback (&document);
            effect.styleMode = 0;
            effect.threshold = 1.0f;
            effect.wearSeed = 77;
            effect.getSettings().strokeFillStyle = fillStyle;   // 0 Full, 1 Brush (empty)
            effect.setBrushTools (&brushOn, &brushOff);
        }
    };
    // Renders the effect and copies the first byte of each pixel, its alpha. The copy matters: the
    // image belongs to the effect, and later renders must not alter a sample already taken.
    const auto alphas = [&context] (AbrasionEffect& effect)
    {
        const auto* image = effect.getRenderedImage (context);
        std::vector<int> a;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                a.push_back (image->getRow (y)[x * 4]);
        return a;
    };

    // The stroke goes where the full mask wears most, on the left.
    seedSystemRandom (11);
    Worn full (document, 0);
    const auto worn = alphas (full.effect);
    // Index of the pixel with the lowest alpha so far, starting at column 8, row 8. The search
    // ends at column 19, so the stroke leaves the right part of the picture untouched for
    // comparison.
    int centre = 8 * 64 + 8;
    for (int y = 8; y < 40; ++y)
        for (int x = 8; x < 20; ++x)
            if (worn[(size_t) (y * 64 + x)] < worn[(size_t) centre])
                centre = y * 64 + x;
    const int wear = 255 - worn[(size_t) centre];
    // The wear must be well above the tolerance of 3 used below, or a stroke that did nothing
    // could pass for a correct one.
    ASSERT_GT (wear, 60) << "no worn patch on the left";
    const SxVertex point ((float) (centre % 64), (float) (centre / 64));

    for (const bool brushOn : { false, true })
    {
        SCOPED_TRACE (brushOn ? "brush on over an empty mask" : "brush off over a full mask");
        seedSystemRandom (11);
        Worn layer (document, brushOn ? 1 : 0);
        auto& effect = layer.effect;
        const auto before = alphas (effect);
        SxTool& tool = brushOn ? layer.brushOn : layer.brushOff;
        layer.brushOn.setSelected (brushOn);
        layer.brushOff.setSelected (! brushOn);
        ASSERT_TRUE (effect.canPaint (&tool));
        // Start and end are the same point, so the segment is a single dab. The last argument is
        // true for the brush that takes away from the mask.
        effect.paintSegment (&tool, point, point, nullptr, ! brushOn);
        // The painted region is flushed before the sample is taken, with the stroke still
        // unfinished.
        effect.flushRegion (&tool);
        const auto during = alphas (effect);
        effect.strokeFinished (&tool, { point });
        const auto after = alphas (effect);
        // Makes the last sample come from a new render instead of the picture updated during
        // painting.
        effect.invalidate();
        const auto rendered = alphas (effect);

        // Brush on at its opacity 0.75 shows three quarters of the wear under the dab's middle; brush off at
        // 1.0 none.
        const int expected = brushOn ? wear * 191 / 255 : 0;
        EXPECT_NEAR (255 - during[(size_t) centre], expected, 3);
        EXPECT_NE (during[(size_t) centre], before[(size_t) centre]);
        int changedOutside = 0, apart = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const size_t i = (size_t) (y * 64 + x);
                // The dab's radius is 20; two more pixels allow for its soft edge. Beyond that a
                // pixel must match the sample from before the stroke exactly.
                if (std::hypot ((float) x - point.x, (float) y - point.y) > 22.0f)
                    changedOutside += during[i] != before[i] ? 1 : 0;
                // Keeps the largest difference of the live picture from either later one, over all
                // pixels.
                apart = std::max ({ apart, std::abs (during[i] - after[i]), std::abs (during[i] - rendered[i]) });
            }
        EXPECT_EQ (changedOutside, 0);
        EXPECT_LE (apart, 2) << "the stroke shows the same while painted, finished and rendered again";
    }
    ManualBrushValues::resetShared();
}

TEST (TextureReliefSubLayer, IsAlwaysTextureRelief)
{
    seedSystemRandom (8);
    TextureReliefSubLayer fx;
    EXPECT_EQ (fx.styleMode, 1);
    SxPropertySet set;
    // A stored mode 0 is valid for the abrasion layer, so it passes any range check; the sub layer
    // has to put its own mode back after loading.
    set.setInt ("styleMode", 0);
    fx.loadSettings (set, SaveOptions());
    EXPECT_EQ (fx.styleMode, 1);
    fx.resetSettings();
    EXPECT_EQ (fx.styleMode, 1);
    // Repeated because a mode left to chance could come out as 1 in a single try.
    for (int i = 0; i < 30; ++i)
    {
        fx.randomizeSettings();
        EXPECT_EQ (fx.styleMode, 1);
    }
    EXPECT_EQ (fx.getClassName(), "TextureReliefSubLayer");
    EXPECT_EQ (fx.getTypeName(), "Texture Relief FX");
}
