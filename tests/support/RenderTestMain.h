#pragma once

#include "app/GenericAppComponentLayers.h"
#include "app/render/RenderThread.h"
#include "app/render/StaticImageLayer.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"
#include "platform/document/GenericAppDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A main component with a document of its own for the render and undo tests: a working photo and a
// full-size photo of one colour each, a document view, and a stack holding the photo layer; tests append
// their layers. The photos may carry a host alpha.
struct RenderTestMain : GenericAppComponentLayers
{
    static constexpr PackedColor photoColour = packColor (255, 30, 90, 150);

    RenderTestMain (int workingWidth = 200, int workingHeight = 150, int fullWidth = 800, int fullHeight = 600)
        : working (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (workingWidth, workingHeight))),
          full (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (fullWidth, fullHeight))),
          view (false)
    {
        working->fill (photoColour);
        full->fill (photoColour);
        createLayerModel();
        setSize (900, 700);
        addAndMakeVisible (view);
        view.setBounds (0, 0, 800, 600);
        setDocumentView (&view);
        auto* photoLayer = new StaticImageLayer();
        photoLayer->setPhoto (working.get());
        getLayerManager()->appendLayer (photoLayer);
    }

    ~RenderTestMain() override
    {
        // No render may outlive the document the test built.
        if (auto* thread = RenderThread::getCurrent())
            thread->waitForThreadToExit (-1);
        hideActivityOverlay();
        setDocumentView (nullptr);
    }

    template <typename LayerKind>
    LayerKind& add (LayerKind* layer)
    {
        layer->setLayerCallback (this);
        getLayerManager()->appendLayer (layer);
        return *layer;
    }

    SxImageRgbaBytes* getWorkingSizePhoto() override { return working.get(); }
    SxImageRgbaBytes* getFullSizePhoto() override { return full.get(); }
    SxImageAlphaByte* getWorkingSizeHostAlpha() override { return hostAlpha.get(); }
    bool usesLayerStack() const override { return layerStack; }

    SxRef<SxImageRgbaBytes> working, full;
    SxRef<SxImageAlphaByte> hostAlpha;
    GenericAppDocument view;
    bool layerStack = true;
};

// Runs the message loop until done answers true; false after the time-out.
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}

inline bool renderEnded()
{
    return RenderThread::getCurrent() == nullptr;
}
