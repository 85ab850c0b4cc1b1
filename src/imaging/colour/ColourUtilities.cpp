/*
 * Converts packed sRGB pixels to L*a*b*, shifts their hue, saturation or lightness, and paints a
 * list of colours as a grid of cells. Each shift copies the pixel into bytes, converts them to the
 * byte HSL form, lets a callback edit that form and converts back. No state is kept between calls,
 * and only the grid function writes to an image.
 */
#include "imaging/colour/ColourUtilities.h"

#include "imaging/colour/HslConversion.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/pixels/TruncateToInt.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cmath>
#include <cstring>

namespace
{
    inline float srgbToLinear (uint8_t byte) noexcept
    {
        const float c = (float) byte / 255.0f;
        if (c <= 0.0404482362771076)
            return c / 12.92f;
        return (float) std::pow ((c + 0.055) / 1.055, 2.4);
    }

    inline float labF (float t) noexcept
    {
        // The cube root takes over where it meets the straight line below, so the curve has no
        // jump: at t = 0.008856 both give about 0.2069.
        if (t >= 0.008856451679035631)
            return std::pow (t, 0.33333334f);
        return (float) (7.787037037037037 * t + 0.13793103448275862);
    }

    template <typename Change>
    inline void changeInHsl (PackedColor& pixel, Change&& change) noexcept
    {
        uint8_t bytes[4];
        std::memcpy (bytes, &pixel, 4);
        rgbToHslBytes (bytes);
        change (bytes);
        hslToRgbBytes (bytes);
        std::memcpy (&pixel, bytes, 4);
    }

    inline uint8_t movedHue (uint8_t hue, float amount) noexcept
    {
        // The mask wraps modulo 256 and handles negative sums too: hue 250 with amount 0.1 gives
        // 260 and then 4; hue 5 with amount -0.1 gives -5 and then 251.
        return (uint8_t) (truncToInt ((float) hue + amount * 100.0f) & 255);
    }

    inline uint8_t movedByte (uint8_t value, float amount) noexcept
    {
        return clampToByte (truncToInt ((float) value + amount * 255.0f));
    }
}

LabColor rgbToLab (PackedColor pixel) noexcept
{
    const float r = srgbToLinear ((uint8_t) (pixel >> 8));
    const float g = srgbToLinear ((uint8_t) (pixel >> 16));
    const float b = srgbToLinear ((uint8_t) (pixel >> 24));

    // x and z are divided by the white point, so white gives about 1 in all three values and greys
    // end up with a and b near 0.
    const float x = (float) ((0.41239558896741424 * r + 0.3575834307637148 * g + 0.18049264738170157 * b) / 0.950456);
    const float y = (float) (0.21258623078559555 * r + 0.7151703037034108 * g + 0.07220049864333623 * b);
    const float z = (float) ((0.019297215491746945 * r + 0.11918386458084854 * g + 0.9504971251315798 * b) / 1.088754);

    const float fx = labF (x), fy = labF (y), fz = labF (z);
    LabColor lab;
    lab.l = 116.0f * fy - 16.0f;
    lab.a = 500.0f * (fx - fy);
    lab.b = 200.0f * (fy - fz);
    return lab;
}

void rgbToLab (PackedColor pixel, float* record) noexcept
{
    const LabColor lab = rgbToLab (pixel);
    record[1] = lab.l;
    record[2] = lab.a;
    record[3] = lab.b;
}

void shiftHue (PackedColor& pixel, float amount) noexcept
{
    changeInHsl (pixel, [&] (uint8_t* hsl) { hsl[1] = movedHue (hsl[1], amount); });
}

void shiftHueAndSaturation (PackedColor& pixel, float amount, float amount2) noexcept
{
    changeInHsl (pixel, [&] (uint8_t* hsl)
    {
        hsl[1] = movedHue (hsl[1], amount);
        // A grey pixel arrives with hue 0 and saturation 0, so raising its saturation tints it
        // with the shifted hue alone.
        hsl[3] = movedByte (hsl[3], amount2);
    });
}

void shiftHueAndLightness (PackedColor& pixel, float amount, float amount2) noexcept
{
    changeInHsl (pixel, [&] (uint8_t* hsl)
    {
        hsl[1] = movedHue (hsl[1], amount);
        hsl[2] = movedByte (hsl[2], amount2);
    });
}

void drawColorSwatchGrid (SxImageRgbaBytes& image, const std::vector<PackedColor>& colours)
{
    if (image.isEmpty())
        return;

    const int w = image.getWidth(), h = image.getHeight();
    constexpr PackedColor black = packColor (255, 0, 0, 0);
    // Both corners are inclusive and nothing is clipped, so cells must lie inside the image. A
    // cell of width 0 has right below left and draws nothing.
    auto fillCell = [&] (int left, int top, int right, int bottom, PackedColor value)
    {
        for (int y = top; y <= bottom; ++y)
        {
            auto* row = reinterpret_cast<uint8_t*> (image.getRow (y));
            for (int x = left; x <= right; ++x)
                std::memcpy (row + (size_t) x * 4, &value, 4);
        }
    };
    fillCell (0, 0, w - 1, h - 1, black);

    const int n = (int) colours.size();
    if (n == 0)
        return;

    int rows = (int) std::sqrt ((float) n);
    const int columns = (int) ((float) n / (float) rows);
    // 7 colours give 2 rows and 3 columns, which hold 6, so a third row is added. One extra row is
    // enough, since the division leaves over fewer colours than there are rows.
    if (columns * rows < n)
        ++rows;
    const int cellWidth = w / columns;
    const int cellHeight = h / rows;

    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            const int index = i + j * columns;
            if (index < n)
                fillCell (i * cellWidth, j * cellHeight,
                          i * cellWidth + cellWidth - 1, j * cellHeight + cellHeight - 1, colours[(size_t) index]);
        }
}
