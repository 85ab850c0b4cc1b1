#pragma once

#include "layers/base/Layer.h"

// A small stand-in for the canvas layer under a painting, until the real one exists: it does what a
// stack needs of it and costs what it will cost per render.
namespace StandInLayers
{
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
