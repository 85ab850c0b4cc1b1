/*
 * Lightens or darkens the image below by the glaze map and blends the result with the unchanged
 * pixel by mask and opacity. The box is clipped to the image, a table turns mask values into
 * weights, and parallel row ranges then fill a row of weights and run the channels one by one.
 * Each range writes its own rows and has its own weight buffer; the table and the inputs are only
 * read.
 */
#include "effects/family/GlazeComposite.h"

#include "effects/stroke/painting/HandStrokeMask.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
    bool sameSize (const SxSmartPtr& a, const SxSmartPtr* b) noexcept
    {
        return b != nullptr && a.getWidth() == b->getWidth() && a.getHeight() == b->getHeight();
    }
}

void GlazeComposite::apply (SxImageRgbaBytes& image, const Inputs& in, const SxBox& box)
{
    if (! sameSize (image, in.below) || ! sameSize (image, in.glazeMap) || ! sameSize (image, in.paintMask)
        || (in.live != nullptr && ! sameSize (image, in.live->liveMask)) || isEmptyBox (box) || image.isEmpty())
        return;
    // Clipped at both ends: on an image 100 wide, a minX of -40 becomes -1 and then 0, and a maxX
    // of 5000 becomes 100 and then 99.
    const int left = std::max (0, truncToInt (std::max (box.minX, -1.0f)));
    const int top = std::max (0, truncToInt (std::max (box.minY, -1.0f)));
    const int right = std::min (image.getWidth() - 1, truncToInt (std::min ((float) image.getWidth(), box.maxX)));
    const int bottom = std::min (image.getHeight() - 1, truncToInt (std::min ((float) image.getHeight(), box.maxY)));
    if (left > right || top > bottom)
        return;

    // t depends on m' alone: one weight per mask value.
    const float opacity = in.opacity;
    std::array<float, 256> weight {};
    // At opacity 0.5 a mask of 0 gives weight 1, the pixel below unchanged, and 255 gives 0.5, an
    // even mix.
    for (int m = 0; m < 256; ++m)
        weight[(size_t) m] = 1.0f - (float) m / 255.0f * opacity;

    const auto* live = in.live;
    const int width = right - left + 1;
    // first and end count from the top of the box, so top is added back for image rows.
    parallelForRows (bottom - top + 1, rowsForPixels (width), [&] (int first, int end)
    {
        // The row's weights first, then one pass per channel: the passes run as vectors.
        std::vector<float> t ((size_t) width);
        for (int y = top + first; y < top + end; ++y)
        {
            const uint8_t* o = in.below->getRow (y) + (size_t) left * 4;
            const uint8_t* g = in.glazeMap->getRow (y) + left;
            const uint8_t* m = in.paintMask->getRow (y) + left;
            const uint8_t* l = live != nullptr ? live->liveMask->getRow (y) + left : nullptr;
            uint8_t* d = image.getRow (y) + (size_t) left * 4;
            for (int x = 0; x < width; ++x)
            {
                int mask = m[x];
                // The clamp keeps the result a valid index into the 256 weights.
                if (l != nullptr)
                    mask = std::clamp (HandStrokeMask::liveMaskValue (mask, l[x], live->opacity, live->brushOn), 0, 255);
                t[(size_t) x] = weight[(size_t) mask];
                d[(size_t) x * 4 + PixelOffset::alpha] = o[(size_t) x * 4 + PixelOffset::alpha];
            }
            // For example o = 100, g = 137 and t = 0.25: the shifted value is 120, and 25 + 90
            // gives 115.
            for (int c = PixelOffset::red; c <= PixelOffset::blue; ++c)
                for (int x = 0; x < width; ++x)
                    d[(size_t) x * 4 + (size_t) c] = (uint8_t) channel (o[(size_t) x * 4 + (size_t) c], g[x], t[(size_t) x]);
        }
    });
}
