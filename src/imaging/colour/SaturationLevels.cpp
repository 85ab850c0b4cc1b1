/*
 * Changes the saturation of a colour image and applies a levels curve to a mask. Both functions
 * first turn their settings into a 256-entry table, then hand bands of rows to parallelForRows,
 * where the table is only read and each band writes its own rows. The saturation pass rounds hue,
 * lightness and saturation to whole numbers on the way; the levels pass is a plain lookup limited
 * to a box.
 */
#include "imaging/colour/SaturationLevels.h"

#include "imaging/colour/HslConversion.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>
#include <cmath>

namespace
{
    inline uint8_t channelByte (double value) noexcept
    {
        const float v = (float) value;
        return clampToByte ((int) (v * 255.0f + 0.5f));
    }

    // One correction is enough, because callers pass a hue of 0..255 moved by 85.
    inline int wrapHue (int h) noexcept
    {
        return h > 255 ? h - 255 : (h < 0 ? h + 255 : h);
    }
}

bool adjustHueSaturation (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount)
{
    if (source.getWidth() != destination.getWidth() || source.getHeight() != destination.getHeight())
        return false;
    if (source.isEmpty() || destination.isEmpty())
        return true;

    const float percent = amount * 100.0f;
    const int v = std::clamp (truncToInt (percent * 255.0f / 100.0f), -255, 255);
    uint8_t sat[256];
    for (int i = 0; i < 256; ++i)
    {
        // v = 0 leaves i unchanged and v = -255 makes every entry 0. At v = 255 the factor is 2:
        // 100 becomes 200, while 200 gives p = 102000 and is capped. 65279 is the largest p whose
        // quotient is still 255.
        const int p = i * (255 + v);
        sat[i] = (uint8_t) (p > 65279 ? 255 : p / 255);
    }

    const int w = source.getWidth();
    parallelForRows (source.getHeight(), rowsForPixels (w), [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* in = source.getRow (y);
            uint8_t* out = destination.getRow (y);
            for (int x = 0; x < w; ++x, in += 4, out += 4)
            {
                // The channels are read before out is written, which is what lets source and
                // destination be the same image.
                const int r = in[1], g = in[2], b = in[3];
                const int mx = std::max ({ r, g, b });
                const int mn = std::min ({ r, g, b });
                const float l = (float) (mx + mn) * 0.5f;
                float s = 0.0f, h = 0.0f;
                if (mx != mn)
                {
                    const float d = (float) (mx - mn);
                    s = l < 128.0f ? 255.0f * d / (float) (mx + mn) : 255.0f * d / (float) (511 - mx - mn);
                    if (r == mx)
                        h = (float) (g - b) / d;
                    else if (g == mx)
                        h = 2.0f + (float) (b - r) / d;
                    else
                        h = 4.0f + (float) (r - g) / d;
                    h *= 42.5f;
                    if (h < 0.0f)
                        h += 255.0f;
                    else if (h > 255.0f)
                        h -= 255.0f;
                }

                const int hue = (int) (h + 0.5f);
                const int lightness = (int) (l + 0.5f);
                const int saturation = sat[std::min (255, (int) (s + 0.5f))];

                out[0] = in[0];
                // Without saturation the hue no longer matters: (200, 100, 50) with amount -1
                // becomes 125 in all three channels.
                if (saturation == 0)
                {
                    out[1] = out[2] = out[3] = (uint8_t) lightness;
                    continue;
                }
                const double L = lightness, S = saturation;
                const double m2 = lightness <= 127 ? L * (255.0 + S) / 65025.0 : (L + S - L * S / 255.0) / 255.0;
                const double m1 = L / 127.5 - m2;
                out[1] = channelByte (hslChannel (m1, m2, wrapHue (hue + 85)));
                out[2] = channelByte (hslChannel (m1, m2, hue));
                out[3] = channelByte (hslChannel (m1, m2, wrapHue (hue - 85)));
            }
        }
    });
    return true;
}

void applyLevels (SxImageAlphaByte& mask, int blackPoint, int whitePoint, const SxBox& box, float gamma, float amount)
{
    if (mask.isEmpty())
        return;

    // Gamma 0.5 gives exponent 1, a straight line; 0 gives 0.5, which lifts the middle, and 1
    // gives 8.65, which pushes it far down.
    const float e = gamma > 0.5f ? (gamma - 0.49f) * 15.0f + 1.0f : gamma + 0.5f;
    const double range = (double) ((float) whitePoint / 255.0f - (float) blackPoint / 255.0f);

    uint8_t curve[256];
    for (int i = 0; i < 256; ++i)
    {
        int value;
        // When whitePoint is not above blackPoint, one of the first two tests catches every i, so
        // a range of 0 is never divided by.
        if (i >= whitePoint)
            value = 255;
        else if (i <= blackPoint)
            value = 0;
        else
        {
            // For points 50 and 200, range is about 0.588, so 125 becomes 75 / 0.588, about 127.
            const int c = std::clamp (truncToInt (((double) i - (double) blackPoint) / range), 0, 255);
            value = e != 0.0f ? truncToInt (std::pow ((float) c / 255.0f, e) * 255.0f) : c;
        }
        if (amount != 1.0f)
            value = truncToInt ((float) value * amount + (float) i * (1.0f - amount));
        curve[i] = clampToByte (value);
    }

    // The box's part inside the mask; a box wholly outside writes nothing.
    int left = 0, top = 0, right = mask.getWidth() - 1, bottom = mask.getHeight() - 1;
    if (! isEmptyBox (box))
    {
        // Box edges are inclusive and lose their fraction. The limits keep far negative minima and
        // far positive maxima within int range before the cast.
        left = std::max (left, (int) std::max (box.minX, -1.0f));
        top = std::max (top, (int) std::max (box.minY, -1.0f));
        right = std::min (right, (int) std::min (box.maxX, 1.0e9f));
        bottom = std::min (bottom, (int) std::min (box.maxY, 1.0e9f));
    }
    if (right < left || bottom < top)
        return;

    parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int r0, int r1)
    {
        for (int y = top + r0; y < top + r1; ++y)
        {
            uint8_t* row = mask.getRow (y);
            // The zero test keeps empty pixels at 0 even where the curve would lift them, as with
            // a blackPoint below 0.
            for (int x = left; x <= right; ++x)
                if (row[x] != 0)
                    row[x] = curve[row[x]];
        }
    });
}
