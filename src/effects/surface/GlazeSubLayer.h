#pragma once

#include "effects/family/GlazeEffect.h"
#include "effects/surface/FinishSubLayer.h"

/** "Glaze FX": the glaze laid over its parent layer's painted pixels, its strokes and brightness still
    taken from the document's source image. Stored under the class name "GlazeSubLayer". */
class GlazeSubLayer : public FinishSubLayer<GlazeEffect>
{
public:
    static constexpr const char* className = "GlazeSubLayer";
    static constexpr const char* typeName = "Glaze FX";

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override { return std::make_unique<GlazeSubLayer>(); }
    juce::String getTypeName() const override { return typeName; }
};
