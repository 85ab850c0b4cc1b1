#pragma once

#include "effects/stroke/panel/VelimoraEffectPanel.h"

class AbrasionEffect;
class SxLabelComboBox;

/** The "Adjust" page of a Texture Relief layer: the mask row with "Selective Mask", "Generate Wear Mask"
    and "Reset Light" (always shown), the "Style" segment (not in the FX form), then the Texture Relief
    rows (the canvas combo box, size, depth, wear, variation and "Generate Texture Mask") or the Wear Through row. */
class AbrasionEffectPanel : public VelimoraEffectPanel
{
public:
    explicit AbrasionEffectPanel (AbrasionEffect& effect);

    void build (SxMainTabComponent& page) override;
    /** The bound rows, then the texture combo box from the layer's textureStyle. */
    void refreshControls() override;
    /** The style segment only outside an FX; texture rows only in Texture Relief; wear row only in
        Wear Through. */
    void updateControlVisibility (bool immediate) override;

    SxLabelSegmentController* getStyleSegment() const noexcept { return styleSegment; }

private:
    AbrasionEffect& relief;
    SxLabelSegmentController* styleSegment = nullptr;
    SxLabelComboBox* textureBox = nullptr;
    std::vector<juce::Component*> reliefRows, wearRows;

    JUCE_DECLARE_NON_COPYABLE (AbrasionEffectPanel)
};
