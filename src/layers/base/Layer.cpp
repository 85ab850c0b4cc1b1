/*
 * Gives a layer its common behaviour: stored settings, an ordered list of owned sub-layers, tools
 * and tab pages, and cached images. getRenderedImage calls render only when the flag, the image or
 * its size demands it; a render can take its input from getSourceWithBeforeFx and hand its result
 * to copyToAfterFxBuffer and applyAfterFx. Changes travel through setNeedsRender, which drops the
 * before-stage cache here and in the ancestors. Manager and callback pointers are passed down to
 * the sub-layers, while invalidation climbs to the top layer. Many short methods are neutral
 * defaults.
 */
#include "layers/base/Layer.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/TruncateToInt.h"
#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/SubLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/base/LayerItem.h"
#include "core/services/AppServices.h"
#include "core/system/AppDataFolder.h"
#include "framework-adaptations/BoundsExpression.h"
#include "tools/SxPlacementTool.h"
#include "tools/SxTool.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/SxComponent.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Base settings keys, in their stored order.
    constexpr const char* keyLayerName = "layerName";
    constexpr const char* keySubLayersShown = "subLayersShown";
    constexpr const char* keyLayerOpacity = "layerOpacity";
    constexpr const char* keyVisible = "visible";
    constexpr const char* keyCompositeMode = "compositeMode";

    constexpr int tabPageWidth = 256;
    constexpr int tabPageHeight = 1000;

    bool sameSize (const SxSmartPtr& a, const SxSmartPtr& b) noexcept
    {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
    }

    // A stored opacity outside 0..1 (or not a number) from a damaged file.
    float sanitisedOpacity (float value) noexcept
    {
        // Tested before the clamp, because std::clamp would hand a NaN straight back. Infinities
        // also become 1 here, even a negative one.
        if (! std::isfinite (value))
            return 1.0f;
        return std::clamp (value, 0.0f, 1.0f);
    }
}

Layer::Layer()
    : toolPanel (new SxComponent (juce::String()))
{
    placement.updateGeometry();
}

Layer::~Layer()
{
    dropBeforeFxCache();
    subLayers.clear();
    renderImage = {};
    finalPassImage = {};
    maskImage = {};
    Layer::deleteTools();
    // Only pages without a parent are deleted here; panelsClosed also handles pages that are still
    // shown, by taking them out first.
    for (auto* page : tabs)
        if (page->getParentComponent() == nullptr)
            delete page;
    if (toolPanel != nullptr && toolPanel->getParentComponent() == nullptr)
        delete toolPanel.getComponent();
    afterFxBuffer = {};
}

juce::String Layer::getClassName() const
{
    return "Layer";
}

//==============================================================================================
void Layer::imageListItemChosen (GenericImageList*, int) {}

void Layer::deleteTools()
{
    for (auto* tool : tools)
    {
        // The application must let go of the tool before it is deleted. releaseTool leaves the
        // tools list alone, so this loop can go on over it; forgetTool would erase from the list
        // during the walk.
        releaseTool (tool);
        delete tool;
    }
    tools.clear();
}

void Layer::releaseTool (SxTool* tool)
{
    auto& app = AppServices::get();
    if (app.getActiveTool() == tool || app.getDocumentViewTool() == tool)
        app.clearActiveTool();
    if (currentTool == tool)
        currentTool = nullptr;
}

// Drops every reference this layer and the application's active-tool state hold to the tool,
// without deleting it; the tool then belongs to the caller.
void Layer::forgetTool (SxTool* tool)
{
    if (tool == nullptr)
        return;
    releaseTool (tool);
    removeTool (tool);
}

// copyFrom uses this to make an empty layer of a sub-layer's own kind before filling it, so a
// derived kind has to return its own type.
std::unique_ptr<Layer> Layer::createInstance() const
{
    return std::make_unique<Layer>();
}

void Layer::copyFrom (const Layer* other)
{
    if (other == nullptr || other == this)
        return;

    // The settings pass through a property set, so what a derived layer saves and loads is copied
    // without this method knowing its fields.
    SaveOptions options;
    options.forCopy = true;
    SxPropertySet settings;
    other->saveSettings (settings, options);

    subLayers.clear();
    selected = false;
    savedInLayerPresets = other->savedInLayerPresets;
    // Manager and callback are in place before loadSettings runs, so loading code can already use
    // them.
    setLayerManager (other->layerManager);
    setLayerCallback (other->layerCallback);
    loadSettings (settings, options);

    for (auto& fx : other->subLayers)
    {
        auto copy = fx->createInstance();
        // applyBeforeFx and applyAfterFx only run layers that are a SubLayer, so other kinds are
        // not copied.
        if (dynamic_cast<SubLayer*> (copy.get()) == nullptr)
            continue;
        // Recursive: the copy brings its own nested sub-layers with it.
        copy->copyFrom (fx.get());
        // On success the list owns the layer, so the local pointer must give it up; on refusal the
        // local pointer still deletes it. Appending in list order keeps the order within each
        // stage.
        if (appendSubLayer (copy.get()))
            copy.release();
    }
    setNeedsRender (true);
}

std::unique_ptr<LayerItem> Layer::createLayerItem()
{
    auto item = std::make_unique<LayerItem> (*this);
    if (isAlwaysRendered())
        item->hideVisibilityToggle();
    return item;
}

void Layer::panelsClosed()
{
    for (auto& fx : subLayers)
        fx->panelsClosed();

    auto& app = AppServices::get();
    if (app.clearsActiveToolWithLayerUI() && ! tools.empty())
        for (auto* tool : tools)
            if (app.getActiveTool() == tool)
                app.setActiveTool (nullptr);

    for (auto* page : tabs)
    {
        // Unlike the destructor, this deletes pages that are still shown, after detaching them
        // from their parent.
        if (auto* holder = page->getParentComponent())
            holder->removeChildComponent (page);
        delete page;
    }
    tabs.clear();
    // These are plain pointers that refreshControls walks, so they are forgotten together with the
    // pages.
    extraControls.clear();

    if (toolPanel != nullptr && toolPanel->getParentComponent() == nullptr)
        delete toolPanel.getComponent();
    // Forgotten even when a parent still holds the panel and it was not deleted; ensureToolPanel
    // makes a new one on demand.
    toolPanel = nullptr;
}

void Layer::panelsWillOpen() {}
bool Layer::showsOpacitySlider() const { return opacitySliderShown; }
bool Layer::showsSourceImageButton() const { return sourceImageButtonShown; }
void Layer::resetSettings() {}
void Layer::randomizeSettings() {}
void Layer::randomizeWithStack() { randomizeSettings(); }
juce::String Layer::getDisplayName() const { return "Layer"; }
juce::String Layer::getTypeName() const { return getDisplayName(); }

juce::String Layer::getLayerName() const
{
    // An empty name means the user gave none. saveSettings stores the raw field, so such a layer
    // keeps following its display name after loading.
    return layerName.isEmpty() ? getDisplayName() : layerName;
}

void Layer::addTool (SxTool* tool, bool makeCurrent)
{
    tools.push_back (tool);
    // The current tool is the front of the list, which is the added tool only if the list was
    // empty before.
    if (makeCurrent)
        currentTool = tools.front();
}

void Layer::removeTool (SxTool* tool)
{
    if (tools.empty())
        return;
    tools.erase (std::remove (tools.begin(), tools.end(), tool), tools.end());
    // Any removal puts the current tool back to the front of the list, even if a different tool
    // was current.
    currentTool = tools.empty() ? nullptr : tools.front();
}

SxTool* Layer::getCurrentTool() const { return currentTool; }
bool Layer::hasTools() const { return ! tools.empty(); }
SxComponent* Layer::createToolPanel() { return nullptr; }
bool Layer::acceptsTool (SxTool*) { return true; }

void Layer::selectTool (SxTool* tool)
{
    // A tool that is already selected is not activated again. Null is passed on, which leaves the
    // application and this layer without a tool.
    if (tool == nullptr || ! tool->isSelected())
        AppServices::get().setActiveTool (tool);
    currentTool = tool;
}

void Layer::getMainUI()
{
    tools.clear();
    createTabs();
}

void Layer::panelsDidOpen() {}
bool Layer::usesAlternateTabLayout() const { return false; }

void Layer::createTabs()
{
    const int wanted = getTabCount();
    // At least one page is made: the default count of 0 gives one page, a count of 3 gives pages
    // named 0, 1 and 2 with only the first visible. Pages are appended, so those of an earlier
    // opening must have been removed by panelsClosed.
    const int count = wanted < 2 ? 1 : wanted;
    for (int i = 0; i < count; ++i)
    {
        auto* page = new SxMainTabComponent (0, usesAlternateTabLayout());
        page->setName (juce::String (i));
        page->tabCallback = this;
        tabs.push_back (page);
        page->setBounds (0, 0, tabPageWidth, tabPageHeight);
        page->setVisible (i == 0);
    }
}

int Layer::getTabCount() const { return 0; }
void Layer::controlChanged (juce::Component*) {}
// The three listener methods below feed controlChanged, so a derived layer can handle its controls
// in one place.
void Layer::comboBoxChanged (juce::ComboBox* box) { controlChanged (box); }
void Layer::buttonClicked (juce::Button* button) { controlChanged (button); }
void Layer::sliderValueChanged (juce::Slider* slider) { controlChanged (slider); }
// A timer that no derived layer handles is stopped at its first tick instead of firing on.
void Layer::timerCallback (int timerId) { stopTimer (timerId); }
void Layer::segmentChanged (int) {}

void Layer::refreshControls()
{
    for (auto* page : tabs)
        page->update();
    for (auto* control : extraControls)
        control->update();
}

void Layer::pushUndoState()
{
    if (layerCallback != nullptr)
        layerCallback->pushUndoState();
}

std::vector<SxMainTabComponent*> Layer::getTabs() const { return tabs; }

SxTool* Layer::getDefaultTool() const
{
    return AppServices::get().getDefaultTool();
}

// Looks in the EffectPresets folder for a subfolder named after getTypeName. Hidden files and
// nested folders do not count, and a folder that does not exist means no presets.
bool Layer::hasUserPresets() const
{
    const auto folder = AppDataFolder::getApplicationDataFolder()
                            .getChildFile ("EffectPresets")
                            .getChildFile (getTypeName());
    if (! folder.isDirectory())
        return false;
    // As the catalogue has always counted: one file alone does not make a preset list.
    return folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") >= 2;
}

void Layer::refreshCatalogueEntry() {}

//==============================================================================================
void Layer::saveSettings (SxPropertySet& set, const SaveOptions&) const
{
    set.setString (keyLayerName, layerName);
    set.setBool (keySubLayersShown, subLayersShown);
    set.setFloat (keyLayerOpacity, opacity);
    set.setBool (keyVisible, visible);
    set.setInt (keyCompositeMode, compositeMode);
}

void Layer::loadSettings (const SxPropertySet& set, const SaveOptions&)
{
    maskImage = {};
    layerName = set.getValue (keyLayerName, juce::String());
    // Flags are read as integers with a default of 1, so a set without the entry gives a shown,
    // visible layer and any nonzero number counts as true.
    subLayersShown = readStoredInt (set, keySubLayersShown, 1) != 0;
    opacity = sanitisedOpacity (set.getFloatValue (keyLayerOpacity, 1.0f));
    visible = readStoredInt (set, keyVisible, 1) != 0;
    compositeMode = readStoredInt (set, keyCompositeMode, 0);
    setNeedsRender (true);
}

void Layer::settingsChanged() { setNeedsRender (true); }

//==============================================================================================
void Layer::documentImageChanged (SxImageRgbaBytes* image, bool flag)
{
    dropFxBuffers();
    for (auto& fx : subLayers)
        fx->documentImageChanged (image, flag);
    maskImage = {};
    // An empty renderImage makes getRenderedImage render again even while needsRenderFlag is
    // false, so the flag need not be touched here.
    releaseRenderImage();
}

// Frees what can be computed again, here and in all nested sub-layers. finalPassImage is kept;
// releaseFinalPassImage drops that one.
void Layer::releaseCaches()
{
    dropFxBuffers();
    for (auto& fx : subLayers)
        fx->releaseCaches();
    maskImage = {};
    releaseRenderImage();
}

SxImageRgbaBytes* Layer::prepareFullResolutionSource (SxImageRgbaBytes* image) { return image; }

void Layer::enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    enterFullResolutionCommon (oldImage, newImage);
}

void Layer::leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    leaveFullResolutionCommon (oldImage, newImage);
}

// Null stands for the whole layer, a rectangle for a changed part of it.
void Layer::invalidate (const SxBox* rectangle)
{
    if (parent != nullptr)
    {
        // Marks this layer and its ancestors at once; the call to the parent then repeats the
        // request upwards until the top layer passes it to the manager.
        if (rectangle == nullptr)
            setNeedsRender (true);
        parent->invalidate (rectangle);
    }
    else if (layerManager != nullptr)
    {
        if (rectangle == nullptr)
        {
            layerManager->invalidateLayer (this, true);
        }
        else
        {
            layerManager->invalidateLayer (this, false);
            layerManager->notifyStackChanged (rectangle);
        }
    }
    else
    {
        // With neither parent nor manager nobody can be told about a part, so even a rectangle
        // marks the whole layer.
        setNeedsRender (true);
    }
}

//==============================================================================================
bool Layer::isCanvasLayer() const { return false; }
bool Layer::isSelected() const { return selected; }
void Layer::setSelected (bool shouldBeSelected) { selected = shouldBeSelected; }
// -1 means that no tab has been chosen yet.
int Layer::getSelectedTabIndex() const { return selectedTabIndex == -1 ? getDefaultTabIndex() : selectedTabIndex; }
int Layer::getDefaultTabIndex() const { return 0; }
bool Layer::isVisible() const { return visible; }
// Stores the flag alone: no render is requested and no cache is dropped here.
void Layer::setVisible (bool shouldBeVisible) { visible = shouldBeVisible; }
bool Layer::needsRender() const { return needsRenderFlag; }

void Layer::setNeedsRender (bool flag)
{
    needsRenderFlag = flag;
    if (flag)
    {
        // Only setting the flag drops caches and reaches the ancestors; clearing it leaves both as
        // they are.
        dropBeforeFxCache();
        for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        {
            // The ancestor's field is set directly. Calling its setNeedsRender would walk down
            // through its sub-layers to this layer and up again without end.
            ancestor->needsRenderFlag = true;
            ancestor->dropBeforeFxCache();
        }
    }
    // Before-stage sub-layers follow the flag in both directions, set or cleared; after-stage ones
    // keep their own.
    for (auto& fx : subLayers)
        if (fx->getFxStage() == FxStage::before)
            fx->setNeedsRender (flag);
}

//==============================================================================================
void Layer::render (RenderContext& context)
{
    // The base version draws nothing; it only makes sure that renderImage has the size of the
    // context's current image.
    dropBeforeFxCache();
    allocateRenderImage (context);
}

SxImageRgbaBytes* Layer::getRenderedImage (RenderContext& context)
{
    // The size test catches a change of the current image's dimensions that came without a render
    // request.
    if (! needsRenderFlag && renderImage && context.currentImage != nullptr
        && sameSize (*renderImage, *context.currentImage))
        return renderImage.get();

    render (context);
    // Written directly, not through setNeedsRender, so the flags of the sub-layers stay untouched.
    // It comes after render, so a request raised on this layer while rendering is cleared too.
    needsRenderFlag = false;
    return renderImage.get();
}

void Layer::allocateRenderImage (const RenderContext& context) { allocateLike (renderImage, context); }
void Layer::releaseRenderImage() { renderImage = {}; }
bool Layer::isAlwaysRendered() const { return false; }
bool Layer::hasFinalPass() const { return false; }
SxImageRgbaBytes* Layer::renderFinalPass (RenderContext&) { return nullptr; }
void Layer::releaseFinalPassImage() { finalPassImage = {}; }

void Layer::paintDocumentOverlay (juce::Graphics&, GenericAppDocument*, const SxBox&, const SxBox&) {}
bool Layer::keyPressed (const juce::KeyPress&) { return false; }
const RenderContext& Layer::getRenderTransform() const { return renderContext; }

void Layer::renderRectNow (const SxBox& rectangle, bool flag)
{
    AppServices::get().renderPreviewNow (rectangle, flag);
}

void Layer::renderAllNow (bool flag)
{
    // Only the size is needed, so the source image stands in while nothing has been rendered; with
    // neither image there is nothing to do.
    const SxImageRgbaBytes* image = renderImage.get();
    if (image == nullptr && layerCallback != nullptr)
        image = layerCallback->getSourceImage();
    if (image == nullptr)
        return;
    // The box includes its bottom-right pixel: an 800 by 600 image gives 0, 0, 799, 599.
    renderRectNow (SxBox (0.0f, 0.0f, (float) (image->getWidth() - 1), (float) (image->getHeight() - 1)), flag);
}

void Layer::allocateMaskImage (const RenderContext& context) { allocateLike (maskImage, context); }
void Layer::allocateFinalPassImage (const RenderContext& context) { allocateLike (finalPassImage, context); }

void Layer::allocateLike (SxRef<SxImageRgbaBytes>& image, const RenderContext& context)
{
    const auto* current = context.currentImage;
    if (current == nullptr)
    {
        image = {};
        return;
    }
    // An image of the right size is reused with its old pixels, so a renderer must not expect a
    // blank one.
    if (image && sameSize (*image, *current))
        return;
    // The old reference goes first, so this layer does not hold two full-size images during the
    // allocation.
    image = {};
    image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (current->getWidth(), current->getHeight()));
}

//==============================================================================================
bool Layer::acceptsBeforeFx() const { return false; }
bool Layer::acceptsAfterFx() const { return false; }
FxStage Layer::getFxStage() const { return FxStage::before; }
bool Layer::isFxRowEnabled() const { return true; }
bool Layer::acceptsSubLayers() const { return true; }
SxImageRgbaBytes* Layer::getSourceImage (const RenderContext& context) { return context.sourceImage; }

SxImageRgbaBytes* Layer::getSourceWithBeforeFx (const RenderContext& context)
{
    auto* source = getSourceImage (context);
    const bool hasBeforeFx = std::any_of (subLayers.begin(), subLayers.end(), [] (const auto& fx)
                                          { return fx->isVisible() && fx->getFxStage() == FxStage::before; });
    if (! hasBeforeFx || source == nullptr)
    {
        // Without a visible before-stage effect the caller gets the source itself, not a copy, so
        // writing to the result would change the source.
        dropBeforeFxCache();
        return source;
    }

    // The cache belongs to one source object; its id tells a new image at a reused address apart.
    if (beforeFxCache && beforeFxSource == source && beforeFxSourceId == source->getId()
        && sameSize (*beforeFxCache, *source))
        return beforeFxCache.get();

    dropBeforeFxCache();
    // The effects draw into this copy and leave the source as it is for other users.
    beforeFxCache = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*source));
    beforeFxSource = source;
    beforeFxSourceId = source->getId();
    applyBeforeFx (context, *beforeFxCache);
    return beforeFxCache.get();
}

bool Layer::appendSubLayer (Layer* fx)
{
    // The last index as position makes insertSubLayer aim at the end of the list, which it then
    // limits to the end of the layer's own stage.
    return insertSubLayer (fx, getNumSubLayers() - 1);
}

// Puts fx after the given position; -1 or less means the front. On true this layer owns fx, on
// false ownership stays with the caller.
bool Layer::insertSubLayer (Layer* fx, int position)
{
    if (fx == nullptr || fx == this)
        return false;
    // Taking in one's own ancestor would close a loop, and getRootLayer and setNeedsRender would
    // then follow parent pointers forever.
    for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor == fx)
            return false;

    // Done before any index is computed, because the former parent may be this very layer and its
    // list then shrinks by one.
    if (fx->parent != nullptr)
        fx->parent->removeSubLayer (fx);

    // The list keeps all before-stage layers ahead of the after-stage ones, so this finds the
    // border k between the two groups.
    const auto firstAfter = std::find_if (subLayers.begin(), subLayers.end(), [] (const auto& layer)
                                          { return layer->getFxStage() == FxStage::after; });
    const long long k = firstAfter - subLayers.begin();
    const long long n = (long long) subLayers.size();
    // Computed in long long so that the largest int as position does not overflow.
    const long long wanted = (long long) position + 1;

    long long index;
    // With three before-stage and two after-stage layers, k is 3 and n is 5. An after-stage layer
    // at position 0 wants 1 and is raised to 3; a before-stage layer at position 4 wants 5 and is
    // lowered to 3.
    if (fx->getFxStage() == FxStage::after)
        index = std::min (std::max (wanted, k), n);
    else
        index = position < -1 ? 0 : std::min (wanted, k);

    subLayers.insert (subLayers.begin() + index, std::unique_ptr<Layer> (fx));
    fx->parent = this;
    fx->setLayerCallback (layerCallback);
    fx->setLayerManager (layerManager);
    setNeedsRender (true);
    return true;
}

void Layer::removeSubLayer (Layer* fx)
{
    const auto found = std::find_if (subLayers.begin(), subLayers.end(), [fx] (const auto& layer)
                                     { return layer.get() == fx; });
    if (found == subLayers.end())
        return;
    // Gives up ownership before the slot is erased, so the layer survives and the caller must
    // delete it or insert it elsewhere. A pointer that is not in the list changes nothing.
    found->release();
    subLayers.erase (found);
    fx->parent = nullptr;
    fx->setLayerCallback (nullptr);
    fx->setLayerManager (nullptr);
    setNeedsRender (true);
}

void Layer::enterFullResolutionCommon (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    dropFxBuffers();
    // A second call only drops the buffers, so every entry takes effect once until
    // leaveFullResolutionCommon resets the flag.
    if (fullResolutionEntered)
        return;
    fullResolutionEntered = true;
    for (auto& fx : subLayers)
    {
        fx->enterFullResolution (oldImage, newImage);
        // Called as well because an override of enterFullResolution need not do the common part.
        // If it did, the flag makes this call harmless.
        fx->enterFullResolutionCommon (oldImage, newImage);
    }
}

void Layer::leaveFullResolutionCommon (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage)
{
    dropFxBuffers();
    if (! fullResolutionEntered)
        return;
    fullResolutionEntered = false;
    for (auto& fx : subLayers)
    {
        fx->leaveFullResolution (oldImage, newImage);
        fx->leaveFullResolutionCommon (oldImage, newImage);
    }
}

void Layer::applyBeforeFx (const RenderContext& context, SxImageRgbaBytes& image)
{
    for (auto& fx : subLayers)
        if (fx->isVisible() && fx->getFxStage() == FxStage::before)
        {
            // Effects run in list order on the same image, so each one works on the result of
            // those before it.
            fx->setRenderTransform (context);
            if (auto* subLayer = dynamic_cast<SubLayer*> (fx.get()))
                subLayer->applyAsBeforeFx (context, image);
        }
}

void Layer::applyAfterFx (const RenderContext& context, SxImageRgbaBytes& image)
{
    for (auto& fx : subLayers)
        if (fx->isVisible() && fx->getFxStage() == FxStage::after)
        {
            // The context is handed over before the effect runs, so it can consult its render
            // transform while drawing.
            fx->setRenderTransform (context);
            if (auto* subLayer = dynamic_cast<SubLayer*> (fx.get()))
                subLayer->applyAsAfterFx (context, image);
        }
}

//==============================================================================================
void Layer::setLayerManager (LayerManager* manager)
{
    layerManager = manager;
    // Each sub-layer passes the pointer on in turn, so a whole nested tree follows its top layer.
    for (auto& fx : subLayers)
        fx->setLayerManager (manager);
}

void Layer::setLayerCallback (LayerCallback* callback)
{
    layerCallback = callback;
    for (auto& fx : subLayers)
        fx->setLayerCallback (callback);
}

bool Layer::acceptsFx (const Layer* fx) const
{
    if (fx == nullptr)
        return false;
    // The effect's stage picks the question. insertSubLayer does not ask this itself, so callers
    // that care must check first.
    return fx->getFxStage() == FxStage::after ? acceptsAfterFx() : acceptsBeforeFx();
}

bool Layer::hasActiveAfterFx() const
{
    // An effect at zero opacity does not count, which spares copyToAfterFxBuffer the buffer and
    // the copy.
    return std::any_of (subLayers.begin(), subLayers.end(), [] (const auto& fx)
                        { return fx->isVisible() && fx->getOpacity() > 0.0f && fx->getFxStage() == FxStage::after; });
}

// Null means that no after-stage effect needs the buffer. Otherwise the result has the size of the
// image, but only the pixels inside the rectangle are refreshed; the rest keeps what a reused
// buffer held.
SxImageRgbaBytes* Layer::copyToAfterFxBuffer (const SxImageRgbaBytes* image, const SxBox& rectangle, bool unpremultiply)
{
    if (image == nullptr || ! hasActiveAfterFx())
        return nullptr;

    const int width = image->getWidth();
    const int height = image->getHeight();
    if (! afterFxBuffer || ! sameSize (*afterFxBuffer, *image))
    {
        afterFxBuffer = {};
        afterFxBuffer = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    }
    if (image->isEmpty())
        return afterFxBuffer.get();

    // Whole pixels from the truncated top-left corner while the coordinate stays within the inclusive
    // bottom-right, kept inside both images.
    const int left = std::max (0, truncToInt (rectangle.minX));
    const int top = std::max (0, truncToInt (rectangle.minY));
    // Floor matters below zero: a maxX of -0.5 gives -1 and so an empty range, where truncation
    // would give 0 and copy one column. From minX 10.7 to maxX 20.2 the columns are 10 to 20.
    const int right = std::min (width - 1, truncToInt (std::floor ((double) rectangle.maxX)));
    const int bottom = std::min (height - 1, truncToInt (std::floor ((double) rectangle.maxY)));
    if (left > right || top > bottom)
        return afterFxBuffer.get();

    const size_t bytes = (size_t) (right - left + 1) * 4;
    auto* buffer = afterFxBuffer.get();
    // Rows are counted from top, and each block of rows writes only its own part of the buffer, so
    // the blocks can run side by side.
    parallelForRows (bottom - top + 1, rowsForPixels (right - left + 1), [&] (int firstRow, int endRow)
    {
        for (int y = top + firstRow; y < top + endRow; ++y)
        {
            const uint8_t* in = image->getRow (y) + (size_t) left * 4;
            uint8_t* out = buffer->getRow (y) + (size_t) left * 4;
            std::memcpy (out, in, bytes);
            if (! unpremultiply)
                continue;
            for (size_t i = 0; i < bytes; i += 4)
            {
                const int alpha = out[i + PixelOffset::alpha];
                // Zero would divide by zero, and at 255 the colours are already at full scale.
                if (alpha == 0 || alpha == 255)
                    continue;
                // A colour of 64 at alpha 128 becomes 255 * 64 / 128 = 127. A colour above its
                // alpha, such as 200 at 100, would give 510 and is capped at 255.
                for (int c = PixelOffset::red; c <= PixelOffset::blue; ++c)
                    out[i + c] = (uint8_t) std::min (255, 255 * out[i + c] / alpha);
            }
        }
    });
    return buffer;
}

SxComponent* Layer::getToolPanel() const noexcept
{
    return toolPanel.getComponent();
}

void Layer::addEdgePlacementTool (SxPlacementTool& tool, SxPlacementToolCallback* callback, const juce::Image& normal,
                                  const juce::Image& over, const juce::Image& down)
{
    tool.setButtonPictures (normal, over, down);
    setBoundsExpression (tool.getButton(), "0, 0, left + 50, top + 27");
    tool.getButton().setTooltip ("Use this to move around your painted edge.");
    tool.callback = callback;
    tool.toggleSelectionOnEmptyClick = true;
    tool.attachToDocumentView();
    // The address goes into tools, whose entries deleteTools deletes, so the tool must have been
    // created with new.
    addTool (&tool, true);
}

void Layer::addResetToolButton (SxTool& tool, const juce::Image& normal, const juce::Image& down, const juce::String& tooltip)
{
    auto* reset = new SxImageButton ("resetImageToolButton");
    reset->setComponentID ("resetImageToolButton");
    // The normal picture also serves for the mouse-over state; only the pressed state has its own.
    reset->setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
    if (tooltip.isNotEmpty())
        reset->setTooltip (tooltip);
    // Clicks arrive in buttonClicked and from there in controlChanged, where the component ID can
    // tell this button apart.
    reset->addListener (this);
    tool.getOptionPanel().addAndMakeVisible (reset);
    setBoundsExpression (*reset, "0, 3, left + 24, top + 24");
}

SxMainTabComponent* Layer::prepareAdjustPage (const char* tabStem)
{
    // There is no page before createTabs or after panelsClosed, so callers must be ready for null.
    if (tabs.empty() || tabs.front() == nullptr)
        return nullptr;
    auto* page = tabs.front();
    page->prepareAdjustPage (tabStem);
    return page;
}

SxComponent* Layer::ensureToolPanel()
{
    if (toolPanel == nullptr)
        toolPanel = new SxComponent (juce::String());
    return toolPanel.getComponent();
}

Layer* Layer::getRootLayer() noexcept
{
    auto* root = this;
    // The walk ends because insertSubLayer refuses to take in an ancestor.
    while (root->parent != nullptr)
        root = root->parent;
    return root;
}

Layer* Layer::getSubLayer (int index) const noexcept
{
    return index >= 0 && index < (int) subLayers.size() ? subLayers[(size_t) index].get() : nullptr;
}

int Layer::indexOfSubLayer (const Layer* fx) const noexcept
{
    for (size_t i = 0; i < subLayers.size(); ++i)
        if (subLayers[i].get() == fx)
            return (int) i;
    return -1;
}

// Returns a snapshot of plain pointers: ownership stays here, and the list does not follow later
// insertions or removals.
std::vector<Layer*> Layer::getSubLayers() const
{
    std::vector<Layer*> list;
    list.reserve (subLayers.size());
    for (auto& fx : subLayers)
        list.push_back (fx.get());
    return list;
}

void Layer::dropBeforeFxCache() noexcept
{
    // The three fields change together, so a dropped cache keeps no pointer to a source image that
    // may be gone.
    beforeFxCache = {};
    beforeFxSource = nullptr;
    beforeFxSourceId.clear();
}

void Layer::dropFxBuffers() noexcept
{
    afterFxBuffer = {};
    dropBeforeFxCache();
}
