#pragma once

#include "effects/stroke/impressionism/ImpressionismPanel.h"

class Macchia;

/** The "Adjust" page of a Macchia layer: Impressionism's rows (with the style's gated extra rows), and
    for a style that follows contours the "Follow Contours" row at the end with the "Wet Fusion" /
    "Depth Fusion" pair under it, shown while Follow Contours is above 0.01. */
class MacchiaPanel : public ImpressionismPanel
{
public:
    explicit MacchiaPanel (Macchia& effect);

    void build (SxMainTabComponent& page) override;

protected:
    void addVisibilityRules (SxLayoutController& layout) override;

private:
    Macchia& macchia;
    SxLabelSlider* chainFusion = nullptr;
    SxLabelSlider* depthFusion = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MacchiaPanel)
};
