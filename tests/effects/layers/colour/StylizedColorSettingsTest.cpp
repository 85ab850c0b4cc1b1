/*
 * Tests how the Stylized Color layer stores its settings and how its seeds and palettes are drawn.
 * Loading tests put string keys into a property set, as older versions or damaged data might leave
 * them, and check the migrated fields of a fresh layer; another saves a layer, loads it and saves
 * again. The seed tests follow stepSeed through redraws, randomizing and new palettes. The last
 * tests call generateHarmonicPalette directly with fixed seeds and check its size limits, its
 * closing colours and what decides the start hue.
 */
#include "effects/layers/colour/StylizedColorEffect.h"
#include "imaging/colour/HarmonicPalette.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"

#include "support/LayerSettingsText.h"
#include "support/TestMasks.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using TestMasks::rectangleCurve;

namespace
{
    PackedColor rgb (int r, int g, int b) { return packColor (255, (uint8_t) r, (uint8_t) g, (uint8_t) b); }

    // Loads into a fresh layer, so a key that the set lacks shows the loader's own fallback rather
    // than a value from an earlier load.
    std::unique_ptr<StylizedColorEffect> loaded (const SxPropertySet& set)
    {
        auto layer = std::make_unique<StylizedColorEffect>();
        layer->loadSettings (set, {});
        return layer;
    }

    // Takes red, green and blue from the upper three bytes and drops alpha, which sits in the
    // lowest. 2828e6ff in hex becomes red 230, green 40, blue 40.
    juce::Colour colourOf (PackedColor c) { return juce::Colour ((uint8_t) (c >> 8), (uint8_t) (c >> 16), (uint8_t) (c >> 24)); }

}

//==============================================================================================
TEST (StylizedColorLoad, OlderVersionsAndDamagedValuesMigrate)
{
    seedSystemRandom (11);
    // One stored settings set and the check for the layer it loads into. A failed ASSERT inside a
    // check leaves that lambda alone, so the remaining cases still run.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> keys;
        std::function<void (const StylizedColorEffect&)> check;
    };
    const std::vector<Case> cases {
        { "first generation keeps the low 8 bits",
          { { "style", "1" }, { "paletteCount", "1" }, { "paletteColor0.red", "300" }, { "paletteColor0.green", "5" }, { "paletteColor0.blue", "256" } },
          [] (const StylizedColorEffect& l) {
              // There is no version key here, which marks the first generation. Its channels wrap
              // instead of clamping: 300 - 256 = 44, and 256 becomes 0.
              EXPECT_TRUE (l.customPalette);
              EXPECT_EQ (l.colorMode, 2);
              EXPECT_FALSE (l.simplificationEnabled);
              ASSERT_EQ (l.palette.size(), 1u);
              EXPECT_EQ (l.palette[0], rgb (44, 5, 0));
          } },
        { "V1 reads the subject keys",
          { { "stylizedColorV4Version", "1" }, { "subjectStrength", "0.25" }, { "subjectKeepPalette", "1" }, { "subjectUseSourceColors", "0" },
            { "subjectPaletteCount", "2" }, { "subject0R", "10" }, { "subject1B", "20" }, { "hasSubjectMask", "1" }, { "variationSeed", "7" } },
          [] (const StylizedColorEffect& l) {
              // Channels that were not stored count as 0, so subject0R alone gives (10, 0, 0) and
              // subject1B alone gives (0, 0, 20). The stored mask flag turns into fillStyle 1.
              EXPECT_FLOAT_EQ (l.strength, 0.25f);
              EXPECT_TRUE (l.keepPalette);
              EXPECT_EQ (l.colorMode, 2);
              EXPECT_EQ (l.fillStyle, 1);
              EXPECT_EQ (l.variationSeed, 7);
              EXPECT_EQ (l.palette, (std::vector<PackedColor> { rgb (10, 0, 0), rgb (0, 0, 20) }));
          } },
        { "V2 source colours with a seed give Source Variation",
          { { "stylizedColorV4Version", "2" }, { "useSourceColors", "1" }, { "variationSeed", "9" }, { "fillStyle", "3" } },
          [] (const StylizedColorEffect& l) {
              // The seed decides the mode: 9 means a variation was in use, while the next case has
              // no seed and loads as Original. The out-of-range fillStyle 3 becomes 1.
              EXPECT_EQ (l.colorMode, 1);
              EXPECT_EQ (l.fillStyle, 1);
              EXPECT_FALSE (l.customPalette);
          } },
        { "V2 source colours with seed 1 give Original",
          { { "stylizedColorV4Version", "2" }, { "useSourceColors", "1" } },
          [] (const StylizedColorEffect& l) { EXPECT_EQ (l.colorMode, 0); } },
        { "colorMode 7 is the custom palette",
          { { "stylizedColorV4Version", "9" }, { "colorMode", "7" } },
          [] (const StylizedColorEffect& l) { EXPECT_TRUE (l.customPalette); EXPECT_EQ (l.colorMode, 2); } },
        { "colorMode 99 clamps",
          { { "stylizedColorV4Version", "9" }, { "colorMode", "99" }, { "variationSeed", "5" } },
          [] (const StylizedColorEffect& l) { EXPECT_FALSE (l.customPalette); EXPECT_EQ (l.colorMode, 6); } },
        { "Artistic with seed 1 redraws the seed",
          { { "stylizedColorV4Version", "9" }, { "colorMode", "2" }, { "variationSeed", "1" } },
          [] (const StylizedColorEffect& l) { EXPECT_GE (l.variationSeed, 2); } },
        { "Source Variation keeps seed 1",
          { { "stylizedColorV4Version", "9" }, { "colorMode", "1" }, { "variationSeed", "1" } },
          [] (const StylizedColorEffect& l) { EXPECT_EQ (l.variationSeed, 1); } },
        { "colour count 100 clamps to 65", { { "stylizedColorV4Version", "9" }, { "colorCount", "100" } },
          [] (const StylizedColorEffect& l) { EXPECT_FLOAT_EQ (l.colorCount, 65.0f); } },
        { "colour count 3 clamps to 8", { { "stylizedColorV4Version", "9" }, { "colorCount", "3" } },
          [] (const StylizedColorEffect& l) { EXPECT_FLOAT_EQ (l.colorCount, 8.0f); } },
        { "no simplificationEnabled enables it", { { "stylizedColorV4Version", "9" } },
          [] (const StylizedColorEffect& l) { EXPECT_TRUE (l.simplificationEnabled); } },
        { "paletteCount 0 gives the default five", { { "stylizedColorV4Version", "9" }, { "paletteCount", "0" } },
          [] (const StylizedColorEffect& l) { EXPECT_EQ (l.palette, StylizedColorEffect::defaultPalette()); } },
        { "huge or negative counts, channel 300, NaN strengths",
          { { "stylizedColorV4Version", "9" }, { "paletteCount", "-4" }, { "strength", "nan" }, { "simplification", "inf" },
            { "detailProtection", "-3" }, { "layerOpacity", "nan" }, { "v4NormalizedMaskBandsCount", "1000000000" } },
          [] (const StylizedColorEffect& l) {
              // Values that are not finite fall back to a default: strength and opacity to 1,
              // simplification to 0.5 although it was infinite. The finite -3 is clamped to the
              // lower end, 0, instead.
              EXPECT_EQ (l.palette, StylizedColorEffect::defaultPalette());
              EXPECT_FLOAT_EQ (l.strength, 1.0f);
              EXPECT_FLOAT_EQ (l.simplification, 0.5f);
              EXPECT_FLOAT_EQ (l.detailProtection, 0.0f);
              EXPECT_FLOAT_EQ (l.getOpacity(), 1.0f);
              // No band entries are stored, so a loader that trusted the count would try to build
              // a thousand million bands.
              EXPECT_LT (l.maskBands.size(), 20u) << "the band count is bounded by the stored entries";
          } },
    };
    for (const auto& c : cases)
    {
        // Adds the case's description to any failure, including one inside its check.
        SCOPED_TRACE (c.what);
        SxPropertySet set;
        for (const auto& [key, value] : c.keys)
            set.setString (key, value);
        // The temporary layer lives until the end of this statement, so the reference passed to
        // the check stays valid.
        c.check (*loaded (set));
    }

    // 30 colours load their first 27, each channel clamped.
    SxPropertySet many;
    many.setInt ("stylizedColorV4Version", 9);
    many.setInt ("paletteCount", 30);
    // Green carries the index, so a loaded colour shows which entry it came from.
    for (int i = 0; i < 30; ++i)
    {
        many.setInt ("palette" + juce::String (i) + "R", 300);
        many.setInt ("palette" + juce::String (i) + "G", i);
        many.setInt ("palette" + juce::String (i) + "B", -5);
    }
    const auto layer = loaded (many);
    // Stops the test before entry 26 is read from a palette that is too short.
    ASSERT_EQ (layer->palette.size(), 27u);
    // Version 9 clamps where the first generation wraps: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ (layer->palette[26], rgb (255, 26, 0));
}

// Fills a layer with values unlike the defaults, saves it, and expects a second layer to come back
// with the same values.
TEST (StylizedColorLoad, SaveRoundTripsAndDropsOldKeys)
{
    seedSystemRandom (3);
    StylizedColorEffect layer;
    layer.fillStyle = 1;
    layer.variationSeed = 1234;
    layer.simplification = 0.25f;
    layer.colorCount = 40.4f;
    layer.strength = 0.6f;
    layer.customPalette = true;
    layer.colorMode = 2;
    layer.keepPalette = true;
    layer.paletteSeed = 99;
    layer.hasSubjectMask = true;
    layer.invertSubject = true;
    layer.setPalette ({ rgb (1, 2, 3), rgb (200, 100, 50) });
    layer.subjectMask.curves.push_back (rectangleCurve (0.1f, 0.1f, 0.6f, 0.7f, true));
    layer.maskRecipe.Mode = 2;

    SxPropertySet set;
    // An old key put in beforehand, to show that saving removes it from a set that is written
    // over.
    set.setString ("exaggeration", "0.5");
    layer.saveSettings (set, {});
    EXPECT_FALSE (set.containsKey ("exaggeration"));
    EXPECT_EQ (set.getIntValue ("stylizedColorV4Version"), 9);
    // The count is stored as a whole number, so 40.4 comes back as 40.
    EXPECT_EQ (set.getIntValue ("colorCount"), 40);
    // The custom palette has no field value of its own: colorMode 2 with customPalette set is
    // stored as 7, and loading splits 7 into the two again.
    EXPECT_EQ (set.getIntValue ("colorMode"), 7);

    const auto back = loaded (set);
    EXPECT_EQ (back->fillStyle, 1);
    EXPECT_EQ (back->variationSeed, 1234);
    // A missing key would load as true, so false here proves that saving writes the key even when
    // it is off.
    EXPECT_FALSE (back->simplificationEnabled);
    EXPECT_FLOAT_EQ (back->simplification, 0.25f);
    EXPECT_FLOAT_EQ (back->strength, 0.6f);
    EXPECT_TRUE (back->customPalette);
    EXPECT_TRUE (back->keepPalette);
    EXPECT_EQ (back->paletteSeed, 99);
    EXPECT_TRUE (back->invertSubject);
    EXPECT_EQ (back->palette, layer.palette);
    // The picker colour was not set above; loading takes the first palette colour for it.
    EXPECT_EQ (back->pickerColor, rgb (1, 2, 3));
    EXPECT_EQ (back->maskRecipe.Mode, 2);
    ASSERT_EQ (back->subjectMask.curves.size(), 1u);
    EXPECT_EQ (back->subjectMask.curves[0].segments.size(), 4u);
    // Saving the loaded layer must give the very same properties. This also covers keys that the
    // checks above don't name.
    EXPECT_TRUE (savedSettings (*back).getAllProperties() == set.getAllProperties());
}

//==============================================================================================
TEST (StylizedColorSeeds, StepAndRedraw)
{
    // Each result is the next input, so these lines pin a chain of seeds starting from 1. A change
    // to the step would change the palettes that follow a saved paletteSeed.
    EXPECT_EQ (StylizedColorEffect::stepSeed (1), 1015568748);
    EXPECT_EQ (StylizedColorEffect::stepSeed (1015568748), 1586005467);
    EXPECT_EQ (StylizedColorEffect::stepSeed (1586005467), 18219390);

    seedSystemRandom (5);
    StylizedColorEffect layer;
    // Seed 1 is replaced in mode 2, while the same call in mode 1 below leaves it as it is.
    layer.colorMode = 2;
    layer.variationSeed = 1;
    layer.redrawArtisticSeed();
    EXPECT_GE (layer.variationSeed, 2);
    layer.colorMode = 1;
    layer.variationSeed = 1;
    layer.redrawArtisticSeed();
    EXPECT_EQ (layer.variationSeed, 1);
}

// Runs randomizeSettings many times on one layer, each run starting from the choice the last one
// left.
TEST (StylizedColorSeeds, RandomizeNeverKeepsTheChoiceAndReachesEveryOther)
{
    seedSystemRandom (21);
    StylizedColorEffect layer;
    std::set<int> reached;
    for (int run = 0; run < 1000; ++run)
    {
        // The custom palette shares colorMode 2 with the artistic one, so it is counted as 7 to
        // tell the two apart.
        const int before = layer.customPalette ? 7 : layer.colorMode;
        layer.randomizeSettings();
        const int after = layer.customPalette ? 7 : layer.colorMode;
        ASSERT_NE (before, after) << "run " << run;
        reached.insert (after);
        if (after == 2)
        {
            EXPECT_GE (layer.variationSeed, 2);
        }
        // Randomizing must not switch simplification on; a new layer starts with it off.
        EXPECT_FALSE (layer.simplificationEnabled);
    }
    // Modes 0 to 6 and the custom palette make eight. The starting choice can be among them,
    // because a later run may return to it.
    EXPECT_EQ (reached.size(), 8u);
}

// Two layers with the same paletteSeed must draw the same palette. The system random generator is
// not seeded here, so the result has to come from the saved seed.
TEST (StylizedColorSeeds, NewPaletteFollowsTheSavedSeedUnlessKept)
{
    StylizedColorEffect a, b;
    a.paletteSeed = b.paletteSeed = 77;
    a.customPalette = b.customPalette = true;
    a.generateNewPalette();
    b.generateNewPalette();
    EXPECT_EQ (a.palette, b.palette);
    // Each new palette moves the seed on by one step, so the next call draws from a different
    // seed.
    EXPECT_EQ (a.paletteSeed, StylizedColorEffect::stepSeed (77));
    EXPECT_EQ (a.colorMode, 2);
    EXPECT_EQ (a.pickerColor, a.palette.front());
    EXPECT_LE (a.palette.size(), 20u);

    // With keepPalette set the same call must leave the colours as they are.
    const auto kept = a.palette;
    a.keepPalette = true;
    a.generateNewPalette();
    EXPECT_EQ (a.palette, kept);
}

//==============================================================================================
TEST (HarmonicPalette, SizesAndClosingColours)
{
    // Tries 200 seeds, as the size and the colours vary with the draws and one seed would show
    // little of the range.
    for (int seed = 0; seed < 200; ++seed)
    {
        juce::Random random (seed);
        const auto p = generateHarmonicPalette ({}, random, 20);
        ASSERT_GE (p.size(), 5u);
        ASSERT_LE (p.size(), 20u);
        // The last two places are reserved: a near white, then a dark colour. The size check above
        // makes p.size() - 2 a valid index.
        const auto white = colourOf (p[p.size() - 2]), dark = colourOf (p.back());
        EXPECT_GE (white.getBrightness(), 0.95f);
        EXPECT_LE (white.getSaturation(), 0.16f);
        EXPECT_LE (dark.getBrightness(), 0.31f);
        for (auto c : p)
            EXPECT_EQ (c & 0xffu, 0xffu);

        // A new generator with the same seed, so this part doesn't depend on how many draws the
        // first palette used.
        juce::Random small (seed);
        const auto three = generateHarmonicPalette ({}, small, 3);
        // A limit of 3 is below the smallest palette, so the result goes over the limit and has 5
        // or 6 colours.
        EXPECT_TRUE (three.size() == 5u || three.size() == 6u);

        juce::Random withSix (seed);
        const std::vector<PackedColor> six (6, rgb (200, 40, 40));
        // With six colours given and room for 12, the new palette must not have six again, so the
        // count changes too.
        EXPECT_NE (generateHarmonicPalette (six, withSix, 12).size(), 6u);
    }
}

TEST (HarmonicPalette, SeedAndChosenColoursDecide)
{
    // Four generators with one seed, because each call uses up draws. Any difference between
    // results then comes from the chosen colours.
    juce::Random r1 (42), r2 (42), r3 (42), r4 (42);
    const auto empty = generateHarmonicPalette ({}, r1, 12);
    EXPECT_EQ (generateHarmonicPalette ({}, r2, 12), empty);
    // Transparent chosen colours count as none: the start hue is drawn.
    EXPECT_EQ (generateHarmonicPalette ({ packColor (0, 255, 0, 0), packColor (0, 0, 0, 255) }, r3, 12), empty);
    // A chosen colour sets the start hue, so no draw is spent on it.
    EXPECT_NE (generateHarmonicPalette ({ rgb (255, 0, 0) }, r4, 12), empty);
}
