#include "app/host/HostPixelLayout.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/ParallelRows.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Byte offsets of the channels in the application's pixels (memory order A, R, G, B).
    constexpr int A = 0, R = 1, G = 2, B = 3;

    enum class Layout
    {
        none, grey8, greyAlpha8, grey16Job, grey16Older, rgb8, rgba8, rgbaPlane8, rgb16, rgba16, rgbaPlane16
    };

    // The first matching row of the decode and encode tables.
    Layout layoutOf (const HostImageRecord& record, bool inPluginJob) noexcept
    {
        const int planes = record.planes();
        if (record.lowestPlane == record.highestPlane && record.imageMode == 1)
            return Layout::grey8;
        switch (record.imageMode)
        {
            case 1:  return planes == 2 ? Layout::greyAlpha8 : Layout::none;
            case 10: return inPluginJob ? Layout::grey16Job : Layout::grey16Older;
            case 3:  return planes == 3 ? Layout::rgb8 : planes == 4 ? Layout::rgba8 : planes == 5 ? Layout::rgbaPlane8 : Layout::none;
            case 11: return planes == 3 ? Layout::rgb16 : planes == 4 ? Layout::rgba16 : planes == 5 ? Layout::rgbaPlane16 : Layout::none;
            default: return Layout::none;
        }
    }

    // Bytes of one pixel that the layout reads or writes.
    int64_t bytesTouched (Layout layout, int planes) noexcept
    {
        switch (layout)
        {
            case Layout::grey8:       return 1;
            case Layout::greyAlpha8:  return 2;
            case Layout::grey16Job:   return 2 * (int64_t) planes;
            case Layout::grey16Older: return 2;
            case Layout::rgb8:        return 3;
            case Layout::rgba8:       return 4;
            case Layout::rgbaPlane8:  return 5;
            case Layout::rgb16:       return 6;
            case Layout::rgba16:      return 8;
            case Layout::rgbaPlane16: return 10;
            case Layout::none:        return 0;
        }
        return 0;
    }

    inline uint16_t sample16 (const uint8_t* p) noexcept
    {
        uint16_t v;
        std::memcpy (&v, p, 2);
        return v;
    }

    inline void store16 (uint8_t* p, uint16_t v) noexcept { std::memcpy (p, &v, 2); }

    // The rules in integers, equal to their single-precision forms for every input: v x 255 stays below
    // 2^24, so s(v)'s product is exact and its division by 2^15 a shift (taken as the high half of
    // v x 510, which vectorises); for w(v) and F(c) the rounding of the single-precision quotient never
    // crosses an integer.

    // s(v): a 16-bit sample (full value 32768) as a byte.
    inline uint8_t fromSixteen (uint16_t v) noexcept
    {
        const uint32_t s = ((uint32_t) v * 510u) >> 16;
        return (uint8_t) (s > 255u ? 255u : s);
    }

    // Four bytes R, G, B, A in memory made A, R, G, B.
    inline void storeArgbFromRgba (uint8_t* out, const uint8_t* rgba) noexcept
    {
        uint32_t p;
        std::memcpy (&p, rgba, 4);
        p = juce::ByteOrder::isBigEndian() ? (p >> 8) | (p << 24) : (p << 8) | (p >> 24);
        std::memcpy (out, &p, 4);
    }

    // w(v): a byte as a 16-bit sample.
    inline uint16_t toSixteen (uint8_t v) noexcept { return (uint16_t) ((uint32_t) v * 32768u / 255u); }

    // F(c): the colour over black.
    inline uint8_t overBlack (uint8_t c, uint8_t alpha) noexcept { return (uint8_t) ((uint32_t) c * alpha / 255u); }

    inline uint8_t grey (const uint8_t* p) noexcept { return (uint8_t) (((uint32_t) p[R] + p[G] + p[B]) / 3u); }

    inline uint8_t greyOverBlack (const uint8_t* p) noexcept
    {
        return (uint8_t) (((uint32_t) overBlack (p[R], p[A]) + overBlack (p[G], p[A]) + overBlack (p[B], p[A])) / 3u);
    }

    // The fifth plane written back: 255 - host alpha, 255 without one.
    inline uint8_t selection (const uint8_t* hostAlpha, int x) noexcept { return (uint8_t) (255 - (hostAlpha != nullptr ? hostAlpha[x] : 0)); }

    // Rows of 8-bit RGB samples: 3 (opaque), 4 (alpha) or 5 (alpha and the fifth plane) a pixel.
    template <int Samples>
    void decodeRgb8 (const uint8_t* __restrict in, uint8_t* __restrict out, uint8_t* __restrict plane, int width) noexcept
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = in + (size_t) x * Samples;
            uint8_t* q = out + (size_t) x * 4;
            q[A] = Samples >= 4 ? p[3] : 255;
            q[R] = p[0], q[G] = p[1], q[B] = p[2];
        }
        if constexpr (Samples == 5)
            if (plane != nullptr)
                for (int x = 0; x < width; ++x)
                    plane[x] = in[(size_t) x * 5 + 4];
    }

    // Rows of 16-bit RGB samples, 3, 4 or 5 a pixel as above.
    template <int Samples>
    void decodeRgb16 (const uint8_t* __restrict in, uint8_t* __restrict out, uint8_t* __restrict plane, int width) noexcept
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = in + (size_t) x * 2 * Samples;
            uint8_t* q = out + (size_t) x * 4;
            q[R] = fromSixteen (sample16 (p));
            q[G] = fromSixteen (sample16 (p + 2));
            q[B] = fromSixteen (sample16 (p + 4));
            q[A] = Samples >= 4 ? fromSixteen (sample16 (p + 6)) : 255;
        }
        if constexpr (Samples == 5)
            if (plane != nullptr)
                for (int x = 0; x < width; ++x)
                    plane[x] = fromSixteen (sample16 (in + (size_t) x * 10 + 8));
    }

    // Rows of 16-bit R, G, B, A samples: every sample to a byte in place order, a stretch at a time on
    // the stack, then each pixel's bytes turned to A, R, G, B as they are stored, so that both loops
    // vectorise and the row is written once.
    void decodeRgba16 (const uint8_t* __restrict in, uint8_t* __restrict out, int width) noexcept
    {
        constexpr int stretch = 256;
        alignas (16) uint8_t bytes[stretch * 4];
        for (int x0 = 0; x0 < width; x0 += stretch)
        {
            const int n = std::min (stretch, width - x0);
            const uint8_t* samples = in + (size_t) x0 * 8;
            for (int i = 0; i < 4 * n; ++i)
                bytes[i] = fromSixteen (sample16 (samples + (size_t) i * 2));
            uint8_t* pixels = out + (size_t) x0 * 4;
            for (int x = 0; x < n; ++x)
                storeArgbFromRgba (pixels + (size_t) x * 4, bytes + x * 4);
        }
    }

    void decodeRow (Layout layout, int planes, const uint8_t* in, uint8_t* out, uint8_t* plane, int width) noexcept
    {
        switch (layout)
        {
            case Layout::grey8:
                for (int x = 0; x < width; ++x, out += 4)
                    out[A] = 255, out[R] = out[G] = out[B] = in[x];
                return;
            case Layout::greyAlpha8:
                for (int x = 0; x < width; ++x, out += 4, in += 2)
                    out[A] = in[1], out[R] = out[G] = out[B] = in[0];
                return;
            case Layout::grey16Job:
                for (int x = 0; x < width; ++x, out += 4, in += 2 * planes)
                {
                    out[R] = out[G] = out[B] = fromSixteen (sample16 (in));
                    out[A] = planes == 2 ? fromSixteen (sample16 (in + 2)) : 255;
                }
                return;
            case Layout::grey16Older:
                for (int x = 0; x < width; ++x, out += 4, in += 2)
                {
                    const int v = sample16 (in) / 128;
                    out[A] = 255;
                    out[R] = out[G] = out[B] = (uint8_t) (v > 255 ? 255 : v);
                }
                return;
            case Layout::rgb8:        decodeRgb8<3> (in, out, plane, width); return;
            case Layout::rgba8:       decodeRgb8<4> (in, out, plane, width); return;
            case Layout::rgbaPlane8:  decodeRgb8<5> (in, out, plane, width); return;
            case Layout::rgb16:       decodeRgb16<3> (in, out, plane, width); return;
            case Layout::rgba16:      decodeRgba16 (in, out, width); return;
            case Layout::rgbaPlane16: decodeRgb16<5> (in, out, plane, width); return;
            case Layout::none:
                return;
        }
    }

    // Rows into 8-bit RGB samples: 3 (over black), 4 (with alpha) or 5 (and the fifth plane) a pixel.
    template <int Samples>
    void encodeRgb8 (const uint8_t* __restrict in, const uint8_t* hostAlpha, uint8_t* __restrict out, int width) noexcept
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = in + (size_t) x * 4;
            uint8_t* q = out + (size_t) x * Samples;
            if constexpr (Samples == 3)
                q[0] = overBlack (p[R], p[A]), q[1] = overBlack (p[G], p[A]), q[2] = overBlack (p[B], p[A]);
            else
                q[0] = p[R], q[1] = p[G], q[2] = p[B], q[3] = p[A];
        }
        if constexpr (Samples == 5)
            for (int x = 0; x < width; ++x)
                out[(size_t) x * 5 + 4] = selection (hostAlpha, x);
    }

    // Rows into 16-bit RGB samples through w(), 3, 4 or 5 a pixel as above (3 without the over-black step).
    template <int Samples>
    void encodeRgb16 (const uint8_t* __restrict in, const uint8_t* hostAlpha, uint8_t* __restrict out, int width) noexcept
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = in + (size_t) x * 4;
            uint8_t* q = out + (size_t) x * 2 * Samples;
            store16 (q, toSixteen (p[R]));
            store16 (q + 2, toSixteen (p[G]));
            store16 (q + 4, toSixteen (p[B]));
            if constexpr (Samples >= 4)
                store16 (q + 6, toSixteen (p[A]));
        }
        if constexpr (Samples == 5)
            for (int x = 0; x < width; ++x)
                store16 (out + (size_t) x * 10 + 8, toSixteen (selection (hostAlpha, x)));
    }

    void encodeRow (Layout layout, int planes, const uint8_t* in, const uint8_t* hostAlpha, uint8_t* out, int width) noexcept
    {
        switch (layout)
        {
            case Layout::grey8:
                for (int x = 0; x < width; ++x, in += 4)
                    out[x] = greyOverBlack (in);
                return;
            case Layout::greyAlpha8:
                for (int x = 0; x < width; ++x, in += 4, out += 2)
                    out[0] = grey (in), out[1] = in[A];
                return;
            case Layout::grey16Job:
                for (int x = 0; x < width; ++x, in += 4, out += 2 * planes)
                {
                    store16 (out, toSixteen (grey (in)));
                    if (planes == 2)
                        store16 (out + 2, toSixteen (in[A]));
                }
                return;
            case Layout::grey16Older:
                for (int x = 0; x < width; ++x, in += 4, out += 2)
                    store16 (out, (uint16_t) (greyOverBlack (in) * 128));
                return;
            case Layout::rgb8:        encodeRgb8<3> (in, hostAlpha, out, width); return;
            case Layout::rgba8:       encodeRgb8<4> (in, hostAlpha, out, width); return;
            case Layout::rgbaPlane8:  encodeRgb8<5> (in, hostAlpha, out, width); return;
            case Layout::rgb16:       encodeRgb16<3> (in, hostAlpha, out, width); return;
            case Layout::rgba16:      encodeRgb16<4> (in, hostAlpha, out, width); return;
            case Layout::rgbaPlane16: encodeRgb16<5> (in, hostAlpha, out, width); return;
            case Layout::none:
                return;
        }
    }
}

bool HostPixelLayout::rowsHoldPixels (const HostImageRecord& record, bool inPluginJob) noexcept
{
    const auto layout = layoutOf (record, inPluginJob);
    return record.width() >= 0 && record.height() >= 0 && record.rowBytes >= 0
           && (int64_t) record.rowBytes >= (int64_t) record.width() * bytesTouched (layout, record.planes());
}

bool HostPixelLayout::hasFifthPlane (const HostImageRecord& record, bool inPluginJob) noexcept
{
    const auto layout = layoutOf (record, inPluginJob);
    return layout == Layout::rgbaPlane8 || layout == Layout::rgbaPlane16;
}

void HostPixelLayout::decode (const HostImageRecord& record, const uint8_t* pixels, bool inPluginJob,
                              SxImageRgbaBytes& image, SxImageAlphaByte* fifthPlane, int firstRow, int rowCount)
{
    const auto layout = layoutOf (record, inPluginJob);
    const int width = std::min (record.width(), image.getWidth());
    const int height = std::min (record.height(), image.getHeight());
    firstRow = std::max (0, firstRow);
    rowCount = std::min (rowCount, height - firstRow);
    if (layout == Layout::none || pixels == nullptr || ! rowsHoldPixels (record, inPluginJob) || width <= 0 || rowCount <= 0)
        return;
    const bool planeFits = hasFifthPlane (record, inPluginJob) && fifthPlane != nullptr
                           && fifthPlane->getWidth() >= width && fifthPlane->getHeight() >= height;
    const int planes = record.planes();
    const size_t rowBytes = (size_t) record.rowBytes;
    // Jobs of about one huge page of the image each: a fresh image is faulted in by the worker that
    // writes it, a page at a time, rather than by several that wait on one page.
    parallelForRows (rowCount, rowsForPixels (width, (int) (SxSmartPtr::hugePageSize / 4)), [&] (int first, int end)
    {
        for (int i = first; i < end; ++i)
        {
            const int y = firstRow + i;
            decodeRow (layout, planes, pixels + (size_t) i * rowBytes, image.getRow (y),
                       planeFits ? fifthPlane->getRow (y) : nullptr, width);
        }
    });
}

HostLayoutBuffer HostPixelLayout::encode (const HostImageRecord& record, const SxImageRgbaBytes& result,
                                          const SxImageAlphaByte* hostAlpha, bool inPluginJob)
{
    const int64_t size = record.pixelBytes();
    HostLayoutBuffer buffer (record.rowBytes, record.height());
    const auto layout = layoutOf (record, inPluginJob);
    const int width = std::min (record.width(), result.getWidth());
    const int height = std::min (record.height(), result.getHeight());
    if (layout == Layout::none || ! rowsHoldPixels (record, inPluginJob) || width <= 0 || size <= 0)
        return buffer;
    const bool alphaFits = hostAlpha != nullptr && hostAlpha->getWidth() >= width && hostAlpha->getHeight() >= height;
    const int planes = record.planes();
    const size_t rowBytes = (size_t) record.rowBytes;
    uint8_t* out = buffer.data();
    parallelForRows (height, rowsForPixels (width), [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
            encodeRow (layout, planes, result.getRow (y), alphaFits ? hostAlpha->getRow (y) : nullptr,
                       out + (size_t) y * rowBytes, width);
    });
    return buffer;
}
