#pragma once

#include <cstdint>

// Exact 8-bit arithmetic shared by every pixel loop.

// Product of two 8-bit values divided by 255, rounded: (p + ((p + 128) >> 8) + 128) >> 8.
constexpr inline uint32_t div255 (uint32_t p) noexcept
{
    return (p + ((p + 128) >> 8) + 128) >> 8;
}

constexpr inline uint8_t mulDiv255 (uint32_t a, uint32_t b) noexcept
{
    return (uint8_t) div255 (a * b);
}

constexpr inline uint8_t clampToByte (int v) noexcept
{
    return (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Clamp to [0, 255], then truncate toward zero: 254.99 gives 254, -3 gives 0, 300 gives 255 and
// not-a-number gives 0.
constexpr inline uint8_t clampTruncToByte (float v) noexcept
{
    return v > 0.0f ? (v >= 255.0f ? (uint8_t) 255 : (uint8_t) (int) v) : (uint8_t) 0;
}

constexpr inline uint8_t clampTruncToByte (double v) noexcept
{
    return v > 0.0 ? (v >= 255.0 ? (uint8_t) 255 : (uint8_t) (int) v) : (uint8_t) 0;
}

// Nearest byte, halves up, after clamping to [0, 255]: 127.5 gives 128, -3 gives 0, 300 gives 255 and
// not-a-number gives 0.
constexpr inline uint8_t clampRoundToByte (float v) noexcept
{
    return clampTruncToByte (v + 0.5f);
}

// A premultiplied colour byte back to straight colour: 255 c / a rounded (halves up) and capped at 255;
// alpha 0 and 255 leave the byte as it is.
constexpr inline uint8_t unpremultipliedByte (uint32_t c, uint32_t a) noexcept
{
    if (a == 0 || a == 255)
        return (uint8_t) c;
    const uint32_t straight = (c * 255u + a / 2u) / a;
    return (uint8_t) (straight > 255u ? 255u : straight);
}

// The 8-bit bilinear sample, in fixed point with weights in 256ths.

// One axis of a sample: the two indices read and the weight (0..255) of the second.
struct ByteTap
{
    int i0 = 0, i1 = 0, w = 0;
};

// Position p on an axis of size (> 0) samples. p is first clamped to [0, size - 1] (not-a-number
// gives 0); i0 is p truncated, i1 the next index (i0 again at the last), w the fraction of p times
// 256, truncated.
inline ByteTap byteTap (float p, int size) noexcept
{
    const float last = (float) (size - 1);
    p = p > 0.0f ? (p < last ? p : last) : 0.0f;
    ByteTap t;
    t.i0 = (int) p;
    if (t.i0 > size - 1)  // a last index beyond float precision
        t.i0 = size - 1;
    t.i1 = t.i0 < size - 1 ? t.i0 + 1 : t.i0;
    t.w = (int) ((p - (float) t.i0) * 256.0f);
    return t;
}

// a + (b - a) * w / 256 rounded to nearest, halves down: (a * (256 - w) + b * w + 127) >> 8.
constexpr inline int lerp256 (int a, int b, int w) noexcept
{
    return (a * (256 - w) + b * w + 127) >> 8;
}

// Sample of an 8-bit plane between two rows, columns first: lerp256 along x in each row, then along y.
// Interleaved pixels pass rows that start at the channel and taps whose indices count bytes.
inline uint8_t bilinearByte (const uint8_t* row0, const uint8_t* row1, const ByteTap& x, int wy) noexcept
{
    const int top = lerp256 (row0[x.i0], row0[x.i1], x.w);
    const int bottom = lerp256 (row1[x.i0], row1[x.i1], x.w);
    return (uint8_t) lerp256 (top, bottom, wy);
}
