#pragma once

#include "layers/base/Layer.h"

// Small stand-ins for the photo and canvas layers under a painting, until the real ones exist: they
// do what a stack needs of them and cost what they will cost per render.
namespace StandInLayers
{
    // The document photo: hands out the image the scene gives it (working size or full resolution).
    class Photo : public Layer
    {
    public:
        juce::String getClassName() const override { return "StandInPhotoLayer"; }
        SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;
        void setImage (SxImageRgbaBytes* image) noexcept { photo = image; }

    private:
        SxImageRgbaBytes* photo = nullptr;   // the scene's
    };

    // The canvas: leaves the stack transparent for the painting layers above and, in its final pass,
    // lays the finished stack over white canvas with its woven relief lit from the upper left.
    class Canvas : public Layer
    {
    public:
        Canvas();
        juce::String getClassName() const override { return "StandInCanvasLayer"; }
        bool isCanvasLayer() const override { return true; }
        void render (RenderContext& context) override;
        bool hasFinalPass() const override { return true; }
        SxImageRgbaBytes* renderFinalPass (RenderContext& context) override;

        /** Seconds the last final pass took. */
        double getLastFinalPassSeconds() const noexcept { return finalPassSeconds; }

        float canvasDepth = 0.5f;
        float canvasScale = 0.5f;

    private:
        double finalPassSeconds = 0.0;
    };
}
