#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <algorithm>
#include <cmath>

// The whole pixels a box covers, as pixel loops walk them: from the left and top truncated to integers
// while the column or row number, as a float, is not greater than the right or bottom.
struct BoxSpan
{
    int left = 0, top = 0, right = -1, bottom = -1;

    bool isEmpty() const noexcept { return right < left || bottom < top; }
    int width() const noexcept { return right - left + 1; }
    int height() const noexcept { return bottom - top + 1; }

    // Keeps the span inside a width x height image.
    BoxSpan clippedTo (int w, int h) const noexcept
    {
        return { std::max (left, 0), std::max (top, 0), std::min (right, w - 1), std::min (bottom, h - 1) };
    }
};

namespace BoxSpanDetail
{
    constexpr float limit = 1.0e9f;

    // Truncation toward zero that stays defined for huge values; not-a-number gives fallback.
    inline int truncIndex (float v, int fallback) noexcept
    {
        if (! (v == v))
            return fallback;
        return v >= limit ? (int) limit : (v <= -limit ? -(int) limit : (int) v);
    }
}

inline BoxSpan boxSpan (const SxBox& box) noexcept
{
    using namespace BoxSpanDetail;
    BoxSpan s;
    s.left = truncIndex (box.minX, 0);
    s.top = truncIndex (box.minY, 0);
    s.right = truncIndex (std::floor (box.maxX), -1);
    s.bottom = truncIndex (std::floor (box.maxY), -1);
    return s;
}

inline BoxSpan wholeSpan (int w, int h) noexcept { return { 0, 0, w - 1, h - 1 }; }
