#pragma once

#include <cstdint>

// The 32-bit integer hash known as lowbias32: two multiply-xorshift rounds with good avalanche.
// Exact on unsigned 32-bit values (wrapping multiplications).
constexpr inline uint32_t lowbias32 (uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The keyed form: lowbias32 (key ^ lowbias32 (value)).
constexpr inline uint32_t keyedLowbias32 (uint32_t key, uint32_t value) noexcept
{
    return lowbias32 (key ^ lowbias32 (value));
}
