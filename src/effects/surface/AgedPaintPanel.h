#pragma once

class AgedPaint;
class SxMainTabComponent;

/** The "Adjust" page of an Aged Paint layer: "Selective Mask", "Crack Style" and the crack sliders,
    each bound to the layer's setting and reporting to the layer. Lives from the layer's getMainUI to
    its panelsClosed; the page owns the controls. */
class AgedPaintPanel
{
public:
    explicit AgedPaintPanel (AgedPaint& owner) : layer (owner) {}

    void build (SxMainTabComponent& firstPage);

private:
    AgedPaint& layer;
};
