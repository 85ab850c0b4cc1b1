/*
 * Moves a box of pixels from a parent image into a working image and back, around a render that
 * happens elsewhere. Both directions turn the float box into an inclusive pixel span, leave
 * quietly if it is empty or the two images differ in size, and run the rows in parallel. The
 * parent's alpha is lost in the working copy, so the write back reads it from the parent, which
 * must keep it until then.
 */
#include "effects/surface/FinishPixels.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cstring>

namespace
{
    struct Span
    {
        // Both ends are inclusive, so the defaults describe an empty span (0 > -1).
        int left = 0, top = 0, right = -1, bottom = -1;
        bool isEmpty() const noexcept { return left > right || top > bottom; }
    };

    // x from trunc(left) while x <= right, likewise y, inside the image.
    Span spanOf (const SxBox& box, const SxSmartPtr& image)
    {
        Span s;
        if (isEmptyBox (box) || image.isEmpty())
            return s;
        s.left = std::max (0, truncToInt (std::max (box.minX, -1.0f)));
        s.top = std::max (0, truncToInt (std::max (box.minY, -1.0f)));
        // Capping the float before the conversion keeps a huge edge out of it: at width 100, maxX
        // 250 becomes 100, then column 99.
        s.right = std::min (image.getWidth() - 1, truncToInt (std::min ((float) image.getWidth(), box.maxX)));
        s.bottom = std::min (image.getHeight() - 1, truncToInt (std::min ((float) image.getHeight(), box.maxY)));
        return s;
    }

    template <typename Row>
    void eachRow (const Span& s, Row&& row)
    {
        parallelForRows (s.bottom - s.top + 1, rowsForPixels (s.right - s.left + 1), [&] (int first, int end)
        {
            for (int y = s.top + first; y < s.top + end; ++y)
                row (y);
        });
    }

    bool sameSize (const SxSmartPtr& a, const SxSmartPtr& b) noexcept
    {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
    }
}

void FinishPixels::takeParentPixels (SxImageRgbaBytes& working, const SxImageRgbaBytes& parent, const SxBox& box)
{
    const Span s = spanOf (box, working);
    if (s.isEmpty() || ! sameSize (working, parent))
        return;
    eachRow (s, [&] (int y)
    {
        uint8_t* d = working.getRow (y) + (size_t) s.left * 4;
        std::memcpy (d, parent.getRow (y) + (size_t) s.left * 4, (size_t) (s.right - s.left + 1) * 4);
        for (int x = s.left; x <= s.right; ++x, d += 4)
            d[PixelOffset::alpha] = 255;
    });
}

void FinishPixels::writeBack (SxImageRgbaBytes& parent, const SxImageRgbaBytes& result, const SxBox& box)
{
    const Span s = spanOf (box, parent);
    if (s.isEmpty() || ! sameSize (parent, result))
        return;
    eachRow (s, [&] (int y)
    {
        uint8_t* d = parent.getRow (y) + (size_t) s.left * 4;
        const uint8_t* r = result.getRow (y) + (size_t) s.left * 4;
        for (int x = s.left; x <= s.right; ++x, d += 4, r += 4)
        {
            // The parent's alpha has to be read before the copy overwrites it. With a = 128 and a
            // result alpha of 128 the new alpha is (16384 + 127) / 255 = 64.
            const int a = d[PixelOffset::alpha];
            if (a == 0)
                continue;
            std::memcpy (d, r, 4);
            d[PixelOffset::alpha] = (uint8_t) ((a * r[PixelOffset::alpha] + 127) / 255);
        }
    });
}
