/*
 * Tests how two brush atlases are joined into one, and which of them a knife layer ends up
 * painting with. The first half gives hand-made parts straight to buildKnifeAtlas, which halves
 * them, sets them side by side and writes a single tip index. The second half puts items into a
 * pack in memory, installs it and loads the sheet through the layers. A layer must load its brush
 * sheet before its normal atlas, since the joined normals are made with the sheet. The build
 * counter is shared by all tests, so it is compared with a value noted beforehand.
 */
#include "core/storage/OutsideXml.h"
#include "effects/family/knife/FlatImpastoEffect.h"
#include "effects/family/knife/KnifeAtlas.h"
#include "effects/family/knife/PaletteKnifeEffect.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/RenderContext.h"

#include "support/InMemoryResourcePack.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

// The combined knife atlas: the pure builder on hand-made parts (layout, halving, the merged tip index,
// thumbnail scale, every defect), and the layers' sheet on a pack (the combined sheet, its fallback,
// the normal-atlas hand-over, the build cache).
namespace
{
    // An index of count tips; tip i at (10 i, 2 i), 8 + i wide, 6 + i high.
    juce::String indexOf (int count, const juce::String& name = "tip")
    {
        SxPropertySet set;
        set.setInt ("count", count);
        for (int i = 1; i <= count; ++i)
        {
            const juce::String k = juce::String (i) + "_";
            set.setString (k + "name", name + juce::String (i));
            // Differs from the scales 1 and 2 that the parts carry, so a merged index that copied
            // this value instead of the part's would be noticed.
            set.setFloat (k + "strokeWidthScale", 3.0f);
            set.setInt (k + "x", 10 * i);
            set.setInt (k + "y", 2 * i);
            set.setInt (k + "width", 8 + i);
            set.setInt (k + "height", 6 + i);
        }
        return SxPropertySet::toOneLineXml (*set.createXml());
    }

    // The length leaves out the closing zero, so the block holds the text alone.
    juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    SxRef<SxImageRgbaBytes> solid (int w, int h, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        return TestImages::solidImage (w, h, packColor (a, r, g, b));
    }

    // The two parts differ in colour, normal, name and scale, so a probe or an index entry tells
    // which one it came from. Their tips share the plain name "tip", which must not survive in the
    // merged index.
    std::array<KnifeAtlasPart, 2> parts (int w0, int h0, int tips0, int w1, int h1, int tips1)
    {
        std::array<KnifeAtlasPart, 2> p;
        p[0] = { "PaletteKnife-1", 1.0f, solid (w0, h0, 255, 200, 10, 20), solid (w0, h0, 255, 120, 140, 250), bytesOf (indexOf (tips0)) };
        p[1] = { "Flat-1", 2.0f, solid (w1, h1, 255, 30, 60, 90), solid (w1, h1, 255, 100, 160, 240), bytesOf (indexOf (tips1)) };
        return p;
    }

    // Reads the four bytes in memory order, alpha first, and takes the rows as lying directly
    // behind one another.
    std::array<uint8_t, 4> pixel (const SxImageRgbaBytes& image, int x, int y)
    {
        std::array<uint8_t, 4> p;
        std::memcpy (p.data(), image.getData() + 4 * ((size_t) y * (size_t) image.getWidth() + (size_t) x), 4);
        return p;
    }

    // Text that cannot be parsed gives an empty set, so a later look-up fails its own check
    // instead of working on a null pointer.
    SxPropertySet indexSet (const juce::String& text)
    {
        SxPropertySet set;
        if (auto xml = OutsideXml::parse (text))
            set.restoreFromXml (*xml);
        return set;
    }

    using Bytes = std::array<uint8_t, 4>;
    const Bytes clear { 0, 0, 0, 0 };
    // What the normal image holds where no part lies: x and y at their middle value and z at full,
    // which is a flat surface, with alpha 0.
    const Bytes flatNormal { 0, 128, 128, 255 };
}

TEST (KnifeAtlas, PartsHalvedSideBySideWithAMergedIndex)
{
    // Odd sizes on purpose of the arithmetic: 601 x 401 halves to 300 x 200 with the remainder
    // dropped, and 300 x 200 to 150 x 100. The joined width is 300 + 4 + 150 = 454, and the height
    // is that of the taller part, 200.
    auto p = parts (601, 401, 3, 300, 200, 2);
    const auto atlas = buildKnifeAtlas (p, false);
    ASSERT_TRUE (atlas.isValid());
    EXPECT_EQ (atlas.colour->getWidth(), 454);
    EXPECT_EQ (atlas.colour->getHeight(), 200);
    EXPECT_EQ (atlas.normal->getWidth(), 454);
    EXPECT_EQ (atlas.normal->getHeight(), 200);

    // Part 0 from x 0, the 4-pixel gap, part 1 from x 304, nothing below the shorter part.
    struct Probe { int x, y; Bytes colour, normal; };
    // The probes sit on the corners of the parts and right beside them, so a shift by a single
    // pixel would show. Part 0 ends at x 299, the gap covers 300 to 303, and part 1 ends at y 99.
    for (const auto& c : { Probe { 0, 0, { 255, 200, 10, 20 }, { 255, 120, 140, 250 } },
                           Probe { 299, 199, { 255, 200, 10, 20 }, { 255, 120, 140, 250 } },
                           Probe { 300, 10, clear, flatNormal }, Probe { 303, 199, clear, flatNormal },
                           Probe { 304, 0, { 255, 30, 60, 90 }, { 255, 100, 160, 240 } },
                           Probe { 453, 99, { 255, 30, 60, 90 }, { 255, 100, 160, 240 } },
                           Probe { 304, 100, clear, flatNormal }, Probe { 453, 199, clear, flatNormal } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (pixel (*atlas.colour, c.x, c.y), c.colour);
        EXPECT_EQ (pixel (*atlas.normal, c.x, c.y), c.normal);
    }

    EXPECT_TRUE (atlas.index.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    auto xml = OutsideXml::parse (atlas.index);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "plist");
    const auto set = indexSet (atlas.index);
    EXPECT_EQ (set.getValue ("count", {}), "5");
    // The rectangles follow the true ratio of the sizes, 300 / 601, and not a plain half. The
    // division is done in float and widened afterwards, as the tolerance below is finer than a
    // plain half would allow.
    const double sx0 = (double) (300.0f / 601.0f), sy0 = (double) (200.0f / 401.0f);
    struct Tip { int k; const char* name; double scale, x, y, w, h; };
    // The numbering runs on across the parts, while the name keeps the number within the part: tip
    // 4 is the first of "Flat-1". Its x is 10 x 0.5 + 304 = 309, and y has no offset because both
    // parts start at the top.
    for (const auto& t : { Tip { 1, "PaletteKnife-1_1", 1.0, 10 * sx0, 2 * sy0, 9 * sx0, 7 * sy0 },
                           Tip { 3, "PaletteKnife-1_3", 1.0, 30 * sx0, 6 * sy0, 11 * sx0, 9 * sy0 },
                           Tip { 4, "Flat-1_1", 2.0, 10 * 0.5 + 304, 1.0, 4.5, 3.5 },
                           Tip { 5, "Flat-1_2", 2.0, 20 * 0.5 + 304, 2.0, 5.0, 4.0 } })
    {
        SCOPED_TRACE (t.k);
        const juce::String k = juce::String (t.k) + "_";
        EXPECT_EQ (set.getValue (k + "name", {}), t.name);
        EXPECT_DOUBLE_EQ (set.getDoubleValue (k + "strokeWidthScale"), t.scale);
        EXPECT_NEAR (set.getDoubleValue (k + "x"), t.x, 1e-6);
        EXPECT_NEAR (set.getDoubleValue (k + "y"), t.y, 1e-6);
        EXPECT_NEAR (set.getDoubleValue (k + "width"), t.w, 1e-6);
        EXPECT_NEAR (set.getDoubleValue (k + "height"), t.h, 1e-6);
    }
    // The count of 5 and the entries must agree, so there is no sixth tip.
    EXPECT_FALSE (set.containsKey ("6_name"));
}

// A thumbnail's index is read at a quarter: every rectangle value is written 4 times larger, the images
// are the same.
TEST (KnifeAtlas, ThumbnailRectanglesFourTimesWithEqualImages)
{
    // Two equal sets are needed, because the builder halves the images inside the parts it is
    // given. A second build from the same set would start from images already halved.
    auto full = parts (64, 40, 3, 30, 20, 2);
    auto small = parts (64, 40, 3, 30, 20, 2);
    const auto a = buildKnifeAtlas (full, false);
    const auto b = buildKnifeAtlas (small, true);
    ASSERT_TRUE (a.isValid() && b.isValid());
    ASSERT_EQ (a.colour->getPixelCount(), b.colour->getPixelCount());
    EXPECT_EQ (std::memcmp (a.colour->getData(), b.colour->getData(), 4 * a.colour->getPixelCount()), 0);
    EXPECT_EQ (std::memcmp (a.normal->getData(), b.normal->getData(), 4 * a.normal->getPixelCount()), 0);
    const auto sa = indexSet (a.index), sb = indexSet (b.index);
    for (int k = 1; k <= 5; ++k)
        for (const char* key : { "_x", "_y", "_width", "_height" })
            EXPECT_NEAR (sb.getDoubleValue (juce::String (k) + key), 4.0 * sa.getDoubleValue (juce::String (k) + key), 1e-9);
    EXPECT_EQ (sb.getValue ("4_name", {}), "Flat-1_1");
}

TEST (KnifeAtlas, OnePixelWidePartStaysOneWide)
{
    // Half of 1 would be 0, and the width is held at 1 instead, while the height of 5 becomes 2.
    // The second part then starts at x 1 + 4 = 5 and sets the height of 10.
    auto p = parts (1, 5, 1, 30, 20, 1);
    const auto atlas = buildKnifeAtlas (p, false);
    ASSERT_TRUE (atlas.isValid());
    // The halved size is read from the part that was passed in, which shows that the builder
    // replaces its images.
    EXPECT_EQ (p[0].colour->getWidth(), 1);
    EXPECT_EQ (p[0].colour->getHeight(), 2);
    EXPECT_EQ (atlas.colour->getWidth(), 1 + 4 + 15);
    EXPECT_EQ (atlas.colour->getHeight(), 10);
    EXPECT_EQ (pixel (*atlas.colour, 0, 1), (Bytes { 255, 200, 10, 20 }));
    EXPECT_EQ (pixel (*atlas.colour, 5, 0), (Bytes { 255, 30, 60, 90 }));
}

TEST (KnifeAtlas, EveryDefectOfEitherPartGivesNoAtlas)
{
    // A row carries a function that spoils a good part in one way, so the same list can be applied
    // to either part.
    struct Case { const char* name; std::function<void (KnifeAtlasPart&)> damage; };
    // The two rows that replace the stored 2 change the first match in the text. That must be the
    // count's entry, as the first tip stores its y as 2 too.
    const Case cases[] = {
        { "no colour image", [] (KnifeAtlasPart& p) { p.colour = {}; } },
        { "no normal image", [] (KnifeAtlasPart& p) { p.normal = {}; } },
        { "normal of another width", [] (KnifeAtlasPart& p) { p.normal = solid (p.colour->getWidth() + 1, p.colour->getHeight(), 0, 0, 0, 0); } },
        { "normal of another height", [] (KnifeAtlasPart& p) { p.normal = solid (p.colour->getWidth(), p.colour->getHeight() - 1, 0, 0, 0, 0); } },
        { "empty index", [] (KnifeAtlasPart& p) { p.index.reset(); } },
        { "index not XML", [] (KnifeAtlasPart& p) { p.index = bytesOf ("count=3, not a plist <"); } },
        { "root without a child", [] (KnifeAtlasPart& p) { p.index = bytesOf ("<?xml version=\"1.0\"?><plist/>"); } },
        { "count 0", [] (KnifeAtlasPart& p) { p.index = bytesOf (indexOf (0)); } },
        { "count not a number", [] (KnifeAtlasPart& p) { p.index = bytesOf (indexOf (2).replaceFirstOccurrenceOf ("<string>2</string>", "<string>two</string>")); } },
        { "count 1e30 over two tips", [] (KnifeAtlasPart& p) { p.index = bytesOf (indexOf (2).replaceFirstOccurrenceOf ("<string>2</string>", "<string>1e30</string>")); } },
    };
    for (int n = 0; n < 2; ++n)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " in part " + juce::String (n));
            // Fresh parts for each round, since both the damage and the builder change what they
            // are given.
            auto p = parts (40, 30, 3, 20, 10, 2);
            c.damage (p[(size_t) n]);
            const auto atlas = buildKnifeAtlas (p, false);
            if (juce::String (c.name).startsWith ("count 1e30"))
            {
                // A count beyond the entries present is cut to them, never a loop of 1e30 tips.
                ASSERT_TRUE (atlas.isValid());
                EXPECT_LT (indexSet (atlas.index).getDoubleValue ("count"), 40.0);
                continue;
            }
            EXPECT_FALSE (atlas.isValid());
            // A failed build must leave the index empty too, so no tips are described for images
            // that do not exist.
            EXPECT_TRUE (atlas.index.isEmpty());
        }
}

//==============================================================================================
// The layers' sheets on a pack.

namespace
{
    // Adds a colour image, its "_n" normal image and its tip index under one name. A negative tip
    // count adds no index, which lets a caller put a broken one there. A normal width of its own
    // makes the pair disagree, and without one the two images match.
    void addAtlas (InMemoryResourcePack& pack, const juce::String& name, int w, int h, int tips, int normalWidth = -1)
    {
        const char* group = "Velimora_2_Brushes";
        pack.addSolidPng (group, name + ".png", w, h, juce::Colours::orange);
        pack.addSolidPng (group, name + "_n.png", normalWidth > 0 ? normalWidth : w, h, juce::Colour ((juce::uint8) 128, (juce::uint8) 128, (juce::uint8) 255, (juce::uint8) 255));
        if (tips >= 0)
            pack.addText (group, name + "_Atlas", indexOf (tips, name + "#"));
    }

    // Collects what loadBrushSheet returns through its reference arguments. The starting values -1
    // and 7 stand out, so a number the layer did not write is easy to spot.
    struct Sheet
    {
        SxRef<SxImageRgbaBytes> image;
        float amount = -1.0f, size = -1.0f, bristle = -1.0f;
        int soften = 7, dampen = 7;
        juce::String index;
    };

    // The thumbnail flag travels as the context's preview setting, and the layer picks the
    // matching index by it.
    Sheet loadSheet (Macchia& layer, bool thumbnail = false)
    {
        Sheet s;
        RenderContext context;
        context.preview = thumbnail;
        s.image = layer.loadBrushSheet (s.amount, s.size, s.bristle, s.index, context, s.soften, s.dampen);
        return s;
    }
}

TEST (KnifeAtlas, PaletteKnifeSheetIsCombinedAndHandsItsNormalsOverOnce)
{
    InMemoryResourcePack pack;
    addAtlas (pack, "PaletteKnife-1", 601, 401, 3);
    addAtlas (pack, "Flat-1", 300, 200, 2);
    // A normal item with a width of its own, 7, so the second hand-over below can be recognised by
    // its size.
    pack.addSolidPng ("Velimora_2_Brushes", "MultiColor-1_n.png", 7, 7, juce::Colours::blue);
    pack.install();

    PaletteKnifeEffect layer;
    const auto sheet = loadSheet (layer);
    ASSERT_NE (sheet.image.get(), nullptr);
    EXPECT_EQ (sheet.image->getWidth(), 454);
    EXPECT_EQ (sheet.image->getHeight(), 200);
    EXPECT_FLOAT_EQ (sheet.amount, 1.0f);
    EXPECT_FLOAT_EQ (sheet.size, 0.45f);
    EXPECT_FLOAT_EQ (sheet.bristle, 0.45f);
    EXPECT_EQ (indexSet (sheet.index).getValue ("5_name", {}), "Flat-1_2");
    // The joined sheet answers 1 although 0.25 is passed in. A layer painting with its own atlas
    // gives the 0.25 back.
    EXPECT_FLOAT_EQ (layer.getBrushSheetImageScale (0.25f), 1.0f);

    // The sheet was loaded above, so the joined normals are waiting. The first call hands them
    // over, and the second finds none left and loads the pack's item, so the order and number of
    // calls matter.
    const auto first = layer.loadNormalAtlas();
    ASSERT_NE (first.get(), nullptr);
    EXPECT_EQ (first->getWidth(), 454);
    const auto second = layer.loadNormalAtlas();
    ASSERT_NE (second.get(), nullptr);
    EXPECT_EQ (second->getWidth(), 7) << "Macchia's item the second time";
}

// Any defect of either part: "PaletteKnife-1" alone at full size with its own index and normal item.
TEST (KnifeAtlas, PaletteKnifeFallsBackToItsOwnAtlas)
{
    struct Case { const char* name; std::function<void (InMemoryResourcePack&)> flat; };
    const Case cases[] = {
        { "no Flat-1_n", [] (InMemoryResourcePack& p) { p.addSolidPng ("Velimora_2_Brushes", "Flat-1.png", 30, 20, juce::Colours::red);
                                                         p.addText ("Velimora_2_Brushes", "Flat-1_Atlas", indexOf (2)); } },
        { "Flat-1_n of another size", [] (InMemoryResourcePack& p) { addAtlas (p, "Flat-1", 30, 20, 2, 31); } },
        { "Flat-1_Atlas not XML", [] (InMemoryResourcePack& p) { addAtlas (p, "Flat-1", 30, 20, -1);
                                                                  p.addText ("Velimora_2_Brushes", "Flat-1_Atlas", "<plist"); } },
        { "root without a child", [] (InMemoryResourcePack& p) { addAtlas (p, "Flat-1", 30, 20, -1);
                                                                  p.addText ("Velimora_2_Brushes", "Flat-1_Atlas", "<plist></plist>"); } },
        { "count 0", [] (InMemoryResourcePack& p) { addAtlas (p, "Flat-1", 30, 20, 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        InMemoryResourcePack pack;
        // The layer's own atlas is complete in all the rows; the defect lies in the second atlas
        // alone.
        addAtlas (pack, "PaletteKnife-1", 61, 41, 3);
        c.flat (pack);
        pack.install();
        PaletteKnifeEffect layer;
        const auto sheet = loadSheet (layer);
        ASSERT_NE (sheet.image.get(), nullptr);
        // Still 61 x 41, so the image was not halved on the way to the fallback.
        EXPECT_EQ (sheet.image->getWidth(), 61);
        EXPECT_EQ (sheet.image->getHeight(), 41);
        // The index must be the stored text itself. A merged one would name its tips
        // "PaletteKnife-1_1" instead of "PaletteKnife-1#1".
        EXPECT_EQ (sheet.index, indexOf (3, "PaletteKnife-1#"));
        EXPECT_FLOAT_EQ (layer.getBrushSheetImageScale (0.25f), 0.25f);
        // The normals must fit the sheet in use, so they come from the layer's own item and not
        // from a joined image left behind by the failed build.
        const auto normals = layer.loadNormalAtlas();
        ASSERT_NE (normals.get(), nullptr);
        EXPECT_EQ (normals->getWidth(), 61) << "PaletteKnife-1_n";
    }
}

// Flat Impasto paints with "Flat-1" alone at its stored size, its index as stored.
TEST (KnifeAtlas, FlatImpastoSheetIsFlatOneAtFullSize)
{
    InMemoryResourcePack pack;
    // Both atlases are present, so a joined sheet could be built here. The unchanged counter at
    // the end shows that this layer does not ask for one.
    addAtlas (pack, "PaletteKnife-1", 61, 41, 3);
    addAtlas (pack, "Flat-1", 300, 200, 2);
    pack.install();
    const int builds = knifeAtlasBuildCount();
    FlatImpastoEffect layer;
    const auto sheet = loadSheet (layer);
    ASSERT_NE (sheet.image.get(), nullptr);
    EXPECT_EQ (sheet.image->getWidth(), 300);
    EXPECT_EQ (sheet.index, indexOf (2, "Flat-1#"));
    EXPECT_FLOAT_EQ (sheet.amount, 1.0f);
    EXPECT_FLOAT_EQ (sheet.size, 0.54f);
    EXPECT_FLOAT_EQ (sheet.bristle, 0.45f);
    EXPECT_EQ (layer.loadNormalAtlas()->getWidth(), 300);
    EXPECT_EQ (knifeAtlasBuildCount(), builds);
}

// The combined sheet is built once per thumbnail flag and pack content; every caller gets its own copy.
TEST (KnifeAtlas, BuiltOncePerThumbnailFlag)
{
    InMemoryResourcePack pack;
    addAtlas (pack, "PaletteKnife-1", 64, 40, 3);
    addAtlas (pack, "Flat-1", 30, 20, 2);
    pack.install();
    PaletteKnifeEffect layer;
    const int start = knifeAtlasBuildCount();
    const auto a = loadSheet (layer);
    // The second load reuses the first build, yet it returns another image object, so a caller
    // that changes its sheet does not change the next one's.
    const auto b = loadSheet (layer);
    EXPECT_EQ (knifeAtlasBuildCount(), start + 1);
    EXPECT_NE (a.image.get(), b.image.get());
    EXPECT_EQ (a.index, b.index);
    const auto t1 = loadSheet (layer, true);
    const auto t2 = loadSheet (layer, true);
    // A full-size load after the thumbnails adds no build: both kinds are kept side by side and do
    // not push each other out.
    loadSheet (layer);
    EXPECT_EQ (knifeAtlasBuildCount(), start + 2);
    EXPECT_EQ (t1.index, t2.index);
    // The thumbnail's index has its rectangles four times as large, so equal texts would mean that
    // the two kinds had been mixed up.
    EXPECT_NE (t1.index, a.index);

    // Other pack content builds again.
    InMemoryResourcePack other;
    // The names and image sizes are the same as before and one tip fewer is listed, so names and
    // sizes alone cannot tell the two packs apart. The new sheet then counts 2 + 2 = 4 tips
    // instead of 5.
    addAtlas (other, "PaletteKnife-1", 64, 40, 2);
    addAtlas (other, "Flat-1", 30, 20, 2);
    other.install();
    const auto c = loadSheet (layer);
    EXPECT_EQ (knifeAtlasBuildCount(), start + 3);
    EXPECT_EQ (indexSet (c.index).getIntValue ("count"), 4);
}
