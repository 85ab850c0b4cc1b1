#pragma once

#include "imaging/SxGeometry.h"

#include <juce_core/juce_core.h>

#include <vector>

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
    // then (x, y) float pairs. The count is limited to the records present; missing numbers read as 0.
    void read (SxVertexList& points, const juce::MemoryBlock& block);

    juce::String toText (const SxVertexList& points);
    void readText (SxVertexList& points, const juce::String& text);
}

// The framework's base-64 text of a block, decoded with its declared size limited to what the
// characters can hold (a damaged size cannot allocate more); text without the form gives an empty block.
juce::MemoryBlock decodeBase64Block (const juce::String& text);
