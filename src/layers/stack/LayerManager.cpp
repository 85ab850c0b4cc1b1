/*
 * Keeps the ordered list of owned layers, edits and selects in it, spreads staleness upward and
 * renders from the bottom. Position carries the meaning: index 0 is the photo, and a change marks
 * the layers above it that depend on what lies below. An FX has no position, so its root layer
 * stands in for it wherever an index is needed. Additions go through insertOwned, which links the
 * layer to the stack. renderStack passes one RenderContext up the list, with the newest image
 * carried in it.
 */
#include "layers/stack/LayerManager.h"

#include "layers/stack/LayerStackRecord.h"

#include <algorithm>

namespace
{
    // Decides about drawing only; renderStack hands the render context to hidden layers as well.
    bool takesPartInRender (const Layer& layer)
    {
        return layer.isVisible() || layer.isAlwaysRendered();
    }

    // Depth first: the layer itself, then its FX.
    template <typename Visit>
    void forLayerAndFx (Layer& layer, Visit&& visit)
    {
        // visit goes down as an lvalue, so one functor sees the whole tree and keeps what it
        // gathers, as randomizeSelectedLayer needs.
        visit (layer);
        for (auto* fx : layer.getSubLayers())
            forLayerAndFx (*fx, visit);
    }

    // Tests an FX before its own sub-layers and finishes one branch before the next, so with
    // several selected the first in that order wins.
    Layer* firstSelectedFx (const Layer& layer)
    {
        for (auto* fx : layer.getSubLayers())
        {
            if (fx->isSelected())
                return fx;
            if (auto* deeper = firstSelectedFx (*fx))
                return deeper;
        }
        return nullptr;
    }
}

LayerManager::LayerManager() = default;

LayerManager::~LayerManager()
{
    // The destructor body runs before members are destroyed, so the layers go while the stack they
    // are linked to is still whole.
    layers.clear();
    pendingContext.reset();
}

void LayerManager::resetAllLayers()
{
    for (auto& layer : layers)
        layer->resetSettings();
}

void LayerManager::randomizeAllLayers()
{
    for (auto& layer : layers)
        layer->randomizeSettings();
}

void LayerManager::randomizeAllWithStack()
{
    for (auto& layer : layers)
        layer->randomizeWithStack();
}

void LayerManager::enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    for (auto& layer : layers)
    {
        // A layer's own switch comes before the common one; leaveFullResolution keeps the same
        // order.
        layer->enterFullResolution (oldImage, newImage);
        layer->enterFullResolutionCommon (oldImage, newImage);
    }
}

void LayerManager::leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    for (auto& layer : layers)
    {
        layer->leaveFullResolution (oldImage, newImage);
        layer->leaveFullResolutionCommon (oldImage, newImage);
    }
}

void LayerManager::addLayer (Layer* layer)
{
    if (layer == nullptr)
        return;
    if (auto* selection = getSelectedLayer())
    {
        // The selection may be an FX, so its root is looked up. With photo, A, B and an FX of A
        // selected, holder is 1 and the new layer goes in at index 2, pushing B to 3.
        const int holder = findLayer (selection->getRootLayer());
        if (holder < getNumLayers())
        {
            insertOwned (layer, holder + 1);
            return;
        }
    }
    insertOwned (layer, getNumLayers());
}

std::vector<Layer*> LayerManager::getLayers() const
{
    // A snapshot of borrowed pointers: later edits do not show in it, and a deleted layer leaves a
    // dangling entry.
    std::vector<Layer*> list;
    list.reserve (layers.size());
    for (auto& layer : layers)
        list.push_back (layer.get());
    return list;
}

int LayerManager::findLayer (const Layer* layer) const
{
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].get() == layer)
            return (int) i;
    // One past the end means "not here", so callers compare with getNumLayers() before they index
    // the list.
    return getNumLayers();
}

void LayerManager::selectLayer (Layer* layer, bool exclusive)
{
    if (exclusive)
    {
        // One pass both sets and clears. With nullptr, or a layer from elsewhere, nothing matches
        // and the whole selection is cleared.
        for (auto& stackLayer : layers)
            forLayerAndFx (*stackLayer, [layer] (Layer& each) { each.setSelected (&each == layer); });
    }
    else if (layer != nullptr && findLayer (layer->getRootLayer()) < getNumLayers())
    {
        // Reached only when the layer's root is in this stack. A layer from elsewhere keeps its
        // flag, though the callback is still told.
        layer->setSelected (true);
    }

    if (callback != nullptr)
        callback->selectionChanged();
}

void LayerManager::deselectAllExcept (Layer* layer, bool others)
{
    if (! others)
    {
        if (layer != nullptr)
            layer->setSelected (false);
        return;
    }
    // Only stack layers are cleared; selected FX keep their flag. If layer is itself an FX, no
    // entry matches and every stack layer is deselected. The callback is not told, unlike in
    // selectLayer.
    for (auto& stackLayer : layers)
        if (stackLayer.get() != layer)
            stackLayer->setSelected (false);
}

Layer* LayerManager::getSelectedLayer() const
{
    for (auto& layer : layers)
    {
        if (layer->isSelected())
            return layer.get();
        if (auto* fx = firstSelectedFx (*layer))
            return fx;
    }
    return nullptr;
}

int LayerManager::getSelectedLayerIndex() const
{
    // A result of 0 can mean that the photo layer is selected, or an FX of it, or nothing at all;
    // getSelectedLayer tells these apart.
    auto* selection = getSelectedLayer();
    if (selection == nullptr)
        return 0;
    const int index = findLayer (selection->getRootLayer());
    return index < getNumLayers() ? index : 0;
}

std::vector<Layer*> LayerManager::getSelectedLayers() const
{
    std::vector<Layer*> list;
    for (auto& layer : layers)
        if (layer->isSelected())
            list.push_back (layer.get());
    return list;
}

Layer* LayerManager::getCanvasLayer() const
{
    for (size_t i = 1; i < layers.size(); ++i)
        if (layers[i]->isCanvasLayer())
            return layers[i].get();
    return nullptr;
}

void LayerManager::moveCanvasLayerToBottom()
{
    if (layers.size() < 2 || layers[1]->isCanvasLayer())
        return;
    for (size_t i = 2; i < layers.size(); ++i)
    {
        if (! layers[i]->isCanvasLayer())
            continue;
        // Erasing before inserting keeps index i valid for the emptied slot. Photo, A, B, canvas
        // becomes photo, canvas, A, B: the layers in between move up by one and keep their order.
        auto canvas = std::move (layers[i]);
        layers.erase (layers.begin() + (std::ptrdiff_t) i);
        layers.insert (layers.begin() + 1, std::move (canvas));
        return;
    }
}

bool LayerManager::isAnyLayerAboveVisible (Layer* layer)
{
    if (layer == nullptr)
        return false;
    // This link remains after the call, which is why a query like this is not const.
    layer->setLayerManager (this);
    const int index = findLayer (layer->getRootLayer());
    // For a layer outside the stack, index is getNumLayers(), so the loop does not run and the
    // answer is false.
    for (int i = index + 1; i < getNumLayers(); ++i)
        if (layers[(size_t) i]->isVisible())
            return true;
    return false;
}

void LayerManager::markAllNeedRender()
{
    for (auto& layer : layers)
        layer->setNeedsRender (true);
}

void LayerManager::invalidateLayer (Layer* layer, bool notify)
{
    if (layer == nullptr)
        return;
    auto* root = layer->getRootLayer();
    const int rootIndex = findLayer (root);
    const int top = getNumLayers() - 1;
    // With photo, A, B, C and a change in A, k runs 3, 2, 1: A is marked, B and C only if they
    // depend on the layers below. The loop is skipped when the root is on top or not in the list;
    // the line after it still marks the root.
    if (rootIndex < top)
        for (int k = top; k >= rootIndex; --k)
        {
            auto& each = *layers[(size_t) k];
            if (&each == root || each.dependsOnLayersBelow())
                each.setNeedsRender (true);
        }
    root->setNeedsRender (true);

    if (notify)
        notifyStackChanged (nullptr);
}

bool LayerManager::invalidateLayersAbove (Layer* layer, bool notify)
{
    if (layer == nullptr)
        return false;

    bool anyAbove = false;
    if (layer->getParent() != nullptr)
    {
        // An FX alters the image of its own stack layer, so that layer must be redrawn too, not
        // just those above. The answer is then true without a look at the layers above.
        invalidateLayer (layer->getRootLayer(), notify);
        anyAbove = true;
    }
    else
    {
        const int index = findLayer (layer);
        const int top = getNumLayers() - 1;
        if (index < top)
            for (int k = top; k > index; --k)
            {
                auto& each = *layers[(size_t) k];
                if (each.dependsOnLayersBelow())
                {
                    each.setNeedsRender (true);
                    anyAbove = true;
                }
                else if (each.needsRender())
                {
                    // A layer that ignores what is below it is not marked here, but if it is
                    // already stale it still counts for the answer.
                    anyAbove = true;
                }
            }
    }

    if (notify)
        notifyStackChanged (nullptr);
    return anyAbove;
}

void LayerManager::notifyStackChanged (const SxBox* rectangle)
{
    if (callback != nullptr)
        callback->stackNeedsRender (true, rectangle);
}

void LayerManager::setPendingRenderTransform (const RenderContext& context)
{
    // A second call before the next render replaces the first context.
    pendingContext = std::make_unique<RenderContext> (context);
}

SxImageRgbaBytes* LayerManager::renderStack (const SxBox* rectangle, bool passThroughFlag, bool detachResult)
{
    RenderContext context;
    if (pendingContext != nullptr)
    {
        // Used once: the context is dropped even if the stack proves empty. passThroughFlag and
        // the callback's scale are not consulted in this case, since the copied context brings its
        // own values.
        context = *pendingContext;
        pendingContext.reset();
    }
    else
    {
        context.renderScale = callback != nullptr ? callback->getRenderScale() : 1.0f;
        context.fullResolution = fullResolution;
        context.passThrough = passThroughFlag;
        context.preview = false;
    }

    const int count = getNumLayers();
    if (count == 0)
        return nullptr;

    // The photo renders once; a full render then covers the photo's bounds.
    auto& photo = *layers.front();
    if (rectangle != nullptr)
        context.renderRect = *rectangle;
    photo.setRenderTransform (context);
    auto* photoImage = photo.getRenderedImage (context);
    if (rectangle == nullptr && photoImage != nullptr)
    {
        // Without a rectangle the area is known only once the photo has rendered. An image of 800
        // by 600 gives 0, 0, 799, 599, so the far edges name the last pixel rather than the size.
        // The photo then gets the context again, to hold the same area as the layers above.
        const SxBox bounds (0.0f, 0.0f, (float) (photoImage->getWidth() - 1), (float) (photoImage->getHeight() - 1));
        context.renderRect = bounds;
        clipRectToBounds (context.renderRect, bounds);
        photo.setRenderTransform (context);
    }

    bool finalPass = false;
    // Visibility is not tested here, so a hidden layer with a final pass also starts the second
    // loop, which then skips it.
    for (int i = 1; i < count; ++i)
        finalPass = finalPass || layers[(size_t) i]->hasFinalPass();

    context.currentImage = photoImage;
    context.sourceImage = photoImage;

    // At full resolution only the latest image is kept; never the one the next layer still reads.
    const bool freeIntermediates = count > 2 && fullResolution;
    int lastRendered = 0;
    for (int i = 1; i < count; ++i)
    {
        auto& layer = *layers[(size_t) i];
        layer.setRenderTransform (context);
        if (takesPartInRender (layer))
        {
            // A skipped layer leaves currentImage alone, so the next one drawn builds on the last
            // image that was really made.
            context.currentImage = layer.getRenderedImage (context);
            lastRendered = i;
        }
        if (freeIntermediates && i >= 2)
        {
            // With photo, A, B, C all drawn, A's image goes once B has its own, and B's once C
            // has. Starting at i = 2 keeps the photo's image. An image also stays if its layer has
            // a final pass to come, or if the layer above returned that same image as its result.
            auto& below = *layers[(size_t) i - 1];
            if (below.getRenderImage() != nullptr && takesPartInRender (layer) && layer.getRenderImage() != nullptr
                && ! below.hasFinalPass() && below.getRenderImage() != context.currentImage)
                below.releaseRenderImage();
        }
    }

    if (finalPass)
    {
        for (int i = 1; i < count; ++i)
        {
            auto& layer = *layers[(size_t) i];
            // The final passes start from the finished first pass. A null result means no
            // replacement, and the image so far goes on to the next layer.
            if (takesPartInRender (layer) && layer.hasFinalPass())
                if (auto* replaced = layer.renderFinalPass (context))
                    context.currentImage = replaced;
            if (freeIntermediates && i >= 2)
            {
                // Same scheme as in the first loop, applied to the final-pass images: one goes
                // when the layer above has its own and it is not the current result.
                auto& below = *layers[(size_t) i - 1];
                if (below.getFinalPassImage() != nullptr && takesPartInRender (layer) && layer.getFinalPassImage() != nullptr
                    && below.getFinalPassImage() != context.currentImage)
                    below.releaseFinalPassImage();
            }
        }
        if (! detachResult || context.currentImage == nullptr)
            return context.currentImage;
        // The final-pass image stays with its layer, so a caller that wants ownership gets a copy.
        return new SxImageRgbaBytes (*context.currentImage);
    }

    if (! detachResult || context.currentImage == nullptr)
        return context.currentImage;
    // Handing over the layer's image saves a copy, but only if the result really is that layer's
    // own. A stack with just the photo drawn has lastRendered 0 and takes the copy below, as does
    // a layer that returned some other image.
    if (lastRendered > 0 && layers[(size_t) lastRendered]->getRenderImage() == context.currentImage)
        return layers[(size_t) lastRendered]->detachRenderImage();
    return new SxImageRgbaBytes (*context.currentImage);
}

//==============================================================================================
void LayerManager::appendLayer (Layer* layer)
{
    if (layer != nullptr)
        insertOwned (layer, getNumLayers());
}

void LayerManager::insertLayerAt (Layer* layer, int index)
{
    // The sum is made in long long so that the largest int cannot overflow. With three layers,
    // index 5 becomes 6 and is held to 3, the top; index -1 becomes 0, below the photo.
    if (layer != nullptr)
        insertOwned (layer, (int) std::clamp ((long long) index + 1, 0LL, (long long) getNumLayers()));
}

bool LayerManager::insertLayerBefore (Layer* layer, Layer* other)
{
    const int index = findLayer (other);
    if (layer == nullptr || other == nullptr || index == getNumLayers())
        return false;
    insertOwned (layer, index);
    return true;
}

void LayerManager::deleteLayer (Layer* layer)
{
    const int index = findLayer (layer);
    if (layer == nullptr || index == getNumLayers())
        return;
    // Must come before the erase, since it finds the layers above from this layer's position.
    invalidateLayer (layer, false);
    layers.erase (layers.begin() + index);
    // After the erase, the layer that was just above sits at index, so marking starts there.
    markDependentFromTopDownTo (index);
}

Layer* LayerManager::detachLayer (Layer* layer)
{
    const int index = findLayer (layer);
    if (layer == nullptr || index == getNumLayers())
        return nullptr;
    // Ownership is released first; erasing a slot that still held the layer would delete it.
    // Nothing is marked stale, so that is up to the caller.
    auto* detached = layers[(size_t) index].release();
    layers.erase (layers.begin() + index);
    return detached;
}

std::unique_ptr<Layer> LayerManager::replaceSingleEffectLayer (Layer* layer, bool deleteOld)
{
    std::unique_ptr<Layer> old;
    if (layers.size() > 1)
    {
        if (deleteOld)
        {
            invalidateLayer (layers[1].get(), false);
            layers.erase (layers.begin() + 1);
            markDependentFromTopDownTo (1);
        }
        else
        {
            // Handing the old layer back marks no other layer, unlike the deleting branch. The
            // result is null when nothing was at index 1 or the old layer was deleted.
            old = std::move (layers[1]);
            layers.erase (layers.begin() + 1);
        }
    }
    if (layer != nullptr)
    {
        insertOwned (layer, getNumLayers());
        layer->setNeedsRender (true);
    }
    return old;
}

std::vector<std::unique_ptr<Layer>> LayerManager::removeEffectLayers (bool includePhotoLayer, bool deleteLayers)
{
    std::vector<std::unique_ptr<Layer>> removed;
    if (! includePhotoLayer)
    {
        while (layers.size() > 1)
        {
            // Moving leaves a null slot, so the pop deletes nothing. The result runs from the top
            // layer down, while the branch that includes the photo returns them from the bottom
            // up.
            if (! deleteLayers)
                removed.push_back (std::move (layers.back()));
            layers.pop_back();
        }
    }
    else if (! deleteLayers)
    {
        for (auto& layer : layers)
            removed.push_back (std::move (layer));
        layers.clear();
    }
    else
    {
        while (! layers.empty())
        {
            // Deletes from the bottom, so each removal can mark the layers that are still above
            // it.
            invalidateLayer (layers.front().get(), false);
            layers.erase (layers.begin());
            for (auto& layer : layers)
                if (layer->dependsOnLayersBelow())
                    layer->setNeedsRender (true);
        }
    }
    return removed;
}

Layer* LayerManager::getFirstEffectLayer() const
{
    return layers.size() > 1 ? layers[1].get() : nullptr;
}

bool LayerManager::randomizeSelectedLayer()
{
    std::vector<Layer*> selection;
    // FX count as well, so a layer selected together with one of its FX makes two and nothing is
    // randomised.
    for (auto& layer : layers)
        forLayerAndFx (*layer, [&selection] (Layer& each) { if (each.isSelected()) selection.push_back (&each); });
    if (selection.size() != 1)
        return false;
    selection.front()->randomizeSettings();
    invalidateLayer (selection.front(), true);
    return true;
}

void LayerManager::saveLayerStack (SxPropertySet& record, const SaveOptions& options) const
{
    LayerStackRecord::save (*this, record, options);
}

void LayerManager::loadLayerStack (const SxPropertySet& record, LayerCallback* layerCallback, const SaveOptions& options, bool notify)
{
    LayerStackRecord::load (*this, record, layerCallback, options, notify);
}

void LayerManager::saveSelectedLayers (SxPropertySet& record) const
{
    LayerStackRecord::saveSelected (*this, record);
}

bool LayerManager::appendLayersFromRecord (const SxPropertySet& record, LayerCallback* layerCallback, bool notify)
{
    return LayerStackRecord::appendFrom (*this, record, layerCallback, notify);
}

Layer* LayerManager::loadSubLayerFromRecord (const SxPropertySet& record, const juce::String& suffix, Layer& parent,
                                             const SaveOptions& options)
{
    return LayerStackRecord::loadSubLayer (record, suffix, parent, options);
}

Layer* LayerManager::getLayer (int index) const noexcept
{
    return index >= 0 && index < getNumLayers() ? layers[(size_t) index].get() : nullptr;
}

void LayerManager::markDependentFromTopDownTo (int index)
{
    // An index past the last layer marks nothing, as after deleting the top layer.
    for (int k = getNumLayers() - 1; k >= index; --k)
        if (layers[(size_t) k]->dependsOnLayersBelow())
            layers[(size_t) k]->setNeedsRender (true);
}

void LayerManager::insertOwned (Layer* layer, int index)
{
    // The layer must not be null and index must lie from 0 to getNumLayers(). Ownership passes
    // here, so the caller must not delete the layer afterwards.
    layer->setLayerManager (this);
    layers.insert (layers.begin() + index, std::unique_ptr<Layer> (layer));
}
