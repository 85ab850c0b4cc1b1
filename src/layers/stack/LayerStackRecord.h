#pragma once

#include "layers/base/SaveOptions.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

class Layer;
class LayerCallback;
class LayerManager;
class SxPropertySet;

/**
    The form in which a layer stack, or its selected layers, is kept in a property set (projects, undo
    snapshots, layer presets).

    Whole-stack record, layers counted from 1 (the layer at stack index i), FX j from 0:
        "LayerCount", "SelectedLayer", "SelectedSubLayer" (-1 when the selection is not an FX),
        "ActiveUndoLayer" (undo snapshots only, written by the undo writer),
        "ClassName<i>", "EffectDictionary<i>" (settings: a nested set in undo snapshots, else settings
        text), "SubLayerCount<i>", "SubLayerClassName<i>Sub<j>", "SubLayerEffectDictionary<i>Sub<j>"
        (always settings text).
    Selected-layers record: the same keys counted from 0, settings always as text, no selection keys.

    Settings text: <?xml version="1.0" encoding="UTF-8"?> followed by one space and the settings'
    plist element, on one line with no trailing newline.

    Records come from files: counts are bounded by the entries present and by the application's
    maximum layer count, and a layer whose settings text does not parse keeps its defaults.
*/
class LayerStackRecord
{
public:
    static void save (const LayerManager& stack, SxPropertySet& record, const SaveOptions& options);
    static void load (LayerManager& stack, const SxPropertySet& record, LayerCallback* layerCallback,
                      const SaveOptions& options, bool notify);
    static void saveSelected (const LayerManager& stack, SxPropertySet& record);
    static bool appendFrom (LayerManager& stack, const SxPropertySet& record, LayerCallback* layerCallback, bool notify);
    static Layer* loadSubLayer (const SxPropertySet& record, const juce::String& suffix, Layer& parent,
                                const SaveOptions& options);

    /** The one-line settings text of a set. */
    static juce::String settingsText (const SxPropertySet& settings);
    /** Settings restored from settings text; false (settings untouched) when it does not parse. */
    static bool restoreSettings (const juce::String& text, SxPropertySet& settings);

    /** The settings a host keeps to repeat a run: the whole stack (else the first effect layer's
        settings) and "EffectName", as the XML document "actionData". No stack: the name alone, empty. */
    static std::string actionDataText (const LayerManager* stack, bool wholeStack);
};
