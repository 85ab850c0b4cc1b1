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
