/*
 * Fixes the stored forms of bezier curves and point lists, so that data already written stays
 * readable. Expected blocks are spelled out word by word and compared with what the writers
 * produce, or fed to the readers directly. Both types have a binary block, its base-64 text and an
 * older keyed XML form, and point lists also have a still older block of bare coordinate pairs.
 * Damaged input has to end in a small, well-defined result whose size is bounded by the data
 * present, not by the count it declares.
 */
#include "imaging/geometry/SxBezierCurve.h"
#include "imaging/storage/SxPropertySet.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace
{
    // Builds a block of 32-bit words; writeInt stores them little-endian on every platform, so the
    // expected bytes do not depend on the machine.
    juce::MemoryBlock words (std::initializer_list<uint32_t> values)
    {
        juce::MemoryOutputStream out;
        for (auto v : values)
            out.writeInt ((int) v);
        return out.getMemoryBlock();
    }

    // Copies the bit pattern instead of converting the number. Comparing patterns tells -0 from 0
    // and lets a NaN equal itself, which == on floats does not.
    uint32_t bitsOf (float f)
    {
        uint32_t u;
        std::memcpy (&u, &f, 4);
        return u;
    }

    // The two flags differ and no two coordinates are alike, so a swapped field shows up. The
    // weight of 7 is there to prove that weights do not survive storage.
    SxBezierCurve twoSegmentCurve()
    {
        SxBezierCurve c;
        c.closed = true;
        c.positivePath = false;
        c.segments.push_back ({ SxVertex (1.5f, 2.0f, 7.0f), SxVertex (3.0f, 4.0f), SxVertex (5.0f, 6.0f) });
        c.segments.push_back ({ SxVertex (-1.0f, 0.25f), SxVertex (8.0f, 9.0f), SxVertex (10.0f, 11.0f) });
        return c;
    }
}

TEST (SxBezierCurveBlock, TwoSegmentsWriteSixtyFourBytesInTableOrder)
{
    const auto block = twoSegmentCurve().writeBlock();
    // Four header words and two segments of six floats make 16 words, or 64 bytes.
    ASSERT_EQ (block.getSize(), 64u);
    // Header order is 258, closed, positivePath, segment count; each segment then follows as
    // anchor, handle 1, handle 2, with x before y.
    const auto expected = words ({ 258, 1, 0, 2, bitsOf (1.5f), bitsOf (2.0f), bitsOf (3.0f), bitsOf (4.0f), bitsOf (5.0f), bitsOf (6.0f),
                                   bitsOf (-1.0f), bitsOf (0.25f), bitsOf (8.0f), bitsOf (9.0f), bitsOf (10.0f), bitsOf (11.0f) });
    EXPECT_EQ (block, expected);
    // JUCE's base-64 text begins with the byte count and a dot.
    EXPECT_TRUE (twoSegmentCurve().toBlockText().startsWith ("64."));
}

TEST (SxBezierCurveBlock, RoundTripKeepsXYAndResetsWeights)
{
    SxBezierCurve read;
    read.readBlockText (twoSegmentCurve().toBlockText());
    EXPECT_TRUE (read.closed);
    EXPECT_FALSE (read.positivePath);
    ASSERT_EQ (read.segments.size(), 2u);
    EXPECT_EQ (read.segments[0].mAnchor.x, 1.5f);
    EXPECT_EQ (read.segments[0].mAnchor.weight, 1.0f); // only x and y are stored
    EXPECT_EQ (read.segments[1].mHandle2.y, 11.0f);
}

TEST (SxBezierCurveBlock, DamagedTextAndBlocksReadSafely)
{
    struct Case { const char* name; juce::String text; size_t segments; bool closed, positive; };
    // After the four header words only one float is present, so a count of 0x7fffffff may produce
    // just one segment.
    const juce::String bigCount = words ({ 258, 1, 1, 0x7fffffff, bitsOf (4.0f) }).toBase64Encoding();
    const juce::String negativeCount = words ({ 258, 1, 1, 0x80000000u }).toBase64Encoding();
    // Text that cannot be decoded drops the segments and sets both flags to false. The huge
    // declared size is refused as a whole: the header behind it has positivePath 1, yet false is
    // expected. With a bad count the header still decodes, so its flags are taken over.
    const Case cases[] = {
        { "not base-64", "hello", 0, false, false },
        { "empty", "", 0, false, false },
        { "huge declared size", "2000000000." + words ({ 258, 0, 1, 0 }).toBase64Encoding().fromFirstOccurrenceOf (".", false, false), 0, false, false },
        { "negative declared size", "-5.AAAA", 0, false, false },
        { "count larger than the data", bigCount, 1, true, true },
        { "negative count", negativeCount, 0, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starting from a filled curve exposes anything that the read leaves behind from before.
        SxBezierCurve curve = twoSegmentCurve();
        curve.readBlockText (c.text);
        EXPECT_EQ (curve.segments.size(), c.segments);
        EXPECT_EQ (curve.closed, c.closed);
        EXPECT_EQ (curve.positivePath, c.positive);
    }

    // The record that is present in part reads its missing numbers as 0.
    SxBezierCurve partial;
    partial.readBlockText (bigCount);
    ASSERT_EQ (partial.segments.size(), 1u);
    EXPECT_EQ (partial.segments[0].mAnchor.x, 4.0f);
    EXPECT_EQ (partial.segments[0].mAnchor.y, 0.0f);
    EXPECT_EQ (partial.segments[0].mHandle2.x, 0.0f);
}

TEST (PointListBlob, EmptyListIsTheEightByteBlock)
{
    const auto block = PointListBlob::write ({});
    EXPECT_EQ (block, words ({ 258, 0 }));
    // The three points must go, as a read replaces the list and does not append to it.
    SxVertexList points (3);
    PointListBlob::read (points, block);
    EXPECT_TRUE (points.empty());
}

TEST (PointListBlob, AllSixValuesSurviveAsRawPatterns)
{
    // Negative zero, a subnormal and a NaN are the values that a detour through decimal text or
    // arithmetic would be likely to change.
    SxVertexList points (2);
    points[0] = SxVertex (1.0f, -2.0f, 0.123456789f);
    points[0].extra[0] = -0.0f;
    points[0].extra[1] = 1e-40f; // subnormal
    points[0].extra[2] = std::nanf ("");
    points[1] = SxVertex (1e30f, 3.0f, -7.5f);

    const auto block = PointListBlob::write (points);
    // The header is two words, 258 and the count; each point then takes six floats, 24 bytes.
    EXPECT_EQ (block.getSize(), 8u + 24u * 2u);
    SxVertexList read;
    PointListBlob::readText (read, PointListBlob::toText (points));
    ASSERT_EQ (read.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (bitsOf (read[i].x), bitsOf (points[i].x));
        EXPECT_EQ (bitsOf (read[i].y), bitsOf (points[i].y));
        EXPECT_EQ (bitsOf (read[i].weight), bitsOf (points[i].weight));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (bitsOf (read[i].extra[k]), bitsOf (points[i].extra[k]));
    }
}

TEST (PointListBlob, OldestLayoutIsACountAndCoordinatePairs)
{
    // Here the first word is the count itself, without 258 in front. Weight and extras are not
    // stored, so the reader has to supply 1 and 0.
    const auto block = words ({ 3, bitsOf (1.0f), bitsOf (2.0f), bitsOf (3.0f), bitsOf (4.0f), bitsOf (5.0f), bitsOf (6.0f) });
    SxVertexList points;
    PointListBlob::read (points, block);
    ASSERT_EQ (points.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (points[i].x, 1.0f + 2.0f * (float) i);
        EXPECT_EQ (points[i].y, 2.0f + 2.0f * (float) i);
        EXPECT_EQ (points[i].weight, 1.0f);
        EXPECT_EQ (points[i].extra[2], 0.0f);
    }
}

TEST (PointListBlob, DamagedCountCannotAllocateBeyondTheData)
{
    SxVertexList points;
    PointListBlob::read (points, words ({ 258, 0x7fffffff, bitsOf (9.0f) }));
    ASSERT_EQ (points.size(), 1u);
    EXPECT_EQ (points[0].x, 9.0f);
    // A record cut short differs from a layout that never had weights: there the weight defaults
    // to 1, here it reads as 0.
    EXPECT_EQ (points[0].weight, 0.0f); // missing numbers read as 0

    // Taken as the oldest layout, this is a huge count with no coordinates behind it.
    PointListBlob::read (points, words ({ 0x7ffffff0 }));
    EXPECT_TRUE (points.empty());
    PointListBlob::readText (points, "junk");
    EXPECT_TRUE (points.empty());
}

TEST (SxBezierCurveKeyed, SaveAndLoadUnderAKey)
{
    SxPropertySet owner;
    twoSegmentCurve().save (owner, "curve");
    EXPECT_TRUE (owner.getValue ("curve").startsWith ("64."));
    SxBezierCurve read;
    read.load (owner, "curve");
    EXPECT_TRUE (read.closed);
    EXPECT_FALSE (read.positivePath);
    ASSERT_EQ (read.segments.size(), 2u);
    EXPECT_EQ (read.segments[1].mAnchor.x, -1.0f);

    // No value: the flags stay, the segments go.
    read.load (owner, "missing");
    EXPECT_TRUE (read.segments.empty());
    // Reading an empty text with readBlockText sets closed to false; loading an absent key does
    // not.
    EXPECT_TRUE (read.closed);
}

TEST (SxBezierCurveKeyed, OlderKeyedFormWithoutPositivePathReadsFalse)
{
    // The keyed form is a nested property set in which a segment's index is the prefix of its
    // field names. Only three of the twelve numbers are given, and the others have to read as 0.
    SxPropertySet inner;
    inner.setInt ("Closed", 1);
    inner.setInt ("PointCount", 2);
    inner.setFloat ("0mAnchor.x", 1.5f);
    inner.setFloat ("0mHandle2.y", -3.0f);
    inner.setFloat ("1mHandle1.x", 7.0f);
    SxPropertySet owner;
    owner.setValue ("curve", inner.createXml().get());

    SxBezierCurve curve;
    curve.load (owner, "curve");
    EXPECT_TRUE (curve.closed);
    EXPECT_FALSE (curve.positivePath);
    ASSERT_EQ (curve.segments.size(), 2u);
    EXPECT_EQ (curve.segments[0].mAnchor.x, 1.5f);
    EXPECT_EQ (curve.segments[0].mHandle2.y, -3.0f);
    EXPECT_EQ (curve.segments[1].mHandle1.x, 7.0f);
    EXPECT_EQ (curve.segments[1].mAnchor.y, 0.0f);
}

TEST (PointListKeyed, EveryStoredFormReadsUnderItsKey)
{
    SxPropertySet inner;
    inner.setInt ("Count", 2);
    inner.setFloat ("Item=0ValueX", 1.0f);
    inner.setFloat ("Item=0ValueY", 2.0f);
    inner.setFloat ("Item=1ValueX", 3.0f);
    inner.setFloat ("Item=1ValueY", 4.0f);
    SxPropertySet owner;
    owner.setValue ("xml", inner.createXml().get());
    owner.setValue ("oldest", words ({ 1, bitsOf (5.0f), bitsOf (6.0f) }).toBase64Encoding());
    SxVertexList saved { SxVertex (7.0f, 8.0f, 0.5f) };
    savePointList (saved, owner, "blob");

    // Expected triples are x, y and weight. The first two forms carry no weight and get 1; only
    // the blob brings back its own 0.5.
    struct Case { const char* key; std::vector<std::array<float, 3>> expected; };
    const Case cases[] = {
        { "xml", { { 1.0f, 2.0f, 1.0f }, { 3.0f, 4.0f, 1.0f } } },
        { "oldest", { { 5.0f, 6.0f, 1.0f } } },
        { "blob", { { 7.0f, 8.0f, 0.5f } } },
        { "missing", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        // Four points are put in beforehand so that the missing key also proves that the list is
        // emptied.
        SxVertexList points (4);
        readPointList (points, owner, c.key);
        ASSERT_EQ (points.size(), c.expected.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_EQ (points[i].x, c.expected[i][0]);
            EXPECT_EQ (points[i].y, c.expected[i][1]);
            EXPECT_EQ (points[i].weight, c.expected[i][2]);
        }
    }
}

TEST (PointListKeyed, DamagedKeyedCountStaysBounded)
{
    SxPropertySet inner;
    // Two billion points are claimed and not one item is stored, so trusting the count would
    // allocate gigabytes.
    inner.setInt ("Count", 2000000000);
    SxPropertySet owner;
    owner.setValue ("xml", inner.createXml().get());
    SxVertexList points;
    readPointList (points, owner, "xml");
    EXPECT_LE (points.size(), 1u);
}
