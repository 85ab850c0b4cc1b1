#pragma once

#include "widgets/core/SxComponent.h"

class Layer;

// The layer panel's row for one layer (name, visibility toggle, opacity slider, FX rows).
class LayerItem : public SxComponent
{
public:
    /** Height of a row in the layer panel. */
    static constexpr int rowHeight = 41;

    explicit LayerItem (Layer& layer);
    ~LayerItem() override;

    Layer& getLayer() const noexcept { return layer; }
    int getRowHeight() const noexcept { return rowHeight; }

    /** For layers that are always rendered: the row offers no visibility toggle. */
    void hideVisibilityToggle();
    bool showsVisibilityToggle() const noexcept { return visibilityToggleShown; }

private:
    Layer& layer;
    bool visibilityToggleShown = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerItem)
};
