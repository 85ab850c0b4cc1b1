/*
 * An in-memory resource pack stands in for the brush atlases, and VelimoraEffect loads its brush
 * sheet from it. The first test runs a table of styles, in full and preview renders, and tells by
 * image size and index text which items were picked. The second stores an index that is not valid
 * UTF-8 and checks the text that comes out. The pack has to be filled and installed before a layer
 * loads anything.
 */
#include "effects/stroke/VelimoraEffect.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "core/storage/OutsideText.h"

#include "effects/stroke/support/SheetLoadCase.h"
#include "support/InMemoryResourcePack.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
    // Atlas pictures of distinct sizes, so a test can tell which item was loaded.
    void addAtlases (InMemoryResourcePack& pack)
    {
        // The widths 8, 12, 2 and 10 in this pack are all different, so a loaded width identifies
        // its picture.
        pack.addSolidPng ("Brushes_02", "Brushes_05.png", 8, 4, juce::Colours::red);
        pack.addText ("Brushes_02", "Brushes_05_Atlas", "index of 05");
        pack.addText ("Brushes_02", "Brushes_06_Atlas", "index of 06");   // its image is missing
        pack.addSolidPng ("Brushes_02", "Velimo_Brush_Ver_2_Impression.png", 12, 6, juce::Colours::green);  // no index
        // The small group gets no index, so a preview that reports "index of 05" must have read it
        // from the full group.
        pack.addSolidPng ("Brushes_02_Small", "Brushes_05.png", 2, 1, juce::Colours::red);
        pack.addSolidPng ("Brushes_Abstract", "Abstract_01.png", 10, 10, juce::Colours::blue);
        pack.addText ("Brushes_Abstract", "Abstract_01_atlas", "abstract index");
        pack.install();
    }
}

TEST (BrushAtlas, StyleAndRenderKindPickGroupImageAndIndex)
{
    InMemoryResourcePack pack;
    addAtlases (pack);

    // After the style and the preview flag come the expected image width, index text and three
    // factors. Width 0 stands for no image and "unchanged" for an index that was not found; the
    // factors are expected even then, as style 25 shows.
    const SheetLoadCase cases[] = {
        { "style -3 loads entry 0", -3, false, 8, "index of 05", 1.0f, 1.0f, 1.0f },
        { "preview of style 0 reads the small image, the full index", 0, true, 2, "index of 05", 1.0f, 1.0f, 1.0f },
        { "preview of style 8 has no small group", 8, true, 10, "abstract index", 1.05f, 1.0f, 0.5f },
        { "style 25 loads entry 10; its index is missing", 25, false, 0, "unchanged", 1.75f, 0.75f, 1.0f },
        { "a missing image with an index still writes factors", 1, false, 0, "index of 06", 1.15f, 0.85f, 1.0f },
        { "style 0 in a full render", 0, false, 8, "index of 05", 1.0f, 1.0f, 1.0f },
        { "preview of style -3 is the small entry 0", -3, true, 2, "index of 05", 1.0f, 1.0f, 1.0f },
        { "style 8 in a full render", 8, false, 10, "abstract index", 1.05f, 1.0f, 0.5f },
        { "preview of style 25: entry 10 without an index", 25, true, 0, "unchanged", 1.75f, 0.75f, 1.0f },
    };
    for (const auto& c : cases)
        expectSheetLoad<VelimoraEffect> (c, 7, 9);
}

TEST (BrushAtlas, IndexBytesThatAreNotValidUtf8GiveValidTextThatKeepsThem)
{
    InMemoryResourcePack pack;
    pack.addSolidPng ("Brushes_02", "Brushes_05.png", 8, 4, juce::Colours::red);
    // A lone continuation byte, then a two-byte sequence cut off at the end of the item.
    const char stored[] = { 'i', '\x80', 'x', '\xc3' };
    // The block's length is sizeof (stored), 4 bytes with no terminator, so the cut-off sequence
    // really is the end of the item.
    pack.writer.addItem ("Brushes_02", "Brushes_05_Atlas", juce::MemoryBlock (stored, sizeof (stored)));
    pack.install();

    VelimoraEffect layer;
    layer.getSettings().brushStyle = 0;
    RenderContext context;
    float density = 0.0f, size = 0.0f, bristle = 0.0f;
    juce::String text;
    int extra1 = 0, extra2 = 0;
    layer.loadBrushSheet (density, size, bristle, text, context, extra1, extra2);
    // The huge limit lets the check run up to the terminating zero instead of stopping early.
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), std::numeric_limits<int>::max()));
    // Validity alone would also hold if bad bytes were dropped or replaced; getting the same 4
    // bytes back shows that nothing was lost.
    EXPECT_EQ (OutsideText::storedBytesOf (text), std::string (stored, sizeof (stored)));
}
