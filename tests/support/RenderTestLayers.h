#pragma once

#include "layers/base/Layer.h"

#include <atomic>
#include <functional>

// Layer kinds for the tests of rendering the document: each paints one colour over the columns left of
// a fraction of the width (inside the render box) on top of the stack below, caches its result until it
// is marked, and records what its renders saw.
namespace RenderTestLayers
{
    class CountingLayer : public Layer
    {
    public:
        explicit CountingLayer (PackedColor colour = packColor (255, 200, 40, 40), float coverage = 1.0f);
        juce::String getClassName() const override { return "TestCountingLayer"; }
        std::unique_ptr<Layer> createInstance() const override;
        SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;
        /** Stores "colour" and "coverage" after the base keys; counts loads. */
        void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
        void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

        /** A change of the setting, as a panel makes it: the layer is invalidated (a render is asked for). */
        void changeColour (PackedColor newColour);

        PackedColor colour;
        float coverage;

        std::atomic<int> renderCount { 0 };
        std::atomic<int> loadCount { 0 };
        std::atomic<juce::Thread::ThreadID> lastRenderThread { nullptr };
        SxBox lastRenderBox;
        bool lastFullResolution = false;
        /** Called at the start of every render that paints, on the rendering thread. */
        std::function<void (const RenderContext&)> onRender;

    protected:
        virtual void aboutToPaint (const RenderContext&) {}
    };

    // A counting layer whose render, once armed, waits until the test releases it.
    class SlowLayer : public CountingLayer
    {
    public:
        using CountingLayer::CountingLayer;
        juce::String getClassName() const override { return "TestSlowLayer"; }
        std::unique_ptr<Layer> createInstance() const override;

        /** The next render waits in release's gate. */
        void arm() { armed = true; }
        /** Waits until an armed render has started; false after the time-out. */
        bool waitUntilRendering (int timeoutMs = 10000) { return started.wait (timeoutMs); }
        void release() { gate.signal(); }

    protected:
        void aboutToPaint (const RenderContext&) override;

    private:
        std::atomic<bool> armed { false };
        juce::WaitableEvent started, gate;
    };
}
