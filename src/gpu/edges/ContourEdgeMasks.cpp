/*
 * Picks one of several edge detectors by number and turns the pen settings, mostly fractions
 * around 0.5, into that detector's own units. Blur radii are scaled by the image's size, so that a
 * picture gets similar lines at different resolutions.
 */
#include "gpu/edges/ContourEdgeMasks.h"

#include "gpu/edges/TensorEdgeMask.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/edges/GaussianRatioEdgeMask.h"
#include "imaging/edges/SketchEdgeMask.h"
#include "imaging/edges/SobelEdgeMasks.h"
#include "imaging/edges/ThresholdEdgeMasks.h"

#include <algorithm>

void buildContourEdgeMask (const SxImageAlphaByte& grey, SxImageAlphaByte& out, int edgeType,
                           const ContourEdgeSettings& settings)
{
    // On a size mismatch out is left as it was.
    if (grey.isEmpty() || grey.getWidth() != out.getWidth() || grey.getHeight() != out.getHeight())
        return;
    // 1 at a longer side of 1024, 2 at 2048; the floor of 0.1 takes over below about 102 pixels.
    const float s = std::max (0.1f, (float) std::max (grey.getWidth(), grey.getHeight()) / 1024.0f);
    switch (edgeType)
    {
        case 2:
            // Radius 0.5 at s = 2 gives 2 * 0.55 * 30 = 33.
            blurredLevelsMask (grey, out, std::max (1.0f, s * (settings.radius * 0.9f + 0.1f) * 30.0f), 2.0f * settings.extraDetail);
            break;
        case 3:
            adaptiveThresholdMask (grey, out, std::max (0.5f, s * (settings.radius * 4.5f + 0.5f)), settings.whitePoint);
            break;
        case 4:
            recursiveDogEdgeMask (grey, out, std::max (1.0f, s * (settings.thickness * 4.5f + 0.5f)));
            break;
        case 5:
            // This detector works in place, and grey is const, so it runs on a copy in out.
            out.copyPixelsFrom (grey);
            sketchEdgeMask (out, settings.detail, settings.blobRemoval, 1500.0f);
            break;
        case 6:
            out.copyPixelsFrom (grey);
            // More smoothing means less detail: 0.5 passes 0.5, which tensorEdgeMask turns into 3
            // steps.
            tensorEdgeMask (out, false, 1.0f - settings.smoothing, settings.tensorThreshold,
                            settings.tensorSmoothing * 3.0f + 3.0f);
            break;
        default:
            if (edgeType >= 1)
                scaledSobelEdgeMask (grey, out, settings.detail, 1500.0f);
            else
                sobelEdgeMask (grey, out);
            break;
    }
}
