/*
 * Turns Bezier curves and point lists into little-endian byte blocks and base-64 text, and reads
 * them back. Writing fills a memory stream that starts with a mark and a count, and the text form
 * wraps that same block. Reading goes from text through decodeBase64Block to a block, then number
 * by number, after presentRecords has cut the stored count down to what the bytes can hold. Both
 * block readers clear their target first, so nothing of the former contents survives.
 */
#include "layers/SxBezierCurve.h"

#include <algorithm>

namespace
{
    constexpr size_t curveHeaderBytes = 16;
    constexpr size_t pointListHeaderBytes = 8;
    constexpr size_t sixValueBytes = 24;
    constexpr size_t twoValueBytes = 8;

    // The stored count, limited to the records that have at least one byte in the block, so a
    // damaged count cannot allocate more than the data holds; missing numbers still read as 0.
    size_t presentRecords (int storedCount, juce::MemoryInputStream& in, size_t recordBytes)
    {
        // A negative count has to stop here, since the cast to size_t below would turn it into a
        // huge number.
        if (storedCount <= 0)
            return 0;
        const auto remaining = (size_t) std::max<juce::int64> (0, in.getNumBytesRemaining());
        // Rounds up so that a partly present last record still counts: with 30 bytes left and
        // 24-byte records, (30 + 23) / 24 = 2.
        return std::min ((size_t) storedCount, (remaining + recordBytes - 1) / recordBytes);
    }

    SxVertex readPoint (juce::MemoryInputStream& in)
    {
        const float x = in.readFloat();
        const float y = in.readFloat();
        return SxVertex (x, y, 1.0f);
    }
}

juce::MemoryBlock decodeBase64Block (const juce::String& text)
{
    juce::MemoryBlock block;
    const int dot = text.indexOfChar ('.');
    if (dot < 0)
        return block;
    const juce::String characters = text.substring (dot + 1);
    // Each character carries 6 bits, rounded up to whole bytes: 5 characters give (30 + 7) / 8 =
    // 4, so a declared size of 999 is cut to 4 and a negative one is raised to 0.
    const juce::int64 capacity = ((juce::int64) characters.length() * 6 + 7) / 8;
    const juce::int64 declared = juce::jlimit ((juce::int64) 0, capacity, text.substring (0, dot).getLargeIntValue());
    block.fromBase64Encoding (juce::String (declared) + "." + characters);
    return block;
}

juce::MemoryBlock SxBezierCurve::writeBlock() const
{
    juce::MemoryOutputStream out (curveHeaderBytes + sixValueBytes * segments.size());
    out.writeInt (blockFormatMark);
    out.writeInt (closed ? 1 : 0);
    out.writeInt (positivePath ? 1 : 0);
    out.writeInt ((int) segments.size());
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
    juce::MemoryInputStream in (block, false);
    in.readInt(); // format mark, not checked
    closed = in.readInt() != 0;
    positivePath = in.readInt() != 0;
    const int stored = in.readInt();
    // Must follow the four header reads, because the bytes left are counted from the stream's
    // present position.
    const size_t n = presentRecords (stored, in, sixValueBytes);
    segments.reserve (n);
    for (size_t i = 0; i < n; ++i)
    {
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
    readBlock (decodeBase64Block (text));
}

namespace PointListBlob
{
    juce::MemoryBlock write (const SxVertexList& points)
    {
        juce::MemoryOutputStream out (pointListHeaderBytes + sixValueBytes * points.size());
        out.writeInt (formatMark);
        out.writeInt ((int) points.size());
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
        // An empty block gives 0 here and so ends in the oldest-layout branch with no points.
        const int first = in.readInt();
        if (first == formatMark)
        {
            // The stream is passed by reference and measured inside presentRecords, so the count
            // itself is already consumed by then.
            const size_t n = presentRecords (in.readInt(), in, sixValueBytes);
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
        const size_t n = presentRecords (first, in, twoValueBytes);
        // In a 20-byte block whose first word is 2, 16 bytes remain and both 8-byte pairs are
        // read.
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
        read (points, decodeBase64Block (text));
    }
}
