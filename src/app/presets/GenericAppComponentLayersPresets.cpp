// The main component's presets: the naming dialogs and the save, the preset load (timer 300), random
// presets and layers, and the default layers every new photo receives.
#include "app/GenericAppComponentLayers.h"

#include "app/presets/SavePresetActivityWindow.h"
#include "app/render/RenderThread.h"
#include "core/settings/PropertiesFileXml.h"
#include "core/storage/OutsideText.h"
#include "core/storage/OutsideXml.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/storage/PropertySetFile.h"
#include "layers/stack/LayerManager.h"
#include "panels/PresetImageListCategory.h"
#include "panels/PresetManagerCategory.h"
#include "widgets/alerts/SxAlertComponent.h"
#include "widgets/dialogs/SxNamingDialog.h"

namespace
{
    // ".prel" does not end in ".pre", so an endsWith test for effect presets leaves layer presets
    // out.
    constexpr const char* effectExtension = ".pre";
    constexpr const char* layerExtension = ".prel";
    // Used both to open the dialog and to recognise it by component name in nameDialogFinished, so
    // the two places must share this constant.
    constexpr const char* layerPresetDialogId = "PresetLayersSaveDialog";
}

//==============================================================================================
// Saving presets

void GenericAppComponentLayers::showSavePresetDialog()
{
    namingDialog = new SxNamingDialog ("PresetSaveDialog", this, "Save Preset");
}

void GenericAppComponentLayers::showSaveLayersPresetDialog()
{
    namingDialog = new SxNamingDialog (layerPresetDialogId, this, "Save selected Layer(s) as Preset");
}

void GenericAppComponentLayers::namingDialogFinished (const juce::String& name, SxNamingDialog* dialog)
{
    nameDialogFinished (name, dialog);
}

// Asks the style browser, a component, for its current folder, so call it on the message thread.
// Without a browser the general EffectPresets folder is used.
juce::File GenericAppComponentLayers::getPresetSaveFolder() const
{
    if (parts.styleBrowser != nullptr)
        return parts.styleBrowser->getCurrentPresetFolder();
    return getSupportFolder().getChildFile ("EffectPresets");
}

// Decides between saving at once and asking first. Both routes end in savePresetNow, and both
// reach it through a callback after this method has returned, so they carry the folder, name and
// kind by value.
void GenericAppComponentLayers::nameDialogFinished (const juce::String& name, juce::Component* dialog)
{
    // Only the dialog opened last may answer; a late message from an earlier one, or an empty
    // name, is dropped.
    if (dialog == nullptr || dialog != namingDialog.getComponent() || name.isEmpty())
        return;
    // Clearing the pointer makes a second message from the same dialog fail the test above, so one
    // dialog cannot save twice.
    namingDialog = nullptr;
    const bool isLayerPreset = dialog->getName() == layerPresetDialogId;
    pendingPresetIsLayerPreset = isLayerPreset;

    // The folder is asked for here, on the message thread; the worker only gets the answer.
    const auto folder = getPresetSaveFolder();
    // For the name "Sunset" the two candidates are "Sunset.pre" and "Sunset.prel".
    const auto effectFile = folder.getChildFile (name + effectExtension);
    const auto layerFile = folder.getChildFile (name + layerExtension);
    // Either kind of that name counts: saving one removes the other, so it is never lost unasked.
    juce::Component::SafePointer<GenericAppComponentLayers> self (this);
    if (! effectFile.existsAsFile() && ! layerFile.existsAsFile())
    {
        // After the dialog's own message has ended (it deletes the dialog): the save runs a modal loop.
        juce::MessageManager::callAsync ([self, folder, name, isLayerPreset]
        {
            // The component may have been deleted before the queued call runs; the SafePointer is
            // null then and nothing is saved.
            if (self != nullptr)
                self->savePresetNow (folder, name, isLayerPreset);
        });
        return;
    }
    if (auto* view = getDocumentViewComponent())
        view->setMouseCursor (juce::MouseCursor::NormalCursor);
    // Both "No" and "Cancel" end here without saving, and the naming dialog is not opened again.
    askToReplacePreset (name, [self, folder, name, isLayerPreset] (int answer)
    {
        if (self != nullptr && answer == saveAnswerYes)
            self->savePresetNow (folder, name, isLayerPreset);
    });
}

// Returns at once, because a callback is passed: the reply arrives later on the message thread.
// JUCE's 1 and 2 become yes and no, and the 0 of a cancelled or dismissed box becomes cancel.
void GenericAppComponentLayers::askToReplacePreset (const juce::String& name, std::function<void (int)> reply)
{
    juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::InfoIcon, "Replace Preset?",
                                           "You already have a preset named \"" + name + "\". Would you like to replace it?",
                                           "Yes", "No", "Cancel", this,
                                           juce::ModalCallbackFunction::create ([reply] (int result)
    {
        reply (result == 1 ? saveAnswerYes : result == 2 ? saveAnswerNo : saveAnswerCancel);
    }));
}

// Runs on the message thread. With a layer stack the writing goes to a worker behind a modal
// window; without one it happens right here. In both cases the result is known before the code
// below continues, and a failure leaves the browser's preview and the timers untouched.
void GenericAppComponentLayers::savePresetNow (const juce::File& folder, const juce::String& name, bool isLayerPreset)
{
    stopPreviewThread();
    juce::String error;
    bool saved = false;
    if (usesLayerStack())
        saved = runPresetSave (folder, name, isLayerPreset, error);
    else
    {
        saved = writePresetInto (folder, name, isLayerPreset, error);
    }
    if (! saved)
    {
        showProjectFailedMessage ("Preset Not Saved", error);
        return;
    }
    // A preview rendered for the old file would hide the new one's picture.
    if (parts.styleBrowser != nullptr)
        parts.styleBrowser->forgetRenderedPreview (
            folder.getChildFile (name + (isLayerPreset ? layerExtension : effectExtension)).getFullPathName());
    startTimer (styleBrowserReloadTimer, 400);
    startTimer (3005, 2000);
}

bool GenericAppComponentLayers::runPresetSave (const juce::File& folder, const juce::String& name, bool isLayerPreset,
                                               juce::String& error)
{
    // The writer renders the stack: a preview render still running must not share it.
    finishPreviewRender();
    SavePresetActivityWindow window (this, name, isLayerPreset, folder);
    window.runThread (SavePresetActivityWindow::priority);
    // runThread has returned by now, so the worker's result fields can be read without a lock.
    error = window.getError();
    return window.hasSucceeded();
}

// Form for callers that need no outcome: it picks the folder itself, so it belongs on the message
// thread, and it drops both the success flag and the error text.
void GenericAppComponentLayers::writePreset (const juce::String& name, bool isLayerPreset)
{
    juce::String error;
    writePresetInto (getPresetSaveFolder(), name, isLayerPreset, error);
}

// Collects the settings, renders a preview and writes both into one file. It runs on the worker
// thread when called through runPresetSave and on the message thread otherwise, so it must not
// touch components; that is why the folder comes in as an argument.
bool GenericAppComponentLayers::writePresetInto (const juce::File& folder, const juce::String& name, bool isLayerPreset,
                                                 juce::String& error)
{
    auto* manager = getLayerManager();
    if (manager == nullptr)
    {
        error = "There are no layers to save.";
        return false;
    }
    SxPropertySet set;
    SaveOptions options;
    options.forPreset = true;
    // The layer preset is tested first, so it holds just the selected layers whichever mode is in
    // use. Otherwise the whole stack is saved, or the first effect layer where there is no stack.
    if (isLayerPreset)
        manager->saveSelectedLayers (set);
    else if (usesLayerStack())
        manager->saveLayerStack (set, options);
    else if (auto* effect = manager->getFirstEffectLayer())
        effect->saveSettings (set, options);

    auto render = SxRef<SxImageRgbaBytes>::adopt (manager->renderStack (nullptr, false, true));
    const auto preview = PropertySetFile::makePreviewJpeg (render.get());
    // Lets go of the full-size render before the file is written; only the JPEG is still needed.
    render = {};

    const auto target = folder.getChildFile (name + (isLayerPreset ? layerExtension : effectExtension));
    // Leaving here on failure skips the deletions below, so a preset of the other kind with this
    // name survives a failed save.
    if (! PropertySetFile::writeFile (target, set, preview, compressesPresets(), error))
        return false;
    // One name, one preset: the other kind and a picture of older versions go once the new file is in place.
    folder.getChildFile (name + (isLayerPreset ? effectExtension : layerExtension)).deleteFile();
    folder.getChildFile (name + ".jpg").deleteFile();
    return true;
}

//==============================================================================================
// Loading presets

void GenericAppComponentLayers::loadPresetFile (const juce::File& file)
{
    // A load still waiting on its timer must not fire after this newer choice.
    stopTimer (302);
    stopTimer (presetLoadTimer);
    if (RenderThread::getCurrent() != nullptr || renderInProgress())
        return;
    // The file is remembered even when there is no working image yet and the method stops just
    // below.
    presetToLoad = file;
    const auto size = file.getSize();
    if (! hasWorkingImage())
        return;
    // The integer division puts the limit at 5,120,000 bytes: 5,119,999 / 1024 gives 4999 and
    // loads at once, while one byte more gives 5000 and waits for the timer. With a layer stack
    // the load is deferred at any size.
    if (! usesLayerStack() && size / 1024 <= 4999)
    {
        applyPendingPreset();
        return;
    }
    if (shouldShowRenderOverlay())
        showActivityOverlay ("Loading Preset", true, true);
    // The 100 ms delay lets the message loop draw the overlay before the load occupies the thread.
    startTimer (presetLoadTimer, 100);
}

// The folder counts as well as the extension: "Layer_Presets/Glow.pre" is a layer preset, and so
// is "Glow.PREL" in any folder. Only the direct parent folder is looked at.
bool GenericAppComponentLayers::isLayerPresetFile (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (layerExtension)
        || file.getParentDirectory().getFileName() == "Layer_Presets";
}

// Loads the file kept in presetToLoad, either straight from loadPresetFile or after its delay.
// Each way out that starts no render hides the overlay, which may already be showing.
void GenericAppComponentLayers::applyPendingPreset()
{
    // JUCE timers repeat until stopped; left running, this one would load the preset again every
    // 100 ms.
    stopTimer (presetLoadTimer);
    stopTimer (302);
    auto* manager = getLayerManager();
    // Checked again although loadPresetFile did so, because a render may have begun during the
    // delay.
    if (RenderThread::getCurrent() != nullptr || renderInProgress() || manager == nullptr)
    {
        hideActivityOverlay();
        return;
    }
    const auto file = presetToLoad;
    if (! usesLayerStack())
    {
        const auto contents = PropertySetFile::readFile (file, PropertySetFile::Fallback::xmlDocument);
        auto* effect = manager->getFirstEffectLayer();
        if (effect != nullptr && contents.holdsSettings())
        {
            // The settings go in first, and the recipe, the undo step and the render follow, so
            // that all three see the new values.
            effect->loadSettings (contents.properties, SaveOptions());
            effect->setNeedsRender (true);
            regeneratePaintingRecipe();
            pushUndo();
            requestRender();
        }
        else
            hideActivityOverlay();
        return;
    }

    // A layer preset adds to the stack and keeps the current tool. A full preset replaces the
    // layers the tool may be working on, so the tool is dropped first.
    const bool layerPreset = isLayerPresetFile (file);
    if (! layerPreset)
        setActiveTool (nullptr);
    // Starts at 1: layer 0 is left out here, just as its controls are not shown after a load.
    for (int i = 1; i < manager->getNumLayers(); ++i)
        manager->getLayer (i)->panelsClosed();
    const auto contents = PropertySetFile::readFile (file, layerPreset ? PropertySetFile::Fallback::none
                                                                       : PropertySetFile::Fallback::xmlDocument);
    const auto& set = contents.properties;
    if (! contents.holdsSettings())
    {
        hideActivityOverlay();
        refreshLayerPanel();
        return;
    }
    applyPresetSet (set, layerPreset);
}

// Puts a set that was already read into the stack. Loading a full stack counts as a change in
// every case, whereas appending can be refused; a refusal is reported as too many layers and
// leaves no undo step and requests no render.
void GenericAppComponentLayers::applyPresetSet (const SxPropertySet& set, bool layerPreset)
{
    auto* manager = getLayerManager();
    bool changed = true;
    if (layerPreset)
        changed = manager->appendLayersFromRecord (set, this, false);
    else
        manager->loadLayerStack (set, this, SaveOptions(), false);
    if (changed)
        regeneratePaintingRecipe();
    refreshLayerPanel();
    auto* selected = manager->getSelectedLayer();
    if (selected != nullptr && selected != manager->getLayer (0))
        showLayerControls (selected);
    if (! changed)
    {
        hideActivityOverlay();
        showTooManyLayersAlert();
        return;
    }
    manager->markAllNeedRender();
    pushUndo();
    requestRender();
}

void GenericAppComponentLayers::showTooManyLayersAlert()
{
    new SxAlertComponent ("ExceededLayers", "Too Many Layers",
                          "Cannot add this as it will exceed the maximum number of layers.", this);
}

//==============================================================================================
// Random presets, random layers, defaults

void GenericAppComponentLayers::randomizeSelectedLayer()
{
    auto* manager = getLayerManager();
    if (manager == nullptr)
        return;
    if (usesLayerStack())
        manager->randomizeSelectedLayer();
    else if (auto* effect = manager->getFirstEffectLayer())
    {
        effect->randomizeSettings();
        manager->invalidateLayer (effect, true);
    }
    // The undo step is pushed after the change, as in the other preset and random paths here.
    pushUndo();
}

void GenericAppComponentLayers::addLayerFromStyleBrowser (int index)
{
    stopPreviewThread();
    addLayerFromCategory (index, true);
    pushUndo();
    startTimer (3005, 2000);
}

// Gives 0 to count - 1, for example 0 to 4 for five layers. A missing or empty category also gives
// 0, so the result alone does not prove that a layer exists.
int GenericAppComponentLayers::pickRandomLayerIndex()
{
    const auto* category = catalogue.getCurrentCategoryEntry();
    const int count = category != nullptr ? (int) category->layers.size() : 0;
    return count > 0 ? juce::Random().nextInt (count) : 0;
}

void GenericAppComponentLayers::randomize()
{
    if (usesLayerStack())
    {
        applyRandomPreset();
        return;
    }
    auto* manager = getLayerManager();
    if (manager == nullptr)
        return;
    addLayerFromCategory (pickRandomLayerIndex(), false);
    manager->randomizeAllLayers();
    manager->markAllNeedRender();
    requestRender();
    pushUndo();
    startTimer (3005, 2000);
}

// The match is case-sensitive, unlike the one used when built-in presets are installed, so an item
// ending in ".PRE" is not offered.
juce::StringArray GenericAppComponentLayers::listRandomPresetItems (const juce::String& category) const
{
    juce::StringArray items;
    for (const auto& item : getResourceNames (category, true))
        if (item.endsWith (effectExtension))
            items.add (item);
    return items;
}

// Picks a category and then an item in it, so presets in small categories come up more often than
// those in large ones. The data comes from the resources rather than from a preset file, and the
// loading steps otherwise follow the full-stack path of applyPendingPreset.
void GenericAppComponentLayers::applyRandomPreset()
{
    const auto categories = getCategoryNames();
    auto* manager = getLayerManager();
    if (categories.isEmpty() || manager == nullptr)
        return;
    auto& random = juce::Random::getSystemRandom();
    // nextFloat stays below 1, so the index stays below the size: with 8 categories, 0.5 gives 4
    // and 0.99 gives 7.
    const auto category = categories[(int) (random.nextFloat() * (float) categories.size())];
    const auto items = listRandomPresetItems (category);
    if (items.isEmpty())
        return;
    const auto item = items[(int) (random.nextFloat() * (float) items.size())];
    juce::MemoryBlock bytes;
    loadResourceData (category, item, bytes);
    presetToLoad = juce::File();
    if (bytes.isEmpty() || RenderThread::getCurrent() != nullptr || renderInProgress())
        return;
    stopTimer (302);
    stopTimer (presetLoadTimer);
    setActiveTool (nullptr);
    for (int i = 1; i < manager->getNumLayers(); ++i)
        manager->getLayer (i)->panelsClosed();
    // The stream reads the block in place without copying, so bytes must outlive it.
    juce::MemoryInputStream in (bytes, false);
    const auto contents = PropertySetFile::read (in, PropertySetFile::Fallback::xmlDocument);
    if (! contents.holdsSettings())
        return;
    manager->loadLayerStack (contents.properties, this, SaveOptions(), false);
    // Has to follow the load, which would otherwise overwrite the random values.
    if (randomizesLoadedPreset())
        manager->randomizeAllWithStack();
    refreshLayerPanel();
    auto* selected = manager->getSelectedLayer();
    if (selected != nullptr && selected != manager->getLayer (0))
        showLayerControls (selected);
    manager->markAllNeedRender();
    pushUndo();
    requestRender();
}

void GenericAppComponentLayers::saveLayersAsDefaults()
{
    stopPreviewThread();
    auto* manager = getLayerManager();
    auto* defaults = getDefaultLayerSettingsFile();
    if (manager == nullptr || defaults == nullptr)
        return;
    SxPropertySet set;
    if (usesLayerStack())
        manager->saveLayerStack (set, SaveOptions());
    else if (auto* effect = manager->getFirstEffectLayer())
        effect->saveSettings (set, SaveOptions());
    // The whole set is stored as XML text under a single key, and the file is saved at once.
    defaults->setValue ("startupLayerSettings", PropertiesFileXml::valueText (*set.createXml()));
    defaults->saveIfNeeded();
    // Removes the same key from the general settings, so the defaults file is the one place that
    // holds it.
    if (auto* settings = getSettingsFile())
        settings->removeValue ("startupLayerSettings");
    startTimer (4001, 200);
}

void GenericAppComponentLayers::rebuildDefaultPresets()
{
    if (usesLayerStack())
        rebuildBuiltInPresets (true);
    else
        for (auto* prototype : catalogue.getAllPrototypes())
            prototype->refreshCatalogueEntry();
    if (parts.styleBrowser != nullptr)
        parts.styleBrowser->buildPanel();
}

SxPropertySet GenericAppComponentLayers::readPropertySetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // The size is checked before loading, so an oversized file is never read into memory. A
    // missing file has size 0, passes that test and then fails to load, which also gives an empty
    // set.
    if (file.getSize() > PropertySetFile::maxXmlBytes || ! file.loadFileAsData (bytes))
        return {};
    return PropertySetFile::readXmlDocument (bytes.getData(), bytes.getSize());
}

juce::StringArray GenericAppComponentLayers::readPresetTextLines (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (file.getSize() > PropertySetFile::maxXmlBytes || ! file.loadFileAsData (bytes))
        return {};
    // Parsed only as a test: a file that is valid XML is not a text preset and gives no lines.
    // Callers get the same empty array for an unreadable or oversized file.
    if (OutsideXml::parse (static_cast<const char*> (bytes.getData()), bytes.getSize()) != nullptr)
        return {};
    juce::StringArray lines;
    lines.addLines (OutsideText::fromBytes (static_cast<const char*> (bytes.getData()), bytes.getSize()));
    return lines;
}
