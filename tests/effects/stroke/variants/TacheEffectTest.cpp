/*
 * Checks two variants of the base brush-stroke layer, ImpressionEffect and GardenVelimoraEffect,
 * without rendering anything. Most tests compare a variant with a plain VelimoraEffect that holds
 * the same settings, so that only what the variant adds or changes shows up. Randomising is driven
 * through a replaceable float source, and saving is judged by the order of the keys as well as by
 * their values. Hand-brush values and layer prototypes are state shared by the process, so the
 * fixture and the registration test reset them around their checks.
 */
#include "effects/stroke/variants/GardenVelimoraEffect.h"
#include "effects/stroke/variants/ImpressionEffect.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/variants/SharedColorHistory.h"
#include "effects/stroke/StrokeEffectPrototypes.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerRegistry.h"
#include "widgets/colour/ColorHistory.h"

#include "support/ScopedVariable.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace
{
    // Counts the draws of a randomise and answers 0.5 to each.
    class CountingRandom : public RandomFloatSource
    {
    public:
        // Gives a constant answer because only the number of calls matters; the count tells a
        // later script how many values the base layer uses up before the variant's own draws
        // begin.
        float nextFloat() override
        {
            ++draws;
            return 0.5f;
        }
        size_t draws = 0;
    };

    // Returns the keys in their stored order, which the tests compare too. The const_cast lets
    // callers pass a const set to a getter that is called on a non-const one.
    juce::StringArray keysOf (const SxPropertySet& set)
    {
        return const_cast<SxPropertySet&> (set).getAllProperties().getAllKeys();
    }

    // The hand-brush values are shared between layers, so they are reset before each test for a
    // known start and afterwards so that nothing reaches the next test.
    class TacheAndEnPleinAir : public ::testing::Test
    {
    protected:
        void SetUp() override { ManualBrushValues::resetShared(); }
        void TearDown() override { ManualBrushValues::resetShared(); }
    };
}

// A new Tache layer has the base layer's first brush style and no angle adjustment; its own randomise
// picks style 8 and large strokes.
TEST_F (TacheAndEnPleinAir, NewAndRandomisedTache)
{
    ImpressionEffect tache;
    EXPECT_EQ (tache.getSettings().brushStyle, 1);
    EXPECT_EQ (tache.strokeAngleAdjust, 0.0f);
    EXPECT_FALSE (tache.usesDetailEllipses());
    EXPECT_EQ (tache.getDisplayName(), "Tache");
    EXPECT_EQ (tache.getTypeName(), "Tache");

    // No random source is set here, so the values differ from round to round and only ranges can
    // be checked. Both ranges include their lower end and exclude their upper one.
    for (int i = 0; i < 30; ++i)
    {
        tache.randomizeSettings();
        const auto& s = tache.getSettings();
        EXPECT_EQ (s.brushStyle, 8);
        EXPECT_GE (s.mBrushSize, 0.65f);
        EXPECT_LT (s.mBrushSize, 1.0f);
        EXPECT_GE (tache.strokeAngleAdjust, -0.15f);
        EXPECT_LT (tache.strokeAngleAdjust, 0.15f);
    }
}

// After the base layer's draws, six of its own in the order mBrushSize, brushThickness, canvasDepth,
// bristleDepth, bristleStrength, strokeAngleAdjust.
TEST_F (TacheAndEnPleinAir, TacheRandomiseDrawOrder)
{
    // The base layer's number of draws is measured rather than written down, so this test keeps
    // working when the base randomise gains or loses a draw.
    CountingRandom counter;
    VelimoraEffect base;
    base.setRandomSource (&counter);
    base.randomizeSettings();
    base.setRandomSource (nullptr);

    std::vector<float> script (counter.draws, 0.5f);
    // The first five values rise in steps and the sixth lies between them, so two draws in swapped
    // order would give wrong settings. A draw of 0.0 must give the lower end of the size range,
    // 0.65, and 0.5 the middle of the angle range from -0.15 to 0.15, which is 0.
    script.insert (script.end(), { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.5f });
    ScriptedRandom random (script);
    ImpressionEffect tache;
    tache.setRandomSource (&random);
    tache.randomizeSettings();
    tache.setRandomSource (nullptr);
    // Equal counts show that the variant takes exactly six draws beyond those of the base, no more
    // and no fewer.
    EXPECT_EQ (random.getDrawCount(), script.size());
    const auto& s = tache.getSettings();
    EXPECT_FLOAT_EQ (s.mBrushSize, 0.65f);
    EXPECT_FLOAT_EQ (s.brushThickness, 0.76f);
    EXPECT_FLOAT_EQ (s.canvasDepth, 0.6f);
    EXPECT_FLOAT_EQ (s.bristleDepth, 0.8f);
    EXPECT_FLOAT_EQ (s.bristleStrength, 0.9f);
    // An absolute tolerance is used because EXPECT_FLOAT_EQ measures in units of the last place,
    // which are far too small around zero to allow for rounding.
    EXPECT_NEAR (tache.strokeAngleAdjust, 0.0f, 1e-6f);
}

// "strokeAngleAdjust" follows every base key; a set without it loads 0.
TEST_F (TacheAndEnPleinAir, TacheKeys)
{
    ImpressionEffect tache;
    tache.strokeAngleAdjust = 0.125f;
    SxPropertySet set;
    tache.saveSettings (set, {});
    const auto keys = keysOf (set);
    EXPECT_EQ (keys[keys.size() - 1], "strokeAngleAdjust");

    VelimoraEffect base;
    // With the same settings on both layers, any difference between the two key lists comes from
    // the variant's own saving.
    base.getSettings() = tache.getSettings();
    SxPropertySet baseSet;
    base.saveSettings (baseSet, {});
    juce::StringArray expected = keysOf (baseSet);
    expected.add ("strokeAngleAdjust");
    EXPECT_EQ (keys, expected);

    ImpressionEffect loaded;
    loaded.loadSettings (set, {});
    EXPECT_FLOAT_EQ (loaded.strokeAngleAdjust, 0.125f);
    // The layer still holds 0.125 from the load before, so reading 0 shows that a missing key
    // resets the value instead of leaving the old one.
    loaded.loadSettings (baseSet, {});
    EXPECT_EQ (loaded.strokeAngleAdjust, 0.0f);
}

// The size and shade factors of Tache's relief dabs by brush style.
TEST_F (TacheAndEnPleinAir, TacheReliefFactors)
{
    // The rows sit on both sides of each change: 5 and 6, 7 and 8, 10 and 11. Style 11 and the
    // negative style -1 must fall back to factors of 1.
    struct Case { int style; float size, shade; };
    const Case cases[] = {
        { 0, 1.0f, 1.0f }, { 5, 1.0f, 1.0f }, { 6, 0.5f, 0.5f }, { 7, 0.5f, 0.5f },
        { 8, 0.2f, 0.65f }, { 9, 0.2f, 0.65f }, { 10, 0.2f, 0.65f }, { 11, 1.0f, 1.0f }, { -1, 1.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto f = ImpressionEffect::reliefFactorsFor (c.style);
        EXPECT_FLOAT_EQ (f.size, c.size) << "style " << c.style;
        EXPECT_FLOAT_EQ (f.shade, c.shade) << "style " << c.style;
    }
}

// En Plein Air stores exactly the base layer's keys and values.
TEST_F (TacheAndEnPleinAir, EnPleinAirSavesTheBaseKeys)
{
    VelimoraEffect base;
    GardenVelimoraEffect garden;
    garden.getSettings() = base.getSettings();
    SxPropertySet a, b;
    base.saveSettings (a, {});
    garden.saveSettings (b, {});
    EXPECT_EQ (keysOf (b), keysOf (a));
    // Checked key by key so that a failure names the key whose value differs.
    for (const auto& key : keysOf (a))
        EXPECT_EQ (b.getValue (key), a.getValue (key)) << key;
    EXPECT_EQ (garden.getDisplayName(), "En Plein Air");
    EXPECT_EQ (garden.getTypeName(), "En Plein Air");
}

// The brush-stroke kinds are created from their stored class names.
TEST_F (TacheAndEnPleinAir, RegisteredUnderTheirClassNames)
{
    // Starts from an empty registry, so the classes found below can only come from the
    // registration call that follows.
    clearLayerPrototypes();
    registerStrokeEffectPrototypes();
    struct Case { const char* className; const char* displayName; };
    const Case cases[] = {
        { "VelimoraEffect", "Alla Prima" },
        { "ImpressionEffect", "Tache" },
        { "GardenVelimoraEffect", "En Plein Air" },
    };
    for (const auto& c : cases)
    {
        auto layer = createLayerByClassName (c.className);
        ASSERT_NE (layer, nullptr) << c.className;
        EXPECT_EQ (layer->getClassName(), c.className);
        EXPECT_EQ (layer->getDisplayName(), c.displayName);
    }
    // The display name alone would not prove the concrete type, so the cast checks it. The created
    // layer is a temporary that lives until the end of the statement, which is long enough for a
    // comparison with null.
    EXPECT_NE (dynamic_cast<ImpressionEffect*> (createLayerByClassName ("ImpressionEffect").get()), nullptr);
    EXPECT_NE (dynamic_cast<GardenVelimoraEffect*> (createLayerByClassName ("GardenVelimoraEffect").get()), nullptr);
    clearLayerPrototypes();
}

// One shared palette history for the whole process, under its own name, loaded on first use.
TEST_F (TacheAndEnPleinAir, SharedColourHistory)
{
    // The config folder is redirected before the first call in this test, because the history
    // reads its file on first use and must not pick up the one in the user's own folder.
    ScratchFolder scratch;
    ScopedVariable config ("XDG_CONFIG_HOME", scratch.getFolder().getFullPathName().toStdString());
    auto& first = getSharedColorHistory();
    auto& second = getSharedColorHistory();
    EXPECT_EQ (&first, &second);
    EXPECT_EQ (first.getName(), "VelimoraStudio Color History");
    EXPECT_EQ (first.getColors().size(), 27u);
    EXPECT_EQ (first.getSettingsFile().getFileName(), "VelimoraStudio Color History.plist");
}
