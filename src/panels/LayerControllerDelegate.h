#pragma once

#include <juce_core/juce_core.h>

class Layer;
class SxPopoverComboBox;

// The layer panel's owner (the main component): makes layers from the catalogue, fills and answers the
// add-layer popover, hears where the selection settled, and records undo steps and resets for the panel.
// Every operation has a neutral default.
class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    /** A new layer made from a catalogue prototype, owned by the caller; nullptr when none was made.
        The panel does not call it. */
    virtual Layer* createLayerFromPrototype (Layer* prototype) { (void) prototype; return nullptr; }
    /** The selection settled on one layer or FX (that layer), or on none or several (nullptr). */
    virtual void layerSelected (Layer* layerOrNull) { (void) layerOrNull; }
    /** Fills the add-layer popover before it opens. */
    virtual void fillAddLayerMenu (SxPopoverComboBox* popover) { (void) popover; }
    /** An entry of an add-layer popover was chosen. */
    virtual void addLayerMenuItemChosen (SxPopoverComboBox* popover, int index) { (void) popover; (void) index; }
    /** The "Save Layer Preset" entry of the duplicate popover. */
    virtual void saveSelectedLayersAsPreset() {}
    /** Extra entries of the duplicate popover. */
    virtual juce::StringArray getExtraMenuItems() { return {}; }
    virtual bool isExtraMenuItemEnabled (int index) { (void) index; return true; }
    virtual void extraMenuItemChosen (int index) { (void) index; }

    /** A row's visibility change leaves only compositing to do: the next render shows its overlay
        without the busy animation. (The panel's way to the main component's quiet-render flag.) */
    virtual void renderNextQuietly() {}

    /** Whether a photo is open; the panel's commands and drags do nothing without one. */
    virtual bool hasOpenPhoto() { return false; }
    /** Records an undo snapshot of the document. */
    virtual void recordUndoStep() {}
    /** The "Reset Layers" answer OK: the stack becomes the saved default layers. */
    virtual void resetLayersToDefaults() {}
    /** Whether the duplicate popover offers "Save Layers as Defaults". */
    virtual bool offersSavingLayersAsDefaults() { return false; }
    /** The "Save Layers as Defaults" entry. */
    virtual void saveLayersAsDefaultsChosen() {}
};
