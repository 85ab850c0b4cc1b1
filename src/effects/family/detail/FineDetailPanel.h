#pragma once

#include "effects/stroke/panel/VelimoraEffectPanel.h"

#include <functional>

/** The short "Adjust" page of a fine-detail layer: Fill Style and the mask row, the layer's rows
    before the detail group, "Detail Size" over the layer's detail range, "Bristle Strength",
    "Bristle Depth", the "Bristle Texture Style" segment, then the layer's rows after it. */
class FineDetailPanel : public VelimoraEffectPanel
{
public:
    /** What the layer shows and the ranges of its detail rows. */
    struct Shape
    {
        bool fillStyle = true, bristleDepth = true, bristleTexture = true;
        float minDetailSize = 0.0f, maxDetailSize = 1.0f, maxBristleDepth = 1.0f;
        int* bristleCanvasStyle = nullptr;
        std::function<void (SxMainTabComponent&)> addBeforeDetail, addAfterDetail;
    };

    FineDetailPanel (VelimoraEffect& effect, Shape shape);

    void build (SxMainTabComponent& page) override;
    /** A full-width 0..1 slider bound to field, listened to by the layer and refreshed with the page:
        for the rows a layer adds in its hooks. */
    SxLabelSlider* addFullWidthSlider (const char* name, const char* caption, const char* tooltip, float& field);

private:
    Shape shape;

    JUCE_DECLARE_NON_COPYABLE (FineDetailPanel)
};
