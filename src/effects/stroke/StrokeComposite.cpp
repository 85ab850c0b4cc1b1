/*
 * Blends brush-stroke pixels in place, each function handling one kind of mask. They all check
 * that the image sizes match, turn the float box into whole pixels with pixelsOf and run their
 * pixel loop through forEachRow. A mismatch or an empty box leaves the image untouched. Colours
 * are stored unmultiplied by alpha, which is why the live blend divides by the combined alpha.
 */
#include "effects/stroke/StrokeComposite.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Inclusive pixel bounds; the default values make an empty box, which pixelsOf returns when
    // nothing is left to draw.
    struct PixelBox
    {
        int left = 0, top = 0, right = -1, bottom = -1;
        bool isEmpty() const noexcept { return left > right || top > bottom; }
        int rows() const noexcept { return bottom - top + 1; }
        int columns() const noexcept { return right - left + 1; }
    };

    // The box's whole pixels inside a width x height image.
    PixelBox pixelsOf (const SxBox& box, int width, int height)
    {
        PixelBox p;
        if (isEmptyBox (box) || width <= 0 || height <= 0)
            return p;
        // Values are limited before the conversion so that huge boxes cannot overflow an int. The
        // far edges use floor because truncation would turn -0.5 into 0 and let a box left of the
        // image touch column 0; floor gives -1 and the box stays empty. A box from 10.6 to 20.4
        // covers pixels 10 to 20.
        p.left = std::max (0, truncToInt (std::max (box.minX, -1.0f)));
        p.top = std::max (0, truncToInt (std::max (box.minY, -1.0f)));
        p.right = std::min (width - 1, truncToInt (std::min ((float) width, std::floor (box.maxX))));
        p.bottom = std::min (height - 1, truncToInt (std::min ((float) height, std::floor (box.maxY))));
        return p;
    }

    bool sameSize (const SxSmartPtr& a, const SxSmartPtr& b) noexcept
    {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
    }

    // Hands the body image rows, not rows counted from the box. Rows may run at the same time, so
    // a body must write to its own row alone.
    template <typename Body>
    void forEachRow (const PixelBox& p, Body&& body)
    {
        parallelForRows (p.rows(), rowsForPixels (p.columns()), [&] (int first, int end)
        {
            for (int r = first; r < end; ++r)
                body (p.top + r);
        });
    }
}

void StrokeComposite::blendLiveStroke (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, const LiveStroke& stroke,
                                       const SxBox& box)
{
    if (stroke.fillMask == nullptr || stroke.liveMask == nullptr || ! sameSize (image, source)
        || ! sameSize (image, *stroke.fillMask) || ! sameSize (image, *stroke.liveMask))
        return;
    const auto p = pixelsOf (box, image.getWidth(), image.getHeight());
    if (p.isEmpty())
        return;
    forEachRow (p, [&] (int y)
    {
        const uint8_t* f = stroke.fillMask->getRow (y);
        const uint8_t* l = stroke.liveMask->getRow (y);
        const uint8_t* s = source.getRow (y);
        uint8_t* d = image.getRow (y);
        for (int x = p.left; x <= p.right; ++x)
        {
            const uint32_t fill = f[x];
            uint32_t m;
            // Brush-on fills part of what the mask still lacks, so the sum stays within 255 for
            // opacities up to 1: fill 100 with live 255 at 0.75 gives 100 + 191 x 155 / 255 = 216.
            // Brush-off scales the fill down instead, and a full live value at opacity 1 brings it
            // to 0.
            if (stroke.brushOn)
                m = fill + div255 ((uint32_t) truncToInt ((float) l[x] * stroke.brushOnOpacity) * (255 - fill));
            else
                m = div255 ((uint32_t) (255 - truncToInt ((float) l[x] * stroke.brushOffOpacity)) * fill);
            const uint32_t a = (uint32_t) truncToInt ((float) m * stroke.opacity) & 0xff;
            const uint8_t* sp = s + (size_t) x * 4;
            uint8_t* dp = d + (size_t) x * 4;
            const uint32_t alpha = div255 (a * sp[PixelOffset::alpha]);
            if (alpha == 0)
                continue;
            if (alpha >= 255)
            {
                std::copy (sp, sp + 4, dp);
                continue;
            }
            // The old pixel counts with its own alpha times what the new one leaves uncovered.
            // Over an opaque pixel, alpha 128 keeps 127 and the total is 255; over a transparent
            // one nothing is kept and the source colour comes through unchanged. The total cannot
            // be zero, since alpha 0 was skipped above.
            const uint32_t kept = div255 ((uint32_t) dp[PixelOffset::alpha] * (255 - alpha));
            const uint32_t total = alpha + kept;
            dp[PixelOffset::alpha] = (uint8_t) total;
            for (int c : { PixelOffset::red, PixelOffset::green, PixelOffset::blue })
                dp[c] = (uint8_t) std::min<uint32_t> (255, (sp[c] * alpha + dp[c] * kept) / total);
        }
    });
}

void StrokeComposite::blendRecipeRun (SxImageRgbaBytes& image, const SxImageRgbaBytes& stack,
                                      const std::vector<RecipeMask>& run, float blend, float opacity, const SxBox& box)
{
    // Written so that NaN is refused along with zero and negatives, because the blend value is a
    // divisor below.
    if (! sameSize (image, stack) || ! (blend > 0.0f))
        return;
    // The whole run is checked before any alpha changes, so a bad mask cannot leave the image half
    // blended.
    for (const auto& r : run)
        if (r.mask.get() == nullptr || ! sameSize (image, *r.mask))
            return;
    const auto p = pixelsOf (box, image.getWidth(), image.getHeight());
    if (p.isEmpty())
        return;
    forEachRow (p, [&] (int y)
    {
        uint8_t* d = image.getRow (y);
        for (int x = p.left; x <= p.right; ++x)
        {
            float g = blend;
            for (auto r = run.rbegin(); r != run.rend(); ++r)
            {
                const float h = (float) r->mask->at (x, y) * r->weight / 255.0f;
                // With blend 0.5 and one full mask of weight 0.5, h x g = 0.25 and g becomes 0.25
                // / 0.75 = 0.333, so at opacity 1 the alpha keeps two thirds. The divisor reaches
                // zero when h and g are both 1; the layer then gets no share.
                const float below = 1.0f - h * g;
                g = below > 0.0f ? (1.0f - h) * g / below : 0.0f;
            }
            const float k = std::clamp (g * opacity / blend, 0.0f, 1.0f);
            uint8_t& alpha = d[(size_t) x * 4 + PixelOffset::alpha];
            alpha = (uint8_t) truncToInt ((float) alpha * k);
        }
    });
    // Runs after all rows have their scaled alpha, and on the same whole pixels, so that no pixel
    // is composited with an alpha that was not scaled.
    SxBox clipped ((float) p.left, (float) p.top, (float) p.right, (float) p.bottom);
    compositeBehind (image, stack, clipped, 1.0f);
}

void StrokeComposite::conformToMask (SxImageRgbaBytes& image, const SxImageRgbaBytes& stack, const SxImageAlphaByte& mask,
                                     const SxBox& box)
{
    if (! sameSize (image, stack) || ! sameSize (image, mask))
        return;
    const auto p = pixelsOf (box, image.getWidth(), image.getHeight());
    if (p.isEmpty())
        return;
    forEachRow (p, [&] (int y)
    {
        const uint8_t* m = mask.getRow (y);
        const uint8_t* s = stack.getRow (y);
        uint8_t* d = image.getRow (y);
        for (int x = p.left; x <= p.right; ++x)
        {
            const uint8_t t = m[x];
            if (t == 255)
                continue;
            uint8_t* dp = d + (size_t) x * 4;
            const uint8_t* sp = s + (size_t) x * 4;
            if (t == 0)
            {
                std::copy (sp, sp + 4, dp);
                continue;
            }
            const float w = (float) t / 255.0f;
            // Alpha is mixed like the colours, each byte on its own. With t = 51 the weight is
            // 0.2, so 100 over a stack value of 200 becomes about 180.
            for (int c = 0; c < 4; ++c)
                dp[c] = clampToByte (truncToInt (w * (float) dp[c] + (1.0f - w) * (float) sp[c]));
        }
    });
}
