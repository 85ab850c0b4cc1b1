/*
 * Pins how a Velimora layer's settings are saved, loaded, reset, randomised and blended. Settings
 * travel through an SxPropertySet of named values: one layer writes it, another reads it, and
 * absent or unusable entries fall back to load defaults, several of which differ from what a new
 * layer starts with. The hand-brush values sit in one shared ManualBrushValues object, so loading
 * one layer changes what another reports and saves. Random steps become exact through a
 * ScriptedRandom handed to the layer after construction; both the number and the order of its
 * draws are part of what is checked.
 */
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraEffect.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/SxPropertySet.h"

#include "effects/stroke/support/StrokeSettingsTest.h"
#include "support/InMemoryResourcePack.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    class VelimoraSettingsTest : public StrokeSettingsTest {};

    juce::StringArray keysOf (const SxPropertySet& set)
    {
        // The cast is there because the property list is asked for on a non-const set; the keys
        // are just read, in the order they were written.
        return const_cast<SxPropertySet&> (set).getAllProperties().getAllKeys();
    }

    // A layer whose every setting differs from reset values, load defaults and the random ranges.
    void setUnusualValues (VelimoraEffect& layer)
    {
        auto& s = layer.getSettings();
        // The fractions here are multiples of 1/32, so float holds them exactly and a short
        // decimal text can carry them without rounding. New fields should follow suit, or an exact
        // comparison after a round trip may fail.
        s.specialRecipeBlend = 0.625f;
        s.seed = 71.5f;
        s.mBrushSize = 0.9375f;
        s.brushThickness = 0.03125f;
        s.brushStyle = 7;
        s.mVariation = 0.8125f;
        s.canvasDepth = 0.0625f;
        s.overlayStrength = 0.4375f;
        s.overlayTextureFileName = "Artistic_05";
        s.saturation = 0.96875f;
        s.strokeColorShift = 0.15625f;
        s.hueShift = -0.28125f;
        s.bristleStrength = 0.09375f;
        s.bristleDepth = 0.90625f;
        s.spill = 0.71875f;
        s.strokeFillStyle = 2;
        s.conformToMask = true;
        s.initialFill = false;
        s.autoBrushSize = 3;
        s.detailBrushSize = 0.46875f;
    }

    SxPropertySet saved (const VelimoraEffect& layer)
    {
        SxPropertySet set;
        layer.saveSettings (set, {});
        return set;
    }
}

TEST_F (VelimoraSettingsTest, KeysAreWrittenInTheStoredOrder)
{
    VelimoraEffect layer;
    // Adding, renaming or moving a saved key has to be mirrored here. A layer without ellipses or
    // stroke lists writes just these keys, with zero counts standing in for the absent lists.
    const juce::StringArray expected {
        "specialRecipeBlend",
        "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode",
        "seed", "mBrushSize", "brushThickness",
        "manualBrushSize", "manualBrushOpacity", "manualBrushOffOpacity", "multiBrushSize",
        "brushStyle", "autoBrushSize", "strokeFillStyle", "conformToMask", "initialFill",
        "overlayStrength", "overlayTextureFileName", "mVariation", "canvasDepth", "saturation", "hueShift",
        "strokeColorShift", "bristleDepth", "bristleStrength", "spill",
        "docSize.x", "docSize.y", "pointMaskListCount", "StrokeListSize", "SelectiveMaskData", "DensityBandCount",
        "SelectMaskRecipeMode", "SelectMaskRecipeUseCanny", "SelectMaskRecipeInvert", "SelectMaskRecipeBaseThreshold",
        "SelectMaskRecipeBandCount", "SelectMaskRecipeBandSpread", "SelectMaskRecipeIntersect",
        "SelectMaskRecipeSourceStamp", "SelectMaskRecipeRegionalRole", "SelectMaskRecipeRegionalBudget",
        "SxShading", "detailBrushSize"
    };
    // Joined text makes the order count as well as the content, and a failure prints both complete
    // sequences.
    EXPECT_EQ (keysOf (saved (layer)).joinIntoString (" "), expected.joinIntoString (" "));

    SxEllipse e;
    e.centre = SxVertex (10.0f, 10.0f);
    e.radii = SxVertex (5.0f, 5.0f);
    layer.getEllipses() = { e, e };
    // Two stroke lists add one SpriteList_ key each, directly behind their count, which pushes
    // every later key back by two.
    layer.getStrokeLists().resize (2);
    auto withEllipses = keysOf (saved (layer));
    EXPECT_EQ (withEllipses.indexOf ("SpriteList_0"), withEllipses.indexOf ("StrokeListSize") + 1);
    EXPECT_EQ (withEllipses.indexOf ("SpriteList_1"), withEllipses.indexOf ("StrokeListSize") + 2);
    // Dropping the fixed keys and the two SpriteList_ keys leaves the ellipse keys, so they must
    // come last, after detailBrushSize. The first ellipse has no number in its keys, the second
    // gets the suffix 1, and numberEllipses is written once, behind the first ellipse.
    withEllipses.removeRange (0, expected.size() + 2);
    EXPECT_EQ (withEllipses.joinIntoString (" "),
               "ellipseXValue ellipseYValue ellipseRadiusXValue ellipseRadiusYValue mOrientation numberEllipses "
               "ellipseXValue1 ellipseYValue1 ellipseRadiusXValue1 ellipseRadiusYValue1 mOrientation1");
}

TEST_F (VelimoraSettingsTest, SaveThenLoadKeepsEveryKey)
{
    VelimoraEffect original;
    setUnusualValues (original);
    // This reference is used again after resetShared, in the last check, so the reset has to
    // change the object in place and not replace it.
    auto& shared = ManualBrushValues::shared();
    shared.manualBrushSize = 77.0f;
    shared.manualBrushOpacity = 0.3f;
    shared.manualBrushOffOpacity = 0.45f;
    shared.multiBrushSize = 61.0f;
    const SxPropertySet first = saved (original);

    // Without this reset the hand-brush values would still be in place for the second save, and
    // the test would pass even if loading ignored them.
    ManualBrushValues::resetShared();
    VelimoraEffect copy;
    copy.loadSettings (first, {});
    const SxPropertySet second = saved (copy);

    const auto keys = keysOf (first);
    // Stops here when the key lists differ, as the value comparison below walks the keys of the
    // first set alone.
    ASSERT_EQ (keys, keysOf (second));
    for (const auto& key : keys)
    {
        SCOPED_TRACE (key);
        EXPECT_EQ (first.getValue (key), second.getValue (key));
    }
    // Two equal saves could share the same mistake, such as a key written as a constant, so a few
    // fields are also read directly.
    EXPECT_FALSE (copy.getSettings().initialFill);
    EXPECT_EQ (copy.getSettings().autoBrushSize, 3);
    EXPECT_FLOAT_EQ (shared.multiBrushSize, 61.0f);
}

TEST_F (VelimoraSettingsTest, EmptySetGivesTheLoadDefaults)
{
    VelimoraEffect layer;
    // Starting from other values exposes a field that loading skips: spill would stay at 0.71875
    // and not become 0.1.
    setUnusualValues (layer);
    ManualBrushValues::shared().manualBrushSize = 10.0f;
    layer.loadSettings (SxPropertySet(), {});

    const auto& s = layer.getSettings();
    struct Case { const char* name; float actual; float expected; };
    // The table copies the values as it is built, so it has to come after loadSettings. Whole
    // numbers and flags are turned into floats to share one comparison. Load defaults are not the
    // reset values: brushStyle loads as 0 but resets to 1, and initialFill loads as false although
    // a new layer has it true. Absent hand-brush keys also overwrite the shared object, taking
    // manualBrushSize from 10 to 120.
    const Case cases[] = {
        { "specialRecipeBlend", s.specialRecipeBlend, 0.0f }, { "seed", s.seed, 0.0f },
        { "mBrushSize", s.mBrushSize, 0.0f }, { "brushThickness", s.brushThickness, 0.0f },
        { "brushStyle", (float) s.brushStyle, 0.0f }, { "autoBrushSize", (float) s.autoBrushSize, 0.0f },
        { "strokeFillStyle", (float) s.strokeFillStyle, 0.0f }, { "conformToMask", s.conformToMask ? 1.0f : 0.0f, 0.0f },
        { "initialFill", s.initialFill ? 1.0f : 0.0f, 0.0f }, { "overlayStrength", s.overlayStrength, 0.0f },
        { "mVariation", s.mVariation, 0.0f }, { "canvasDepth", s.canvasDepth, 0.0f },
        { "saturation", s.saturation, 0.0f }, { "hueShift", s.hueShift, 0.0f },
        { "strokeColorShift", s.strokeColorShift, 0.0f }, { "bristleDepth", s.bristleDepth, 0.0f },
        { "bristleStrength", s.bristleStrength, 0.0f }, { "spill", s.spill, 0.1f },
        { "detailBrushSize", s.detailBrushSize, 0.15f },
        { "manualBrushSize", ManualBrushValues::shared().manualBrushSize, 120.0f },
        { "manualBrushOpacity", ManualBrushValues::shared().manualBrushOpacity, 0.75f },
        { "manualBrushOffOpacity", ManualBrushValues::shared().manualBrushOffOpacity, 1.0f },
        { "multiBrushSize", ManualBrushValues::shared().multiBrushSize, 45.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FLOAT_EQ (c.actual, c.expected);
    }
    EXPECT_EQ (s.overlayTextureFileName, "Artistic_01");
    EXPECT_TRUE (layer.getEllipses().empty());
    EXPECT_TRUE (layer.getPointMasks().empty());
}

TEST_F (VelimoraSettingsTest, LoadCleansStoredValues)
{
    using Settings = VelimoraSettings;
    struct Case { const char* name; const char* key; const char* stored; std::function<void (const Settings&)> check; };
    // Each row stores one key as text and checks the one field it feeds. Out-of-range blends are
    // clamped, 1.7 to 1 and -0.5 to 0, while values that are not finite are replaced by the load
    // default and not clamped. That is why the infinite brush size ends at 0.
    const Case cases[] = {
        { "LoadClampsRecipeBlendToUnitRange", "specialRecipeBlend", "1.7",
          [] (const Settings& s) { EXPECT_EQ (s.specialRecipeBlend, 1.0f); } },
        { "negative recipe blend", "specialRecipeBlend", "-0.5",
          [] (const Settings& s) { EXPECT_EQ (s.specialRecipeBlend, 0.0f); } },
        { ".png is cut", "overlayTextureFileName", "Artistic_07.png",
          [] (const Settings& s) { EXPECT_EQ (s.overlayTextureFileName, "Artistic_07"); } },
        { ".jpg is cut", "overlayTextureFileName", "Artistic_07.jpg",
          [] (const Settings& s) { EXPECT_EQ (s.overlayTextureFileName, "Artistic_07"); } },
        { "other suffixes stay", "overlayTextureFileName", "Artistic_07.tif",
          [] (const Settings& s) { EXPECT_EQ (s.overlayTextureFileName, "Artistic_07.tif"); } },
        { "initialFill: any non-zero is true", "initialFill", "7",
          [] (const Settings& s) { EXPECT_TRUE (s.initialFill); } },
        { "not-a-number reads the default", "spill", "nan",
          [] (const Settings& s) { EXPECT_FLOAT_EQ (s.spill, 0.1f); } },
        { "infinity reads the default", "mBrushSize", "inf",
          [] (const Settings& s) { EXPECT_EQ (s.mBrushSize, 0.0f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        set.setValue (c.key, juce::String (c.stored));
        // A fresh layer per row keeps the rows independent. Its brush size starts at 0.25 or more,
        // so the 0 expected for infinity has to come from loading.
        VelimoraEffect layer;
        layer.loadSettings (set, {});
        c.check (layer.getSettings());
    }
}

TEST_F (VelimoraSettingsTest, LoadingAnyLayerSetsTheSharedHandBrush)
{
    VelimoraEffect a, b;
    SxPropertySet set;
    set.setFloat ("manualBrushSize", 33.0f);
    set.setFloat ("multiBrushSize", 20.0f);
    // Layer b never loads anything; what it returns below can reach it only through the shared
    // object.
    a.loadSettings (set, {});
    EXPECT_FLOAT_EQ (ManualBrushValues::shared().manualBrushSize, 33.0f);
    // The dab size follows multiBrushSize and not manualBrushSize, which would give 33 x 0.85 =
    // 28.05.
    EXPECT_FLOAT_EQ (b.getManualDabSize(), 17.0f);   // 20 x 0.85 for every layer
    EXPECT_EQ (saved (b).getValue ("manualBrushSize"), "33");
}

//==============================================================================================
TEST_F (VelimoraSettingsTest, NewLayerStartsResetAndRandomised)
{
    // No scripted source is set, so the drawn fields can be checked by range alone. The ranges are
    // half open: brush size is 0.25 + 0.35 x draw and seed is 100 x draw, with draws below 1.
    VelimoraEffect layer;
    const auto& s = layer.getSettings();
    EXPECT_EQ (s.brushStyle, 1);
    EXPECT_EQ (s.strokeFillStyle, 0);
    EXPECT_FALSE (s.conformToMask);
    EXPECT_TRUE (s.initialFill);
    EXPECT_EQ (s.autoBrushSize, 0);
    EXPECT_EQ (layer.getSubStyle(), 2);
    EXPECT_EQ (s.specialRecipeBlend, 0.0f);
    EXPECT_EQ (s.overlayTextureFileName, "Artistic_01");   // the pack has no overlay group
    EXPECT_GE (s.mBrushSize, 0.25f);
    EXPECT_LT (s.mBrushSize, 0.6f);
    EXPECT_GE (s.seed, 0.0f);
    EXPECT_LT (s.seed, 100.0f);
    EXPECT_EQ (layer.getClassName(), "VelimoraEffect");
    EXPECT_EQ (layer.getDisplayName(), "Alla Prima");
    EXPECT_EQ (layer.getTypeName(), "Alla Prima");
    EXPECT_TRUE (layer.showsOpacitySlider());
    EXPECT_FALSE (layer.showsSourceImageButton());
    EXPECT_FALSE (layer.dependsOnLayersBelow());
}

TEST_F (VelimoraSettingsTest, RandomiseDrawsInOrder)
{
    ResourcePackIndex::Group overlays;
    overlays.name = "Artistic_Overlay";
    overlays.itemNames = { "Artistic_01.jpg", "Artistic_02.jpg", "Artistic_03.jpg", "Artistic_04.jpg" };
    overlays.count = 4;
    // The group must be registered before randomizeSettings runs, since the overlay name is picked
    // from its items.
    getResourcePackIndex().addGroup (overlays);

    VelimoraEffect layer;
    auto& s = layer.getSettings();
    // Randomising has to put the fill style and mask flag back to 0 and false, yet leave hueShift
    // alone. Values away from the defaults make both visible.
    s.strokeFillStyle = 2;
    s.conformToMask = true;
    s.hueShift = 0.5f;
    // One value for each draw, in the order the layer asks for them; swapping two draws in the
    // code shifts the results. The second gives mBrushSize 0.25 + 0.35 x 0.4 = 0.39 and the tenth
    // gives seed 25. The eleventh picks the overlay: 0.75 x 4 = index 3, Artistic_04 with its
    // suffix cut. The twelfth gives the strength, 0.2 + 0.3 x 0.5 = 0.35, and the last, 0.71,
    // decides whether that strength is kept.
    ScriptedRandom random ({ 0.2f, 0.4f, 0.6f, 0.8f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.25f, 0.75f, 0.5f, 0.71f });
    layer.setRandomSource (&random);
    layer.randomizeSettings();

    EXPECT_EQ (random.getDrawCount(), 13u);
    struct Case { const char* name; float actual; float expected; };
    const Case cases[] = {
        { "detailBrushSize", s.detailBrushSize, 0.12f },  { "mBrushSize", s.mBrushSize, 0.39f },
        { "brushThickness", s.brushThickness, 0.8f },     { "mVariation", s.mVariation, 0.53f },
        { "canvasDepth", s.canvasDepth, 0.285f },         { "saturation", s.saturation, 0.295f },
        { "bristleDepth", s.bristleDepth, 0.5f },         { "bristleStrength", s.bristleStrength, 0.775f },
        { "spill", s.spill, 0.56f },                      { "seed", s.seed, 25.0f },
        { "overlayStrength", s.overlayStrength, 0.35f },  { "hueShift (not drawn)", s.hueShift, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (c.actual, c.expected, 1e-6f);
    }
    EXPECT_EQ (s.overlayTextureFileName, "Artistic_04");
    EXPECT_EQ (s.strokeFillStyle, 0);
    EXPECT_FALSE (s.conformToMask);

    // Randomising leaves exactly one light, and the size check guards the index below. The
    // direction has unit length: 0.25 + 0.25 + 0.5 = 1.
    ASSERT_EQ (layer.getShading().lights.size(), 1u);
    const auto& light = *layer.getShading().lights[0];
    EXPECT_TRUE (light.selected);
    EXPECT_NEAR (light.direction[0], -0.5f, 1e-6f);
    EXPECT_NEAR (light.direction[1], -0.5f, 1e-6f);
    EXPECT_NEAR (light.direction[2], 0.70710677f, 1e-6f);
    // The source was declared after the layer and is destroyed before it, so the pointer is
    // cleared while both still exist.
    layer.setRandomSource (nullptr);
}

TEST_F (VelimoraSettingsTest, OverlayStrengthNeedsTheSecondDrawAboveTheGate)
{
    struct Case { float second; bool kept; };
    // The gate is strict: 0.7 itself drops the overlay and a value just above keeps it.
    for (const Case c : { Case { 0.7f, false }, Case { 0.0f, false }, Case { 0.7000001f, true }, Case { 0.99f, true } })
    {
        SCOPED_TRACE (c.second);
        VelimoraEffect layer;
        // The twelfth draw of 1 makes the strength 0.2 + 0.3 = 0.5; the thirteenth is the gate. An
        // extra draw earlier in the sequence would move both.
        ScriptedRandom random ({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f, c.second });
        layer.setRandomSource (&random);
        layer.randomizeSettings();
        EXPECT_FLOAT_EQ (layer.getSettings().overlayStrength, c.kept ? 0.5f : 0.0f);
    }
}

TEST_F (VelimoraSettingsTest, RandomiseWithoutOverlayItemsKeepsTheDefaultName)
{
    // An empty group and a missing one.
    for (bool addEmptyGroup : { true, false })
    {
        // Clears what the round before registered, so the second round really has no group.
        getResourcePackIndex().clear();
        if (addEmptyGroup)
        {
            ResourcePackIndex::Group empty;
            empty.name = "Artistic_Overlay";
            getResourcePackIndex().addGroup (empty);
        }
        VelimoraEffect layer;
        // A name other than the default shows that the fallback is written and the old name is not
        // simply kept.
        layer.getSettings().overlayTextureFileName = "Artistic_09";
        // Parentheses matter: braces would make a list of the two values 13 and 0.99. A draw this
        // high would pick the last item if there were one.
        ScriptedRandom random (std::vector<float> (13, 0.99f));
        layer.setRandomSource (&random);
        layer.randomizeSettings();
        EXPECT_EQ (layer.getSettings().overlayTextureFileName, "Artistic_01");
    }
}

TEST_F (VelimoraSettingsTest, ResetRestoresTheTableThenRandomises)
{
    VelimoraEffect layer;
    setUnusualValues (layer);
    layer.setOpacity (0.3f);
    SxEllipse e;
    e.radii = SxVertex (3.0f, 3.0f);
    layer.getEllipses().push_back (e);
    layer.getPointMasks().push_back ({});

    // All-zero draws put each drawn field at the low end of its range and keep the overlay gate
    // shut.
    ScriptedRandom random (std::vector<float> (13, 0.0f));
    layer.setRandomSource (&random);
    layer.resetSettings();

    const auto& s = layer.getSettings();
    // Thirteen draws mean that reset randomises exactly once.
    EXPECT_EQ (random.getDrawCount(), 13u);
    EXPECT_EQ (layer.getOpacity(), 1.0f);
    EXPECT_TRUE (layer.getEllipses().empty());
    EXPECT_EQ (layer.getPointMasks().size(), 1u);   // point masks stay
    // Both this flag and autoBrushSize still hold what setUnusualValues gave them, so a reset
    // layer is not identical to a new one, which has true and 0.
    EXPECT_FALSE (s.initialFill);                   // reset leaves it
    EXPECT_EQ (s.autoBrushSize, 3);
    EXPECT_EQ (s.brushStyle, 1);
    EXPECT_EQ (s.specialRecipeBlend, 0.0f);
    EXPECT_EQ (s.hueShift, 0.0f);
    EXPECT_EQ (s.strokeColorShift, 0.0f);
    EXPECT_EQ (s.mBrushSize, 0.25f);               // lowest draw
    EXPECT_EQ (s.overlayStrength, 0.0f);
}

TEST_F (VelimoraSettingsTest, BlendStrokeSize)
{
    struct Case { const char* name; float start, a, target, weight; std::vector<float> draws; float expected; };
    // The size moves from start towards target by weight: 0.4 + (0.2 - 0.4) x 0.5 = 0.3. Weight
    // and target are clamped to at most 1. A negative weight means that a is used in its place,
    // and a is ignored otherwise, as the first row shows with 0.9. A negative target is replaced
    // by a draw, 0.08 + 0.22 x draw, so 0.5 gives 0.19.
    const Case cases[] = {
        { "weight 0 changes nothing", 0.4f, 0.9f, 0.1f, 0.0f, {}, 0.4f },
        { "full weight reaches the target", 0.4f, 0.0f, 0.2f, 1.0f, {}, 0.2f },
        { "half way", 0.4f, 0.0f, 0.2f, 0.5f, {}, 0.3f },
        { "negative weight uses a", 0.4f, 0.5f, 0.2f, -1.0f, {}, 0.3f },
        { "weight above 1 is clamped", 0.4f, 0.0f, 0.2f, 3.0f, {}, 0.2f },
        { "target above 1 is clamped", 0.4f, 0.0f, 5.0f, 1.0f, {}, 1.0f },
        { "negative target is drawn: lowest", 0.4f, 0.0f, -1.0f, 1.0f, { 0.0f }, 0.08f },
        { "negative target is drawn: half", 0.4f, 0.0f, -1.0f, 1.0f, { 0.5f }, 0.19f },
        { "not-a-number weight changes nothing", 0.4f, NAN, 0.2f, -1.0f, {}, 0.4f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VelimoraEffect layer;
        ScriptedRandom random (c.draws);
        layer.setRandomSource (&random);
        layer.getSettings().mBrushSize = c.start;
        layer.blendStrokeSize (c.a, c.target, c.weight);
        EXPECT_NEAR (layer.getSettings().mBrushSize, c.expected, 1e-6f);
        // Rows without scripted values also prove that no draw is spent when the target is given,
        // which would shift later random results.
        EXPECT_EQ (random.getDrawCount(), c.draws.size());
    }
}
