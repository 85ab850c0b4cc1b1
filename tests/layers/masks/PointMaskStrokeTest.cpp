/*
 * Covers how brush strokes of a point mask are stored in a property set and how their point lists
 * are encoded. Saving writes a count followed by four numbered keys per stroke, and the points go
 * into a base-64 blob. Loading decodes them and then scales positions and brush size by the ratio
 * of the source size to the stored size. The first tests go through the stroke functions, while
 * the last ones inspect the blob bytes and feed older or damaged forms straight to the point list
 * reader.
 */
#include "layers/masks/PointMaskStroke.h"

#include "imaging/storage/SxPropertySet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // Pressure travels in the vertex weight and the other pen values in extra, in the order
    // orientation, tilt x, tilt y. The blob test relies on this order when it reads the floats
    // back.
    SxVertex penPoint (float x, float y, float pressure, float orientation, float tiltX, float tiltY)
    {
        SxVertex p (x, y, pressure);
        p.extra[0] = orientation;
        p.extra[1] = tiltX;
        p.extra[2] = tiltY;
        return p;
    }

    // The second stroke leaves brushSize and brushOpacity at their constructor values, so a round
    // trip also covers defaults; its size of 40 is what the scaling test expects.
    PointMaskStrokeList twoStrokes()
    {
        PointMaskStroke on;
        on.points = { penPoint (100.0f, 80.0f, 0.25f, 1.5f, -0.5f, 0.125f), penPoint (200.0f, 160.0f, 1.0f, 0.0f, 0.0f, 0.0f),
                      penPoint (300.5f, 240.25f, 0.75f, 3.0f, 0.5f, -0.25f) };
        on.brushSize = 64.0f;
        on.brushOpacity = 0.8f;
        PointMaskStroke off;
        off.points = { penPoint (10.0f, 20.0f, 0.5f, 0.0f, 0.0f, 0.0f) };
        off.shouldRemove = true;
        return { on, off };
    }

    juce::MemoryBlock blobUnder (const SxPropertySet& set, const juce::String& key)
    {
        juce::MemoryBlock block;
        // A fatal ASSERT cannot be used here because the function returns a value, so after a
        // failed decode the caller's own size check has to stop the test.
        EXPECT_TRUE (block.fromBase64Encoding (set.getValue (key)));
        return block;
    }

    // Builds a stored blob from 32-bit words. writeInt puts the lowest byte first, and floats are
    // passed as their bit patterns through bitsOf, so integers and floats can be mixed in one
    // list.
    juce::String blobText (std::initializer_list<uint32_t> words)
    {
        juce::MemoryOutputStream out;
        for (auto w : words)
            out.writeInt ((int) w);
        return out.getMemoryBlock().toBase64Encoding();
    }

    uint32_t bitsOf (float f)
    {
        uint32_t u;
        // Copies the bits instead of casting the pointer, which would break the aliasing rules.
        std::memcpy (&u, &f, 4);
        return u;
    }

    void expectSamePoints (const SxVertexList& a, const SxVertexList& b)
    {
        // Guards the indexing below. It only leaves this helper; the calling test carries on after
        // a mismatch.
        ASSERT_EQ (a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            // Compares x and y as raw bytes, which needs y to lie directly after x in the vertex.
            // This is stricter than ==, as 0 and -0 count as different.
            EXPECT_EQ (std::memcmp (&a[i].x, &b[i].x, sizeof (float) * 2), 0) << i;
            EXPECT_EQ (a[i].weight, b[i].weight) << i;
            EXPECT_EQ (std::memcmp (a[i].extra, b[i].extra, sizeof (a[i].extra)), 0) << i;
        }
    }
}

TEST (PointMaskStrokeKeys, WrittenInOrderAndReloadedOnTheSameDocument)
{
    const auto strokes = twoStrokes();
    SxPropertySet set;
    savePointMaskStrokes (strokes, set);
    EXPECT_EQ (set.getAllProperties().getAllKeys(),
               juce::StringArray ({ "pointMaskListCount", "pointList0", "shouldRemove0", "brushSize0", "brushOpacity0",
                                    "pointList1", "shouldRemove1", "brushSize1", "brushOpacity1" }));

    PointMaskStrokeList loaded;
    // Equal stored and source sizes give a factor of 1, so the points must come back bit for bit.
    loadPointMaskStrokes (loaded, set, SxVertex (1000.0f, 800.0f), SxVertex (1000.0f, 800.0f));
    ASSERT_EQ (loaded.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        expectSamePoints (loaded[i].points, strokes[i].points);
        EXPECT_EQ (loaded[i].brushSize, strokes[i].brushSize);
        EXPECT_EQ (loaded[i].brushOpacity, strokes[i].brushOpacity);
        EXPECT_EQ (loaded[i].shouldRemove, strokes[i].shouldRemove);
    }
}

TEST (PointMaskStrokeKeys, FollowTheDocumentSize)
{
    SxPropertySet set;
    savePointMaskStrokes (twoStrokes(), set);
    // The factor is source over stored, for example 500 / 1000 = 0.5. Factors are powers of two so
    // that the products are exact and can be compared with EXPECT_EQ: 300.5 * 0.5 = 150.25.
    struct Case { SxVertex stored, source; float factor; };
    const Case cases[] = {
        { SxVertex (1000.0f, 800.0f), SxVertex (500.0f, 400.0f), 0.5f },
        { SxVertex (1000.0f, 800.0f), SxVertex (2000.0f, 1600.0f), 2.0f },
        { SxVertex (0.0f, 800.0f), SxVertex (2000.0f, 1600.0f), 1.0f },   // no stored size: as stored
        { SxVertex (1000.0f, 800.0f), SxVertex (0.0f, 0.0f), 1.0f },      // no source image: as stored
    };
    for (const auto& c : cases)
    {
        PointMaskStrokeList loaded;
        loadPointMaskStrokes (loaded, set, c.stored, c.source);
        ASSERT_EQ (loaded.size(), 2u);
        EXPECT_EQ (loaded[0].points[2].x, 300.5f * c.factor);
        EXPECT_EQ (loaded[0].points[2].y, 240.25f * c.factor);
        EXPECT_EQ (loaded[0].points[2].weight, 0.75f);      // pen values unchanged
        EXPECT_EQ (loaded[0].points[2].extra[0], 3.0f);
        EXPECT_EQ (loaded[0].brushSize, 64.0f * c.factor);
        // 40 is the constructor's brush size, which the second stroke never changed before it was
        // saved.
        EXPECT_EQ (loaded[1].brushSize, 40.0f * c.factor);
    }

    // Enter and leave full resolution: there and back is the identity.
    auto strokes = twoStrokes();
    for (auto& s : strokes)
    {
        // The two calls swap the sizes, so their factors are 4 and 1/4 in one order or the other.
        // Both are powers of two, which lets the result be compared exactly.
        s.rescale (SxVertex (4000.0f, 3200.0f), SxVertex (1000.0f, 800.0f));
        s.rescale (SxVertex (1000.0f, 800.0f), SxVertex (4000.0f, 3200.0f));
    }
    expectSamePoints (strokes[0].points, twoStrokes()[0].points);
    EXPECT_EQ (strokes[0].brushSize, 64.0f);
}

TEST (PointMaskStrokeKeys, MissingAndDamagedEntries)
{
    // Keys missing for a counted stroke: an empty stroke with the load defaults, kept in the list.
    SxPropertySet set;
    set.setInt ("pointMaskListCount", 2);
    set.setValue ("pointList0", "not a blob");
    PointMaskStrokeList loaded;
    loadPointMaskStrokes (loaded, set, SxVertex(), SxVertex());
    ASSERT_EQ (loaded.size(), 2u);
    EXPECT_TRUE (loaded[1].points.empty());
    // A missing key reads 0 here, not the 40 that a newly constructed stroke has.
    EXPECT_EQ (loaded[1].brushSize, 0.0f);
    EXPECT_EQ (loaded[1].brushOpacity, 0.5f);
    EXPECT_FALSE (loaded[1].shouldRemove);

    // A damaged count stays within the entries of the set.
    for (const char* count : { "2147483647", "-3" })
    {
        set.setValue ("pointMaskListCount", count);
        loadPointMaskStrokes (loaded, set, SxVertex(), SxVertex());
        // The set holds two entries, the count and pointList0, so at most two strokes may come
        // back whatever the count says.
        EXPECT_LE (loaded.size(), 2u) << count;
    }
}

TEST (PointListBlobForms, TaggedBlobLayoutInTheFrameworkText)
{
    SxPropertySet set;
    savePointMaskStrokes (twoStrokes(), set);
    const juce::String text = set.getValue ("pointList0");
    EXPECT_TRUE (text.startsWith ("80."));
    const auto block = blobUnder (set, "pointList0");
    // Two 4-byte integers and three points of six floats: 8 + 3 * 24 = 80 bytes. The same size
    // appears as the prefix of the text.
    ASSERT_EQ (block.getSize(), 80u);
    juce::MemoryInputStream in (block, false);
    // The tag comes first and the point count second; the untagged form starts directly with the
    // count.
    EXPECT_EQ (in.readInt(), 258);
    EXPECT_EQ (in.readInt(), 3);
    // Elements of a braced list are evaluated from left to right, so the reads follow the stream
    // order.
    const float first[6] = { in.readFloat(), in.readFloat(), in.readFloat(), in.readFloat(), in.readFloat(), in.readFloat() };
    EXPECT_EQ (first[0], 100.0f);
    EXPECT_EQ (first[2], 0.25f);  // pressure
    EXPECT_EQ (first[3], 1.5f);   // orientation
    EXPECT_EQ (first[5], 0.125f); // tilt y

    SxPropertySet empty;
    savePointMaskStrokes ({ PointMaskStroke() }, empty);
    const auto eight = blobUnder (empty, "pointList0");
    // 258 is 0x0102, stored lowest byte first as 02 01 00 00, and then comes a count of zero. An
    // empty stroke still writes this header.
    const uint8_t expected[] = { 0x02, 0x01, 0, 0, 0, 0, 0, 0 };
    ASSERT_EQ (eight.getSize(), 8u);
    EXPECT_EQ (std::memcmp (eight.getData(), expected, 8), 0);
}

TEST (PointListBlobForms, OlderFormsLoadWithDefaultPenValues)
{
    struct Case { const char* name; juce::String stored; SxVertexList expected; };
    SxPropertySet xmlForm;
    xmlForm.setInt ("Count", 2);
    xmlForm.setFloat ("Item=0ValueX", 1.5f);
    xmlForm.setFloat ("Item=0ValueY", 2.5f);
    xmlForm.setFloat ("Item=1ValueX", 3.0f);
    xmlForm.setFloat ("Item=1ValueY", 4.0f);

    // The untagged form holds only x and y per point. In the truncated case the count claims 5,
    // but the data ends after one full point and two floats; the second point keeps its x and y
    // and gets zero for the rest. Counts of 2^31 likewise yield only the points the data holds.
    const Case cases[] = {
        { "untagged", blobText ({ 2, bitsOf (1.5f), bitsOf (2.5f), bitsOf (3.0f), bitsOf (4.0f) }),
          { SxVertex (1.5f, 2.5f), SxVertex (3.0f, 4.0f) } },
        { "xml", SxPropertySet::toOneLineXml (*xmlForm.createXml()), { SxVertex (1.5f, 2.5f), SxVertex (3.0f, 4.0f) } },
        { "truncated tagged", blobText ({ 258, 5, bitsOf (7.0f), bitsOf (8.0f), bitsOf (0.5f), 0, 0, 0, bitsOf (9.0f), bitsOf (10.0f) }),
          { SxVertex (7.0f, 8.0f, 0.5f), SxVertex (9.0f, 10.0f, 0.0f) } },
        { "count 2^31", blobText ({ 258, 0x80000000u, bitsOf (7.0f), bitsOf (8.0f), bitsOf (0.5f), 0, 0, 0 }),
          { SxVertex (7.0f, 8.0f, 0.5f) } },
        { "untagged count 2^31", blobText ({ 0x80000000u, bitsOf (1.0f), bitsOf (2.0f) }), { SxVertex (1.0f, 2.0f) } },
        { "not base-64", "garbage", {} },
        { "empty", "", {} },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        set.setValue ("pointList0", c.stored);
        // The point at 99 must disappear in every case, including those where nothing can be
        // decoded.
        SxVertexList points { SxVertex (99.0f, 99.0f) };
        readPointListXml (points, set, "pointList0");
        SCOPED_TRACE (c.name);
        expectSamePoints (points, c.expected);
    }

    SxVertexList points { SxVertex (99.0f, 99.0f) };
    readPointListXml (points, SxPropertySet(), "missing");
    EXPECT_TRUE (points.empty());
}
