#pragma once

#include "effects/stroke/ManualBrushValues.h"
#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/SourceImageCallback.h"

#include <functional>

// A layer of kind T with its Adjust page open over a 400 x 300 source, on fake services; `prepare`
// runs on the new layer before its page is built.
template <typename T>
struct OpenLayerPage
{
    explicit OpenLayerPage (const std::function<void (T&)>& prepare = {})
    {
        ManualBrushValues::resetShared();
        if (prepare)
            prepare (layer);
        layer.setLayerCallback (&callback);
        layer.getMainUI();
    }
    ~OpenLayerPage()
    {
        layer.panelsClosed();
        ManualBrushValues::resetShared();
    }
    juce::Component* find (const juce::String& name)
    {
        for (auto* page : layer.getTabs())
            if (auto* c = GuiTestSupport::findNamed (*page, name))
                return c;
        return nullptr;
    }

    FakeAppServices services;
    SourceImageCallback callback { 400, 300 };
    T layer;
};
