#pragma once

#include "layers/base/LayerCallback.h"
#include "layers/base/LayerManagerCallback.h"
#include "online/SxAdvertisementCallback.h"
#include "online/SxNewsControllerCallback.h"
#include "panels/LayerControllerDelegate.h"
#include "panels/PresetManagerCallback.h"
#include "platform/GenericAppComponent.h"
#include "widgets/controls/SegmentControllerCallback.h"
#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/core/SxModelInputCallback.h"

#include <memory>

class LayerManager;
class SxActivityContainer;
class SxImageRgbaBytes;

// The main component with the layer model and the widget kit: the layer manager it owns and answers as
// callback, the kit's main look-and-feel, the activity overlay, the answers a layer gets about the
// document's photos, and the answers to the panels, kit controls and online components.
class GenericAppComponentLayers : public GenericAppComponent,
                                  public LayerManagerCallback,
                                  public LayerCallback,
                                  public PresetManagerCallback,
                                  public SegmentControllerCallback,
                                  public SxControlChangedCallback,
                                  public SxModelInputCallback,
                                  public LayerControllerDelegate,
                                  public SxAdvertisementCallback,
                                  public SxNewsControllerCallback
{
public:
    GenericAppComponentLayers();
    ~GenericAppComponentLayers() override;

    LayerManager* getLayerManager() const noexcept override { return layerManager.get(); }

    void showActivityOverlay (const juce::String& message, bool busy, bool show) override;
    void hideActivityOverlay() override;
    SxActivityContainer* getActivityOverlay() const noexcept { return activityOverlay.get(); }

    // The document's two photos: the one at working size that every preview renders from, and the photo
    // at full size as opened. The photo Parts fill them; nullptr before a photo is opened.
    virtual SxImageRgbaBytes* getWorkingSizePhoto() { return nullptr; }
    virtual SxImageRgbaBytes* getFullSizePhoto() { return nullptr; }
    // The image the photo layer currently renders from (working or full size), or nullptr.
    virtual SxImageRgbaBytes* getPhotoLayerImage() { return getWorkingSizePhoto(); }

    // Render requests; the render Parts answer.
    virtual void startRenderThread (bool attachOverlay, const SxBox* box) { (void) attachOverlay; (void) box; }
    virtual void requestLayerRender (bool attachOverlay, const SxBox* box) { startRenderThread (attachOverlay, box); }
    virtual void pushUndo() {}

    // LayerManagerCallback
    void stackNeedsRender (bool attachOverlay, const SxBox* box) override { startRenderThread (attachOverlay, box); }
    void layerNeedsRender (bool attachOverlay, const SxBox* box) override { requestLayerRender (attachOverlay, box); }
    /** The photo layer image's longer side / 1024; 1 without a photo. */
    float getRenderScale() override;

    // LayerCallback: a layer's "source" is the working-size photo, its "working image" the full-size one.
    SxImageRgbaBytes* getSourceImage() override { return getWorkingSizePhoto(); }
    SxImageRgbaBytes* getWorkingImage() override { return getFullSizePhoto(); }
    void repaintCanvas() override { repaintDocument(); }
    void pushUndoState() override { pushUndo(); }
    void setCurrentTool (SxTool* tool) override { setActiveTool (tool); }

    // PresetManagerCallback (the style browser)
    bool isBusy() override { return renderInProgress(); }
    void loadPresetFile (const juce::File& file) override { GenericAppComponent::loadPresetFile (file); }
    void presetListChanged() override { restartPresetPreviews(); }
    void randomizeEffect() override { randomizeSelectedLayer(); }
    void categorySegmentChosen (int index) override { addLayerFromStyleBrowser (index); }
    juce::Array<juce::Image> getCategoryIcons() override { return getLayerCategoryIcons(); }
    /** For the style browser: the layer categories. Through GenericAppComponent the same name answers
        the style categories of the built-in presets. */
    juce::StringArray getCategoryNames() override { return getLayerCategoryNames(); }
    using GenericAppComponent::getCategoryNames;
    void selectCategoryByName (const juce::String& name) override { GenericAppComponent::selectCategoryByName (name); }
    void selectCategory (int index) override { GenericAppComponent::selectCategory (index); }
    void presetFolderChanged() override { GenericAppComponent::presetFolderChanged(); }

    // LayerControllerDelegate (the layer panel)
    Layer* createLayer (Layer* prototype) override { return createLayerFromPrototype (prototype); }
    void layerSelected (Layer* layer) override { showLayerControls (layer); }
    void fillAddLayerMenu (juce::PopupMenu& menu) override { GenericAppComponent::fillAddLayerMenu (menu); }
    void addLayerMenuItemChosen (int item) override { GenericAppComponent::addLayerMenuItemChosen (item); }
    void saveLayersPreset() override { showSaveLayersPresetDialog(); }

    // Keys that reach the main component: the space bar pans while held; otherwise the selected layer
    // (or in a one-effect frame the first effect layer), then the active tool.
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    /** The layer that receives keys, or nullptr. */
    Layer* getKeyReceivingLayer() const;
    /** Whether the space bar is held; the X server's key state by default. */
    virtual bool isSpaceBarDown() const;

    /** Through the framework adaptation's quit (pending image writes finish first). */
    void quitApplication() override;
    bool hasFullSizePhoto() override;

    // SxControlChangedCallback: kit controls report like buttons.
    void controlChanged (juce::Component* source) override;

    // SxAdvertisementCallback, SxNewsControllerCallback
    bool mayShowAdvertisement() override { return true; }
    void openAdvertisementAddress (const juce::String& address) override { openUrl (address); }
    void newsStateChanged (bool visible, int count) override { setNewsButtonState (visible, count); }
    void openNewsAddress (const juce::String& address) override { openUrl (address); }

protected:
    void createLayerModel() override;
    void placeDocumentView (GenericAppDocument& view) override;

private:
    std::unique_ptr<juce::LookAndFeel> mainLookAndFeel;
    std::unique_ptr<LayerManager> layerManager;
    std::unique_ptr<SxActivityContainer> activityOverlay;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponentLayers)
};
