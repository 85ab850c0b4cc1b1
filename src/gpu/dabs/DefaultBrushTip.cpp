#include "gpu/dabs/DefaultBrushTip.h"

#include "imaging/buffers/SxImageRgbaBytes.h"

#include <cmath>

SxImageRgbaBytes* makeDefaultBrushTipImage()
{
    constexpr float size = 250.0f, hardness = 0.15f, opacity = 1.0f;
    const int side = (int) (size + 0.99f);
    const float outer = size / 2.0f, inner = outer - hardness * outer;
    const float centre = (float) side / 2.0f;

    auto* image = new SxImageRgbaBytes (side, side);
    for (int y = 0; y < side; ++y)
    {
        uint8_t* row = image->getRow (y);
        for (int x = 0; x < side; ++x)
        {
            const float d = std::sqrt (((float) x - centre) * ((float) x - centre) + ((float) y - centre) * ((float) y - centre));
            float value = 0.0f;
            if (d < inner)
                value = opacity;
            else if (d < outer)
            {
                const float t = (outer - d) / (outer - inner);
                value = (3.0f - 2.0f * t) * t * t * opacity;
            }
            const auto coverage = (uint8_t) (int) (value * 255.0f);
            if (coverage == 0)
                continue;
            uint8_t* p = row + 4 * x;
            p[PixelOffset::alpha] = coverage;
            p[PixelOffset::red] = p[PixelOffset::green] = p[PixelOffset::blue] = 255;
        }
    }
    return image;
}
