#pragma once

#include <algorithm>

// Lights (change > 0) or shades (change < 0) a colour by about change in luminance (0..255 scale) while
// keeping its hue: light mixes towards white and shade scales towards black, so no channel clips and a
// saturated colour never changes hue from one pixel to the next. A grey moves by exactly change until
// it reaches white or black.
inline void shadeKeepingHue (float& r, float& g, float& b, float change) noexcept
{
    const float luminance = 0.299f * r + 0.587f * g + 0.114f * b;
    if (change > 0.0f)
    {
        const float t = luminance < 255.0f ? std::min (1.0f, change / (255.0f - luminance)) : 1.0f;
        r += (255.0f - r) * t;
        g += (255.0f - g) * t;
        b += (255.0f - b) * t;
    }
    else if (change < 0.0f)
    {
        const float keep = luminance > 0.0f ? std::max (0.0f, 1.0f + change / luminance) : 0.0f;
        r *= keep;
        g *= keep;
        b *= keep;
    }
}
