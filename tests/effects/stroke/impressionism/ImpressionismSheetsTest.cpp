/*
 * Checks which brush pictures, index texts and factors Impressionism loads, and how relief dabs
 * are fitted to the depth sheet. An in-memory pack with pictures of known widths supplies the
 * items; it must be installed before a load, because items are found by group and name.
 */
#include "effects/stroke/impressionism/ImpressionismFixture.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include "effects/stroke/support/SheetLoadCase.h"
#include "support/InMemoryResourcePack.h"

#include <gtest/gtest.h>

namespace
{
    // Atlas pictures of distinct widths, so a test can tell which item was loaded.
    void addAtlases (InMemoryResourcePack& pack)
    {
        pack.addSolidPng ("Brushes_02", "Brushes_05.png", 8, 4, juce::Colours::red);
        pack.addText ("Brushes_02", "Brushes_05_Atlas", "index of 05");
        pack.addSolidPng ("Brushes_02_Small", "Brushes_05.png", 2, 1, juce::Colours::red);
        pack.addSolidPng ("Brushes_02", "Velimo_Brush_Ver_2_2.png", 6, 3, juce::Colours::green);
        pack.addText ("Brushes_02", "Velimo_Brush_Ver_2_2_Atlas", "index of 2_2");
        pack.addSolidPng ("Brushes_02", "Brushes_06.png", 5, 5, juce::Colours::green);   // no index
        // The picture's name starts with Velimo and its index's with Velimora. The depth load
        // finds both as spelled here, so the difference has to stay.
        pack.addSolidPng ("Velimora_2_Brush_1", "Velimo_2_Brush_1.png", 7, 7, juce::Colours::white);
        pack.addText ("Velimora_2_Brush_1", "Velimora_2_Brush_1_Atlas", "depth index");
        pack.install();
    }
}

TEST (ImpressionismSheets, StyleAndRenderKindPickEntryGroupAndIndex)
{
    InMemoryResourcePack pack;
    addAtlases (pack);

    // A row gives the style, the preview flag, the expected width and index text, then the
    // expected factors. Styles are clamped to entries 0 to 7: 9 ends at entry 7, whose picture is
    // 6 wide, and -3 at entry 0, which is 8 wide. Entry 1 has a picture but no index, so nothing
    // is loaded and the text stays as it was.
    const SheetLoadCase cases[] = {
        { "style 9 loads entry 7", 9, false, 6, "index of 2_2", 1.65f, 0.85f * 1.2f, 0.5f },
        { "style -3 loads entry 0", -3, false, 8, "index of 05", 1.2f, 1.25f * 1.2f, 1.0f },
        { "a preview reads the small image and the full index", 0, true, 2, "index of 05", 1.2f, 1.25f * 1.2f, 1.0f },
        { "an entry without index gives no image", 1, false, 0, "unchanged", 1.0f, 0.85f * 1.2f, 1.0f },
    };
    for (const auto& c : cases)
        expectSheetLoad<Impressionism> (c, 0, 0);
    EXPECT_EQ (Impressionism().listBrushAtlases().size(), 8u);
}

TEST (ImpressionismSheets, DepthSheetComesFromItsOwnGroup)
{
    Impressionism layer;
    // f3 starts at -4 so that finding -4 again shows the load does not write it, while f1 and f2
    // are replaced.
    float f1 = 0.0f, f2 = 0.0f, f3 = -4.0f;
    juce::String text;
    {
        InMemoryResourcePack pack;
        addAtlases (pack);
        const auto image = layer.loadDepthBrushSheet (f1, f2, f3, text);
        ASSERT_NE (image.get(), nullptr);
        EXPECT_EQ (image->getWidth(), 7);
        EXPECT_EQ (text, "depth index");
        EXPECT_EQ (f1, 3.0f);
        EXPECT_EQ (f2, 0.75f);
        EXPECT_EQ (f3, -4.0f);
    }
    // The first pack's scope has ended, and this one has no item of the depth sheet's group. The
    // load must then return null and leave the text alone.
    InMemoryResourcePack empty;
    empty.addText ("Other", "item", "text");
    empty.install();
    text = "unchanged";
    EXPECT_EQ (layer.loadDepthBrushSheet (f1, f2, f3, text).get(), nullptr);
    EXPECT_EQ (text, "unchanged");
}

// Relief dabs laid out with the main sheet draw with the depth sheet: indices past its tips take its
// last tip, and every dab reads its tip's corners from the depth sheet.
TEST (ImpressionismSheets, DepthDabsBindToTheDepthSheet)
{
    const auto sheet = ImpressionismFixture::twoTipSheet();
    ImpressionismFixture::DabRun run;
    for (int index : { 0, 1, 5, -2 })
    {
        auto* dab = new Sprite();
        dab->tipIndex = index;
        run.dabs.push_back (dab);
    }
    Impressionism::bindToSheet (run.dabs, *sheet);
    // Indices are clamped at both ends of the two-tip sheet: 5 becomes 1 and -2 becomes 0.
    const int expected[] = { 0, 1, 1, 0 };
    for (size_t i = 0; i < run.dabs.size(); ++i)
    {
        EXPECT_EQ (run.dabs[i]->tipIndex, expected[i]) << i;
        float corners[8];
        sheet->getTipTexCoords (expected[i], corners);
        EXPECT_TRUE (std::equal (corners, corners + 8, run.dabs[i]->tipCoords)) << i;
    }
}
