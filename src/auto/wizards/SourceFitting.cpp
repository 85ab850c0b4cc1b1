/*
 * Fits a source image inside the photo and centres it as a placement, working on last pixel
 * indices (size minus one) and adding the one back at the end.
 */
#include "auto/wizards/SourceFitting.h"

SourceFit fitSourceImage (int imageWidth, int imageHeight, int photoWidth, int photoHeight)
{
    const int iw = imageWidth - 1, ih = imageHeight - 1, dw = photoWidth - 1, dh = photoHeight - 1;
    if (iw <= 0 || ih <= 0)
        return { imageWidth, imageHeight, 0, 0 };
    // A 401 x 201 image on a 101 x 101 photo gives fh = 100 * 200 / 400 = 50, so the result is 101
    // x 51 at offset (0, 25).
    const int fh = (int) ((long long) dw * ih / iw);
    int fittedW = dw, fittedH = fh;
    if (fh > dh)
    {
        fittedW = (int) ((long long) dh * iw / ih);
        fittedH = dh;
    }
    return { fittedW + 1, fittedH + 1, (dw - fittedW) / 2, (dh - fittedH) / 2 };
}

SxPlacement placementForFit (const SourceFit& fit)
{
    SxPlacement placement;
    placement.size = SxVertex ((float) fit.width, (float) fit.height);
    placement.centre = SxVertex ((float) fit.width / 2.0f + (float) fit.offsetX, (float) fit.height / 2.0f + (float) fit.offsetY);
    placement.orientation = 0.0;
    placement.updateGeometry();
    placement.isSelected = true;
    return placement;
}
