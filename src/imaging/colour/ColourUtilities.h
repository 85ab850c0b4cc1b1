#pragma once

#include "imaging/buffers/SxSmartPtr.h"

#include <vector>

class SxImageRgbaBytes;

// CIE L*a*b* of an sRGB colour (D65 white).
struct LabColor
{
    float l = 0.0f, a = 0.0f, b = 0.0f;
};

LabColor rgbToLab (PackedColor pixel) noexcept;

// Writes L, a, b into record[1], record[2], record[3]; record[0] is left alone.
void rgbToLab (PackedColor pixel, float* record) noexcept;

// Shifts through the byte HSL form (HslConversion.h). The hue byte moves by trunc(amount * 100)
// and wraps modulo 256; the saturation or lightness byte moves by trunc(amount2 * 255), clamped.
void shiftHue (PackedColor& pixel, float amount) noexcept;
void shiftHueAndSaturation (PackedColor& pixel, float amount, float amount2) noexcept;
void shiftHueAndLightness (PackedColor& pixel, float amount, float amount2) noexcept;

// Fills the image with opaque black and lays the colours out in a grid of about square shape,
// row by row. Pixels right of or below the last full cell stay black.
void drawColorSwatchGrid (SxImageRgbaBytes& image, const std::vector<PackedColor>& colours);
