#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A grid of floats, row after row: the per-photo fields the brush-stroke effects follow.
struct FloatGrid
{
    std::vector<float> values;
    uint32_t width = 0;
    int32_t height = 0;

    FloatGrid() = default;
    FloatGrid (uint32_t w, int32_t h, float fill = 0.0f)
        : values ((size_t) w * (size_t) (h > 0 ? h : 0), fill), width (w), height (h > 0 ? h : 0) {}

    bool isEmpty() const noexcept { return width == 0 || height <= 0; }
    float at (int x, int y) const noexcept { return values[(size_t) y * width + (size_t) x]; }
    float& at (int x, int y) noexcept { return values[(size_t) y * width + (size_t) x]; }
};
