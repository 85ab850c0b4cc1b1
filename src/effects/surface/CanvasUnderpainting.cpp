/*
 * Lets a ground colour show through the painting wherever the edge paint is broken. The work runs
 * row by row in parallel over the rectangle: each affected pixel of the stack is blended with the
 * ground by the chosen mode, and the result is mixed into the target in proportion to the
 * broken-paint mask and the strength. Pixels hold alpha in byte 0 and colour in bytes 1 to 3. No
 * state is kept between calls, and the target's alpha is left as it was.
 */
#include "effects/surface/CanvasUnderpainting.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>

namespace CanvasUnderpainting
{
    // The position is the mode number minus one, and the same number selects the formula in
    // channelValue. Reordering the labels would put them on the wrong formulas.
    const char* const modeLabels[10] = { "Soft Light", "Overlay", "Screen", "Multiply", "Color",
                                         "Negative", "Difference", "Exclusive", "Subtract", "Divide" };

    namespace
    {
        int clampByte (int v) noexcept { return std::min (255, std::max (0, v)); }

        // n / 255 rounded to the nearest integer, for n up to 255 * 255.
        int div255 (int n) noexcept { return (n + ((n + 128) >> 8) + 128) >> 8; }

        int overlayStep (int x, int g) noexcept
        {
            // Darkens below 128 and lightens from there on, in integer steps: x 64 with g 128
            // gives 64, x 200 with g 128 gives 201.
            return x < 128 ? std::min (255, 2 * x * g / 255) : std::max (0, 255 - 2 * (255 - x) * (255 - g) / 255);
        }

        // The per-channel value of the mode for painting channel s and ground channel g; beta is the
        // painting pixel's brightness (used by mode 7).
        int channelValue (int mode, int s, int g, float beta) noexcept
        {
            switch (mode)
            {
                // The + 1 keeps a ground channel of 0 from dividing by zero.
                case 1:  return std::max (0, 255 - (255 - s) * 255 / (g + 1));
                case 2:  return clampByte ((int) ((double) s - (double) ((255 - s) * (255 - g)) / 255.0));
                // Each pass feeds on the last, which drives values apart: s 64 with g 200 goes to
                // 100, then 156, then 213.
                case 3:  return overlayStep (overlayStep (overlayStep (s, g), g), g);
                case 4:  return div255 (s * g);
                case 6:  return 255 - s;
                case 7:  return clampByte ((int) ((float) s * beta + (float) (255 - s) * (1.0f - beta)));
                case 8:  return std::max (0, g - s);
                case 9:  return 255 - std::max (0, s + g - 255);
                case 10: return 255 - std::max (0, s - g);
                default: return g;
            }
        }

        Pixel opaque (const uint8_t* colour) noexcept { return { 255, colour[1], colour[2], colour[3] }; }
    }

    Pixel layOver (const uint8_t* x, const Pixel& y, int w) noexcept
    {
        // Colour x is laid with weight w over y, which keeps its own alpha; x's alpha byte is not
        // read. Dividing by w + d undoes the alpha weighting, and the early returns keep w at 1 or
        // more, so the divisor is never zero. With w 128, x 200 and an opaque y of 100, d is 127
        // and the channel becomes 150.
        if (w <= 0)
            return y;
        if (w >= 255)
            return opaque (x);
        const int d = div255 (y[0] * (255 - w));
        Pixel out {};
        for (int c = 1; c < 4; ++c)
            out[(size_t) c] = (uint8_t) ((w * x[c] + d * y[(size_t) c]) / (w + d));
        out[0] = (uint8_t) (w + d);
        return out;
    }

    Pixel blend (int mode, PackedColor ground, const uint8_t* s) noexcept
    {
        const uint8_t g[4] = { (uint8_t) (ground & 255u), (uint8_t) ((ground >> 8) & 255u),
                               (uint8_t) ((ground >> 16) & 255u), (uint8_t) ((ground >> 24) & 255u) };
        if (mode < 1 || mode > 10)
            mode = 5;
        if (mode == 5)
            return opaque (g);
        const float beta = (float) (s[1] + s[2] + s[3]) / 765.0f;
        uint8_t v[4] = { 255, 0, 0, 0 };
        for (int c = 1; c < 4; ++c)
            v[c] = (uint8_t) channelValue (mode, s[c], g[c], beta);
        const int a = s[0];
        // The painting's alpha decides how far the formula counts: at 0 the ground alone remains,
        // at 255 the formula alone. Mode 4 ignores that alpha, and mode 3 keeps the ground's own
        // alpha instead of treating it as opaque.
        switch (mode)
        {
            case 1:
            case 2:  return layOver (v, opaque (g), a);
            case 3:  return layOver (v, Pixel { g[0], g[1], g[2], g[3] }, a);
            case 4:  return opaque (v);
            default: return layOver (v, layOver (s, opaque (g), a), a);
        }
    }

    void apply (SxImageRgbaBytes& target, const Inputs& in, SxBox rect)
    {
        if (in.stack == nullptr || in.edgeComposite == nullptr || in.broken == nullptr || ! (in.strength > 0.0f))
            return;
        const SxImageRgbaBytes& stack = *in.stack;
        const int w = std::min ({ target.getWidth(), stack.getWidth(), in.edgeComposite->getWidth(), in.broken->getWidth() });
        const int h = std::min ({ target.getHeight(), stack.getHeight(), in.edgeComposite->getHeight(), in.broken->getHeight() });
        if (w <= 0 || h <= 0 || target.isEmpty() || stack.isEmpty())
            return;
        // The bounds are inclusive, hence the - 1 here and the <= in the pixel loop: a width of
        // 100 ends at column 99. They come from the smallest of the four images, so no row is read
        // past its end.
        clipRectToBounds (rect, SxBox (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)));
        if (rect.maxX < rect.minX || rect.maxY < rect.minY)
            return;
        const int left = (int) rect.minX, right = (int) rect.maxX, top = (int) rect.minY, bottom = (int) rect.maxY;
        const float strength = std::min (1.0f, in.strength);
        // Each block of rows writes only its own target rows, so the blocks need no locking. Row
        // numbers count from the top of the rectangle.
        parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1, 1 << 14), [&] (int first, int end)
        {
            for (int y = top + first; y < top + end; ++y)
            {
                const uint8_t* edge = in.edgeComposite->getRow (y);
                const uint8_t* broken = in.broken->getRow (y);
                const uint8_t* source = stack.getRow (y);
                uint8_t* out = target.getRow (y);
                for (int x = left; x <= right; ++x)
                {
                    const int p = broken[x];
                    if (edge[x] == 255 || p == 0)
                        continue;
                    // At most 1, because the strength is capped above. Mask 128 at strength 0.55
                    // gives about 0.276, so a target channel of 200 and a blend of 100 end at 172.
                    const float kappa = (float) p * strength / 255.0f;
                    const Pixel blended = blend (in.mode, in.ground, source + (size_t) x * 4);
                    uint8_t* t = out + (size_t) x * 4;
                    for (int c = 1; c < 4; ++c)
                        t[c] = (uint8_t) clampByte ((int) ((float) t[c] + kappa * (float) (blended[(size_t) c] - t[c])));
                }
            }
        });
    }
}
