#pragma once

#include "effects/surface/aged/AgedPaint.h"
#include "effects/surface/FinishSubLayer.h"

/** "Aged Paint FX": the craquelure laid over its parent layer's painted pixels; no source image, so the
    paint's darkness does not weaken the cracks. Stored under the class name "AgedPaintSubLayer". */
class AgedPaintSubLayer : public FinishSubLayer<AgedPaint>
{
public:
    static constexpr const char* className = "AgedPaintSubLayer";
    static constexpr const char* typeName = "Aged Paint FX";

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override { return std::make_unique<AgedPaintSubLayer>(); }
    juce::String getTypeName() const override { return typeName; }
    bool usesSourceImage() const override { return false; }
    bool acceptsBeforeFx() const override { return false; }
};
