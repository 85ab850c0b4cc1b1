#pragma once

#include <cstdint>

// The frame size handed between filter-chain nodes. Only width and height are compared or used.
struct FrameSize
{
    float width = 0.0f;
    float height = 0.0f;
    float depth = 1.0f;       // 1 in every size the system makes
    int64_t reserved = 0;

    FrameSize() = default;
    FrameSize (float w, float h) noexcept : width (w), height (h) {}
    FrameSize (int w, int h) noexcept : width ((float) w), height ((float) h) {}

    static FrameSize zero() noexcept { return {}; }
    bool sameWidthAndHeight (const FrameSize& other) const noexcept { return width == other.width && height == other.height; }
    int widthInPixels() const noexcept { return (int) width; }
    int heightInPixels() const noexcept { return (int) height; }
};
