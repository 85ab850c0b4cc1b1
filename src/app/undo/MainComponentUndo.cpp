// GenericAppComponentLayers: undo snapshots of the document, the unsaved-changes bookkeeping and
// stepping through the history. Message thread only.

#include "app/GenericAppComponentLayers.h"

#include "app/undo/SxUndo.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "core/settings/StoredSettings.h"
#include "tools/SxTool.h"
#include "widgets/buttons/SxImageButton.h"

namespace
{
    constexpr const char* keyActiveUndoLayer = "ActiveUndoLayer";
    constexpr const char* keyCurrentEffectName = "currentEffectName";
    constexpr const char* keyFreshProject = "freshProject";
    constexpr const char* keyFreshProjectUndoCount = "freshProjectUndoCount";

    SaveOptions undoOptions()
    {
        SaveOptions options;
        options.forUndo = true;
        return options;
    }

    bool isEmptySnapshot (const SxPropertySet& snapshot)
    {
        // The framework answers its key list only through a non-const accessor; nothing is changed.
        return const_cast<SxPropertySet&> (snapshot).getAllProperties().size() == 0 && snapshot.getNumSubSets() == 0;
    }

    SxTool* toolNamed (const std::vector<SxTool*>& tools, const juce::String& name)
    {
        for (auto* tool : tools)
            if (tool != nullptr && tool->getButton().getName() == name)
                return tool;
        return nullptr;
    }
}

SxPropertySet GenericAppComponentLayers::makeUndoSnapshot() const
{
    SxPropertySet snapshot;
    if (layerManager == nullptr)
        return snapshot;

    if (usesLayerStack())
    {
        layerManager->saveLayerStack (snapshot, undoOptions());
        if (layerManager->getSelectedLayers().size() == 1)
            snapshot.setInt (keyActiveUndoLayer, layerManager->getSelectedLayerIndex());
        return snapshot;
    }

    if (auto* effect = layerManager->getFirstEffectLayer())
    {
        effect->saveSettings (snapshot, undoOptions());
        snapshot.setString (keyCurrentEffectName, effect->getDisplayName());
    }
    return snapshot;
}

void GenericAppComponentLayers::pushUndo()
{
    if (getWorkingSizePhoto() == nullptr)
        return;

    undoHistory->push (makeUndoSnapshot());

    // The first snapshot after an open or a save keeps the document fresh; every later one marks it
    // changed. An empty or unreadable count reads as 0.
    if (auto* settings = getSettingsFile())
    {
        const int count = StoredSettings::getInt (*settings, keyFreshProjectUndoCount, 0);
        settings->setValue (keyFreshProjectUndoCount, count + 1);
        if (count > 0)
            settings->setValue (keyFreshProject, false);
    }
}

void GenericAppComponentLayers::undo()
{
    if (getWorkingSizePhoto() == nullptr)
        return;
    if (auto* snapshot = undoHistory->stepBack())
        applyUndoSnapshot (SxPropertySet (*snapshot));
}

void GenericAppComponentLayers::redo()
{
    if (getWorkingSizePhoto() == nullptr)
        return;
    if (auto* snapshot = undoHistory->stepForward())
        applyUndoSnapshot (SxPropertySet (*snapshot));
}

void GenericAppComponentLayers::applyUndoSnapshot (const SxPropertySet& snapshot)
{
    if (isEmptySnapshot (snapshot) || layerManager == nullptr)
        return;

    if (usesLayerStack())
    {
        // The layer's panels and tools are made again: the tool in use stays in use, by its name.
        const auto toolInUse = getActiveTool() != nullptr ? getActiveTool()->getButton().getName() : juce::String();
        setActiveTool (nullptr);
        for (int i = 1; i < layerManager->getNumLayers(); ++i)
            layerManager->getLayer (i)->panelsClosed();
        // The same classes in the same order with an "ActiveUndoLayer" reload only that layer; otherwise
        // the stack is rebuilt. Either way the stack asks for a render.
        layerManager->loadLayerStack (snapshot, this, undoOptions(), true);
        refreshLayerPanel();
        if (auto* selected = layerManager->getSelectedLayer())
        {
            showLayerControls (selected);
            auto* tool = toolNamed (selected->getTools(), toolInUse);
            if (tool == nullptr)
                tool = toolNamed (getAppTools(), toolInUse);
            if (tool != nullptr && tool != getActiveTool())
                setActiveTool (tool);
        }
        return;
    }

    const auto name = snapshot.getValue (keyCurrentEffectName);
    addLayerFromCategory (findCategoryPrototypeIndex (name), false);
    if (auto* effect = layerManager->getFirstEffectLayer())
        effect->loadSettings (snapshot, undoOptions());
    requestRender();
}
