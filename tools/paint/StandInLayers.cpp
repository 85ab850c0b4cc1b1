/*
 * Supplies the canvas at both ends of a stack render. The normal pass leaves a clear image and
 * publishes the canvas settings for the other layers; the final pass then builds white, shaded
 * cloth and puts the finished stack on top of it.
 */
#include "StandInLayers.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/lighting/HeightMapShading.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/resources/ResourcePack.h"
#include "layers/stack/LayerManager.h"

namespace StandInLayers
{
    Canvas::Canvas() { dependsOnBelow = false; }

    void Canvas::render (RenderContext& context)
    {
        // A new image is clear already (and takes no memory until written); a kept one is cleared.
        const auto* kept = renderImage.get();
        // The base call may keep the old image or make a new one; comparing the pointers
        // afterwards tells which, so only a reused image is cleared.
        Layer::render (context);
        if (renderImage.get() != nullptr && renderImage.get() == kept)
            renderImage->clear();
        if (layerManager != nullptr)
        {
            layerManager->getSharedSettings().setInt ("velimoraCanvasStyle", 0);
            layerManager->getSharedSettings().setFloat ("velimoraCanvasScale", canvasScale);
        }
    }

    SxImageRgbaBytes* Canvas::renderFinalPass (RenderContext& context)
    {
        const double started = juce::Time::getMillisecondCounterHiRes();
        auto* painting = context.currentImage;
        if (painting == nullptr || painting->isEmpty())
            return nullptr;
        allocateFinalPassImage (context);
        auto& canvas = *finalPassImage;
        canvas.fill (0xFFFFFFFF);
        if (const auto weave = loadResourceAlpha ("Canvas", "Canvas_Large_t"); weave.get() != nullptr && ! weave->isEmpty())
        {
            SxImageAlphaByte shade (canvas.getWidth(), canvas.getHeight());
            // With the default settings of 0.5, the scale factor is 0.25 and the depth 1.25.
            shadeHeightMap (shade, *weave, SxBox(), context.renderScale * (canvasScale * 0.25f + 0.125f), -45.0f, 55.0f,
                            canvasDepth * 2.5f);
            applyShadeMap (canvas, shade, SxBox(), 1.0f);
        }
        // The paint goes on after the shading, so the weave shows only where the painting lets the
        // canvas through.
        compositeOver (canvas, *painting);
        finalPassSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        return &canvas;
    }
}
