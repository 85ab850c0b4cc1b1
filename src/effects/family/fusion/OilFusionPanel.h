#pragma once

#include "effects/family/MacchiaPanel.h"

class OilFusionEffect;

/** The "Adjust" page of an oil fusion layer: the palette knife's rows, then the "Stroke Mix" segment
    ("Macchia" / "Macchia + Knife") when the layer binds one, and the "Blend Across" / "Relief Fusion"
    pair at the end. */
class OilFusionPanel : public MacchiaPanel
{
public:
    explicit OilFusionPanel (OilFusionEffect& effect);

    void build (SxMainTabComponent& page) override;

private:
    OilFusionEffect& fusion;

    JUCE_DECLARE_NON_COPYABLE (OilFusionPanel)
};
