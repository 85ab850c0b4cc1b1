/*
 * Checks how an Impressionism layer fills, keeps and restores its settings. Where a value depends
 * on chance, the tests hand the layer a ScriptedRandom whose draws are listed up front, so an
 * expected number can be worked out as low + draw * width. They also count the draws, because an
 * added or dropped one shifts the values after it. The shared values sit in getSettings() and the
 * effect's own in getOwnSettings(); the save and load tests send both through an SxPropertySet.
 * The last test pins the defaults and looks the class up in the layer registry.
 */
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/StrokeEffectPrototypes.h"
#include "effects/stroke/impressionism/Impressionism.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerRegistry.h"

#include "effects/stroke/support/StrokeSettingsTest.h"
#include "support/InMemoryResourcePack.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace
{
    class ImpressionismSettingsTest : public StrokeSettingsTest {};

    // The draws of one randomise: brushStyle, bristleCanvasStyle, paintDetail, extraPaintDetail,
    // strokeColorShift, mBrushSize, brushThickness, mVariation, canvasDepth, saturation, bristleDepth,
    // bristleStrength, seed, overlay name, overlay strength and its gate (spill is not drawn).
    constexpr size_t drawsPerRandomise = 16;

    // Returns the keys in stored order, which the save test relies on. The const_cast is there
    // because getAllProperties() is not a const member; the set is only read here, and the keys
    // are copied into the result.
    juce::StringArray keysOf (const SxPropertySet& set)
    {
        return const_cast<SxPropertySet&> (set).getAllProperties().getAllKeys();
    }
}

TEST_F (ImpressionismSettingsTest, ResetGivesTheTableValuesBeforeRandomising)
{
    Impressionism layer;
    // Every draw 0 gives the low end of each range; the reset values show where nothing is drawn.
    ScriptedRandom random (std::vector<float> (drawsPerRandomise, 0.0f));
    layer.setRandomSource (&random);
    // These three start away from their reset values, so a 0 afterwards shows that the reset wrote
    // the field, and 0.33 shows a field it left alone.
    layer.getSettings().hueShift = 0.4f;
    layer.getSettings().specialRecipeBlend = 0.5f;
    layer.getSettings().detailBrushSize = 0.33f;
    layer.resetSettings();
    // The random source is declared after the layer and so destroyed before it. Detaching it keeps
    // the layer from holding a pointer to a dead object; the other tests do the same.
    layer.setRandomSource (nullptr);

    const auto& s = layer.getSettings();
    // A reset also randomises, which is why it uses up the full set of draws.
    EXPECT_EQ (random.getDrawCount(), drawsPerRandomise);
    EXPECT_FLOAT_EQ (layer.getOpacity(), 1.0f);
    EXPECT_EQ (s.hueShift, 0.0f);
    EXPECT_EQ (s.specialRecipeBlend, 0.0f);
    EXPECT_FLOAT_EQ (s.detailBrushSize, 0.33f);   // not Impressionism's
    EXPECT_EQ (s.overlayTextureFileName, "Artistic_01");
    // The gate draw is 0 like the rest, which is not above 0.7, so the strength ends at 0 whatever
    // its own draw gave.
    EXPECT_EQ (s.overlayStrength, 0.0f);
    EXPECT_EQ (s.spill, 0.0f);
}

TEST_F (ImpressionismSettingsTest, RandomiseDrawsInOrderWithinTheRanges)
{
    // One value r feeds all 16 draws, so a row shows the same end of every range at once. With r =
    // 0.999 the size is 0.25 + 0.65 * 0.999 = 0.89935 and the style is 7 * 0.999 = 6.993, cut to
    // 6: the top end is approached but not reached.
    struct Case { const char* name; float r; int style; int canvas; float detail, shift, size, thickness, variation,
                  depth, saturation, bristleDepth, bristleStrength, seed, overlay; };
    const Case cases[] = {
        { "low ends", 0.0f, 0, 0, 0.2f, 0.1f, 0.25f, 0.5f, 0.25f, 0.25f, 0.1f, 0.25f, 0.25f, 0.0f, 0.0f },
        { "high ends; entry 7 is never drawn", 0.999f, 6, 1, 0.9992f, 0.6994f, 0.89935f, 0.9995f, 0.59965f, 0.59965f,
          0.74935f, 0.89935f, 0.99925f, 99.9f, 0.4997f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Impressionism layer;
        // Fill style, mask flag and spill take no draw. They start away from 0 and false to show
        // that the randomise still writes them.
        layer.getSettings().strokeFillStyle = 2;
        layer.getSettings().conformToMask = true;
        layer.getSettings().spill = 0.5f;
        ScriptedRandom random (std::vector<float> (drawsPerRandomise, c.r));
        layer.setRandomSource (&random);
        layer.randomizeSettings();
        layer.setRandomSource (nullptr);

        const auto& s = layer.getSettings();
        const auto& own = layer.getOwnSettings();
        EXPECT_EQ (random.getDrawCount(), drawsPerRandomise);
        EXPECT_EQ (s.strokeFillStyle, 0);
        EXPECT_FALSE (s.conformToMask);
        EXPECT_EQ (s.brushStyle, c.style);
        EXPECT_EQ (own.bristleCanvasStyle, c.canvas);
        EXPECT_NEAR (own.paintDetail, c.detail, 1e-5);
        EXPECT_NEAR (own.extraPaintDetail, c.detail, 1e-5);
        EXPECT_NEAR (s.strokeColorShift, c.shift, 1e-5);
        EXPECT_NEAR (s.mBrushSize, c.size, 1e-5);
        EXPECT_NEAR (s.brushThickness, c.thickness, 1e-5);
        EXPECT_NEAR (s.mVariation, c.variation, 1e-5);
        EXPECT_NEAR (s.canvasDepth, c.depth, 1e-5);
        EXPECT_NEAR (s.saturation, c.saturation, 1e-5);
        EXPECT_NEAR (s.bristleDepth, c.bristleDepth, 1e-5);
        EXPECT_NEAR (s.bristleStrength, c.bristleStrength, 1e-5);
        EXPECT_EQ (s.spill, 0.0f);
        // The seed runs up towards 100 instead of 1 (0.999 gives 99.9), so its tolerance is wider.
        EXPECT_NEAR (s.seed, c.seed, 1e-3);
        // The gate is the draw after the strength. A draw of 0 fails it and gives 0; 0.999 passes
        // it and keeps 0.4997, which fits 0.2 + 0.3 * 0.999.
        EXPECT_NEAR (s.overlayStrength, c.overlay, 1e-5);   // kept only above the 0.7 gate
        EXPECT_EQ (s.overlayTextureFileName, "Artistic_01");   // the pack has no overlays
        ASSERT_EQ (layer.getShading().lights.size(), 1u);
        EXPECT_TRUE (layer.getShading().lights[0]->selected);
    }
}

TEST_F (ImpressionismSettingsTest, RandomiseNamesAnOverlayOfTheGroup)
{
    InMemoryResourcePack overlays;
    overlays.addSolidPng ("Artistic_Overlay", "Artistic_03.jpg", 2, 2, juce::Colours::grey);
    overlays.addSolidPng ("Artistic_Overlay", "Artistic_09.jpg", 2, 2, juce::Colours::grey);
    overlays.install();
    Impressionism layer;
    std::vector<float> script (drawsPerRandomise, 0.5f);
    // Counted from 0, entry 13 is the overlay name in the list at drawsPerRandomise: 0.75 * 2
    // items = 1.5, cut to 1. The name is stored without its extension. The gate draw stays at 0.5,
    // below 0.7, so a name is chosen even when the strength ends at 0.
    script[13] = 0.75f;   // the overlay name draw: item 1 of 2
    ScriptedRandom random (script);
    layer.setRandomSource (&random);
    layer.randomizeSettings();
    layer.setRandomSource (nullptr);
    EXPECT_EQ (layer.getSettings().overlayTextureFileName, "Artistic_09");
}

TEST_F (ImpressionismSettingsTest, RandomizePaintDetailClampsItsRange)
{
    // The script holds the draw for paintDetail, then the one for extraPaintDetail. In the last
    // row 0.2 + 0.4 * 0.5 = 0.4 and 0.2 + 0.4 * 0.25 = 0.3, so the pair is not sorted. In the
    // first row the range has no width, yet both draws are still taken.
    struct Case { const char* name; float lo, hi; std::vector<float> script; float low, high; };
    const Case cases[] = {
        { "hi below lo gives lo twice", 0.8f, 0.3f, { 0.1f, 0.9f }, 0.8f, 0.8f },
        { "a range past both ends is 0..1", -1.0f, 2.0f, { 0.0f, 0.999f }, 0.0f, 0.999f },
        { "a range inside", 0.2f, 0.6f, { 0.5f, 0.25f }, 0.4f, 0.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Impressionism layer;
        ScriptedRandom random (c.script);
        layer.setRandomSource (&random);
        layer.randomizePaintDetail (c.lo, c.hi);
        layer.setRandomSource (nullptr);
        EXPECT_EQ (random.getDrawCount(), 2u);
        EXPECT_NEAR (layer.getOwnSettings().paintDetail, c.low, 1e-6);
        EXPECT_NEAR (layer.getOwnSettings().extraPaintDetail, c.high, 1e-6);
    }
}

TEST_F (ImpressionismSettingsTest, BlendStrokeSizePullsTheDetailValuesByA)
{
    // The weight a moves each value from where it stands towards its draw. With the 0.5 arguments
    // used below, a = 1 gives 0.7 + 0.3 * draw and 0.65 + 0.35 * draw, so 0.999 leads to 0.9997
    // and 0.99965. Both draws are taken at a = 0 too, which keeps the random sequence independent
    // of a.
    struct Case { const char* name; float a; std::vector<float> script; float detail, extra; };
    const Case cases[] = {
        { "a = 0 leaves them", 0.0f, { 0.999f, 0.999f }, 0.4f, 0.3f },
        { "a = 1 sets them from the draws (low)", 1.0f, { 0.0f, 0.0f }, 0.7f, 0.65f },
        { "a = 1 sets them from the draws (high)", 1.0f, { 0.999f, 0.999f }, 0.9997f, 0.99965f },
        { "a above 1 counts as 1", 7.0f, { 0.0f, 0.0f }, 0.7f, 0.65f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Impressionism layer;
        layer.getOwnSettings().paintDetail = 0.4f;
        layer.getOwnSettings().extraPaintDetail = 0.3f;
        ScriptedRandom random (c.script);
        layer.setRandomSource (&random);
        layer.blendStrokeSize (c.a, 0.5f, 0.5f);
        layer.setRandomSource (nullptr);
        EXPECT_EQ (random.getDrawCount(), 2u);
        EXPECT_NEAR (layer.getOwnSettings().paintDetail, c.detail, 1e-5);
        EXPECT_NEAR (layer.getOwnSettings().extraPaintDetail, c.extra, 1e-5);
    }
}

TEST_F (ImpressionismSettingsTest, ScaledStrokeSizeIgnoresTheBrushStyle)
{
    Impressionism layer;
    // Style 9 lies past the last brush entry. It must give the same sizes as style 0: 12.5 at
    // brush size 0 and 28 at brush size 1.
    for (int style : { 0, 9 })
    {
        layer.getSettings().brushStyle = style;
        layer.getSettings().mBrushSize = 0.0f;
        EXPECT_FLOAT_EQ (layer.getScaledStrokeSize (1.0f), 12.5f);
        layer.getSettings().mBrushSize = 1.0f;
        EXPECT_FLOAT_EQ (layer.getScaledStrokeSize (1.0f), 28.0f);
    }
}

TEST_F (ImpressionismSettingsTest, SaveWritesOwnKeysLastWithSpillZero)
{
    Impressionism layer;
    layer.getSettings().spill = 0.3f;
    // The members run canvas style, paintDetail, extraPaintDetail, while the saved keys put the
    // canvas style last. A change to the member order would silently alter initialisers like this
    // one.
    layer.getOwnSettings() = { 4, 0.625f, 0.375f };
    SxPropertySet set;
    layer.saveSettings (set, {});
    const auto keys = keysOf (set);
    ASSERT_GE (keys.size(), 3);
    EXPECT_EQ (keys[keys.size() - 3], "paintDetail");
    EXPECT_EQ (keys[keys.size() - 2], "extraPaintDetail");
    EXPECT_EQ (keys[keys.size() - 1], "bristleCanvasStyle");
    // The fallback of -1 tells a stored 0 from a missing key. The order check below leans on this,
    // since indexOf gives -1 for a missing key and that would count as smaller.
    EXPECT_EQ (set.getFloatValue ("spill", -1.0f), 0.0f);
    // The key keeps its place among the base's.
    EXPECT_LT (keys.indexOf ("spill"), keys.indexOf ("SxShading"));

    Impressionism loaded;
    loaded.loadSettings (set, {});
    EXPECT_EQ (loaded.getOwnSettings().bristleCanvasStyle, 4);
    EXPECT_FLOAT_EQ (loaded.getOwnSettings().paintDetail, 0.625f);
    EXPECT_FLOAT_EQ (loaded.getOwnSettings().extraPaintDetail, 0.375f);
}

TEST_F (ImpressionismSettingsTest, LoadForcesSpillToZeroAndReadsMissingDetailAsZero)
{
    Impressionism layer;
    // Non-zero starting values show that the zeros below come from the load: a missing key reads
    // as 0 and does not keep the old value.
    layer.getOwnSettings() = { 3, 0.5f, 0.5f };
    SxPropertySet set;
    set.setFloat ("spill", 0.3f);
    set.setFloat ("mVariation", 0.4f);
    layer.loadSettings (set, {});
    EXPECT_EQ (layer.getSettings().spill, 0.0f);
    EXPECT_FLOAT_EQ (layer.getSettings().mVariation, 0.4f);
    EXPECT_EQ (layer.getOwnSettings().paintDetail, 0.0f);
    EXPECT_EQ (layer.getOwnSettings().extraPaintDetail, 0.0f);
    EXPECT_EQ (layer.getOwnSettings().bristleCanvasStyle, 0);

    SxPropertySet damaged;
    // A NaN would spread through every sum it enters, so this text has to load as 0.
    damaged.setString ("paintDetail", "nan");
    layer.loadSettings (damaged, {});
    EXPECT_EQ (layer.getOwnSettings().paintDetail, 0.0f);
}

TEST_F (ImpressionismSettingsTest, NewLayerDefaultsHooksAndRegistration)
{
    Impressionism layer;
    const auto& s = layer.getSettings();
    EXPECT_TRUE (layer.dependsOnLayersBelow());
    EXPECT_FALSE (VelimoraEffect().dependsOnLayersBelow());
    EXPECT_EQ (s.strokeFillStyle, 0);
    // A new layer is already randomised, so its values can only be bounded here: style 0 to 6, and
    // detail from 0.2 up to but not including 1.
    EXPECT_GE (s.brushStyle, 0);
    EXPECT_LE (s.brushStyle, 6);
    EXPECT_EQ (s.spill, 0.0f);
    EXPECT_GE (layer.getOwnSettings().paintDetail, 0.2f);
    EXPECT_LT (layer.getOwnSettings().paintDetail, 1.0f);
    EXPECT_EQ (layer.getShading().lights.size(), 1u);

    // The defaults the wet-paint effects build on.
    EXPECT_TRUE (layer.usesPaintDetail());
    // The opacity jumps from 0 to 1 between mask bytes 199 and 200, with no ramp.
    EXPECT_EQ (layer.dabOpacityFromMask (199), 0.0f);
    EXPECT_EQ (layer.dabOpacityFromMask (200), 1.0f);
    EXPECT_EQ (layer.getConformStrength(), 0.0f);
    EXPECT_EQ (layer.getChainStrength(), 0.0f);
    EXPECT_EQ (layer.getDepthStrengthFactor(), 1.5f);
    const auto k = layer.getDabSizeFactors();
    EXPECT_EQ (std::vector<float> ({ k.k0, k.k1, k.k2, k.k3, k.k4, k.k5 }), std::vector<float> ({ 1, 1, 1, 0, 0, 0 }));
    const auto c = layer.getChainParameters();
    EXPECT_EQ (std::vector<float> ({ c.lengthScale, c.lengthGrowth, c.widthGrowth, c.spacing, c.taper, c.edgeNormalizer,
                                     c.reserved7, c.tipChangeChance, c.sideBlend, c.fieldInfluence, c.optionVariation,
                                     c.thinning, c.thinningReference }),
               std::vector<float> ({ 1.0f, 0.65f, 0.35f, 0.5f, 0.55f, 0.12f, 0.6f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f }));

    // The seed is mVariation * 1000 rounded to the nearest whole number, halves away from zero:
    // 0.0005 scales to 0.5 and gives 1, -0.0005 gives -1, and 0.3334 scales to 333.4 and gives
    // 333.
    struct Case { float v; int seed; };
    for (const auto& c2 : { Case { 0.125f, 125 }, Case { 0.0005f, 1 }, Case { -0.0005f, -1 }, Case { 0.3334f, 333 } })
    {
        layer.getSettings().mVariation = c2.v;
        EXPECT_EQ (layer.strokeSeed(), c2.seed) << c2.v;
    }

    // The registry is shared between tests. Clearing it first means the class is found through the
    // registration made here, and clearing it at the end leaves nothing behind for later tests.
    clearLayerPrototypes();
    registerStrokeEffectPrototypes();
    auto made = createLayerByClassName ("Impressionism");
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->getDisplayName(), "Impressionism");
    EXPECT_EQ (made->getTypeName(), "Impressionism");
    EXPECT_NE (dynamic_cast<Impressionism*> (made.get()), nullptr);
    clearLayerPrototypes();
}
