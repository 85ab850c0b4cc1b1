// The signature layer's settings, stored form, defaults and mask, without a window or a GPU.
#include "effects/layers/signature/SignatureFonts.h"
#include "effects/layers/signature/VelimoraSignatureLayer.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"

#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    // Each list is shifted by its index, so lists that were swapped or read twice show up. List 2,
    // for example, begins with (12, 20) and (30, 42).
    SxStrokeList strokes (int count)
    {
        SxStrokeList lists;
        for (int i = 0; i < count; ++i)
            lists.push_back ({ SxVertex (10.0f + (float) i, 20.0f), SxVertex (30.0f, 40.0f + (float) i), SxVertex (50.0f, 60.0f) });
        return lists;
    }

    SxPropertySet saved (const VelimoraSignatureLayer& layer)
    {
        SxPropertySet set;
        layer.saveSettings (set, SaveOptions());
        return set;
    }

    int dejaVuId()
    {
        SignatureFonts::ensureLoaded();
        // Font ids count from 1, so an index of -1 for a missing typeface becomes 0, which the
        // mask test treats as not installed.
        return SignatureFonts::indexOfTypeface ("DejaVu Sans") + 1;
    }

    int countValue (const SxImageAlphaByte& mask, int value)
    {
        return (int) std::count (mask.getData(), mask.getData() + mask.getPixelCount(), (uint8_t) value);
    }
}

TEST (VelimoraSignatureLayerStorage, DrawListKeysKeepTheOldSchemeThenNumberTheRest)
{
    // The key for an index is the full name with that many leading characters dropped. The name
    // has 18 characters, so index 17 leaves just the colon and index 18 would leave nothing. From
    // there on the full name is used with the number behind it, which keeps every key distinct.
    const std::pair<int, const char*> cases[] = {
        { 0, "signatureDrawList:" }, { 1, "ignatureDrawList:" }, { 2, "gnatureDrawList:" },
        { 16, "t:" }, { 17, ":" }, { 18, "signatureDrawList:18" }, { 25, "signatureDrawList:25" },
    };
    for (const auto& [index, key] : cases)
        EXPECT_EQ (VelimoraSignatureLayer::drawListKey (index), juce::String (key)) << index;
}

TEST (VelimoraSignatureLayerStorage, DrawListsRoundTrip)
{
    // A new layer draws random values such as its stroke seed, so the generator is seeded before
    // any layer is made to keep runs repeatable.
    seedSystemRandom (3);
    // Twenty lists use both kinds of key, as 18 and 19 are numbered. Zero lists show that a load
    // empties what was there.
    for (int count : { 0, 3, 20 })
    {
        SCOPED_TRACE (count);
        VelimoraSignatureLayer layer;
        layer.drawLists = strokes (count);
        const auto set = saved (layer);
        EXPECT_EQ (set.getIntValue ("numOfDrawLists"), count);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE (set.containsKey (VelimoraSignatureLayer::drawListKey (i))) << i;
        VelimoraSignatureLayer loaded;
        // The target already holds one list, so the size check below fails if loading appends
        // instead of replacing.
        loaded.drawLists = strokes (1);
        loaded.loadSettings (set, SaveOptions());
        ASSERT_EQ (loaded.drawLists.size(), (size_t) count);
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ (loaded.drawLists[(size_t) i].size(), 3u);
            EXPECT_EQ (loaded.drawLists[(size_t) i][0].x, 10.0f + (float) i);
            EXPECT_EQ (loaded.drawLists[(size_t) i][1].y, 40.0f + (float) i);
        }
    }
}

TEST (VelimoraSignatureLayerStorage, StoredListCountsAreBoundedByTheListsPresent)
{
    seedSystemRandom (4);
    VelimoraSignatureLayer layer;
    layer.drawLists = strokes (2);
    struct Case { const char* count; size_t expected; };
    // The stored count is only an upper limit. A negative or unreadable one gives no lists, a
    // billion gives just the 2 that have keys, and 1 leaves the second list unread.
    for (const auto& c : { Case { "-1", 0 }, Case { "1000000000", 2 }, Case { "2", 2 }, Case { "1", 1 }, Case { "abc", 0 } })
    {
        auto set = saved (layer);
        set.setValue ("numOfDrawLists", c.count);
        VelimoraSignatureLayer loaded;
        loaded.loadSettings (set, SaveOptions());
        EXPECT_EQ (loaded.drawLists.size(), c.expected) << c.count;
    }
    // A missing list key reads no list rather than an empty one.
    auto set = saved (layer);
    // The first of two lists loses its key while the count still says 2. Getting one list back
    // means that the gap is skipped and reading goes on to the next key.
    set.removeValue (VelimoraSignatureLayer::drawListKey (0));
    VelimoraSignatureLayer loaded;
    loaded.loadSettings (set, SaveOptions());
    EXPECT_EQ (loaded.drawLists.size(), 1u);
}

TEST (VelimoraSignatureLayerStorage, SettingsRoundTripAndOldForms)
{
    seedSystemRandom (5);
    SourceImageCallback source (1600, 1000);
    VelimoraSignatureLayer layer;
    layer.setLayerCallback (&source);
    layer.sigStyle = 1;
    layer.alignmentMode = 2;
    layer.text = "Anna\nMaria";
    layer.currentSelectedFont = 3;
    layer.textSpacingMode = 1;
    layer.mBrushSize = 0.3f;
    layer.sigColor = packColor (200, 10, 20, 30);
    layer.sigColorStrength = 0.8f;
    layer.strokeSeed = 42.5f;
    layer.tipSizeVariation = 0.4f;
    layer.edgePlacement.centre = SxVertex (300.0f, 200.0f);
    layer.edgePlacement.size = SxVertex (500.0f, 100.0f);
    auto set = saved (layer);
    // Replaces the saved name with one that has an extension, which the load must strip to give
    // "Artistic_01".
    set.setValue ("overlayTextureFileName", "Artistic_01.png");

    VelimoraSignatureLayer loaded;
    loaded.setLayerCallback (&source);
    loaded.loadSettings (set, SaveOptions());
    EXPECT_EQ (loaded.sigStyle, 1);
    EXPECT_EQ (loaded.alignmentMode, 2);
    EXPECT_EQ (loaded.text, "Anna\nMaria");
    EXPECT_EQ (loaded.currentSelectedFont, 3);
    EXPECT_EQ (loaded.textSpacingMode, 1);
    EXPECT_FLOAT_EQ (loaded.mBrushSize, 0.3f);
    EXPECT_EQ (loaded.sigColor, packColor (200, 10, 20, 30));
    EXPECT_FLOAT_EQ (loaded.strokeSeed, 42.5f);
    EXPECT_FLOAT_EQ (loaded.tipSizeVariation, 0.4f);
    EXPECT_EQ (loaded.overlayTextureFileName, "Artistic_01");
    // The box is compared with a small tolerance, while whole numbers, text and colours must come
    // back exactly.
    EXPECT_NEAR (loaded.edgePlacement.centre.x, 300.0f, 0.01f);
    EXPECT_NEAR (loaded.edgePlacement.size.y, 100.0f, 0.01f);

    // Without the seed keys the layer keeps what it drew; without "edgePlacement" the box is centred.
    set.removeValue ("strokeSeed");
    set.removeValue ("tipSizeVariation");
    set.removeValue ("edgePlacement");
    VelimoraSignatureLayer older;
    older.setLayerCallback (&source);
    // These are read before loading because each layer draws its own at construction. Keeping them
    // is the expected result once the keys are gone.
    const float ownSeed = older.strokeSeed, ownVariation = older.tipSizeVariation;
    older.loadSettings (set, SaveOptions());
    EXPECT_EQ (older.strokeSeed, ownSeed);
    EXPECT_EQ (older.tipSizeVariation, ownVariation);
    // The fallback box sits at half the 1600 by 1000 source, so (800, 500), with its standard size
    // of 700 by 250 and no rotation.
    EXPECT_EQ (older.edgePlacement.centre.x, 800.0f);
    EXPECT_EQ (older.edgePlacement.centre.y, 500.0f);
    EXPECT_EQ (older.edgePlacement.size.x, 700.0f);
    EXPECT_EQ (older.edgePlacement.size.y, 250.0f);
    EXPECT_EQ (older.edgePlacement.orientation, 0.0);
}

TEST (VelimoraSignatureLayerSettings, RandomizeTypesKeepsColourAndDuplicateDrawsItsOwnSeed)
{
    seedSystemRandom (6);
    VelimoraSignatureLayer layer;
    layer.sigStyle = 1;
    layer.sigColor = packColor (255, 1, 2, 3);
    layer.drawLists = strokes (2);
    // Randomizing goes back to typed text (style 0) even from the painted style, but leaves the
    // user's colour and drawn strokes alone. The values it does draw are checked by range, since
    // the exact numbers depend on the generator.
    layer.randomizeSettings();
    EXPECT_EQ (layer.sigStyle, 0);
    EXPECT_EQ (layer.sigColor, packColor (255, 1, 2, 3));
    EXPECT_EQ (layer.drawLists.size(), 2u);
    EXPECT_GE (layer.sigColorStrength, 0.75f);
    EXPECT_GE (layer.tipSizeVariation, 0.25f);
    EXPECT_LE (layer.tipSizeVariation, 0.6f);

    VelimoraSignatureLayer duplicate;
    duplicate.copyFrom (&layer);
    EXPECT_EQ (duplicate.drawLists.size(), 2u);
    // A copy takes over the strokes but not the seed, so this must be an inequality.
    EXPECT_NE (duplicate.strokeSeed, layer.strokeSeed);
}

TEST (VelimoraSignatureLayerSettings, NewDocumentImageCentresTheBoxAndWhitensTheCanvas)
{
    seedSystemRandom (7);
    VelimoraSignatureLayer layer;
    layer.drawLists = strokes (2);
    SxImageRgbaBytes image (1200, 900);
    layer.documentImageChanged (&image, true);
    EXPECT_EQ (layer.edgePlacement.centre.x, 600.0f);
    EXPECT_EQ (layer.edgePlacement.centre.y, 450.0f);
    EXPECT_EQ (layer.edgePlacement.size.x, 700.0f);
    ASSERT_NE (layer.getDrawingImage(), nullptr);
    EXPECT_EQ (layer.getDrawingImage()->getWidth(), 1400);
    // The drawing canvas has twice the box's 700 by 250 in each direction. White (255) means no
    // ink there, the reverse of the signature mask, where 0 means empty. The canvas is whitened
    // although the two stored stroke lists remain.
    EXPECT_EQ (countValue (*layer.getDrawingImage(), 255), 1400 * 500);
    EXPECT_EQ (layer.drawLists.size(), 2u);
}

TEST (VelimoraSignatureLayerSettings, FullResolutionMovesTheBoxWithThePictureAndBack)
{
    seedSystemRandom (9);
    VelimoraSignatureLayer layer;
    SxImageRgbaBytes working (1000, 750), full (4000, 3000);
    layer.documentImageChanged (&working, true);
    layer.edgePlacement.centre = SxVertex (700.0f, 600.0f);
    // Both pictures have the same proportions with a factor of 4, so the centre x of 700 and the
    // width of 700 both become 2800. The way back takes its arguments in the same order and must
    // divide by 4 again.
    layer.enterFullResolution (&working, &full);
    EXPECT_NEAR (layer.edgePlacement.centre.x, 2800.0f, 0.01f);
    EXPECT_NEAR (layer.edgePlacement.size.x, 2800.0f, 0.01f);
    layer.leaveFullResolution (&working, &full);
    EXPECT_NEAR (layer.edgePlacement.centre.x, 700.0f, 0.01f);
    EXPECT_NEAR (layer.edgePlacement.centre.y, 600.0f, 0.01f);
    EXPECT_NEAR (layer.edgePlacement.size.y, 250.0f, 0.01f);
}

TEST (VelimoraSignatureLayerMask, TypedGlyphsGive170AndStrokesInkTheirPath)
{
    seedSystemRandom (8);
    VelimoraSignatureLayer layer;
    layer.currentSelectedFont = dejaVuId();
    ASSERT_GT (layer.currentSelectedFont, 0) << "DejaVu Sans is not installed";
    // Capitals made of straight bars have solid interiors, so many pixels reach the full glyph
    // value of 170. The check below asks for more than 8750 of them, a twentieth of the mask.
    layer.text = "IH";
    layer.sigStyle = 0;
    auto typed = layer.buildSignatureMask (700, 250);
    ASSERT_EQ (typed->getWidth(), 700);
    EXPECT_EQ (*std::max_element (typed->getData(), typed->getData() + typed->getPixelCount()), 170);
    EXPECT_GT (countValue (*typed, 170), 700 * 250 / 20);
    // The text's line box starts at the mask's top: the ink of capitals within its first quarter.
    int firstRow = -1;
    for (int y = 0; y < 250 && firstRow < 0; ++y)
        for (int x = 0; x < 700; ++x)
            if (typed->at (x, y) != 0) { firstRow = y; break; }
    EXPECT_GE (firstRow, 0);
    EXPECT_LT (firstRow, 250 / 4);

    layer.text = {};
    // Empty text must still give a mask of the requested size, with every pixel 0.
    EXPECT_EQ (countValue (*layer.buildSignatureMask (700, 250), 0), 700 * 250);

    layer.sigStyle = 1;
    // Points are in the box's 700 by 250 units, while the mask asked for is 1400 by 500, so
    // everything doubles. The line at y 125 lands on row 250, and row 100 lies 150 rows above it
    // and must stay empty.
    layer.drawLists = { { SxVertex (0.0f, 125.0f), SxVertex (350.0f, 125.0f), SxVertex (700.0f, 125.0f) } };
    auto painted = layer.buildSignatureMask (1400, 500);
    EXPECT_GT (painted->at (0, 250), 200);      // pad x 0 is the box's left edge
    EXPECT_GT (painted->at (700, 250), 0);
    EXPECT_EQ (painted->at (700, 100), 0);
    layer.drawLists.clear();
    EXPECT_EQ (countValue (*layer.buildSignatureMask (100, 40), 0), 4000);
    // A width of 0 must give back an empty image object, not a null pointer, as the result is
    // dereferenced at once.
    EXPECT_TRUE (layer.buildSignatureMask (0, 40)->isEmpty());
}
