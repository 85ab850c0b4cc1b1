/*
 * Draws edges by smoothing a mask along its own orientation field, thresholding it and smoothing
 * the result again. The field is computed once, from the mask as it came in, and guides both
 * smoothings. The mask travels to the GPU as a grey picture and comes back as the mean of the
 * colours.
 */
#include "gpu/edges/TensorEdgeMask.h"

#include "gpu/drivers/OrientationFieldGpu.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/edges/ThresholdEdgeMasks.h"
#include "imaging/pixels/AlphaMaskUtilities.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/pixels/TruncateToInt.h"

#include <algorithm>

namespace
{
    SxRef<SxImageRgbaBytes> greyImage (const SxImageAlphaByte& mask)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (mask.getWidth(), mask.getHeight()));
        image->setFromGray (mask);
        return image;
    }
}

void tensorEdgeMask (SxImageAlphaByte& mask, bool fullSize, float detail, float thresholdRadius, float fieldSmoothing)
{
    if (mask.isEmpty())
        return;
    const int width = mask.getWidth(), height = mask.getHeight();
    // Radii are given for a longer side of 1024; a threshold radius of 3.5 becomes 7 at 2048.
    const float scale = (float) std::max (width, height) / 1024.0f;

    SxRef<SxImageRgbaBytes> field;
    if (fullSize)
    {
        field = greyImage (mask);
    }
    else
    {
        int w = 0, h = 0;
        orientationWorkingSize (width, height, w, h);
        SxImageAlphaByte working (w, h);
        // Boxes name their last pixel, hence the - 1 on each side.
        resampleAlphaRect (working, mask, SxBox (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f),
                           SxBox (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f), alphaBilinear);
        field = greyImage (working);
    }
    // Works in place: the grey picture in field is replaced by its orientation field.
    computeOrientationFieldGpu (field.get(), true, 0.0f, fieldSmoothing);

    // The grey picture of the mask and its smoothing, both kept for the second smoothing.
    auto image = greyImage (mask);
    SxImageRgbaBytes smoothed (width, height);
    // Detail 0 gives 1 step, 0.5 gives 3 and 1 gives 6.
    anisotropicSmoothGpu (*image, smoothed, field.get(), truncToInt (detail * 5.0f + 1.0f), 7.5f, scale);
    alphaFromRgbaMean (mask, smoothed);

    adaptiveThresholdMask (mask, mask, thresholdRadius * scale, 0.2f);
    invertAlphaMask (mask);

    // Reuses the picture's buffer for the thresholded mask; the field must not be recomputed here,
    // or it would follow the hard edges instead of the original tones.
    image->setFromGray (mask);
    anisotropicSmoothGpu (*image, smoothed, field.get(), 1, 3.5f, scale * 0.5f);
    alphaFromRgbaMean (mask, smoothed);
}
