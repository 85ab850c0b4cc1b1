/*
 * Checks how knife layers keep their settings, without painting anything: a layer is built, its
 * fields are written, loaded, reset or randomised, and the result is read back from the getters,
 * the fields or a freshly saved set. Most tests take their layers from one table of factories and
 * handle both styles as PaletteKnifeEffect, so the same expectations run on each. Tests that load
 * altered values first save the layer and then change keys in that set, so the rest of the input
 * stays as the layer wrote it.
 */
#include "effects/family/knife/FlatImpastoEffect.h"
#include "effects/family/knife/PaletteKnifeEffect.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

#include "effects/family/support/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace StrokeRenderSupport;
using namespace StyleTestSupport;

// The settings of the knife styles (Palette Knife, Flat Impasto): Follow Contours limited to 0..0.5,
// the fixed shadow tuning, their hooks, reset and randomisation, and their stored keys.
namespace
{
    // Both factories return a PaletteKnifeEffect pointer, which works because FlatImpastoEffect
    // derives from it. The order matters: ResetValues takes entry 0 as the knife and entry 1 as
    // the flat style.
    const StyleKind<PaletteKnifeEffect> kinds[] = {
        { "PaletteKnifeEffect", [] { return std::make_unique<PaletteKnifeEffect>(); } },
        { "FlatImpastoEffect", [] { return std::make_unique<FlatImpastoEffect>(); } },
    };
}

using KnifeStyles = SeededStyleTest<57>;

TEST_F (KnifeStyles, HooksAndNames)
{
    PaletteKnifeEffect knife;
    FlatImpastoEffect flat;
    EXPECT_EQ (knife.getDisplayName(), "Palette Knife");
    EXPECT_EQ (knife.getTypeName(), "Palette Knife");
    EXPECT_EQ (flat.getDisplayName(), "Flat Impasto");
    EXPECT_EQ (flat.getTypeName(), "Flat Impasto");
    // Checked for each class, since a derived style that merely inherited createInstance() would
    // hand back its base class.
    EXPECT_EQ (knife.createInstance()->getClassName(), "PaletteKnifeEffect");
    EXPECT_EQ (flat.createInstance()->getClassName(), "FlatImpastoEffect");
    // The cast gives both list entries one pointer type, without which the loop's list could not
    // be deduced. The hooks are then called through the base, as shared code would call them.
    for (PaletteKnifeEffect* layer : { &knife, static_cast<PaletteKnifeEffect*> (&flat) })
    {
        EXPECT_FALSE (layer->usesWetPaint());
        EXPECT_TRUE (layer->usesGlossAndShadow());
        EXPECT_TRUE (layer->usesFollowContours());
        EXPECT_FALSE (layer->showsShadowTuning());
        EXPECT_FALSE (layer->usesPaintDetail());
        EXPECT_EQ (layer->getGlossShininess(), 8.0f);
        EXPECT_EQ (layer->getConformStrength(), 0.0f);
        EXPECT_EQ (layer->getDepthStrengthFactor(), 1.0f);
        EXPECT_EQ (layer->getBrushAtlasCount(), 1);
        // The answer follows the index and not the class, so both layers must agree on it. What
        // separates the two styles is usesKnifeAtlas() and the size factors checked after the
        // loop.
        EXPECT_EQ (layer->knifeAtlasName (0), "PaletteKnife-1");
        EXPECT_EQ (layer->knifeAtlasName (1), "Flat-1");
        EXPECT_EQ (layer->knifeStrokeWidthScale (0), 1.0f);
        EXPECT_EQ (layer->knifeStrokeWidthScale (1), 2.0f);
    }
    EXPECT_TRUE (knife.usesKnifeAtlas());
    EXPECT_FALSE (flat.usesKnifeAtlas());
    // k0 scales a dab's first extent and k1 its second: with 2 and 1, a dab of 30 by 10 becomes 60
    // by 10.
    const auto k = flat.getDabSizeFactors();
    EXPECT_EQ (k.k0, 2.0f);
    EXPECT_EQ (k.k1, 1.0f);
    EXPECT_EQ (knife.getDabSizeFactors().k0, 1.0f);

    // The chain amount is Follow Contours limited, whatever the field holds.
    struct Case { float stored, amount; };
    // NaN needs its own case because every ordered comparison with it is false, so a simple clamp
    // could let it through; here it must come out as 0.
    for (const auto& c : { Case { 0.8f, 0.5f }, Case { 0.3f, 0.3f }, Case { -0.2f, 0.0f }, Case { std::nanf (""), 0.0f } })
    {
        // Writing the field directly bypasses loading, so the limit has to be applied by the
        // getters themselves.
        knife.getMacchiaSettings().followContours = c.stored;
        EXPECT_EQ (knife.getFollowContoursAmount(), c.amount) << c.stored;
        EXPECT_EQ (knife.getChainStrength(), c.amount) << c.stored;
    }
}

TEST_F (KnifeStyles, FollowContoursLimitedOnLoadAndSave)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        struct Case { const char* stored; float loaded; };
        for (const auto& c : { Case { "0.8", 0.5f }, Case { "-0.2", 0.0f }, Case { "0.35", 0.35f }, Case { "1e30", 0.5f } })
        {
            // A new layer for each case keeps a value loaded earlier from passing for the result
            // of this load.
            auto layer = kind.make();
            auto set = savedSettings (*layer);
            set.setValue ("followContours", c.stored);
            layer->loadSettings (set, SaveOptions());
            EXPECT_FLOAT_EQ (layer->getMacchiaSettings().followContours, c.loaded) << c.stored;
        }
        auto layer = kind.make();
        // This time the field itself is out of range and no load has corrected it, so saving must
        // apply the limit: 0.9 is stored as 0.5.
        layer->getMacchiaSettings().followContours = 0.9f;
        const auto set = savedSettings (*layer);
        // The fallback of -1 lies outside 0..0.5, so a missing key fails the check.
        EXPECT_FLOAT_EQ (set.getFloatValue ("followContours", -1.0f), 0.5f);
        EXPECT_FALSE (set.containsKey ("wetness"));
        for (const char* key : { "tuneChainFusion", "tuneDepthFusion", "tuneChainLength", "paintGloss", "castShadowStrength" })
            EXPECT_TRUE (set.containsKey (key)) << key;
    }
}

TEST_F (KnifeStyles, ShadowTuningFixedAfterLoad)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        auto layer = kind.make();
        auto set = savedSettings (*layer);
        // Each value differs from the one expected after loading, so a load that simply copied it
        // would fail. The wetness key has to be added by hand, as a knife layer does not save one.
        set.setFloat ("castShadowSoftness", 0.3f);
        set.setFloat ("castShadowRelief", 0.2f);
        set.setFloat ("castShadowAO", 0.6f);
        set.setFloat ("castShadowCrown", 0.7f);
        set.setFloat ("wetness", 0.9f);
        layer->loadSettings (set, SaveOptions());
        const auto& m = layer->getMacchiaSettings();
        EXPECT_EQ (m.castShadowSoftness, 1.0f);
        EXPECT_EQ (m.castShadowRelief, 1.0f);
        EXPECT_EQ (m.castShadowAO, 0.0f);
        EXPECT_EQ (m.castShadowCrown, 0.0f);
        EXPECT_EQ (m.wetness, 0.0f);
    }
}

TEST_F (KnifeStyles, ResetValues)
{
    struct Case { const char* name; std::function<std::unique_ptr<PaletteKnifeEffect>()> make; float gloss, shadow; };
    // Only gloss and shadow strength differ between the styles after a reset; the remaining
    // expectations are shared.
    for (const auto& c : { Case { "knife", kinds[0].make, 0.3f, 0.45f }, Case { "flat", kinds[1].make, 0.35f, 0.3f } })
    {
        SCOPED_TRACE (c.name);
        auto layer = c.make();
        // Both starting values differ from their reset values (0.1 against 0.5, 3 against 0), so a
        // reset that skipped them would show.
        layer->getMacchiaSettings().followContours = 0.1f;
        layer->getSettings().brushStyle = 3;
        layer->resetSettings();
        const auto& m = layer->getMacchiaSettings();
        EXPECT_FLOAT_EQ (m.followContours, 0.5f);
        EXPECT_FLOAT_EQ (layer->getSettings().bristleStrength, 0.35f);
        EXPECT_FLOAT_EQ (m.paintGloss, c.gloss);
        EXPECT_FLOAT_EQ (m.castShadowStrength, c.shadow);
        EXPECT_EQ (layer->getSettings().brushStyle, 0);
        EXPECT_EQ (m.castShadowSoftness, 1.0f);
        EXPECT_EQ (m.castShadowAO, 0.0f);
        EXPECT_FLOAT_EQ (m.tuneChainFusion, 0.65f);
        EXPECT_FLOAT_EQ (m.tuneDepthFusion, 0.6f);
    }
    // A new layer: bristle strength 0.35 and Follow Contours within its range.
    PaletteKnifeEffect fresh;
    EXPECT_LE (fresh.getMacchiaSettings().followContours, 0.5f);
    // This layer was neither loaded nor reset, so construction alone must already set the fixed
    // shadow tuning.
    EXPECT_EQ (fresh.getMacchiaSettings().castShadowRelief, 1.0f);
}

TEST_F (KnifeStyles, RandomisationRanges)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        auto layer = kind.make();
        // The lows start above and the highs below the expected ranges, so the first draw replaces
        // them all.
        float lowFollow = 1.0f, highFollow = 0.0f, lowBristle = 1.0f, highBristle = 0.0f;
        for (int i = 0; i < 400; ++i)
        {
            // Set again before every draw, so each of the 400 calls has to clear spill itself; set
            // once, it would test only the first.
            layer->getSettings().spill = 0.7f;
            layer->randomizeSettings();
            const auto& m = layer->getMacchiaSettings();
            const auto& s = layer->getSettings();
            EXPECT_EQ (s.brushStyle, 0);
            EXPECT_EQ (s.spill, 0.0f);
            EXPECT_EQ (m.wetness, 0.0f);
            EXPECT_EQ (m.castShadowCrown, 0.0f);
            lowFollow = std::min (lowFollow, m.followContours);
            highFollow = std::max (highFollow, m.followContours);
            lowBristle = std::min (lowBristle, s.bristleStrength);
            highBristle = std::max (highBristle, s.bristleStrength);
        }
        // Each pair of checks shows that the range is kept and also filled. Follow Contours spans
        // 0.3, so the band from 0.15 to 0.17 is a fifteenth of it; with even draws, the chance
        // that 400 of them all miss it is about 1 in 10^12.
        EXPECT_GE (lowFollow, 0.15f);
        EXPECT_LT (lowFollow, 0.17f);
        EXPECT_LE (highFollow, 0.45f);
        EXPECT_GT (highFollow, 0.43f);
        EXPECT_GE (lowBristle, 0.2f);
        EXPECT_LT (lowBristle, 0.22f);
        EXPECT_LE (highBristle, 0.5f);
        EXPECT_GT (highBristle, 0.48f);
    }
}

// A Palette Knife preset loads into Flat Impasto and back: the same keys, the same values.
TEST_F (KnifeStyles, PresetsMoveBetweenTheTwoKinds)
{
    PaletteKnifeEffect knife;
    knife.randomizeSettings();
    // Set after the randomisation so that it cannot be overwritten, and unlike either style's
    // reset gloss (0.3 and 0.35), so a load that fell back to a default would be noticed.
    knife.getMacchiaSettings().paintGloss = 0.41f;
    const auto fromKnife = savedSettings (knife);
    FlatImpastoEffect flat;
    flat.loadSettings (fromKnife, SaveOptions());
    const auto fromFlat = savedSettings (flat);
    // Comparing the whole text catches a key that only one style writes as well as a changed
    // value.
    EXPECT_EQ (settingsText (fromFlat), settingsText (fromKnife));
    PaletteKnifeEffect back;
    back.loadSettings (fromFlat, SaveOptions());
    EXPECT_EQ (settingsText (savedSettings (back)), settingsText (fromKnife));
}

TEST_F (KnifeStyles, SaveLoadSaveIsIdentical)
{
    // 0.22 is far from the reset value of 0.65, so falling back to that on load would change the
    // second save.
    expectSaveLoadSaveIdentical (kinds, [] (PaletteKnifeEffect& layer) { layer.getMacchiaSettings().tuneChainFusion = 0.22f; });
}

TEST_F (KnifeStyles, DamagedValuesLoadFinite)
{
    // The inputs mix non-finite numbers, a huge finite one, a word and an empty text.
    forEachDamagedLoad (kinds, { "nan", "1e30", "-inf", "knife", "" }, [] (PaletteKnifeEffect& layer) {
        const auto& m = layer.getMacchiaSettings();
        const auto& s = layer.getSettings();
        for (float v : { m.paintGloss, m.castShadowStrength, m.followContours, m.tuneChainFusion, m.tuneDepthFusion,
                         s.mBrushSize, s.bristleStrength })
            EXPECT_TRUE (std::isfinite (v));
        // Finiteness alone is not enough for this field: 1e30 fits in a float and would pass
        // isfinite(), so the range is checked as well.
        EXPECT_GE (m.followContours, 0.0f);
        EXPECT_LE (m.followContours, 0.5f);
    });
}
