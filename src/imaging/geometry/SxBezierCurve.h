#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxPropertySet;

// One outline traced from a mask: Bezier segment records plus a closed flag and a positive-path
// flag (an outer boundary; false for a hole). Copied by value.
//
// Stored as a byte block (little-endian): int32 258, int32 closed, int32 positivePath, int32 n,
// then per segment six float32: anchor x, y, handle 1 x, y, handle 2 x, y. Only x and y of each
// point are stored; a read point has weight 1 and its further values 0.
class SxBezierCurve
{
public:
    struct Segment
    {
        SxVertex mAnchor;
        SxVertex mHandle1;
        SxVertex mHandle2;
    };

    static constexpr int blockFormatMark = 258;

    std::vector<Segment> segments;
    bool closed = false;
    bool positivePath = true;

    virtual ~SxBezierCurve() = default;

    // Writes the curve block text under key.
    virtual void save (SxPropertySet& owner, const juce::String& key) const;

    // Reads the curve under key: the block text, or the older keyed form (property-list XML with
    // "Closed", "PositivePath", "PointCount" and "<i>mAnchor.x" ... "<i>mHandle2.y"; a missing
    // "PositivePath" reads as false there). No value, or an empty one, leaves the flags and no segments.
    virtual void load (const SxPropertySet& owner, const juce::String& key);

    // The curve block: 16 + 24 * n bytes.
    juce::MemoryBlock writeBlock() const;

    // Replaces the segments and both flags from a curve block. The format mark is not checked;
    // numbers past the end of the data read as 0, and the count is limited to the records present.
    void readBlock (const juce::MemoryBlock& block);

    // The block as the framework's base-64 text ("<bytes>.<characters>"), and back. Text that is
    // not in that form reads as an empty block: no segments, both flags false.
    juce::String toBlockText() const;
    void readBlockText (const juce::String& text);
};

// Point lists stored as a PointListBlob: int32 258, int32 n, then per point the six 32-bit values of
// the SxVertex (x, y, weight, three further values) as raw float patterns.
namespace PointListBlob
{
    constexpr int formatMark = 258;

    juce::MemoryBlock write (const SxVertexList& points);

    // Replaces the contents of points. A first word other than 258 is the oldest layout: the count,
    // then (x, y) float pairs. The count, read as unsigned, is limited to the records present (a record
    // cut short reads its missing numbers as 0).
    void read (SxVertexList& points, const juce::MemoryBlock& block);

    juce::String toText (const SxVertexList& points);
    void readText (SxVertexList& points, const juce::String& text);
}

// Replaces the contents of points with the list stored under key: a PointListBlob text, the oldest
// block layout, or the keyed form (property-list XML with "Count", "Item=%dValueX", "Item=%dValueY").
void readPointList (SxVertexList& points, const SxPropertySet& owner, const juce::String& key);

// Writes a PointListBlob text under key.
void savePointList (const SxVertexList& points, SxPropertySet& owner, const juce::String& key);
