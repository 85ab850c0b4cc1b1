/*
 * Stamps a brush's dab onto a mask, a colour image or a float plane. Each stamp function fetches
 * the dab from the brush, picks a way to read the clip and hands walkDab a small function that
 * blends one pixel. walkDab does the placing, the clipping to the target and the skipping of zero
 * pixels, so the blend functions see only coordinates inside the target and a combined strength t.
 * The brush keeps ownership of the dab, which must stay unchanged until the walk ends.
 */
#include "imaging/brushes/DabStamping.h"

#include "imaging/brushes/SxCrackBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A whole-number product clamped into a byte.
    inline int truncToByte (float v) noexcept
    {
        return clampToByte (truncToInt (v));
    }

    // The clip byte at a target pixel when the clip has the target's size; 255 without a clip.
    struct SameSizeClip
    {
        const SxImageAlphaByte* clip;

        uint8_t operator() (int x, int y) const noexcept
        {
            if (clip == nullptr)
                return 255;
            // Beyond a smaller clip the answer is 0, which walkDab takes as protected, and no byte
            // outside the clip is read.
            if (x >= clip->getWidth() || y >= clip->getHeight())
                return 0;
            return clip->at (x, y);
        }
    };

    // The clip of a colour preview of another width, sampled bilinearly at (x * k, y * k) with 8-bit
    // fractions; k is clip width / image width for both axes.
    struct ScaledClip
    {
        const SxImageAlphaByte& clip;
        float k;

        uint8_t operator() (int x, int y) const noexcept
        {
            // The tap holds the two neighbouring columns or rows and the weight between them; the
            // clip's size is passed so that the tap can be fitted to it.
            const ByteTap tx = byteTap ((float) x * k, clip.getWidth());
            const ByteTap ty = byteTap ((float) y * k, clip.getHeight());
            return bilinearByte (clip.getRow (ty.i0), clip.getRow (ty.i1), tx, ty.w);
        }
    };

    // Visits, in row order, every pixel of a width x height target under the dab placed at point, with
    // the dab byte d and clip byte c, skipping pixels where either is 0: apply (x, y, t) with t the
    // rounded product of c and d.
    template <typename ClipAt, typename Apply>
    void walkDab (int width, int height, const SxVertex& point, const SxImageAlphaByte& dab, ClipAt clipAt, Apply apply)
    {
        // A NaN or infinite position has no integer value to truncate to, so it is turned away
        // before the conversion.
        if (! (std::isfinite (point.x) && std::isfinite (point.y)))
            return;
        const int w = dab.getWidth(), h = dab.getHeight();
        // Held as long long so that adding the dab's size cannot overflow for a far-off point.
        // With x = 10 and w = 5 the left edge is trunc(7.5) = 7, and the dab covers columns 7 to
        // 11.
        const long long left = truncToInt (point.x - (float) w / 2.0f);
        const long long top = truncToInt (point.y - (float) h / 2.0f);
        // The ends are inclusive. A dab that lies wholly outside gets an end below its start, and
        // the loops do nothing.
        const int x0 = (int) std::max (left, 0LL), x1 = (int) std::min (left + w - 1, (long long) width - 1);
        const int y0 = (int) std::max (top, 0LL), y1 = (int) std::min (top + h - 1, (long long) height - 1);
        for (int y = y0; y <= y1; ++y)
        {
            const uint8_t* dabRow = dab.getRow ((int) (y - top));
            for (int x = x0; x <= x1; ++x)
            {
                // Indexing from the unclipped left edge keeps the dab in place when it is cut:
                // with left = -1 the walk starts at x = 0 and reads dab column 1.
                const uint8_t d = dabRow[x - left];
                if (d == 0)
                    continue;
                const uint8_t c = clipAt (x, y);
                if (c == 0)
                    continue;
                apply (x, y, (int) mulDiv255 (c, d));
            }
        }
    }
}

void stampMaskDab (SxImageAlphaByte& mask, const SxImageAlphaByte* clipMask, const SxVertex& point,
                   int value, SxBrush& brush, float scale)
{
    // Only the low byte of value counts, so 256 acts as 0.
    const float level = (float) (value & 255);
    const float pressure = point.weight;
    walkDab (mask.getWidth(), mask.getHeight(), point, *brush.getScaledDab (scale), SameSizeClip { clipMask },
             [&] (int x, int y, int t)
             {
                 // Truncates twice, first after the level and then after the pressure. With t =
                 // 128, level 200 and pressure 0.5: 100.39 becomes 100, then 50.
                 const int s = truncToByte (truncToByte ((float) t / 255.0f * level) * pressure);
                 uint8_t& old = mask.at (x, y);
                 // Adds a share of the room left, so the sum cannot pass 255: old = 100 and s = 50
                 // add 7750 / 255 = 30, giving 130.
                 old = (uint8_t) (old + (s * (255 - old)) / 255);
             });
}

void eraseMaskDab (SxImageAlphaByte& mask, const SxImageAlphaByte* clipMask, const SxVertex& point,
                   SxBrush& brush, float amount)
{
    const float pressure = point.weight;
    walkDab (mask.getWidth(), mask.getHeight(), point, *brush.getScaledDab (1.0f), SameSizeClip { clipMask },
             [&] (int x, int y, int t)
             {
                 uint8_t& old = mask.at (x, y);
                 // The subtraction is done in float and truncated once. From 200, t = 255 with
                 // amount and pressure both 0.5 takes away 63.75 and leaves 136; a negative result
                 // is clamped to 0.
                 old = (uint8_t) truncToByte ((float) old - (float) t * amount * pressure);
             });
}

void stampColorDab (SxImageRgbaBytes& image, const SxImageAlphaByte* clipMask, const SxVertex& point,
                    PackedColor colour, SxBrush& brush, float scale)
{
    const float pressure = point.weight;
    const uint8_t colourAlpha = (uint8_t) colour;
    // Unpacked into the image's own byte order, alpha first, so that a PixelOffset indexes this
    // array and a pixel alike.
    const uint8_t channels[4] = { colourAlpha, (uint8_t) (colour >> 8), (uint8_t) (colour >> 16), (uint8_t) (colour >> 24) };

    auto over = [&] (int x, int y, int t)
    {
        const int n = truncToByte ((float) t * pressure);
        const int a = mulDiv255 ((uint32_t) n, colourAlpha);
        // Besides saving work, this keeps sum below from being 0, which would divide by zero on a
        // transparent pixel.
        if (a == 0)
            return;
        uint8_t* px = image.getRow (y) + 4 * x;
        // Full alpha leaves nothing of the old pixel, so the four bytes can be copied without
        // blending.
        if (a == 255)
        {
            std::copy (channels, channels + 4, px);
            return;
        }
        // The part of the old alpha that still shows through. It is at most 255 - a, so sum fits
        // in a byte.
        const int e = mulDiv255 (px[PixelOffset::alpha], (uint32_t) (255 - a));
        const int sum = a + e;
        // Colour is stored straight, so the weighted mean is divided by the new alpha. With a =
        // 128 over an opaque pixel, e = 127 and sum = 255: red 200 over 100 gives 38300 / 255 =
        // 150. Over a transparent pixel e is 0 and the brush colour comes out unchanged.
        for (int c : { PixelOffset::red, PixelOffset::green, PixelOffset::blue })
            px[c] = (uint8_t) ((a * channels[c] + e * px[c]) / sum);
        px[PixelOffset::alpha] = (uint8_t) sum;
    };

    const SxImageAlphaByte& dab = *brush.getScaledDab (scale);
    // Only the widths decide. A 500 wide clip on a 1000 wide image gives k = 0.5, so column 300
    // samples clip column 150. An empty clip takes the other branch, so ScaledClip is not asked to
    // sample it.
    if (clipMask != nullptr && ! clipMask->isEmpty() && clipMask->getWidth() != image.getWidth())
        walkDab (image.getWidth(), image.getHeight(), point, dab,
                 ScaledClip { *clipMask, (float) clipMask->getWidth() / (float) image.getWidth() }, over);
    else
        walkDab (image.getWidth(), image.getHeight(), point, dab, SameSizeClip { clipMask }, over);
}

void stampCrackDab (float* plane, int width, int height, const SxImageAlphaByte* clipMask,
                    const SxVertex& point, SxCrackBrush& brush, float amount)
{
    if (plane == nullptr)
        return;
    walkDab (width, height, point, *brush.getScaledDab (1.0f), SameSizeClip { clipMask },
             [&] (int x, int y, int t)
             {
                 // The index is computed in size_t because width times height of a large plane can
                 // exceed an int.
                 float& old = plane[(size_t) y * (size_t) width + (size_t) x];
                 // Moves the value part of the way to 1: from 0.5, t = 255 with amount 0.5 gives
                 // 0.75. While amount is within 0..1, a value in that range stays in it.
                 old = old + (1.0f - old) * ((float) t / 255.0f * amount);
             });
}
