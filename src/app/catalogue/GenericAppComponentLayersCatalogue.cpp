// The main component's layer catalogue: building it, choosing categories, the add-layer menu and
// creating layers from the catalogue's prototypes.
#include "app/GenericAppComponentLayers.h"

#include "app/render/StaticImageLayer.h"
#include "imaging/resources/EmbeddedResources.h"
#include "layers/stack/LayerManager.h"

// A missing resource, a size of zero or an undecodable picture each give a null image instead of
// an error, so the category is still added, just without an icon. A valid picture is stretched to
// 128 x 128 whatever its proportions.
juce::Image GenericAppComponentLayers::makeCategoryIcon()
{
    int size = 0;
    const auto* bytes = findEmbeddedResource ("icon_png", size);
    if (bytes == nullptr || size <= 0)
        return {};
    // Our own embedded picture: the framework's decoder is fine for it.
    const auto icon = juce::ImageFileFormat::loadFrom (bytes, (size_t) size);
    if (! icon.isValid())
        return {};
    return icon.rescaled (128, 128, juce::Graphics::mediumResamplingQuality);
}

void GenericAppComponentLayers::addCatalogueLayer (Layer* prototype)
{
    // LayerCatalogue::addLayer drops a prototype while there is no category, so the first one to
    // arrive creates a category named after the app folder.
    if (catalogue.isEmpty())
        catalogue.addCategory (getAppFolderName(), makeCategoryIcon());
    catalogue.addLayer (prototype);
}

void GenericAppComponentLayers::selectCategoryByName (const juce::String& name)
{
    // An unknown name comes back as 0, so it selects the first category unless that is already
    // current.
    const int index = catalogue.findCategory (name);
    if (index != catalogue.getCurrentCategory())
        selectCategoryAt (index);
}

void GenericAppComponentLayers::selectCategory (int index)
{
    // With no categories the upper limit below would be -1, under the lower limit 0, which jlimit
    // does not accept.
    if (catalogue.isEmpty())
        return;
    // An index past either end means the nearest category: the current one again adds nothing.
    const int clamped = juce::jlimit (0, catalogue.getNumCategories() - 1, index);
    if (clamped != catalogue.getCurrentCategory())
        selectCategoryAt (clamped);
}

void GenericAppComponentLayers::selectCategoryAt (int index)
{
    // Must come before addLayerFromCategory, which looks up its prototype in the current category.
    // Choosing a category therefore also shows the first prototype of its own list; if that list
    // is empty, the document stays as it is.
    catalogue.setCurrentCategory (index);
    if (auto* settings = getSettingsFile())
        settings->setValue ("LastCategory", index);
    // The style browser's title and segment bar follow once the browser exists.
    addLayerFromCategory (0, true);
}

// The new layer is wired to the manager and the photo but not put into the stack: the caller
// receives a released pointer and has to take ownership.
Layer* GenericAppComponentLayers::createLayerFromPrototype (Layer* prototype)
{
    if (prototype == nullptr)
        return nullptr;
    auto layer = prototype->createInstance();
    layer->randomizeSettings();
    layer->setLayerManager (getLayerManager());
    layer->setLayerCallback (this);
    layer->documentImageChanged (getWorkingSizePhoto(), false);
    layer->setNeedsRender (true);
    return layer.release();
}

// With a layer stack the argument serves only as a prototype: a fresh instance is appended and
// returned, and the argument stays with its owner. Without one, the argument itself becomes the
// single effect layer, so the returned pointer equals the one passed in.
Layer* GenericAppComponentLayers::addLayer (Layer* layer, bool select)
{
    auto* manager = getLayerManager();
    if (layer == nullptr || manager == nullptr)
        return nullptr;
    Layer* added = layer;
    if (usesLayerStack())
    {
        auto instance = layer->createInstance();
        instance->randomizeSettings();
        instance->setLayerManager (manager);
        instance->setLayerCallback (this);
        added = instance.release();
        manager->appendLayer (added);
        added->documentImageChanged (getWorkingSizePhoto(), false);
    }
    else
    {
        layer->setLayerManager (manager);
        layer->setLayerCallback (this);
        manager->replaceSingleEffectLayer (layer, true);
        manager->selectLayer (layer, true);
    }
    added->setNeedsRender (true);
    manager->invalidateLayer (added, select);
    return added;
}

void GenericAppComponentLayers::addLayerFromCategory (int index, bool select)
{
    if (auto* prototype = catalogue.getCurrentPrototype (index))
        showCatalogueLayer (prototype, select);
}

void GenericAppComponentLayers::showCatalogueLayer (Layer* prototype, bool select)
{
    auto* manager = getLayerManager();
    // Nothing can be shown until the stack has a static image at the bottom. The count is tested
    // before layer 0 is fetched.
    if (prototype == nullptr || manager == nullptr || manager->getNumLayers() == 0
        || dynamic_cast<StaticImageLayer*> (manager->getLayer (0)) == nullptr)
        return;
    // In single-effect mode, picking the class already shown keeps that layer and its settings
    // instead of replacing it with a newly randomized one.
    if (! usesLayerStack() && manager->getNumLayers() > 1
        && manager->getLayer (1)->getClassName() == prototype->getClassName())
        return;

    // Has to happen before the new layer is added and selected; afterwards these getters would no
    // longer name the layer being left.
    if (auto* showing = usesLayerStack() ? manager->getSelectedLayer() : manager->getFirstEffectLayer())
        showing->panelsClosed();
    for (auto* cached : catalogue.getTopLevelPrototypes())
        cached->releaseCaches();
    setActiveTool (nullptr);

    // Layers in a document are always instances of their own: the prototypes stay with the registries.
    auto instance = prototype->createInstance();
    instance->randomizeSettings();
    instance->setLayerManager (manager);
    instance->setLayerCallback (this);
    instance->documentImageChanged (getWorkingSizePhoto(), false);
    auto* layer = instance.release();
    if (usesLayerStack())
        manager->appendLayer (layer);
    else
        manager->replaceSingleEffectLayer (layer, true);

    manager->selectLayer (layer, true);
    layer->setNeedsRender (true);
    manager->invalidateLayer (layer, select);
    // While recorded settings are being replayed, the layer is added and invalidated as usual but
    // no panels open.
    if (recordedActionLength != 0)
        return;
    showCataloguePanels (*layer);
}

