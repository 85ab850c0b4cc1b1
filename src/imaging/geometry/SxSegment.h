#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

// Two-point record: an edge of a placed rectangle, a line between two handles.
// Stored as a nested property set with the keys "mPt1.x", "mPt1.y", "mPt2.x", "mPt2.y".
class SxSegment
{
public:
    SxVertex mPt1;
    SxVertex mPt2;

    SxSegment() = default;
    SxSegment (const SxVertex& a, const SxVertex& b) : mPt1 (a), mPt2 (b) {}
    virtual ~SxSegment() = default;

    SxSegment (const SxSegment&) = default;
    SxSegment& operator= (const SxSegment&) = default;

    virtual void save (SxPropertySet& parent, const juce::String& key) const;
    // Changes nothing when the key holds no XML.
    virtual void load (const SxPropertySet& parent, const juce::String& key);
};

// Whether the segments cross or touch; out receives the crossing rounded to the nearest integer point
// (halves away from zero). End points are truncated to integers first; parallel segments never cross.
bool segmentIntersection (const SxSegment& a, const SxSegment& b, SxVertex& out);

// 0 when the segments cross or touch, otherwise the shortest distance between them, at most 65535.
double segmentDistance (const SxSegment& a, const SxSegment& b);
