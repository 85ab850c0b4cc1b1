#pragma once

class AgedPaint;
class SxComponent;
class SxColorChipSelectionSlider;
class SxMainTabComponent;
class SxOffsetControl;

/** The "Adjust" page of an Aged Paint layer: "Selective Mask", "Crack Style", the "Crack Direction" row
    (shown only for Linear), the crack sliders and "Crack Color", each bound to the layer's setting and
    reporting to the layer. Lives from the layer's getMainUI to its panelsClosed; the page owns the
    controls. */
class AgedPaintPanel
{
public:
    explicit AgedPaintPanel (AgedPaint& owner) : layer (owner) {}

    void build (SxMainTabComponent& firstPage);
    /** The direction row shown exactly while the style is Linear (400 ms, or at once when immediate);
        the pad and the colour chip re-read their values. */
    void refresh (bool immediate);

    SxComponent* getDirectionRow() const noexcept { return directionRow; }
    SxOffsetControl* getDirectionPad() const noexcept { return directionPad; }
    SxColorChipSelectionSlider* getColourRow() const noexcept { return colourRow; }

private:
    AgedPaint& layer;
    SxMainTabComponent* page = nullptr;
    SxComponent* directionRow = nullptr;
    SxOffsetControl* directionPad = nullptr;
    SxColorChipSelectionSlider* colourRow = nullptr;
};
