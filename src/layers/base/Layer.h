#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxPlacement.h"
#include "layers/base/RenderContext.h"
#include "layers/base/SaveOptions.h"
#include "layers/base/GenericImageListCallback.h"
#include "widgets/controls/SegmentControllerCallback.h"
#include "widgets/controls/SxComboBoxCallback.h"
#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/core/SxComponent.h"
#include "widgets/tabs/SxMainTabComponentCallback.h"
#include "widgets/tabs/SxMainTabController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class LayerCallback;
class LayerItem;
class LayerManager;
class SxMainTabComponent;
class SxPropertySet;
class SxTool;
class SxPlacementTool;
class SxPlacementToolCallback;
class GenericAppDocument;
class SxUpdateComponent;

/** When an FX acts: on the parent's source before it paints, or on its painted image before its
    opacity and mask. */
enum class FxStage : int
{
    before = 0,
    after = 1
};

/** Stored under "compositeMode" and copied with the layer; nothing applies it. */
using CompositeMode = int32_t;

/**
    Base of every layer of a document's stack (photo, canvas, effects) and, through SubLayer, of the FX
    that attach to another layer.

    A layer holds its name, opacity, visibility and composite mode, the panel pages, tools and tool panel
    it shows while selected, its cached images and its FX list (BEFORE-stage FX first). Every operation is
    virtual with a harmless default; a layer kind overrides what it needs. Layer kinds override render
    and getRenderedImage, call the base render first and composite their painted image themselves.

    Class names are stored in projects and presets: each kind returns its own literal from getClassName.
*/
class Layer : public GenericImageListCallback,
              public SegmentControllerCallback,
              public juce::Button::Listener,
              public SxControlChangedCallback,
              public juce::Slider::Listener,
              public juce::MultiTimer,
              public SxMainTabComponentCallback,
              public SxComboBoxCallback,
              public SxMainTabController::PageOwner
{
public:
    Layer();
    ~Layer() override;

    /** The stored class name of the kind ("Layer" for the base). */
    virtual juce::String getClassName() const;

    //==========================================================================================
    // Panels and tools (message thread).

    void imageListItemChosen (GenericImageList* list, int index) override;
    /** Deletes every tool; a tool that is the application's active tool is first forgotten there. */
    virtual void deleteTools();
    /** A new layer of the same kind with default settings. */
    virtual std::unique_ptr<Layer> createInstance() const;
    /** Takes other's settings, flags, links and FX (FX kinds that are not SubLayers are dropped). */
    virtual void copyFrom (const Layer* other);
    /** The layer panel's row; without a visibility toggle for an always-rendered layer. */
    virtual std::unique_ptr<LayerItem> createLayerItem();
    /** Tears down pages, extra controls and the tool panel. */
    virtual void panelsClosed();
    virtual void panelsWillOpen();
    virtual bool showsOpacitySlider() const;
    virtual bool showsSourceImageButton() const;
    virtual void resetSettings();
    virtual void randomizeSettings();
    virtual void randomizeWithStack();
    virtual juce::String getDisplayName() const;
    /** Names the layer's preset folder; the display name here. */
    virtual juce::String getTypeName() const;
    /** The user-given name, or the display name when that is empty. */
    virtual juce::String getLayerName() const;
    /** Appends the tool (the layer owns it). With makeCurrent the FIRST tool becomes current. */
    virtual void addTool (SxTool* tool, bool makeCurrent);
    /** Removes every occurrence without deleting; the first remaining tool becomes current. */
    virtual void removeTool (SxTool* tool);
    virtual SxTool* getCurrentTool() const;
    virtual bool hasTools() const;
    /** Layer kinds build and return their panel; nullptr here. */
    virtual SxComponent* createToolPanel();
    virtual bool acceptsTool (SxTool* tool);
    /** Activates the tool in the application (unless already selected) and makes it current. */
    virtual void selectTool (SxTool* tool);
    /** Builds the "Adjust" pages: forgets the tool list (tools not deleted), then createTabs. */
    virtual void getMainUI();
    virtual void panelsDidOpen();
    virtual bool usesAlternateTabLayout() const;
    /** max(1, getTabCount()) pages named "0", "1", ..., 256 x 1000, only page 0 visible. */
    virtual void createTabs();
    /** Pages wanted; 0 means one. */
    virtual int getTabCount() const;
    void controlChanged (juce::Component* source) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    /** Stops that timer. */
    void timerCallback (int timerId) override;
    void segmentChanged (int index) override;
    /** update() on every page, then on every extra control. */
    virtual void refreshControls();
    /** Asks the layer callback for an undo snapshot. */
    virtual void pushUndoState();
    virtual std::vector<SxMainTabComponent*> getTabs() const;
    /** The application's default tool, or nullptr. */
    virtual SxTool* getDefaultTool() const;
    /** True with at least two visible files in the user's preset folder of getTypeName(). */
    virtual bool hasUserPresets() const;
    virtual void refreshCatalogueEntry();

    //==========================================================================================
    // Settings.

    /** Writes "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode" in that order. */
    virtual void saveSettings (SxPropertySet& set, const SaveOptions& options) const;
    /** Drops the mask image, reads the five keys (missing keys take defaults), needs a render. */
    virtual void loadSettings (const SxPropertySet& set, const SaveOptions& options);
    virtual void settingsChanged();

    //==========================================================================================
    // Caches and resolution.

    /** A new document image: drops caches and images here and in every FX. */
    virtual void documentImageChanged (SxImageRgbaBytes* image, bool flag);
    virtual void releaseCaches();
    virtual SxImageRgbaBytes* prepareFullResolutionSource (SxImageRgbaBytes* image);
    virtual void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage);
    virtual void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage);
    /** Marks this layer stale through its parent or stack; rectangle nullptr for everything. */
    virtual void invalidate (const SxBox* rectangle = nullptr);

    //==========================================================================================
    // Flags.

    virtual bool isCanvasLayer() const;
    virtual bool isSelected() const;
    virtual void setSelected (bool shouldBeSelected);
    /** The remembered page, or getDefaultTabIndex() when none is remembered. */
    virtual int getSelectedTabIndex() const;
    virtual int getDefaultTabIndex() const;
    virtual bool isVisible() const;
    virtual void setVisible (bool shouldBeVisible);
    virtual bool needsRender() const;
    /** Stores the flag; true also marks every ancestor and drops the BEFORE caches on the way. The flag
        goes on to BEFORE-stage FX, never to AFTER-stage ones. */
    virtual void setNeedsRender (bool flag);

    //==========================================================================================
    // Rendering (the rendering thread).

    /** Drops the BEFORE cache and makes sure the render image has the current image's size. */
    virtual void render (RenderContext& context);
    /** The stack up to and including this layer: renders when needed or when the size changed. */
    virtual SxImageRgbaBytes* getRenderedImage (RenderContext& context);
    /** Keeps a same-size render image with its pixels; otherwise a new zeroed one. */
    virtual void allocateRenderImage (const RenderContext& context);
    virtual void releaseRenderImage();
    /** Rendered even while hidden; false here. */
    virtual bool isAlwaysRendered() const;
    virtual bool hasFinalPass() const;
    /** Processes the finished stack; returns a replacement image or nullptr. */
    virtual SxImageRgbaBytes* renderFinalPass (RenderContext& context);
    virtual void releaseFinalPassImage();
    /** Paints over the document view while this is the one selected layer; empty here. */
    virtual void paintDocumentOverlay (juce::Graphics& g, GenericAppDocument* view, const SxBox& imageBoxInView,
                                       const SxBox& viewBox);
    virtual bool keyPressed (const juce::KeyPress& key);
    /** The context of the last render this layer took part in. */
    virtual const RenderContext& getRenderTransform() const;
    /** Asks the application to render this rectangle of the stack now and show it. */
    virtual void renderRectNow (const SxBox& rectangle, bool flag);
    /** renderRectNow for the render image's (or the source image's) whole area. */
    virtual void renderAllNow (bool flag);
    virtual void allocateMaskImage (const RenderContext& context);

    //==========================================================================================
    // FX.

    virtual bool acceptsBeforeFx() const;
    virtual bool acceptsAfterFx() const;
    virtual FxStage getFxStage() const;
    virtual bool isFxRowEnabled() const;
    virtual bool acceptsSubLayers() const;
    /** The context's source image. */
    virtual SxImageRgbaBytes* getSourceImage (const RenderContext& context);
    /** The source with the visible BEFORE FX applied, cached per source object and size; the plain
        source without such FX; nullptr without a source. */
    virtual SxImageRgbaBytes* getSourceWithBeforeFx (const RenderContext& context);
    /** Attaches fx at the end of its stage group. See insertSubLayer. */
    virtual bool appendSubLayer (Layer* fx);
    /** Attaches fx after position (clamped into its stage group; a BEFORE FX below -1 goes first).
        The layer takes ownership when it returns true; fx that is nullptr, this layer or one of its
        ancestors is refused and stays with the caller. */
    virtual bool insertSubLayer (Layer* fx, int position);
    /** Detaches fx without deleting it (the caller owns it then); nothing when it is not attached. */
    virtual void removeSubLayer (Layer* fx);
    virtual void enterFullResolutionCommon (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage);
    virtual void leaveFullResolutionCommon (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage);
    /** applyAsBeforeFx of every visible BEFORE FX in order, on image in place. */
    virtual void applyBeforeFx (const RenderContext& context, SxImageRgbaBytes& image);
    /** applyAsAfterFx of every visible AFTER FX in order, on image in place. */
    virtual void applyAfterFx (const RenderContext& context, SxImageRgbaBytes& image);

    //==========================================================================================
    // Not virtual.

    /** Sets the stack link here and on every FX, recursively. */
    void setLayerManager (LayerManager* manager);
    LayerManager* getLayerManager() const noexcept { return layerManager; }
    /** Sets the application link here and on every FX, recursively. */
    void setLayerCallback (LayerCallback* callback);
    LayerCallback* getLayerCallback() const noexcept { return layerCallback; }

    /** False for nullptr; else whether this layer accepts FX of fx's stage. */
    bool acceptsFx (const Layer* fx) const;
    /** A visible FX with opacity above 0 in the AFTER stage is attached. */
    bool hasActiveAfterFx() const;
    /** Copies the rectangle of image (clipped to it) into the AFTER-FX buffer (same size as image,
        zeroed when new), optionally unpremultiplied (255 * c / a, capped at 255, for 0 < a < 255).
        nullptr when image is nullptr or no active AFTER FX is attached. */
    SxImageRgbaBytes* copyToAfterFxBuffer (const SxImageRgbaBytes* image, const SxBox& rectangle, bool unpremultiply);
    void allocateFinalPassImage (const RenderContext& context);
    /** The layer keeps the context as its render transform. */
    void setRenderTransform (const RenderContext& context) { renderContext = context; }

    float getOpacity() const noexcept { return opacity; }
    void setOpacity (float newOpacity) noexcept { opacity = newOpacity; }
    CompositeMode getCompositeMode() const noexcept { return compositeMode; }
    void setCompositeMode (CompositeMode mode) noexcept { compositeMode = mode; }
    const juce::String& getStoredLayerName() const noexcept { return layerName; }
    void setLayerName (const juce::String& name) { layerName = name; }
    bool areSubLayersShown() const noexcept { return subLayersShown; }
    void setSubLayersShown (bool shown) noexcept { subLayersShown = shown; }
    bool dependsOnLayersBelow() const noexcept { return dependsOnBelow; }
    bool isSavedInLayerPresets() const noexcept { return savedInLayerPresets; }
    void setSelectedTabIndex (int index) noexcept override { selectedTabIndex = index; }

    Layer* getParent() const noexcept { return parent; }
    /** The topmost ancestor (this layer when it is not attached as an FX). */
    Layer* getRootLayer() noexcept;
    int getNumSubLayers() const noexcept { return (int) subLayers.size(); }
    Layer* getSubLayer (int index) const noexcept;
    /** Position of fx in the FX list, or -1. */
    int indexOfSubLayer (const Layer* fx) const noexcept;
    std::vector<Layer*> getSubLayers() const;
    const std::vector<SxTool*>& getTools() const noexcept { return tools; }
    /** The tool panel, or nullptr once deleted (also when a component holding it deleted it). */
    SxComponent* getToolPanel() const noexcept;

    SxImageRgbaBytes* getRenderImage() const noexcept { return renderImage.get(); }
    /** Hands the render image to the caller (who then owns one reference); the layer holds none. */
    SxImageRgbaBytes* detachRenderImage() noexcept { return renderImage.detach(); }
    SxImageRgbaBytes* getFinalPassImage() const noexcept { return finalPassImage.get(); }
    SxImageRgbaBytes* getMaskImage() const noexcept { return maskImage.get(); }
    SxImageRgbaBytes* getAfterFxBuffer() const noexcept { return afterFxBuffer.get(); }
    SxPlacement& getPlacement() noexcept { return placement; }

protected:
    /** Gives the image (the reference count stays with the layer) a document-size zeroed buffer unless
        it already has the current image's size; nullptr current image releases it. */
    static void allocateLike (SxRef<SxImageRgbaBytes>& image, const RenderContext& context);
    void dropBeforeFxCache() noexcept;
    void dropFxBuffers() noexcept;
    /** The application lets go of the tool when it is its active or document-view tool, and the layer
        when it is the current one. */
    void releaseTool (SxTool* tool);
    /** A tool the layer owns elsewhere leaves: released, then removed from the list (not deleted).
        Nothing for nullptr. */
    void forgetTool (SxTool* tool);
    /** The tool panel, made anew (empty) when a component holding it has deleted it. */
    SxComponent* ensureToolPanel();
    /** The first page made by getMainUI, prepared as the "Adjust" page with the tab pictures of tabStem
        (SxMainTabComponent::prepareAdjustPage); nullptr without pages. */
    SxMainTabComponent* prepareAdjustPage (const char* tabStem = "adjust");
    /** Sets a placement tool up to move the layer's painted edge (the caller sets the tool's own flags
        first): the button pictures, the button's place and tooltip, the callback, a click on empty
        canvas toggling the selection and the document view; then it becomes the current tool. */
    void addEdgePlacementTool (SxPlacementTool& tool, SxPlacementToolCallback* callback, const juce::Image& normal,
                               const juce::Image& over, const juce::Image& down);
    /** A "resetImageToolButton" in the tool's option panel, reporting to the layer; the tooltip when
        one is given. */
    void addResetToolButton (SxTool& tool, const juce::Image& normal, const juce::Image& down,
                             const juce::String& tooltip = {});

    CompositeMode compositeMode = 0;
    float opacity = 1.0f;
    bool opacitySliderShown = false;
    bool sourceImageButtonShown = false;
    juce::String layerName;
    SxTool* currentTool = nullptr;
    std::vector<SxTool*> tools;
    std::vector<SxMainTabComponent*> tabs;
    std::vector<SxUpdateComponent*> extraControls;
    int selectedTabIndex = -1;
    SxRef<SxImageRgbaBytes> renderImage;
    SxRef<SxImageRgbaBytes> finalPassImage;
    SxRef<SxImageRgbaBytes> maskImage;
    SxPlacement placement;
    LayerCallback* layerCallback = nullptr;
    LayerManager* layerManager = nullptr;
    RenderContext renderContext;
    SxRef<SxImageRgbaBytes> beforeFxCache;
    const SxImageRgbaBytes* beforeFxSource = nullptr;
    juce::String beforeFxSourceId;
    bool fullResolutionEntered = false;
    SxRef<SxImageRgbaBytes> afterFxBuffer;
    bool selected = false;
    bool visible = true;
    bool needsRenderFlag = true;
    bool dependsOnBelow = true;
    bool savedInLayerPresets = true;
    juce::Component::SafePointer<SxComponent> toolPanel;
    bool subLayersShown = true;
    std::vector<std::unique_ptr<Layer>> subLayers;
    Layer* parent = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Layer)
};
