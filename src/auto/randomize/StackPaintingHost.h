#pragma once

#include "auto/recipes/RecipeEffects.h"

class LayerCallback;
class SxImageRgbaBytes;

/** A PaintingHost over a plain stack, without a window: layers are added as the catalogue adds them,
    the hand-over selects the layer and counts the undo steps and render requests it would have made.
    The developer tools and the tests paint through it. */
class StackPaintingHost : public PaintingHost
{
public:
    StackPaintingHost (LayerManager& stack, LayerCallback* callback, SxImageRgbaBytes* workingPhoto)
        : layers (stack), layerCallback (callback), photo (workingPhoto)
    {
    }

    LayerManager* getPaintingStack() override { return &layers; }
    Layer* addPaintingLayer (const Layer& layer) override;
    void clearPainting() override;
    void paintingFinished (Layer* selected) override;

    int undoSteps = 0;
    int renderRequests = 0;
    int clears = 0;

private:
    LayerManager& layers;
    LayerCallback* layerCallback;
    SxImageRgbaBytes* photo;
};
