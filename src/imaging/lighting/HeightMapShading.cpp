/*
 * Computes relief shading from a byte height image and adds it to a colour image. shadeHeightMap
 * takes the slope at each pixel from its eight neighbours, lights it and writes a shade byte;
 * applyShadeMap turns such bytes into brightness offsets. When the height does not match the
 * output's size or scale, shadeHeightMap first has resampleHeightMap tile it into a temporary
 * image. Work is split into row bands, and each band writes only its own rows.
 */
#include "imaging/lighting/HeightMapShading.h"

#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/sampling/ScaledTile.h"
#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    // fmod that wraps negative positions into [0, length) as well.
    inline float wrapInto (float value, float length) noexcept
    {
        float r = std::fmod (value, length);
        if (r < 0.0f)
            r += length;
        // A tiny negative remainder plus length can round to length itself, one past the last
        // texel, so it becomes 0. Value -3 with length 512 gives 509.
        return r >= 0.0f && r < length ? r : 0.0f;  // rounding at the edge, or not-a-number
    }

    // Integer box inside a w x h image; false when nothing of it is inside.
    bool boxInside (const SxBox& box, int w, int h, int& left, int& top, int& right, int& bottom)
    {
        left = 0, top = 0, right = w - 1, bottom = h - 1;
        if (! isEmptyBox (box))
        {
            left = std::max (left, (int) std::max (box.minX, -1.0f));
            top = std::max (top, (int) std::max (box.minY, -1.0f));
            right = std::min (right, (int) std::min (box.maxX, 1.0e9f));
            bottom = std::min (bottom, (int) std::min (box.maxY, 1.0e9f));
        }
        return right >= left && bottom >= top;
    }
}

void resampleHeightMap (SxImageAlphaByte& out, const SxImageAlphaByte& height, float offsetX, float offsetY, float scale)
{
    if (out.isEmpty())
        return;
    const int w = out.getWidth(), h = out.getHeight();
    if (height.isEmpty())
    {
        std::memset (out.getData(), 0, out.getPixelCount());
        return;
    }
    // Below one texel per pixel the height is first averaged by area, so threads finer than a pixel
    // shade as the surface they make rather than as a grid of single samples.
    const ScaledTile tile (height, scale);
    const SxImageAlphaByte& source = tile.getImage();
    const int hw = source.getWidth(), hh = source.getHeight();
    const float sx = tile.getScaleX(), sy = tile.getScaleY();

    parallelForRows (h, rowsForPixels (w), [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
        {
            // The offset is added before the division, so it counts output pixels, not texels:
            // offsetY 10, y 4 and sy 2 read position 7.
            const ByteTap ty = byteTap (wrapInto ((offsetY + (float) y) / sy, (float) hh), hh);
            const uint8_t* row0 = source.getRow (ty.i0);
            const uint8_t* row1 = source.getRow (ty.i1);
            uint8_t* dst = out.getRow (y);
            for (int x = 0; x < w; ++x)
                dst[x] = bilinearByte (row0, row1, byteTap (wrapInto (((float) x + offsetX) / sx, (float) hw), hw), ty.w);
        }
    });
}

void shadeHeightMap (SxImageAlphaByte& out, const SxImageAlphaByte& height, const SxBox& box, float scale,
                     float azimuth, float elevation, float strength)
{
    if (out.isEmpty())
        return;
    const int w = out.getWidth(), h = out.getHeight();

    // The height is read around each pixel while out is written, so out never serves as its own height.
    std::unique_ptr<SxImageAlphaByte> tmp;
    const SxImageAlphaByte* source = &height;
    // After this branch the height matches out pixel for pixel, so the loop can use one set of
    // coordinates. tmp is a separate image, so this also covers height being out itself.
    if (height.getWidth() != w || height.getHeight() != h || scale != 1.0f)
    {
        tmp = std::make_unique<SxImageAlphaByte> (w, h);
        resampleHeightMap (*tmp, height, 0.0f, 0.0f, scale);
        source = tmp.get();
    }
    else if (&height == &out)
    {
        tmp = std::make_unique<SxImageAlphaByte> (w, h);
        std::memcpy (tmp->getData(), height.getData(), height.getPixelCount());
        source = tmp.get();
    }

    SxBox area = box;
    clipRectToBounds (area, SxBox (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)));
    const int left = (int) area.minX, top = (int) area.minY, right = (int) area.maxX, bottom = (int) area.maxY;
    if (right < left || bottom < top)
        return;

    // Relief grows with the larger side: 1024 pixels and strength 1 give m = 0.4 and nz = 6375,
    // and 3072 pixels double m. The floor of 0.001 keeps the division finite when strength is zero
    // or negative; nz is then so large that the shade stays near 128.
    const float m = std::max (strength * (((float) std::max (w, h) / 1024.0f + 1.0f) * 0.5f) * 0.4f, 0.001f);
    const float nz = 2550.0f / m;

    const double pi = 3.141592653589793;
    const float a = (float) ((azimuth - 90.0f) / 360.0f * 2.0 * pi);
    // A quarter of the elevation becomes the angle: 180 gives 45 degrees, 55 gives 13.75. With
    // azimuth -45 the light comes from the corner of low x and low y.
    const float e = (float) ((elevation / 360.0f) * pi * 0.5);
    float lx = std::cos (e) * std::cos (a), ly = std::cos (e) * std::sin (a), lz = std::sin (e);
    normalizeVector3 (lx, ly, lz);

    const SxImageAlphaByte& hm = *source;
    parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int r0, int r1)
    {
        for (int y = top + r0; y < top + r1; ++y)
        {
            const uint8_t* above = hm.getRow (std::max (y - 1, 0));
            const uint8_t* middle = hm.getRow (y);
            const uint8_t* below = hm.getRow (std::min (y + 1, h - 1));
            uint8_t* dst = out.getRow (y);
            for (int x = left; x <= right; ++x)
            {
                const int xl = std::max (x - 1, 0), xr = std::min (x + 1, w - 1);
                // Left minus right, so ground that rises to the right tilts the normal to the
                // left. At the border a missing neighbour is replaced by the edge pixel.
                const int gx = (above[xl] + middle[xl] + below[xl]) - (above[xr] + middle[xr] + below[xr]);
                const int gy = (above[xl] + above[x] + above[xr]) - (below[xl] + below[x] + below[xr]);
                float nx = (float) gx, ny = (float) gy, nzz = nz;
                normalizeVector3 (nx, ny, nzz);
                const float n = nx * lx + ny * ly + nzz * lz;
                // On a flat surface n equals lz, so subtracting lz leaves 128 there whatever the
                // light's elevation.
                const float value = 128.0f + 127.0f * (n - lz);
                dst[x] = clampTruncToByte (value);
            }
        }
    });
}

void applyShadeMap (SxImageRgbaBytes& image, const SxImageAlphaByte& shade, const SxBox& box, float strength)
{
    if (image.isEmpty() || shade.isEmpty())
        return;
    int left, top, right, bottom;
    // Only the area common to both images is touched; a smaller shade map leaves the rest of the
    // image as it was.
    const int w = std::min (image.getWidth(), shade.getWidth());
    const int h = std::min (image.getHeight(), shade.getHeight());
    if (! boxInside (box, w, h, left, top, right, bottom))
        return;

    parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int r0, int r1)
    {
        for (int y = top + r0; y < top + r1; ++y)
        {
            const uint8_t* s = shade.getRow (y);
            uint8_t* px = image.getRow (y);
            for (int x = left; x <= right; ++x)
            {
                // Shade 177 at strength 0.5 adds 50, so a channel at 230 stops at 255. Byte 0 of
                // the pixel is alpha, which the loop below skips.
                const float g = (float) (s[x] - 127) * strength * 2.0f;
                uint8_t* p = px + (size_t) x * 4;
                for (int c = 1; c < 4; ++c)
                {
                    p[c] = clampTruncToByte ((float) p[c] + g);
                }
            }
        }
    });
}
