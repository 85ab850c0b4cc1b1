/*
 * Tests whether two segments cross, measures the gap between them, and stores a segment as a
 * nested record. The crossing test works on end points cut to integers, so its side tests are
 * exact. The distance asks that test first and otherwise measures in float from the uncut end
 * points.
 */
#include "imaging/geometry/SxSegment.h"

#include "imaging/storage/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    // With coordinates held to 2^29, c1 and c2 reach 2^59 and the crossing's numerators 2^90, past
    // 64 bits; the side tests and denom still fit int64_t.
    __extension__ typedef __int128 Wide;

    // Truncation toward zero, held to +-2^29 so that the products below cannot overflow
    // (no document comes near that size); not-a-number counts as 0.
    int64_t truncCoordinate (float v)
    {
        constexpr float limit = 536870912.0f;
        // Must come before the clamp, because std::min (limit, v) returns the limit for
        // not-a-number.
        if (! (v == v))
            return 0;
        return (int64_t) std::max (-limit, std::min (limit, v));
    }

    bool sameSigns (int64_t a, int64_t b) { return (a ^ b) >= 0; }

    // Rounds num / denom to the nearest integer, halves away from zero.
    int64_t roundedQuotient (Wide num, int64_t denom)
    {
        // Half the denominator's magnitude is added away from zero before the truncating division:
        // 7 / 2 becomes 8 / 2 = 4, and -7 / 2 becomes -8 / 2 = -4.
        const Wide offset = (denom < 0 ? -(Wide) denom : (Wide) denom) / 2;
        return (int64_t) ((num < 0 ? num - offset : num + offset) / denom);
    }

    float pointToSegment (const SxVertex& p, const SxVertex& a, const SxVertex& b)
    {
        if (a.x == b.x && a.y == b.y)
            return pointDistance (p, a);
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey);
        if (t < 0.0f)
            return pointDistance (p, a);
        if (t > 1.0f)
            return pointDistance (p, b);
        return pointDistance (p.x, p.y, a.x + t * ex, a.y + t * ey);
    }
}

bool segmentIntersection (const SxSegment& a, const SxSegment& b, SxVertex& out)
{
    const int64_t x1 = truncCoordinate (a.mPt1.x), y1 = truncCoordinate (a.mPt1.y);
    const int64_t x2 = truncCoordinate (a.mPt2.x), y2 = truncCoordinate (a.mPt2.y);
    const int64_t x3 = truncCoordinate (b.mPt1.x), y3 = truncCoordinate (b.mPt1.y);
    const int64_t x4 = truncCoordinate (b.mPt2.x), y4 = truncCoordinate (b.mPt2.y);

    // a1 * x + b1 * y + c1 is 0 on the line through a, and its sign tells the side. Both ends of b
    // strictly on one side rule out a crossing; an end on the line gives 0 and stays in play.
    const int64_t a1 = y2 - y1, b1 = x1 - x2, c1 = x2 * y1 - x1 * y2;
    const int64_t r3 = a1 * x3 + b1 * y3 + c1;
    const int64_t r4 = a1 * x4 + b1 * y4 + c1;
    if (r3 != 0 && r4 != 0 && sameSigns (r3, r4))
        return false;

    const int64_t a2 = y4 - y3, b2 = x3 - x4, c2 = x4 * y3 - x3 * y4;
    const int64_t r1 = a2 * x1 + b2 * y1 + c2;
    const int64_t r2 = a2 * x2 + b2 * y2 + c2;
    if (r1 != 0 && r2 != 0 && sameSigns (r1, r2))
        return false;

    const int64_t denom = a1 * b2 - a2 * b1;
    if (denom == 0)
        return false;

    // For (0,0)-(4,4) and (0,4)-(4,0), denom is -32 and both numerators are -64, which gives (2,
    // 2).
    out.x = (float) roundedQuotient ((Wide) b1 * c2 - (Wide) b2 * c1, denom);
    out.y = (float) roundedQuotient ((Wide) a2 * c1 - (Wide) a1 * c2, denom);
    return true;
}

double segmentDistance (const SxSegment& a, const SxSegment& b)
{
    SxVertex crossing;
    if (segmentIntersection (a, b, crossing))
        return 0.0;
    // Without a crossing the shortest gap starts at one of the four end points. Overlapping
    // segments on one line are rejected above as parallel, yet still get 0 here.
    float d = 65535.0f;
    d = std::min (d, pointToSegment (a.mPt1, b.mPt1, b.mPt2));
    d = std::min (d, pointToSegment (a.mPt2, b.mPt1, b.mPt2));
    d = std::min (d, pointToSegment (b.mPt1, a.mPt1, a.mPt2));
    d = std::min (d, pointToSegment (b.mPt2, a.mPt1, a.mPt2));
    return d;
}

void SxSegment::save (SxPropertySet& parent, const juce::String& key) const
{
    SxPropertySet set;
    set.setFloat ("mPt1.x", mPt1.x);
    set.setFloat ("mPt1.y", mPt1.y);
    set.setFloat ("mPt2.x", mPt2.x);
    set.setFloat ("mPt2.y", mPt2.y);
    parent.setRecord (key, set);
}

void SxSegment::load (const SxPropertySet& parent, const juce::String& key)
{
    SxPropertySet set;
    if (! parent.getRecord (key, set))
        return;
    mPt1.x = set.getFloatValue ("mPt1.x", 0.0f);
    mPt1.y = set.getFloatValue ("mPt1.y", 0.0f);
    mPt2.x = set.getFloatValue ("mPt2.x", 0.0f);
    mPt2.y = set.getFloatValue ("mPt2.y", 0.0f);
}
