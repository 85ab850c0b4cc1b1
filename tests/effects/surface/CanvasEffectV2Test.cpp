/*
 * Checks how the Canvas effect stores its settings, reads them back and draws random ones; nothing
 * is rendered here. Values go from the fields through saveSettings into an SxPropertySet and
 * through loadSettings into fields again, where missing or bad ones become defaults or are brought
 * into range. A SourceImageCallback supplies the photo size that the edge placement is stored
 * relative to, so it is attached before a placement is saved or loaded. A LayerManager, when
 * attached, receives some of the canvas values as shared settings.
 */
#include "effects/surface/CanvasEffectV2.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerManager.h"

#include "support/ScriptedRandom.h"
#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

#include <cmath>

// Compares the saved keys as an ordered list, so a key that is added, renamed or moved fails here,
// not just one that is lost.
TEST (CanvasEffectV2Settings, NamesFlagsAndTheStoredKeysInOrder)
{
    CanvasEffectV2 canvas;
    EXPECT_EQ (canvas.getClassName(), "CanvasEffectV2");
    EXPECT_EQ (canvas.getDisplayName(), "Canvas");
    EXPECT_EQ (canvas.getTypeName(), "Canvas");
    EXPECT_TRUE (canvas.isCanvasLayer());
    EXPECT_TRUE (canvas.hasFinalPass());
    EXPECT_FALSE (canvas.isSavedInLayerPresets());
    EXPECT_FALSE (canvas.acceptsBeforeFx() || canvas.acceptsAfterFx());
    EXPECT_EQ (canvas.createInstance()->getClassName(), "CanvasEffectV2");

    SourceImageCallback callback (400, 300);
    canvas.setLayerCallback (&callback);
    SxPropertySet set;
    canvas.saveSettings (set, SaveOptions());
    const juce::StringArray expected {
        "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode",
        "canvasDepth", "velimoraCanvasScale", "canvasStyle", "canvasColor.red", "canvasColor.green", "canvasColor.blue",
        "canvasColor.alpha", "canvasColorStrength", "canvasColorFromImage", "canvasColorChoice", "artisticEdge",
        "paintedEdgeStrength", "strokeSizeStrength", "canvasBlendStrength", "edgeStyleMode", "oilStudyExposure",
        "oilStudyGroundStrength", "oilStudyGroundStyle", "oilStudyGroundColor.red", "oilStudyGroundColor.green",
        "oilStudyGroundColor.blue", "oilStudyGroundColor.alpha", "edgeVariation" };
    juce::StringArray keys = set.getAllProperties().getAllKeys();
    // The placement may be stored as a plain value or as a nested set. It is taken out of the
    // ordered comparison and looked for separately, so its position among the keys is not fixed by
    // this test.
    keys.removeString ("edgePlacement");
    EXPECT_EQ (keys, expected);
    EXPECT_TRUE (set.containsKey ("edgePlacement") || set.hasSubSet ("edgePlacement"));
    // Fixed values whatever the settings.
    EXPECT_EQ (set.getFloatValue ("paintedEdgeStrength"), 1.0f);
    EXPECT_EQ (set.getFloatValue ("oilStudyExposure"), 0.0f);
    // The callback is declared after the effect and is destroyed before it, so it is detached
    // while both exist. Otherwise the effect would hold a dangling pointer during its own
    // destruction.
    canvas.setLayerCallback (nullptr);
}

TEST (CanvasEffectV2Settings, LoadRulesPerKey)
{
    // One row of the table: the stored pairs, and the check that runs on the effect after loading
    // them. A row without pairs tests what a missing key gives.
    struct Case
    {
        const char* name;
        juce::StringPairArray stored;
        std::function<void (const CanvasEffectV2&)> check;
    };
    auto pairs = [] (std::initializer_list<std::pair<const char*, const char*>> list)
    {
        juce::StringPairArray a;
        for (auto& p : list)
            a.set (p.first, p.second);
        return a;
    };
    // The edge style ends up as 0, 1 or 3: -1 gives 0, while 2, 7 and a missing key give 3. The
    // ground style accepts 1 to 10, so 0 and 11 both fall back to 5. The colour choice is clamped,
    // which turns 7 into 2 and -3 into 0. For the ground colour the red key decides: without it
    // the stored green and alpha of 9 are ignored and the default stands; with it the missing
    // green and alpha read as 0, which gives (0, 10, 0, 30).
    const Case cases[] = {
        { "edge style 2 is Oil Study", pairs ({ { "edgeStyleMode", "2" } }), [] (auto& c) { EXPECT_EQ (c.edgeStyleMode, 3); } },
        { "edge style -1 is None", pairs ({ { "edgeStyleMode", "-1" } }), [] (auto& c) { EXPECT_EQ (c.edgeStyleMode, 0); } },
        { "edge style 7 is Oil Study", pairs ({ { "edgeStyleMode", "7" } }), [] (auto& c) { EXPECT_EQ (c.edgeStyleMode, 3); } },
        { "edge style 1 stays", pairs ({ { "edgeStyleMode", "1" } }), [] (auto& c) { EXPECT_EQ (c.edgeStyleMode, 1); } },
        { "no edge style is Oil Study", {}, [] (auto& c) { EXPECT_EQ (c.edgeStyleMode, 3); } },
        { "ground style 0", pairs ({ { "oilStudyGroundStyle", "0" } }), [] (auto& c) { EXPECT_EQ (c.oilStudyGroundStyle, 5); } },
        { "ground style 11", pairs ({ { "oilStudyGroundStyle", "11" } }), [] (auto& c) { EXPECT_EQ (c.oilStudyGroundStyle, 5); } },
        { "ground style 7", pairs ({ { "oilStudyGroundStyle", "7" } }), [] (auto& c) { EXPECT_EQ (c.oilStudyGroundStyle, 7); } },
        { "no ground strength is 0", {}, [] (auto& c) { EXPECT_EQ (c.oilStudyGroundStrength, 0.0f); } },
        { "ground strength clamped", pairs ({ { "oilStudyGroundStrength", "3.5" } }), [] (auto& c) { EXPECT_EQ (c.oilStudyGroundStrength, 1.0f); } },
        { "ground colour needs .red", pairs ({ { "oilStudyGroundColor.green", "9" }, { "oilStudyGroundColor.alpha", "9" } }),
          [] (auto& c) { EXPECT_EQ (c.oilStudyGroundColor, packColor (255, 176, 116, 64)); } },
        { "ground colour with .red", pairs ({ { "oilStudyGroundColor.red", "10" }, { "oilStudyGroundColor.blue", "30" } }),
          [] (auto& c) { EXPECT_EQ (c.oilStudyGroundColor, packColor (0, 10, 0, 30)); } },
        { "colour choice 7", pairs ({ { "canvasColorChoice", "7" } }), [] (auto& c) { EXPECT_EQ (c.canvasColorChoice, 2); } },
        { "colour choice -3", pairs ({ { "canvasColorChoice", "-3" } }), [] (auto& c) { EXPECT_EQ (c.canvasColorChoice, 0); } },
        { "colour from image 5", pairs ({ { "canvasColorFromImage", "5" } }), [] (auto& c) { EXPECT_TRUE (c.canvasColorFromImage); } },
        { "no edge variation is 0.1", {}, [] (auto& c) { EXPECT_FLOAT_EQ (c.edgeVariation, 0.1f); } },
        { "no canvas depth is 0", {}, [] (auto& c) { EXPECT_EQ (c.canvasDepth, 0.0f); } },
        { "no scale is 0.5", {}, [] (auto& c) { EXPECT_EQ (c.canvasScale, 0.5f); } },
        { "no canvas colour is all 0", {}, [] (auto& c) { EXPECT_EQ (c.canvasColor, 0u); } },
        { "no artistic edge is 0", {}, [] (auto& c) { EXPECT_EQ (c.artisticEdge, 0.0f); } },
        { "a damaged depth reads the default", pairs ({ { "canvasDepth", "nan" } }), [] (auto& c) { EXPECT_EQ (c.canvasDepth, 0.0f); } },
        { "canvas colour bytes", pairs ({ { "canvasColor.red", "250" }, { "canvasColor.green", "240" }, { "canvasColor.blue", "230" },
                                          { "canvasColor.alpha", "255" } }),
          [] (auto& c) { EXPECT_EQ (c.canvasColor, packColor (255, 250, 240, 230)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new effect per row, so no value loaded by an earlier row can satisfy a later check.
        // The 0.33 is a marker in a field that none of the rows stores.
        CanvasEffectV2 canvas;
        canvas.strokeSizeStrength = 0.33f;
        SxPropertySet set;
        for (auto& key : c.stored.getAllKeys())
            set.setValue (key, c.stored[key]);
        canvas.loadSettings (set, SaveOptions());
        c.check (canvas);
        // Present only: a missing stroke size keeps the field.
        EXPECT_EQ (canvas.strokeSizeStrength, 0.33f);
    }
}

TEST (CanvasEffectV2Settings, SaveLoadRoundTripAndTheStackSettings)
{
    SourceImageCallback callback (640, 480);
    LayerManager manager;
    CanvasEffectV2 original;
    original.setLayerCallback (&callback);
    original.canvasStyle = 1;
    original.canvasScale = 0.42f;
    original.canvasDepth = 0.3f;
    original.artisticEdge = 0.25f;
    original.canvasColor = packColor (255, 200, 190, 180);
    original.edgeStyleMode = 1;
    original.edgePlacement.centre = SxVertex (100.0f, 80.0f);
    original.edgePlacement.size = SxVertex (300.0f, 200.0f);
    original.edgePlacement.updateGeometry();
    SxPropertySet set;
    original.saveSettings (set, SaveOptions());

    CanvasEffectV2 loaded;
    loaded.setLayerCallback (&callback);
    // The manager is attached before loading, because the load is what copies the canvas values
    // into the shared settings checked below.
    loaded.setLayerManager (&manager);
    loaded.loadSettings (set, SaveOptions());
    EXPECT_EQ (loaded.canvasStyle, 1);
    EXPECT_FLOAT_EQ (loaded.canvasScale, 0.42f);
    EXPECT_FLOAT_EQ (loaded.canvasDepth, 0.3f);
    EXPECT_EQ (loaded.canvasColor, packColor (255, 200, 190, 180));
    EXPECT_EQ (loaded.edgeStyleMode, 1);
    EXPECT_NEAR (loaded.edgePlacement.centre.x, 100.0f, 1.0f);
    EXPECT_NEAR (loaded.edgePlacement.size.y, 200.0f, 1.0f);
    // The shared settings use their own key for the style: velimoraCanvasStyle here, canvasStyle
    // in the layer's set. The scale and the artistic edge have the same key in both.
    const auto& stack = manager.getSharedSettings();
    EXPECT_EQ (stack.getIntValue ("velimoraCanvasStyle"), 1);
    EXPECT_FLOAT_EQ (stack.getFloatValue ("velimoraCanvasScale"), 0.42f);
    EXPECT_FLOAT_EQ (stack.getFloatValue ("artisticEdge"), 0.25f);

    // The edge keeps its place relative to a photo of another size.
    SourceImageCallback larger (1280, 960);
    // From 640 x 480 to 1280 x 960 is a factor of 2, so the centre x of 100 becomes 200 and the
    // height of 200 becomes 400. The tolerance doubles with it.
    CanvasEffectV2 onLarger;
    onLarger.setLayerCallback (&larger);
    onLarger.loadSettings (set, SaveOptions());
    EXPECT_NEAR (onLarger.edgePlacement.centre.x, 200.0f, 2.0f);
    EXPECT_NEAR (onLarger.edgePlacement.size.y, 400.0f, 2.0f);
    loaded.setLayerManager (nullptr);
}

// Feeds known values in place of chance, so the order of the draws is part of what is checked: an
// extra, missing or swapped draw shifts the values that later fields receive.
TEST (CanvasEffectV2Settings, RandomisingDrawsInOrder)
{
    SourceImageCallback callback (1000, 500);
    CanvasEffectV2 canvas;
    canvas.setLayerCallback (&callback);
    const auto keptPlacement = canvas.edgePlacement.centre;
    // stroke, blend, depth, scale, style, artistic, edge pick, edge off?, variation, ground?, [ground
    // strength], ground style, red, green, blue, placement u.
    ScriptedRandom script ({ 0.0f, 1.0f / 3.0f, 0.5f, 0.5f, 0.6f, 0.2f, 0.5f, 0.9f, 0.25f, 0.8f, 0.4f, 0.95f,
                             0.0f, 0.5f, 0.999f, 1.0f });
    canvas.setRandomSource (script);
    canvas.randomizeSettings();
    // All 16 values are used. The ground draw of 0.8 switches the underpainting on, and that adds
    // the bracketed strength draw, here 0.4.
    EXPECT_EQ (script.getDrawCount(), 16u);
    EXPECT_FLOAT_EQ (canvas.strokeSizeStrength, 0.25f);
    EXPECT_FLOAT_EQ (canvas.canvasBlendStrength, 0.5f);
    EXPECT_FLOAT_EQ (canvas.canvasDepth, 0.35f);
    EXPECT_FLOAT_EQ (canvas.canvasScale, 0.5f);
    EXPECT_EQ (canvas.canvasStyle, 1);
    EXPECT_FLOAT_EQ (canvas.artisticEdge, 0.25f);
    EXPECT_EQ (canvas.edgeStyleMode, 1);          // the middle pick, kept (0.9 is not below 0.5)
    EXPECT_FLOAT_EQ (canvas.edgeVariation, 0.25f);
    EXPECT_FLOAT_EQ (canvas.oilStudyGroundStrength, 0.55f);
    EXPECT_EQ (canvas.oilStudyGroundStyle, 10);
    // Colour draws of 0, 0.5 and 0.999 become the bytes 0, 128 and 255; the alpha is 255 without a
    // draw of its own.
    EXPECT_EQ (canvas.oilStudyGroundColor, packColor (255, 0, 128, 255));
    // The edge box lies around the image: 1000 + 500 * (0.11 - 0.05) wide.
    EXPECT_FLOAT_EQ (canvas.edgePlacement.centre.x, 500.0f);
    EXPECT_FLOAT_EQ (canvas.edgePlacement.size.x, 1030.0f);
    EXPECT_NE (canvas.edgePlacement.centre.x, keptPlacement.x);

    // A second draw below 0.5 switches the edge off; a low ground draw leaves no underpainting.
    ScriptedRandom second ({ 0, 0, 0, 0, 0, 0, 0.9f, 0.1f, 0, 0.5f, 0, 0, 0, 0, 0 });
    // Fifteen values are enough this time: the ground draw of 0.5 leaves the underpainting off, so
    // no strength is drawn and the next 0 goes to the ground style, giving 1.
    canvas.setRandomSource (second);
    canvas.randomizeSettings();
    EXPECT_EQ (canvas.edgeStyleMode, 0);
    EXPECT_EQ (canvas.oilStudyGroundStrength, 0.0f);
    EXPECT_EQ (canvas.oilStudyGroundStyle, 1);
    // Both scripts are destroyed before the effect, so the system source goes back in while they
    // still exist.
    canvas.setRandomSource (RandomFloatSource::system());
    canvas.setLayerCallback (nullptr);
}

// Damaged stored values load bounded: numbers out of range or not numbers, text, a huge placement.
TEST (CanvasEffectV2Settings, DamagedRowsLoadBounded)
{
    SourceImageCallback callback (400, 300);
    const std::vector<std::pair<const char*, const char*>> damaged {
        { "canvasColorStrength", "1e30" }, { "canvasDepth", "nan" }, { "velimoraCanvasScale", "-1e30" }, { "strokeSizeStrength", "inf" },
        { "canvasBlendStrength", "text" }, { "oilStudyGroundStrength", "1e30" }, { "edgeVariation", "-5" }, { "canvasStyle", "text" },
        { "edgeStyleMode", "99999999999999" }, { "oilStudyGroundStyle", "-2147483648" }, { "canvasColor.red", "1e30" } };
    CanvasEffectV2 canvas;
    canvas.setLayerCallback (&callback);
    SxPropertySet set;
    // Starts from a complete saved set and overwrites single keys, so the damaged values load
    // beside ordinary ones.
    canvas.saveSettings (set, SaveOptions());
    for (const auto& [key, value] : damaged)
        set.setValue (key, value);
    // A placement far off and huge, and one that is not a number.
    for (const char* value : { "1e30", "nan" })
    {
        SCOPED_TRACE (value);
        SxPropertySet placement;
        for (const char* key : { "transform.center.x", "transform.center.y", "transform.scale.x", "transform.scale.y" })
            placement.setValue (key, value);
        const auto xml = placement.createXml();
        set.setValue ("edgePlacement", xml.get());
        canvas.loadSettings (set, SaveOptions());
        for (float v : { canvas.canvasColorStrength, canvas.canvasDepth, canvas.canvasScale, canvas.strokeSizeStrength,
                         canvas.canvasBlendStrength, canvas.oilStudyGroundStrength, canvas.edgeVariation })
        {
            EXPECT_TRUE (std::isfinite (v));
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 1.0f);
        }
        EXPECT_TRUE (canvas.edgeStyleMode == 0 || canvas.edgeStyleMode == 1 || canvas.edgeStyleMode == 3);
        EXPECT_GE (canvas.oilStudyGroundStyle, 1);
        EXPECT_LE (canvas.oilStudyGroundStyle, 10);
        const auto& p = canvas.edgePlacement;
        EXPECT_TRUE (std::isfinite (p.centre.x) && std::isfinite (p.size.x) && std::isfinite (p.size.y));
        // For the 400 x 300 photo these bounds are three photo widths for the centre and four
        // times the photo for the size, with one pixel of slack: 4 x 400 + 1 = 1601 and 4 x 300 +
        // 1 = 1201.
        EXPECT_LE (std::abs (p.centre.x), 1200.0f);
        EXPECT_LE (p.size.x, 1601.0f);
        EXPECT_LE (p.size.y, 1201.0f);
        EXPECT_GE (p.size.x, 1.0f);
    }
    canvas.setLayerCallback (nullptr);
}

// Saved, loaded and saved again: the same set.
TEST (CanvasEffectV2Settings, SaveLoadSaveIsIdentical)
{
    // Stricter than the round trip above, which allows a tolerance: here the placement has to
    // survive the way through its stored form without drift, or repeated saving would slowly move
    // it.
    SourceImageCallback callback (640, 480);
    CanvasEffectV2 first;
    first.setLayerCallback (&callback);
    first.edgeStyleMode = 3;
    first.edgePlacement.centre = SxVertex (300.0f, 250.0f);
    first.edgePlacement.size = SxVertex (600.0f, 420.0f);
    first.edgePlacement.updateGeometry();
    SxPropertySet a, b;
    first.saveSettings (a, SaveOptions());
    CanvasEffectV2 second;
    second.setLayerCallback (&callback);
    second.loadSettings (a, SaveOptions());
    second.saveSettings (b, SaveOptions());
    // Comparing the XML text covers the keys, their order and the exact way the numbers are
    // written.
    EXPECT_EQ (a.createXml()->toString(), b.createXml()->toString());
}
