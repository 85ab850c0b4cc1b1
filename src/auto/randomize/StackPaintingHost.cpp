/*
 * Puts painting layers on a stack and takes them off again, counting what a window would have been
 * asked to do. addPaintingLayer works on a new instance, never on the layer passed in.
 */
#include "auto/randomize/StackPaintingHost.h"

#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"

Layer* StackPaintingHost::addPaintingLayer (const Layer& layer)
{
    auto instance = layer.createInstance();
    if (instance == nullptr)
        return nullptr;
    instance->randomizeSettings();
    instance->setLayerManager (&layers);
    instance->setLayerCallback (layerCallback);
    auto* added = instance.release();
    layers.appendLayer (added);
    added->documentImageChanged (photo, false);
    added->setNeedsRender (true);
    layers.invalidateLayer (added, false);
    return added;
}

void StackPaintingHost::clearPainting()
{
    // Starts at 1 to pass over the bottom layer; panels close before the layers are removed.
    for (int i = 1; i < layers.getNumLayers(); ++i)
        layers.getLayer (i)->panelsClosed();
    layers.removeEffectLayers (false, true);
    ++clears;
}

void StackPaintingHost::paintingFinished (Layer* selected)
{
    if (selected != nullptr)
        layers.selectLayer (selected, true);
    layers.markAllNeedRender();
    ++undoSteps;
    ++renderRequests;
}
