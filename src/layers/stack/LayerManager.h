#pragma once

#include "layers/base/Layer.h"
#include "layers/base/LayerManagerCallback.h"
#include "imaging/storage/SxPropertySet.h"

#include <memory>
#include <vector>

/**
    A document's layer stack: its layers from the bottom (index 0, the photo layer; index 1, the canvas
    layer when there is one) to the top, with the selection, invalidation of stale layers, structural
    edits, the full-resolution switch and the render of the whole stack.

    The stack owns its layers. FX are not in the list; they reach the stack through their parents. The
    stack takes no lock: it is rendered by one thread at a time and not edited during a render.
*/
class LayerManager
{
public:
    LayerManager();
    /** Deletes every layer and the pending render context. */
    virtual ~LayerManager();

    virtual void resetAllLayers();
    virtual void randomizeAllLayers();
    virtual void randomizeAllWithStack();
    /** enterFullResolution then enterFullResolutionCommon on every layer. */
    virtual void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage);
    virtual void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage);
    /** Inserts the layer (taking ownership) just above the stack layer that holds the selection, or at
        the top when nothing is selected. */
    virtual void addLayer (Layer* layer);
    virtual std::vector<Layer*> getLayers() const;
    /** Index of the layer in the list, or getNumLayers() when it is not there. */
    virtual int findLayer (const Layer* layer) const;
    /** exclusive: exactly the given layer (stack layer or FX) is selected; otherwise only the given
        layer is added to the selection. Tells the callback. */
    virtual void selectLayer (Layer* layer, bool exclusive);
    /** others false: deselects the layer; others true: deselects every other stack layer. */
    virtual void deselectAllExcept (Layer* layer, bool others);
    /** Bottom to top: a selected stack layer, or else a selected FX of it; nullptr when none. */
    virtual Layer* getSelectedLayer() const;
    /** Index of the stack layer that holds the selection; 0 when nothing is selected. */
    virtual int getSelectedLayerIndex() const;
    /** The selected stack layers in order (FX not included). */
    virtual std::vector<Layer*> getSelectedLayers() const;
    /** The first canvas layer from index 1, or nullptr. */
    virtual Layer* getCanvasLayer() const;
    /** Keeps the canvas layer at index 1, moving the first canvas layer above down there. */
    virtual void moveCanvasLayerToBottom();
    /** Links the layer to this stack, then: is a stack layer above the one holding it visible? */
    virtual bool isAnyLayerAboveVisible (Layer* layer);
    virtual void markAllNeedRender();
    /** Marks the stack layer holding the layer and the layers above that depend on the layers below. */
    virtual void invalidateLayer (Layer* layer, bool notify);
    /** Marks the dependent layers above; true when any layer above needs a render. */
    virtual bool invalidateLayersAbove (Layer* layer, bool notify);
    /** The callback's stackNeedsRender(true, rectangle); rectangle nullptr for everything. */
    virtual void notifyStackChanged (const SxBox* rectangle);
    /** The next renderStack uses a copy of this context instead of a fresh one. */
    virtual void setPendingRenderTransform (const RenderContext& context);
    /**
        Renders the stack from the photo layer up (hidden layers skipped unless always rendered), then
        the final passes. rectangle nullptr renders the whole photo. With detachResult the caller owns
        one reference to the result (release it); otherwise it belongs to a layer and stays valid until
        that layer renders again or releases it. nullptr for an empty stack.
    */
    virtual SxImageRgbaBytes* renderStack (const SxBox* rectangle, bool passThroughFlag, bool detachResult);

    //==========================================================================================
    /** Takes ownership and appends at the top. */
    void appendLayer (Layer* layer);
    /** Takes ownership and inserts at index + 1 (kept inside the list). */
    void insertLayerAt (Layer* layer, int index);
    /** Takes ownership and inserts just below other; nothing (the caller keeps it) when other is absent.
        Returns whether it was inserted. */
    bool insertLayerBefore (Layer* layer, Layer* other);
    /** Deletes the layer and marks the dependent layers from there up. */
    void deleteLayer (Layer* layer);
    /** Takes the layer out without deleting or invalidating; the caller owns it then. */
    Layer* detachLayer (Layer* layer);
    /** For single-layer documents: the layer at index 1 leaves (deleted with deleteOld, else handed
        back through the result), the new layer goes on top and needs a render. */
    std::unique_ptr<Layer> replaceSingleEffectLayer (Layer* layer, bool deleteOld);
    /** Takes layers out from the top (keeping the photo layer unless includePhotoLayer); with
        deleteLayers they are deleted, otherwise the caller keeps them through the result. */
    std::vector<std::unique_ptr<Layer>> removeEffectLayers (bool includePhotoLayer, bool deleteLayers);
    /** The layer at index 1, or nullptr. */
    Layer* getFirstEffectLayer() const;
    /** With exactly one layer or FX selected: randomises it and invalidates it. */
    bool randomizeSelectedLayer();

    //==========================================================================================
    // Records (LayerStackRecord describes the keys).

    /** Writes the whole stack; options go to every layer's saveSettings. */
    void saveLayerStack (SxPropertySet& record, const SaveOptions& options) const;
    /** Rebuilds the stack above the photo layer from a whole-stack record (an undo snapshot of an
        unchanged stack reloads only its "ActiveUndoLayer"), then selects and, with notify, asks for a
        render. */
    void loadLayerStack (const SxPropertySet& record, LayerCallback* layerCallback, const SaveOptions& options, bool notify);
    /** Writes the selected layers above the photo layer that go into layer presets. */
    void saveSelectedLayers (SxPropertySet& record) const;
    /** Appends the layers of a selected-layers record and selects the top one; false, with nothing
        changed, when the stack would pass the application's maximum layer count. */
    bool appendLayersFromRecord (const SxPropertySet& record, LayerCallback* layerCallback, bool notify);
    /** Creates FX <suffix> of a record and attaches it to parent; nullptr when it cannot be made. */
    Layer* loadSubLayerFromRecord (const SxPropertySet& record, const juce::String& suffix, Layer& parent,
                                   const SaveOptions& options);

    int getNumLayers() const noexcept { return (int) layers.size(); }
    Layer* getLayer (int index) const noexcept;
    void setCallback (LayerManagerCallback* newCallback) noexcept { callback = newCallback; }
    LayerManagerCallback* getCallback() const noexcept { return callback; }
    /** Set by the owner before a full-resolution render, cleared before preview renders. */
    void setFullResolution (bool shouldBeFull) noexcept { fullResolution = shouldBeFull; }
    bool isFullResolution() const noexcept { return fullResolution; }

    /** Settings the layers of the stack share: the canvas layer writes "velimoraCanvasStyle" (int) and
        "velimoraCanvasScale" (float) here and the brush-stroke layers read them (defaults 0). */
    SxPropertySet& getSharedSettings() noexcept { return sharedSettings; }
    const SxPropertySet& getSharedSettings() const noexcept { return sharedSettings; }

private:
    void markDependentFromTopDownTo (int index);
    void insertOwned (Layer* layer, int index);

    std::unique_ptr<RenderContext> pendingContext;
    bool fullResolution = false;
    SxPropertySet sharedSettings;
    std::vector<std::unique_ptr<Layer>> layers;
    LayerManagerCallback* callback = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerManager)
};
