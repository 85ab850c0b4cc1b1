/*
 * Builds the default tip by turning the coverage of a round SxBrush dab into the alpha of a white
 * image of the same size.
 */
#include "gpu/dabs/DefaultBrushTip.h"

#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

SxImageRgbaBytes* makeDefaultBrushTipImage()
{
    SxBrush brush (250.0f, 0.15f, 1.0f);
    brush.buildDab();
    const auto& dab = *brush.getDab();
    auto* image = new SxImageRgbaBytes (dab.getWidth(), dab.getHeight());
    for (int y = 0; y < dab.getHeight(); ++y)
    {
        const uint8_t* coverage = dab.getRow (y);
        uint8_t* row = image->getRow (y);
        // One coverage byte makes four image bytes; zero coverage leaves the pixel as the image
        // was created.
        for (int x = 0; x < dab.getWidth(); ++x, row += 4)
            if (coverage[x] != 0)
            {
                row[PixelOffset::alpha] = coverage[x];
                row[PixelOffset::red] = row[PixelOffset::green] = row[PixelOffset::blue] = 255;
            }
    }
    return image;
}
