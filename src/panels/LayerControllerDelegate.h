#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;

// The layer panel's owner (the main component): creates layers, fills the add-layer menu and hears
// about the panel's selection.
class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    virtual juce::Component* getPanelComponent() { return nullptr; }
    /** A new layer made from the prototype, owned by the caller; nullptr when none was made. */
    virtual Layer* createLayer (Layer* prototype) { (void) prototype; return nullptr; }
    virtual void layerSelected (Layer* layer) { (void) layer; }
    virtual void fillAddLayerMenu (juce::PopupMenu& menu) { (void) menu; }
    virtual void addLayerMenuItemChosen (int item) { (void) item; }
    virtual void saveLayersPreset() {}
    virtual juce::StringArray getExtraItems() { return {}; }
    virtual bool mayChangeLayers() { return true; }
    virtual void layersChanged() {}
};
