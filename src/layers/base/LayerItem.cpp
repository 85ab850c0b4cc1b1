#include "layers/base/LayerItem.h"

LayerItem::LayerItem (Layer& owner)
    : SxComponent (juce::String()), layer (owner)
{
    setSize (256, rowHeight);
}

LayerItem::~LayerItem()
{
    deleteAllChildren();
}

void LayerItem::hideVisibilityToggle()
{
    visibilityToggleShown = false;
}
