#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxGeometry.h"

#include <vector>

// The per-pixel steps of a brush-stroke layer's composite that the image core has no operation for.
// Boxes are inclusive document pixels, clipped to every image passed; rows run in parallel and the result
// does not depend on the thread count.
namespace StrokeComposite
{
    // The hand-painting preview of the mask mode, while a stroke is in progress: the fill mask f grown
    // (brush on) or worn down (brush off) by the live stroke mask l at the tool's opacity, times the
    // layer's opacity factor, lays source over image.
    struct LiveStroke
    {
        const SxImageAlphaByte* fillMask = nullptr;
        const SxImageAlphaByte* liveMask = nullptr;
        bool brushOn = true;
        float brushOnOpacity = 0.75f;
        float brushOffOpacity = 1.0f;
        float opacity = 1.0f;   // the layer's opacity factor
    };
    void blendLiveStroke (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, const LiveStroke& stroke, const SxBox& box);

    // One layer of a recipe run above the blending layer: its fill mask and weight (opacity / D, 0..1).
    struct RecipeMask
    {
        SxRef<SxImageAlphaByte> mask;
        float weight = 0.0f;
    };

    // Recipe blending of a layer whose blend value D lies strictly between 0 and 1: per pixel g = D, then
    // for each mask from the last to the first, with h = mask x weight / 255, g = (1 - h) g / (1 - h g);
    // the image's alpha is scaled by k = g x opacity / D (0..1) and the result laid over the stack as
    // compositeBehind does.
    void blendRecipeRun (SxImageRgbaBytes& image, const SxImageRgbaBytes& stack, const std::vector<RecipeMask>& run,
                         float blend, float opacity, const SxBox& box);

    // Trims the image to the mask: 255 keeps the pixel, 0 takes the stack's, between them every byte is
    // (t / 255) x image + (1 - t / 255) x stack, truncated.
    void conformToMask (SxImageRgbaBytes& image, const SxImageRgbaBytes& stack, const SxImageAlphaByte& mask, const SxBox& box);
}
