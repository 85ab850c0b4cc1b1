#pragma once

#include <cstdint>

// Byte-sized HSL form of one pixel, converted in place. pixel points at the four bytes A, R, G, B;
// in the HSL form byte 1 holds the hue, byte 2 the lightness and byte 3 the saturation, each 0..255.
// The hue circle is 255 units long (42.5 per sixth): red 0, green 85, blue 170. Alpha is untouched.
// Converting there and back does not always return the starting colour.

void rgbToHslBytes (uint8_t* pixel) noexcept;
void hslToRgbBytes (uint8_t* pixel) noexcept;

// One colour channel (0..1) of an HSL colour, from the two lightness terms and the channel's hue
// position on the 255-unit circle.
inline double hslChannel (double m1, double m2, double h) noexcept
{
    if (h < 42.5)
        return m1 + (m2 - m1) * h / 42.5;
    if (h < 127.5)
        return m2;
    if (h < 170.0)
        return m1 + (m2 - m1) * (170.0 - h) / 42.5;
    return m1;
}
