#pragma once

#include "effects/stroke/ManualBrushValues.h"
#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/SourceImageCallback.h"
#include "tools/SxTool.h"

#include <functional>

// A layer of kind T with its Adjust page open over a 400 x 300 source (or one of the size given), on
// fake services of kind Services; `prepare` runs on the new layer before its page is built.
template <typename T, typename Services = FakeAppServices>
struct OpenLayerPage
{
    explicit OpenLayerPage (const std::function<void (T&)>& prepare = {}) : OpenLayerPage (400, 300, prepare) {}
    OpenLayerPage (int sourceWidth, int sourceHeight, const std::function<void (T&)>& prepare = {})
        : callback (sourceWidth, sourceHeight)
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

    Services services;
    SourceImageCallback callback;
    T layer;
};

// As OpenLayerPage, with the layer's tool panel open too, as the main component opens them: find also
// looks through the tools' option panels.
template <typename T, typename Services = FakeAppServices>
struct OpenLayerTools : OpenLayerPage<T, Services>
{
    explicit OpenLayerTools (int sourceWidth = 400, int sourceHeight = 300) : OpenLayerPage<T, Services> (sourceWidth, sourceHeight)
    {
        this->layer.createToolPanel();
    }
    juce::Component* find (const juce::String& name)
    {
        if (auto* c = OpenLayerPage<T, Services>::find (name))
            return c;
        for (auto* tool : this->layer.getTools())
            if (auto* c = GuiTestSupport::findNamed (tool->getOptionPanel(), name))
                return c;
        return nullptr;
    }
};
