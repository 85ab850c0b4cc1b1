#pragma once

#include "layers/base/LayerItem.h"

/** An FX row inside its layer row: a smaller band with the FX's name, its stage ("BEFORE" or "AFTER")
    and its visibility dot (dimmed while the parent layer is hidden). A press or click selects it. */
class SubLayerItem : public LayerItem
{
public:
    SubLayerItem (Layer& fx, LayerItem& parentRow);

    int getCollapsedHeight() const override { return fxRowHeight; }
    int getFullHeight() const override { return fxRowHeight; }
    bool hasSelectedFx() const override { return false; }
    int getFxCount() const override { return 0; }

    void buildRow() override;
    void update() override;
    /** "layerVisibleCheckbox" hides or shows the FX; other names go to the layer row's handling. */
    void controlChanged (juce::Component* source) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    LayerItem& getParentRow() const noexcept { return parentRow; }
    juce::Label* getStageLabel() const noexcept { return stageLabel; }

protected:
    void updateVisibilityPictures() override;

private:
    LayerItem& parentRow;
    juce::Label* stageLabel = nullptr;
};
