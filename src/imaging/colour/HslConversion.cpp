/*
 * Converts one pixel in place between colour bytes and a byte-sized HSL form. Going in, the
 * largest and smallest channels give lightness and saturation, and the largest one picks the hue
 * sector. Coming back, hslChannel is asked once per channel, at hue positions a third of the
 * circle apart. Both directions truncate, so a round trip can darken a colour slightly.
 */
#include "imaging/colour/HslConversion.h"

#include "imaging/pixels/PixelMath.h"

#include <algorithm>

void rgbToHslBytes (uint8_t* pixel) noexcept
{
    const int r = pixel[1], g = pixel[2], b = pixel[3];
    const int mx = std::max ({ r, g, b });
    const int mn = std::min ({ r, g, b });
    const int sum = mx + mn;
    const float halfSum = (float) sum * 0.5f;
    const int lightness = (int) halfSum;

    int hue = 0, saturation = 0;
    if (mx != mn)
    {
        const double d = mx - mn;
        // With mx != mn, sum lies in 1..509, so neither divisor can be 0.
        const double q = halfSum < 128.0f ? (double) sum : (double) (511 - sum);
        saturation = (int) (255.0 * d / q);

        double h;
        // Red wins ties: magenta (255, 0, 255) gives -42.5, which wraps to 212.5 and is stored as
        // 212.
        if (r == mx)
            h = 42.5 * ((g - b) / d);
        else if (g == mx)
            h = 42.5 * ((b - r) / d + 2.0);
        else
            h = 42.5 * ((r - g) / d + 4.0);
        if (h < 0.0)
            h += 255.0;
        else if (h > 255.0)
            h -= 255.0;
        hue = (int) h;
    }

    pixel[1] = clampToByte (hue);
    pixel[2] = clampToByte (lightness);
    pixel[3] = clampToByte (saturation);
}

void hslToRgbBytes (uint8_t* pixel) noexcept
{
    const double h = pixel[1], l = pixel[2], s = pixel[3];
    if (pixel[3] == 0)
    {
        pixel[1] = pixel[2] = pixel[3] = (uint8_t) l;
        return;
    }

    const double m2 = l < 128.0 ? (s + 255.0) * l / 65025.0 : (l + s - l * s / 255.0) / 255.0;
    const double m1 = l / 127.5 - m2;

    double hr = h + 85.0;
    if (hr > 255.0)
        hr -= 255.0;
    double hb = h - 85.0;
    if (hb < 0.0)
        hb += 255.0;

    pixel[1] = clampToByte ((int) (255.0 * hslChannel (m1, m2, hr)));
    pixel[2] = clampToByte ((int) (255.0 * hslChannel (m1, m2, h)));
    pixel[3] = clampToByte ((int) (255.0 * hslChannel (m1, m2, hb)));
}
