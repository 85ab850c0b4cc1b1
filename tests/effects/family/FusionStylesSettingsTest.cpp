/*
 * Pins down how the two fusion layers store, load, reset and randomise their settings, and which
 * numbers they derive from them for painting; no picture is rendered. The storage tests save a
 * layer to a property set, remove or alter keys in it, load it into another layer and compare
 * fields or the text of a second save. Checks that hold for both styles run over the kinds table,
 * while differences between them are tested on layers made directly.
 */
#include "effects/family/fusion/MacchiaFusionEffect.h"
#include "effects/family/fusion/OilFusionEffect.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

#include "effects/family/support/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace StrokeRenderSupport;
using namespace StyleTestSupport;

// The settings of the fusion styles (Oil Fusion, Macchia Fusion): their keys and constant keys, reset and
// randomisation, the cross-bleed amount, the chain parameters, the Stroke Mix setting and Brush Style 0.
namespace
{
    // Both entries are handled as OilFusionEffect, which MacchiaFusionEffect must therefore derive
    // from; the shared checks can touch only what that base offers.
    const StyleKind<OilFusionEffect> kinds[] = {
        { "OilFusionEffect", [] { return std::make_unique<OilFusionEffect>(); } },
        { "MacchiaFusionEffect", [] { return std::make_unique<MacchiaFusionEffect>(); } },
    };
}

using FusionStyles = SeededStyleTest<58>;

TEST_F (FusionStyles, KeysAfterTheKnifeKeysWithConstants)
{
    OilFusionEffect layer;
    layer.blendAcross = 0.7f;
    layer.reliefFusion = 0.2f;
    auto set = savedSettings (layer);
    const auto keys = set.getAllProperties().getAllKeys();
    const juce::StringArray tail { "blendAcross", "blendStreak", "reliefFusion", "alongBleed", "colorCouple", "fingerWidth",
                                   "reliefDrag", "furrowStrength" };
    // Guards the index below, which counts back from the end and would turn negative with too few
    // keys. Only the last eight keys are compared, so keys may be added ahead of them.
    ASSERT_GE (keys.size(), tail.size());
    for (int i = 0; i < tail.size(); ++i)
        EXPECT_EQ (keys[keys.size() - tail.size() + i], tail[i]);
    EXPECT_FLOAT_EQ (set.getFloatValue ("blendAcross", -1.0f), 0.7f);
    EXPECT_FLOAT_EQ (set.getFloatValue ("reliefFusion", -1.0f), 0.2f);
    // The fallback of -1 tells a missing key from a stored 0: these keys must be written, and
    // written as 0.
    for (const char* key : { "blendStreak", "alongBleed", "colorCouple", "fingerWidth", "reliefDrag", "furrowStrength" })
        EXPECT_EQ (set.getFloatValue (key, -1.0f), 0.0f) << key;
    EXPECT_FALSE (set.containsKey ("wetness"));

    // The constants are ignored on load; absent fusion keys load their defaults.
    auto withConstants = set;
    withConstants.setFloat ("blendStreak", 0.7f);
    withConstants.setFloat ("furrowStrength", 0.4f);
    OilFusionEffect a, b;
    a.loadSettings (set, SaveOptions());
    b.loadSettings (withConstants, SaveOptions());
    EXPECT_EQ (settingsText (savedSettings (a)), settingsText (savedSettings (b)));
    auto without = set;
    without.removeValue ("blendAcross");
    without.removeValue ("reliefFusion");
    OilFusionEffect c;
    // Neither value is a default, so 0.55 and 0.35 can only come from the load itself, not from
    // what the layer held before.
    c.blendAcross = c.reliefFusion = 0.9f;
    c.loadSettings (without, SaveOptions());
    EXPECT_FLOAT_EQ (c.blendAcross, 0.55f);
    EXPECT_FLOAT_EQ (c.reliefFusion, 0.35f);
}

TEST_F (FusionStyles, CrossBleedAmountAndChain)
{
    OilFusionEffect layer;
    struct Case { float across, cross; };
    // The amount is 0.3 times blendAcross clamped to 0..1: 0.5 gives 0.15, 2 gives no more than 1
    // does, and -1 gives 0.
    for (const auto& c : { Case { 2.0f, 0.3f }, Case { 1.0f, 0.3f }, Case { 0.5f, 0.15f }, Case { 0.0f, 0.0f }, Case { -1.0f, 0.0f } })
    {
        layer.blendAcross = c.across;
        EXPECT_FLOAT_EQ (layer.getCrossBleedAmount(), c.cross) << c.across;
    }
    EXPECT_EQ (layer.getGlossShininess(), 14.0f);
    EXPECT_TRUE (layer.usesKnifeAtlas());
    EXPECT_EQ (layer.getPatternParticipationBoost(), 0.0f);
    EXPECT_EQ (layer.getStrokeMixBinding(), nullptr);
    layer.getMacchiaSettings().followContours = 0.4f;
    layer.getMacchiaSettings().tuneDepthFusion = 0.3f;
    auto p = layer.getChainParameters();
    EXPECT_FLOAT_EQ (p.thinning, 0.4f);
    EXPECT_FLOAT_EQ (p.thinningReference, 1.0f);
    EXPECT_FLOAT_EQ (p.reserved7, 0.3f);
    layer.getMacchiaSettings().followContours = 0.0f;
    EXPECT_EQ (layer.getChainParameters().thinning, 0.0f);

    MacchiaFusionEffect macchia;
    macchia.getMacchiaSettings().followContours = 0.45f;
    // The roles are swapped compared with Oil Fusion. There followContours is the thinning against
    // a reference of 1; here the thinning is fixed at 1 and followContours, 0.45, becomes the
    // reference.
    p = macchia.getChainParameters();
    EXPECT_FLOAT_EQ (p.thinning, 1.0f);
    EXPECT_FLOAT_EQ (p.thinningReference, 0.45f);
    EXPECT_FLOAT_EQ (macchia.getPatternParticipationBoost(), 0.7f);
    EXPECT_FLOAT_EQ (macchia.getPatternReachBoost(), 0.85f);
    EXPECT_FLOAT_EQ (macchia.getPatternOverlapRelaxation(), 0.35f);
    // The binding is the address of the field itself, so a write through it changes the layer's
    // setting at once. Oil Fusion returns null above because it has no such setting.
    EXPECT_EQ (macchia.getStrokeMixBinding(), &macchia.mixKnifeStrokes);
    EXPECT_EQ (macchia.knifeAtlasName (0), "MultiColor-1");
    EXPECT_EQ (macchia.knifeAtlasName (1), "PaletteKnife-1");
    EXPECT_EQ (macchia.knifeStrokeWidthScale (1), 1.0f);
    SpriteTip tip;
    tip.box = SxBox (10.0f, 20.0f, 30.0f, 25.0f);
    for (int style : { 0, 4, 7 })
    {
        macchia.getSettings().brushStyle = style;
        const auto scaled = macchia.scaleTipForBrushStyle (tip);
        // The maximum moves out by one box size on each axis: 30 + 20 = 50 and 25 + 5 = 30. Styles
        // 0, 4 and 7 give the same result, so the scaling does not depend on the brush style.
        EXPECT_FLOAT_EQ (scaled.box.maxX, 50.0f);
        EXPECT_FLOAT_EQ (scaled.box.maxY, 30.0f);
    }
}

TEST_F (FusionStyles, ResetAndRandomisation)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        auto layer = kind.make();
        layer->blendAcross = 0.1f;
        layer->resetSettings();
        EXPECT_FLOAT_EQ (layer->blendAcross, 0.55f);
        EXPECT_FLOAT_EQ (layer->reliefFusion, 0.35f);
        EXPECT_FLOAT_EQ (layer->getMacchiaSettings().followContours, 0.325f);
        EXPECT_FLOAT_EQ (layer->getMacchiaSettings().paintGloss, 0.4f);
        EXPECT_FLOAT_EQ (layer->getMacchiaSettings().tuneChainLength, 0.5f);
        float lo[3] = { 9, 9, 9 }, hi[3] = { -9, -9, -9 };
        // Enough draws to come near both ends of each range. If they are even, one draw in 25
        // lands in the lowest 0.02 of blendAcross's 0.5 span, so 400 misses in a row are very
        // unlikely.
        for (int i = 0; i < 400; ++i)
        {
            layer->randomizeSettings();
            const float v[3] = { layer->blendAcross, layer->reliefFusion, layer->getMacchiaSettings().followContours };
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min (lo[k], v[k]);
                hi[k] = std::max (hi[k], v[k]);
            }
            EXPECT_EQ (layer->getSettings().brushStyle, 0);
        }
        // followContours tops out at 0.475, inside the 0.5 that its slider on the page allows.
        const float low[3] = { 0.35f, 0.2f, 0.25f }, high[3] = { 0.85f, 0.6f, 0.475f };
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_GE (lo[k], low[k]) << k;
            EXPECT_LT (lo[k], low[k] + 0.02f) << k;
            EXPECT_LE (hi[k], high[k]) << k;
            EXPECT_GT (hi[k], high[k] - 0.02f) << k;
        }
    }
}

TEST_F (FusionStyles, StrokeMixAndBrushStyleZero)
{
    MacchiaFusionEffect fresh;
    EXPECT_EQ (fresh.mixKnifeStrokes, 1);
    EXPECT_EQ (fresh.getSettings().brushStyle, 0);
    // The new instance is held only by a temporary, which lasts to the end of this statement, so
    // the field has to be read within it.
    EXPECT_EQ (static_cast<MacchiaFusionEffect*> (fresh.createInstance().get())->mixKnifeStrokes, 1);

    auto set = savedSettings (fresh);
    EXPECT_EQ (set.getIntValue ("mixKnifeStrokes", -1), 1);
    // A missing key does not mean the default: a new or reset layer has 1, but loading a set
    // without the key gives 0.
    set.removeValue ("mixKnifeStrokes");
    MacchiaFusionEffect absent;
    absent.loadSettings (set, SaveOptions());
    EXPECT_EQ (absent.mixKnifeStrokes, 0) << "a file without the key paints Macchia only";
    EXPECT_FALSE (absent.usesKnifeAtlas());
    absent.resetSettings();
    EXPECT_EQ (absent.mixKnifeStrokes, 1);

    // Out-of-range input is brought back on load: 5 becomes 1, and brush style 3 becomes 0.
    set.setInt ("mixKnifeStrokes", 5);
    set.setInt ("brushStyle", 3);
    MacchiaFusionEffect five;
    five.loadSettings (set, SaveOptions());
    EXPECT_EQ (five.mixKnifeStrokes, 1);
    EXPECT_EQ (five.getSettings().brushStyle, 0);
    // Set behind the loader's back to show that saving writes 0 by itself, whatever the field
    // holds.
    five.getSettings().brushStyle = 3;
    const auto again = savedSettings (five);
    EXPECT_EQ (again.getIntValue ("mixKnifeStrokes", -1), 1);
    EXPECT_EQ (again.getIntValue ("brushStyle", -1), 0);

    // 0 is the value that neither a reset nor a new layer would give, so a randomisation that
    // touched the field would show up.
    five.mixKnifeStrokes = 0;
    for (int i = 0; i < 20; ++i)
        five.randomizeSettings();
    EXPECT_EQ (five.mixKnifeStrokes, 0) << "randomisation keeps the Stroke Mix";
}

TEST_F (FusionStyles, SaveLoadSaveIsIdentical)
{
    // 0.61 differs from the default 0.55, so a value lost on the way cannot pass as a default.
    expectSaveLoadSaveIdentical (kinds, [] (OilFusionEffect& layer) { layer.blendAcross = 0.61f; });
}

TEST_F (FusionStyles, DamagedValuesLoadFinite)
{
    // Text, an empty value, infinities, NaN and huge numbers must all end as finite fields. The
    // bleed amount is checked as well because it is derived from blendAcross and must keep its 0.3
    // ceiling.
    forEachDamagedLoad (kinds, { "nan", "1e30", "-inf", "oil", "" }, [] (OilFusionEffect& layer) {
        for (float v : { layer.blendAcross, layer.reliefFusion, layer.getMacchiaSettings().followContours,
                         layer.getMacchiaSettings().paintGloss, layer.getCrossBleedAmount() })
            EXPECT_TRUE (std::isfinite (v));
        EXPECT_LE (layer.getCrossBleedAmount(), 0.3f);
    });
}
