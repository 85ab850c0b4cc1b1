#pragma once

#include "effects/stroke/impressionism/ImpressionismPanel.h"

class PetalStrokeEffect;
class SxComponent;
class SxOffsetControl;

/** The "Adjust" page of a Petal Stroke layer: Impressionism's page with the gloss and shadow pair, then
    the "Stroke Direction" segment ("Dynamic", "Directional") and the direction row, a label and the
    direction pad in angle mode bound to the layer's direction, shown only while Directional. */
class PetalStrokeEffectPanel : public ImpressionismPanel
{
public:
    explicit PetalStrokeEffectPanel (PetalStrokeEffect& effect);

    void build (SxMainTabComponent& page) override;
    /** The base's refresh, then the pad shows the direction again. */
    void refreshControls() override;

    SxOffsetControl* getDirectionControl() const noexcept { return directionControl; }
    SxComponent* getDirectionRow() const noexcept { return directionRow; }

protected:
    void addVisibilityRules (SxLayoutController& layout) override;

private:
    PetalStrokeEffect& petal;
    SxLabelSegmentController* directionSegment = nullptr;
    SxComponent* directionRow = nullptr;
    SxOffsetControl* directionControl = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PetalStrokeEffectPanel)
};
