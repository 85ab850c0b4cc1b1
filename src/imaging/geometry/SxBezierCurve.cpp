/*
 * Stores and restores Bezier curves and point lists as values of a property set. Two forms can be
 * read: a nested property list in XML, tried first, and base-64 text holding a binary block.
 * Saving produces just the text form, so a value loaded from XML changes form when saved again.
 * Each reader clears its list first and limits the stored count by the data present, so damaged
 * input gives a shorter or empty list. The write and read functions of a block must keep the same
 * field order, because nothing in the block names its fields.
 */
#include "imaging/geometry/SxBezierCurve.h"

#include "imaging/storage/Base64Block.h"
#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"

#include <algorithm>

namespace
{
    // Four 4-byte integers: mark, closed flag, positive flag and count.
    constexpr size_t curveHeaderBytes = 16;
    constexpr size_t pointListHeaderBytes = 8;
    // One record of six 4-byte floats: a curve segment's three x, y pairs, or one point of the
    // marked point list layout.
    constexpr size_t sixValueBytes = 24;
    constexpr size_t twoValueBytes = 8;

    // The stored count, limited to the records that have at least one byte in the block, so a
    // damaged count cannot allocate more than the data holds; missing numbers still read as 0.
    size_t presentRecords (juce::int64 storedCount, juce::MemoryInputStream& in, size_t recordBytes)
    {
        if (storedCount <= 0)
            return 0;
        // Measured from the current position, so the header and the count must already have been
        // read.
        const auto remaining = (size_t) std::max<juce::int64> (0, in.getNumBytesRemaining());
        // Rounds up so that a cut-off last record still counts: with 50 bytes left and 24-byte
        // records, (50 + 23) / 24 = 3, and a stored count of 1000 becomes 3.
        return std::min ((size_t) storedCount, (remaining + recordBytes - 1) / recordBytes);
    }

    // A point count is never negative: a damaged one (2^31 reads as negative) reads the points present.
    juce::int64 pointCount (int stored)
    {
        // The cast to unsigned has to come before the widening, which would otherwise keep the
        // sign: -1 becomes 4294967295, and presentRecords then cuts that to the data.
        return (juce::int64) (uint32_t) stored;
    }

    // Text that is not in the framework's base-64 form gives an empty block.
    juce::MemoryBlock decodeBlockText (const juce::String& text)
    {
        juce::MemoryBlock block;
        Base64Block::decode (text, block);
        return block;
    }

    // The value under key as a nested property set, when it is property-list XML.
    std::unique_ptr<SxPropertySet> keyedForm (const SxPropertySet& owner, const juce::String& key)
    {
        auto xml = owner.getXmlValue (key);
        if (xml == nullptr)
            return nullptr;
        auto set = std::make_unique<SxPropertySet>();
        set->restoreFromXml (*xml);
        return set;
    }

    SxVertex readPoint (juce::MemoryInputStream& in)
    {
        // Two separate statements fix the reading order; as constructor arguments the two reads
        // could run in either order and swap x and y.
        const float x = in.readFloat();
        const float y = in.readFloat();
        return SxVertex (x, y, 1.0f);
    }
}

juce::MemoryBlock SxBezierCurve::writeBlock() const
{
    juce::MemoryOutputStream out (curveHeaderBytes + sixValueBytes * segments.size());
    // The integers and floats go out in the little-endian form that readInt and readFloat expect.
    out.writeInt (blockFormatMark);
    out.writeInt (closed ? 1 : 0);
    out.writeInt (positivePath ? 1 : 0);
    out.writeInt ((int) segments.size());
    // Only x and y of each vertex are kept; readPoint sets the third value back to 1.
    for (const auto& s : segments)
        for (const SxVertex* p : { &s.mAnchor, &s.mHandle1, &s.mHandle2 })
        {
            out.writeFloat (p->x);
            out.writeFloat (p->y);
        }
    return out.getMemoryBlock();
}

void SxBezierCurve::readBlock (const juce::MemoryBlock& block)
{
    segments.clear();
    // The stream refers to the block's memory without copying it, so the block must outlive the
    // stream.
    juce::MemoryInputStream in (block, false);
    in.readInt(); // format mark, not checked
    closed = in.readInt() != 0;
    positivePath = in.readInt() != 0;
    const int stored = in.readInt();
    // The count is passed on signed, so unlike in a point list a negative one gives no segments.
    const size_t n = presentRecords (stored, in, sixValueBytes);
    segments.reserve (n);
    for (size_t i = 0; i < n; ++i)
    {
        // Reads past the end return 0, so a cut-off segment is completed with zero coordinates.
        Segment s;
        s.mAnchor = readPoint (in);
        s.mHandle1 = readPoint (in);
        s.mHandle2 = readPoint (in);
        segments.push_back (s);
    }
}

juce::String SxBezierCurve::toBlockText() const
{
    return writeBlock().toBase64Encoding();
}

void SxBezierCurve::readBlockText (const juce::String& text)
{
    readBlock (decodeBlockText (text));
}

void SxBezierCurve::save (SxPropertySet& owner, const juce::String& key) const
{
    owner.setValue (key, toBlockText());
}

void SxBezierCurve::load (const SxPropertySet& owner, const juce::String& key)
{
    segments.clear();
    // XML wins whenever it is present, even with no points in it; the text is then not looked at.
    if (auto set = keyedForm (owner, key))
    {
        closed = set->getIntValue ("Closed", 0) != 0;
        positivePath = set->getIntValue ("PositivePath", 0) != 0;
        // Each segment needs its own keys, so the count cannot usefully exceed the entries present.
        const int n = storedCountBoundedByEntries (*set, "PointCount");
        for (int i = 0; i < n; ++i)
        {
            // Keys start with the segment index, as in "0mAnchor.x" or "2mHandle1.y"; a missing
            // key reads as 0.
            const juce::String prefix (i);
            auto point = [&] (const char* name)
            {
                return SxVertex (getFloatValue (*set, prefix + name + ".x", 0.0f), getFloatValue (*set, prefix + name + ".y", 0.0f), 1.0f);
            };
            segments.push_back ({ point ("mAnchor"), point ("mHandle1"), point ("mHandle2") });
        }
        return;
    }
    // With no text either, the curve ends up without segments but keeps its previous closed and
    // positivePath flags.
    const juce::String text = owner.getValue (key);
    if (text.isNotEmpty())
        readBlockText (text);
}

void readPointList (SxVertexList& points, const SxPropertySet& owner, const juce::String& key)
{
    points.clear();
    if (auto set = keyedForm (owner, key))
    {
        const int n = storedCountBoundedByEntries (*set, "Count");
        for (int i = 0; i < n; ++i)
        {
            // Gives keys such as "Item=0ValueX" and "Item=0ValueY".
            const juce::String item = "Item=" + juce::String (i);
            points.push_back (SxVertex (getFloatValue (*set, item + "ValueX", 0.0f), getFloatValue (*set, item + "ValueY", 0.0f), 1.0f));
        }
        return;
    }
    const juce::String text = owner.getValue (key);
    if (text.isNotEmpty())
        PointListBlob::readText (points, text);
}

void savePointList (const SxVertexList& points, SxPropertySet& owner, const juce::String& key)
{
    // Written in the marked layout, so a list read from the oldest layout is converted by its next
    // save.
    owner.setValue (key, PointListBlob::toText (points));
}

namespace PointListBlob
{
    juce::MemoryBlock write (const SxVertexList& points)
    {
        juce::MemoryOutputStream out (pointListHeaderBytes + sixValueBytes * points.size());
        out.writeInt (formatMark);
        out.writeInt ((int) points.size());
        // Unlike a curve's vertices, these points keep their weight and extra values.
        for (const auto& p : points)
        {
            out.writeFloat (p.x);
            out.writeFloat (p.y);
            out.writeFloat (p.weight);
            for (float v : p.extra)
                out.writeFloat (v);
        }
        return out.getMemoryBlock();
    }

    void read (SxVertexList& points, const juce::MemoryBlock& block)
    {
        points.clear();
        juce::MemoryInputStream in (block, false);
        const int first = in.readInt();
        // The first word tells the layouts apart: the mark means that a count and six-value
        // records follow.
        if (first == formatMark)
        {
            // The count is read before presentRecords runs, so the remaining bytes it measures are
            // records alone.
            const size_t n = presentRecords (pointCount (in.readInt()), in, sixValueBytes);
            points.reserve (n);
            for (size_t i = 0; i < n; ++i)
            {
                SxVertex p;
                p.x = in.readFloat();
                p.y = in.readFloat();
                p.weight = in.readFloat();
                for (float& v : p.extra)
                    v = in.readFloat();
                points.push_back (p);
            }
            return;
        }
        // Oldest layout: the first word is the count.
        const size_t n = presentRecords (pointCount (first), in, twoValueBytes);
        // These records hold just x and y: a first word of 2 followed by 16 bytes gives min (2, 23
        // / 8) = 2 points.
        points.reserve (n);
        for (size_t i = 0; i < n; ++i)
            points.push_back (readPoint (in));
    }

    juce::String toText (const SxVertexList& points)
    {
        return write (points).toBase64Encoding();
    }

    void readText (SxVertexList& points, const juce::String& text)
    {
        read (points, decodeBlockText (text));
    }
}
