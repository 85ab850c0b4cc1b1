#pragma once

#include "auto/randomize/StackPaintingHost.h"
#include "auto/recipes/RecipeMixing.h"

#include <juce_core/juce_core.h>

/** A RecipeMixHost over a plain stack, without a window: the stack work goes to a StackPaintingHost, the
    status texts and tooltips are recorded, and the regeneration of automatic masks is counted (the
    tools make the masks themselves). */
class StackRecipeMixHost : public RecipeMixHost
{
public:
    StackRecipeMixHost (LayerManager& stack, LayerCallback* callback, SxImageRgbaBytes* workingPhoto)
        : painting (stack, callback, workingPhoto), layerCallback (callback), photo (workingPhoto)
    {
    }

    LayerManager* getPaintingStack() override { return painting.getPaintingStack(); }
    Layer* addPaintingLayer (const Layer& layer) override { return painting.addPaintingLayer (layer); }
    void clearPainting() override { painting.clearPainting(); }
    void paintingFinished (Layer* selected) override { painting.paintingFinished (selected); }

    const SxImageRgbaBytes* getMixPhoto() override { return photo; }
    LayerCallback* getMixLayerCallback() override { return layerCallback; }
    void showMixStatus (const juce::String& text, bool busy) override { statusTexts.add (text); statusBusy = busy; }
    void hideMixStatus() override { statusTexts.add ({}); }
    void setMixTooltip (const juce::String& buttonName, const juce::String& text) override { tooltips.set (buttonName, text); }
    void regenerateMixMasks() override { ++regenerations; }

    StackPaintingHost painting;
    juce::StringArray statusTexts;   // every text shown, an empty entry where the overlay went
    bool statusBusy = false;
    juce::StringPairArray tooltips;
    int regenerations = 0;

private:
    LayerCallback* layerCallback;
    SxImageRgbaBytes* photo;
};
