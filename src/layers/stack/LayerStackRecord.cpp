/*
 * Writes a layer stack into a flat property set with numbered keys and builds layers back from it.
 * Whole-stack records number layers by stack position from 1, as the photo is not stored;
 * selected-layer records count from 0. Settings travel as one-line XML text, except that undo
 * records nest a layer's own settings as a sub-set. On loading, a layer is created by class name,
 * linked, given its settings, then its FX, and only then handed to the stack. An undo record that
 * matches the live stack takes a shortcut and reloads one layer in place.
 */
#include "layers/stack/LayerStackRecord.h"

#include "core/storage/OutsideXml.h"
#include "core/storage/StoredCount.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/SubLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "core/services/AppServices.h"

#include <algorithm>

namespace
{
    constexpr const char* keyLayerCount = "LayerCount";
    constexpr const char* keySelectedLayer = "SelectedLayer";
    constexpr const char* keySelectedSubLayer = "SelectedSubLayer";
    constexpr const char* keyActiveUndoLayer = "ActiveUndoLayer";
    constexpr const char* keyClassName = "ClassName";
    constexpr const char* keyEffectDictionary = "EffectDictionary";
    constexpr const char* keySubLayerCount = "SubLayerCount";
    constexpr const char* keySubLayerClassName = "SubLayerClassName";
    constexpr const char* keySubLayerEffectDictionary = "SubLayerEffectDictionary";

    juce::String indexed (const char* key, int index)
    {
        // Index 2 with "ClassName" gives "ClassName2".
        return key + juce::String (index);
    }

    juce::String subSuffix (int layerIndex, int fxIndex)
    {
        // FX 0 of layer 2 gets "2Sub0", hence "SubLayerClassName2Sub0".
        return juce::String (layerIndex) + "Sub" + juce::String (fxIndex);
    }

    // Layers above the photo layer the application allows; -1 for no limit.
    int maxLayerCount()
    {
        return AppServices::get().getMaxLayerCount();
    }

    void writeLayer (const Layer& layer, SxPropertySet& record, int index, const SaveOptions& options, bool nested)
    {
        record.setString (indexed (keyClassName, index), layer.getClassName());
        SxPropertySet settings;
        layer.saveSettings (settings, options);
        // Must agree with the reader: load expects a sub-set when forUndo is set and text
        // otherwise. FX settings below are text in both cases, because loadSubLayer reads nothing
        // else.
        if (nested)
            record.setSubSet (settings, indexed (keyEffectDictionary, index));
        else
            record.setString (indexed (keyEffectDictionary, index), LayerStackRecord::settingsText (settings));

        const auto fxList = layer.getSubLayers();
        record.setInt (indexed (keySubLayerCount, index), (int) fxList.size());
        for (size_t j = 0; j < fxList.size(); ++j)
        {
            const auto suffix = subSuffix (index, (int) j);
            record.setString (keySubLayerClassName + suffix, fxList[j]->getClassName());
            SxPropertySet fxSettings;
            fxList[j]->saveSettings (fxSettings, options);
            record.setString (keySubLayerEffectDictionary + suffix, LayerStackRecord::settingsText (fxSettings));
        }
    }

    bool hasAnyFx (const LayerManager& stack, const SxPropertySet& record, int layerCount)
    {
        // FX are looked for in the selection, the live stack and the record, since any of them
        // rules out the one-layer reload, which restores no FX.
        if (readStoredInt (record, keySelectedSubLayer, -1) >= 0)
            return true;
        for (auto* layer : stack.getLayers())
            if (layer->getNumSubLayers() > 0)
                return true;
        for (int i = 1; i <= layerCount; ++i)
            if (readStoredInt (record, indexed (keySubLayerCount, i), 0) > 0)
                return true;
        return false;
    }

    // Reloads one layer of an unchanged stack from an undo snapshot; false when the snapshot does not
    // match the stack.
    bool reloadUndoLayer (LayerManager& stack, const SxPropertySet& record, const SaveOptions& options,
                          int selectedLayer)
    {
        const int layers = stack.getNumLayers();
        const int layerCount = readStoredInt (record, keyLayerCount, 0);
        // The stored count leaves out the photo, so a stack of three matches a LayerCount of 2.
        // The sum is made in long long because a stored count may be as large as an int can hold.
        if (! options.forUndo || (long long) layerCount + 1 != layers || stack.getSelectedLayerIndex() != selectedLayer
            || hasAnyFx (stack, record, layerCount))
            return false;
        const int active = readStoredInt (record, keyActiveUndoLayer, -1);
        // The photo at 0 is not in the record, so only 1 to layers - 1 can be reloaded; anything
        // else leads to a full rebuild.
        if (active <= 0 || active >= layers)
            return false;
        // Every class name must match before anything is loaded, so a refusal leaves the stack
        // untouched for the rebuild.
        for (int i = 1; i <= layerCount; ++i)
            if (record.getValue (indexed (keyClassName, i)) != stack.getLayer (i)->getClassName())
                return false;

        stack.getLayer (active)->loadSettings (record.getSubSet (indexed (keyEffectDictionary, active)), options);
        if (auto* callback = stack.getCallback())
        {
            callback->stackNeedsRender (AppServices::get().layerStackLoadedFlag(), nullptr);
        }
        return true;
    }
}

//==============================================================================================
juce::String LayerStackRecord::settingsText (const SxPropertySet& settings)
{
    return SxPropertySet::toOneLineXml (*settings.createXml());
}

std::string LayerStackRecord::actionDataText (const LayerManager* stack, bool wholeStack)
{
    SxPropertySet set;
    Layer* first = stack != nullptr ? stack->getFirstEffectLayer() : nullptr;
    // Either the whole stack or just the first effect layer's settings are written. EffectName
    // comes from that first layer in both cases and is empty when there is none.
    if (stack != nullptr && wholeStack)
        save (*stack, set, SaveOptions());
    else if (first != nullptr)
        first->saveSettings (set, SaveOptions());
    set.setString ("EffectName", first != nullptr ? first->getDisplayName() : juce::String());
    auto xml = set.createXml();
    xml->setTagName ("actionData");
    return xml->toString().toStdString();
}

bool LayerStackRecord::restoreSettings (const juce::String& text, SxPropertySet& settings)
{
    if (text.isEmpty())
        return false;
    // The one reader of stored settings text: outside XML, through the parser made for hostile input.
    auto xml = OutsideXml::parse (text);
    if (xml == nullptr)
        return false;
    // Reached only after a successful parse, so on failure settings keeps what it held.
    settings.restoreFromXml (*xml);
    return true;
}

//==============================================================================================
void LayerStackRecord::save (const LayerManager& stack, SxPropertySet& record, const SaveOptions& options)
{
    const int layers = stack.getNumLayers();
    // Four layers give a LayerCount of 3 and keys 1 to 3. An empty stack would give -1, so the
    // count is held at 0.
    record.setInt (keyLayerCount, std::max (0, layers - 1));
    record.setInt (keySelectedLayer, stack.getSelectedLayerIndex());
    int selectedSubLayer = -1;
    // An FX is stored as its index within its parent; -1 means that a stack layer, or nothing, is
    // selected.
    if (auto* selection = stack.getSelectedLayer(); selection != nullptr && selection->getParent() != nullptr)
        selectedSubLayer = selection->getParent()->indexOfSubLayer (selection);
    record.setInt (keySelectedSubLayer, selectedSubLayer);

    for (int i = 1; i < layers; ++i)
        writeLayer (*stack.getLayer (i), record, i, options, options.forUndo);
}

void LayerStackRecord::load (LayerManager& stack, const SxPropertySet& record, LayerCallback* layerCallback,
                             const SaveOptions& options, bool notify)
{
    const int selectedLayer = readStoredInt (record, keySelectedLayer, -1);
    const int layerCount = storedCountBoundedByEntries (record, keyLayerCount);
    const int selectedSubLayer = readStoredInt (record, keySelectedSubLayer, -1);

    // Tried before the removal below, because it reuses the layers that are already there.
    if (reloadUndoLayer (stack, record, options, selectedLayer))
        return;

    stack.removeEffectLayers (false, true);

    const int limit = maxLayerCount();
    int loaded = 0;
    Layer* candidate = nullptr;
    // A layer of unknown class uses up its number but not the limit. With a limit of 3 and five
    // stored layers, the second unknown, layers 1, 3 and 4 are loaded.
    for (int i = 1; i <= layerCount && (limit < 0 || loaded < limit); ++i)
    {
        auto layer = createLayerByClassName (record.getValue (indexed (keyClassName, i)));
        if (layer == nullptr)
            continue;
        // Stack and callback are set first, so that loadSettings runs with both in place.
        layer->setLayerManager (&stack);
        layer->setLayerCallback (layerCallback);

        // Settings that are missing or do not parse leave the layer at its defaults.
        const auto key = indexed (keyEffectDictionary, i);
        if (options.forUndo)
        {
            layer->loadSettings (record.getSubSet (key), options);
        }
        else
        {
            SxPropertySet settings;
            if (restoreSettings (record.getValue (key), settings))
                layer->loadSettings (settings, options);
        }
        layer->setLayerManager (&stack);

        // Compared with the number in the record, not the position in the stack, so skipped layers
        // do not shift the selection. The plain pointer stays valid when ownership moves to the
        // stack below.
        if (i == selectedLayer)
            candidate = layer.get();

        const int fxCount = storedCountBoundedByEntries (record, indexed (keySubLayerCount, i));
        for (int j = 0; j < fxCount; ++j)
        {
            auto* fx = loadSubLayer (record, subSuffix (i, j), *layer, options);
            // Replaces the layer as candidate, since the stored selection was this FX. If the FX
            // cannot be made, its layer stays the candidate.
            if (fx != nullptr && i == selectedLayer && j == selectedSubLayer)
                candidate = fx;
        }

        stack.appendLayer (layer.release());
        ++loaded;
    }

    // A stored selection of 0 matches no loaded layer, so the top layer is selected instead.
    if (candidate != nullptr)
        stack.selectLayer (candidate, true);
    else if (stack.getNumLayers() > 1)
        stack.selectLayer (stack.getLayer (stack.getNumLayers() - 1), true);

    if (notify)
        stack.notifyStackChanged (nullptr);
}

Layer* LayerStackRecord::loadSubLayer (const SxPropertySet& record, const juce::String& suffix, Layer& parent,
                                       const SaveOptions& options)
{
    SxPropertySet settings;
    // An FX without readable settings is dropped, whereas a layer in the same state is kept at its
    // defaults.
    if (! restoreSettings (record.getValue (keySubLayerEffectDictionary + suffix), settings))
        return nullptr;

    auto fx = createLayerByClassName (record.getValue (keySubLayerClassName + suffix));
    // Also catches an unknown class, since casting null gives null, and a name that belongs to a
    // stack layer rather than an FX.
    if (dynamic_cast<SubLayer*> (fx.get()) == nullptr)
        return nullptr;
    // The parent gets the pointer while fx still owns it, so a refusal deletes the FX on return.
    // Only after acceptance is it released, or both would own it.
    if (! parent.appendSubLayer (fx.get()))
        return nullptr;
    auto* attached = fx.release();
    attached->loadSettings (settings, options);
    return attached;
}

void LayerStackRecord::saveSelected (const LayerManager& stack, SxPropertySet& record)
{
    std::vector<Layer*> chosen;
    // The layer's own flag must be set; a selected FX does not bring its layer along.
    for (int i = 1; i < stack.getNumLayers(); ++i)
        if (auto* layer = stack.getLayer (i); layer->isSelected() && layer->isSavedInLayerPresets())
            chosen.push_back (layer);

    record.setInt (keyLayerCount, (int) chosen.size());
    // Numbers follow the chosen list, not the stack: layers 2 and 4 are written as 0 and 1, which
    // is how appendFrom reads them.
    for (size_t c = 0; c < chosen.size(); ++c)
        writeLayer (*chosen[c], record, (int) c, SaveOptions(), false);
}

bool LayerStackRecord::appendFrom (LayerManager& stack, const SxPropertySet& record, LayerCallback* layerCallback,
                                   bool notify)
{
    const int count = readStoredInt (record, keyLayerCount, 0);
    const int limit = maxLayerCount();
    // The photo does not count towards the limit, hence the - 1. With a limit of 5 and a photo
    // plus three layers, two more give 4 + 2 - 1 = 5 and fit, while three give 6 and are refused.
    // This uses the stored count, so entries of unknown class count too, and it comes before any
    // change to the stack.
    if (limit != -1 && (long long) stack.getNumLayers() + count - 1 > limit)
        return false;

    const SaveOptions options;
    const int bounded = storedCountBoundedByEntries (record, keyLayerCount);
    for (int i = 0; i < bounded; ++i)
    {
        auto layer = createLayerByClassName (record.getValue (indexed (keyClassName, i)));
        if (layer == nullptr)
            continue;
        layer->setLayerManager (&stack);
        layer->setLayerCallback (layerCallback);

        SxPropertySet settings;
        // Without readable settings the layer is still appended at its defaults, but its FX are
        // not read; load does read them in that case.
        if (restoreSettings (record.getValue (indexed (keyEffectDictionary, i)), settings))
        {
            layer->loadSettings (settings, options);
            layer->setLayerManager (&stack);
            const int fxCount = storedCountBoundedByEntries (record, indexed (keySubLayerCount, i));
            for (int j = 0; j < fxCount; ++j)
                loadSubLayer (record, subSuffix (i, j), *layer, options);
        }
        stack.appendLayer (layer.release());
    }

    // Selects the top layer even when no stored layer could be created, as long as something lies
    // above the photo.
    if (stack.getNumLayers() > 1)
        stack.selectLayer (stack.getLayer (stack.getNumLayers() - 1), true);
    if (notify)
        stack.notifyStackChanged (nullptr);
    return true;
}
