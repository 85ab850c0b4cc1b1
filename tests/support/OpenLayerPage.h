#pragma once

#include "effects/stroke/ManualBrushValues.h"
#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/SourceImageCallback.h"
#include "tools/SxTool.h"

#include <functional>

// A control named so in the layer's Adjust pages, then (withTools) in its tools' option panels.
template <typename L>
juce::Component* findLayerControl (L& layer, const juce::String& name, bool withTools)
{
    for (auto* page : layer.getTabs())
        if (auto* c = GuiTestSupport::findNamed (*page, name))
            return c;
    if (withTools)
        for (auto* tool : layer.getTools())
            if (auto* c = GuiTestSupport::findNamed (tool->getOptionPanel(), name))
                return c;
    return nullptr;
}

// A change of the control named so, as the layer's listener hears it.
template <typename L>
void sendControlChange (L& layer, const juce::String& name)
{
    juce::Component named;
    named.setName (name);
    layer.controlChanged (&named);
}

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
    juce::Component* find (const juce::String& name) { return findLayerControl (layer, name, false); }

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
    juce::Component* find (const juce::String& name) { return findLayerControl (this->layer, name, true); }
};
