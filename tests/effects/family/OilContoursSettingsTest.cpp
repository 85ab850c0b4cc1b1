#include "effects/family/detail/OilContoursEffect.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

#include "effects/stroke/support/StrokeRenderSupport.h"

#include "support/LayerSettingsText.h"
#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace StrokeRenderSupport;

// Oil Contours' own keys: older contour-layer sets, clamping, the written-only renderer version, the
// stroke seed and "Vary Brush Strokes", its detail range and atlas factors.
class OilContours : public StrokeRenderTest
{
protected:
    void SetUp() override
    {
        StrokeRenderTest::SetUp();
        seedSystemRandom (60);
    }
};

// Sets of an older contour layer (no "mBrushSize") take Oil Detail's keys, the fixed detail values and
// their contour seed; newer sets load as stored, then bounded; the contour values fall back to the
// contour layer's keys, then to 0.65, and are clamped.
TEST_F (OilContours, LegacyAndClampedLoads)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> keys;
        float detail, width, size, depth, seed, variation;   // seed -1: not checked
    };
    const Case cases[] = {
        { "contour-layer set", { { "smoothing", "0.3" }, { "outlineSize", "0.8" } }, 0.3f, 0.8f, 0.12f, 0.18f, 104729.0f, 0.5f },
        { "its own contour seed", { { "smoothing", "0.3" }, { "contourSeed", "17" } }, 0.3f, 0.65f, 0.12f, 0.18f, 17.0f, 0.5f },
        { "new keys win", { { "smoothing", "0.3" }, { "contourDetail", "1.4" }, { "contourWidth", "-0.5" } },
          1.0f, 0.0f, 0.12f, 0.18f, 104729.0f, 0.5f },
        { "nothing at all", {}, 0.65f, 0.65f, 0.12f, 0.18f, 104729.0f, 0.5f },
        { "not a number", { { "contourDetail", "nan" } }, 0.65f, 0.65f, 0.12f, 0.18f, 104729.0f, 0.5f },
        { "a detail set", { { "mBrushSize", "0.01" }, { "bristleDepth", "0.3" }, { "seed", "12" }, { "mVariation", "0.2" },
                            { "outlineSize", "0.4" } }, 0.65f, 0.4f, 0.02f, 0.3f, 12.0f, 0.2f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        for (const auto& [key, value] : c.keys)
            set.setString (key, value);
        OilContoursEffect layer;
        layer.loadSettings (set, SaveOptions());
        EXPECT_FLOAT_EQ (layer.contourDetail, c.detail);
        EXPECT_FLOAT_EQ (layer.contourWidth, c.width);
        EXPECT_FLOAT_EQ (layer.getSettings().mBrushSize, c.size);
        EXPECT_FLOAT_EQ (layer.getSettings().bristleDepth, c.depth);
        EXPECT_FLOAT_EQ (layer.getSettings().seed, c.seed);
        EXPECT_FLOAT_EQ (layer.getSettings().mVariation, c.variation);
        EXPECT_EQ (layer.getSettings().strokeFillStyle, 2);
        EXPECT_FALSE (layer.getSettings().conformToMask);
        // A completed set saves Oil Detail's pins too.
        const auto out = savedSettings (layer);
        EXPECT_FLOAT_EQ (out.getFloatValue ("blendAcross", -1.0f), 0.0f);
        EXPECT_FLOAT_EQ (out.getFloatValue ("reliefFusion", -1.0f), 0.2f);
    }
}

// "strokeVariationSeed" loads clamped to 0..999999; the renderer version is written 3 whatever was stored.
TEST_F (OilContours, SeedClampAndRendererVersion)
{
    struct Case { const char* stored; int seed; };
    for (const auto& c : { Case { "-5", 0 }, Case { "1e12", 999999 }, Case { "999999", 999999 }, Case { "42", 42 },
                           Case { "junk", 0 }, Case { "nan", 0 } })
    {
        SCOPED_TRACE (c.stored);
        OilContoursEffect layer;
        auto set = savedSettings (layer);
        set.setString ("strokeVariationSeed", c.stored);
        set.setInt ("oilContourRendererVersion", 7);
        layer.loadSettings (set, SaveOptions());
        EXPECT_EQ (layer.strokeVariationSeed, c.seed);
        const auto out = savedSettings (layer);
        EXPECT_EQ (out.getIntValue ("strokeVariationSeed", -1), c.seed);
        EXPECT_EQ (out.getIntValue ("oilContourRendererVersion", -1), 3);
    }
}

// Each press raises the seed (999999 wraps to 0) with one undo step and a re-render; nothing else
// changes, and the stroke seed follows.
TEST_F (OilContours, VaryBrushStrokesChangesOnlyTheSeed)
{
    SourceImageCallback callback (64, 48);
    OilContoursEffect layer;
    layer.setLayerCallback (&callback);
    layer.getSettings().mVariation = 0.4f;
    layer.strokeVariationSeed = 999998;
    juce::TextButton button;
    button.setName ("varyBrushStrokesButton");

    auto withoutSeed = [] (SxPropertySet set) { set.removeValue ("strokeVariationSeed"); return settingsText (set); };
    const auto before = withoutSeed (savedSettings (layer));
    const int expected[] = { 999999, 0, 1 };
    for (int press = 0; press < 3; ++press)
    {
        layer.setNeedsRender (false);
        layer.controlChanged (&button);
        EXPECT_EQ (layer.strokeVariationSeed, expected[press]);
        EXPECT_EQ (callback.undoSnapshots, press + 1);
        EXPECT_TRUE (layer.needsRender());
        EXPECT_EQ (layer.strokeSeed(), 400 + expected[press]);
    }
    EXPECT_EQ (withoutSeed (savedSettings (layer)), before);

    // Without a callback there is nobody to record the step; the seed still moves.
    OilContoursEffect alone;
    alone.controlChanged (&button);
    EXPECT_EQ (alone.strokeVariationSeed, 1);
}

// The dab opacity is the mask byte over 255 (the default would give 0 below 200).
TEST_F (OilContours, DabOpacityFollowsTheMask)
{
    OilContoursEffect layer;
    struct Case { int byte; float opacity; };
    for (const auto& c : { Case { 0, 0.0f }, Case { 128, 128.0f / 255.0f }, Case { 199, 199.0f / 255.0f }, Case { 255, 1.0f } })
        EXPECT_FLOAT_EQ (layer.dabOpacityFromMask ((uint8_t) c.byte), c.opacity) << c.byte;
}

// The atlas size factor rises from 0.177 to 0.20625 over the detail range 0.02..0.2 (0.177 below it);
// the amount is Oil Detail's times 1.2.
TEST_F (OilContours, AtlasFactors)
{
    struct Case { float size, factor; };
    for (const auto& c : { Case { 0.02f, 0.177f }, Case { 0.11f, 0.192375f }, Case { 0.2f, 0.20625f }, Case { 0.0f, 0.177f } })
    {
        SCOPED_TRACE (c.size);
        OilContoursEffect layer;
        layer.getSettings().mBrushSize = c.size;
        EXPECT_NEAR (layer.getDetailSizeFactor(), c.factor, 1e-5f);
    }

    OilContoursEffect contours;
    contours.getSettings().mBrushSize = 0.11f;
    OilDetailEffect detail;
    detail.loadSettings (savedSettings (contours), SaveOptions());
    detail.getSettings().mBrushSize = 0.11f;
    float amount[2], size[2], bristle[2];
    int soften = 0, dampen = 0;
    juce::String index;
    ASSERT_TRUE (contours.loadBrushSheet (amount[0], size[0], bristle[0], index, RenderContext(), soften, dampen).get() != nullptr);
    ASSERT_TRUE (detail.loadBrushSheet (amount[1], size[1], bristle[1], index, RenderContext(), soften, dampen).get() != nullptr);
    EXPECT_NEAR (amount[0] / amount[1], 1.2f / detail.getDetailAmountFactor(), 1e-5f);
    EXPECT_NEAR (size[0] / size[1], contours.getDetailSizeFactor() / detail.getDetailSizeFactor(), 1e-5f);
}

// Reset returns the contour values to 0.65 and the seed to 0; randomisation draws the contour values
// in their ranges and keeps the seed.
TEST_F (OilContours, ResetAndRandomise)
{
    for (int i = 0; i < 50; ++i)
    {
        OilContoursEffect layer;
        layer.strokeVariationSeed = 77;
        layer.randomizeSettings();
        ASSERT_GE (layer.contourDetail, 0.45f);
        ASSERT_LE (layer.contourDetail, 0.85f);
        ASSERT_GE (layer.contourWidth, 0.35f);
        ASSERT_LE (layer.contourWidth, 0.8f);
        ASSERT_EQ (layer.strokeVariationSeed, 77);
        ASSERT_EQ (layer.getSettings().strokeFillStyle, 2);
        layer.getSettings().strokeFillStyle = 0;
        layer.resetSettings();
        ASSERT_FLOAT_EQ (layer.contourDetail, 0.65f);
        ASSERT_FLOAT_EQ (layer.contourWidth, 0.65f);
        ASSERT_EQ (layer.strokeVariationSeed, 0);
        ASSERT_EQ (layer.getSettings().strokeFillStyle, 2);
        ASSERT_FALSE (layer.getSettings().conformToMask);
    }
    OilContoursEffect layer;
    EXPECT_TRUE (layer.dependsOnLayersBelow());
}
