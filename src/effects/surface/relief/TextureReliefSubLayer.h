#pragma once

#include "effects/surface/relief/AbrasionEffect.h"
#include "effects/surface/FinishSubLayer.h"

/** "Texture Relief FX": the texture relief laid over its parent layer's painted pixels. Always style 1
    (Texture Relief): pinned on load, reset and randomisation. Stored as "TextureReliefSubLayer". */
class TextureReliefSubLayer : public FinishSubLayer<AbrasionEffect>
{
public:
    static constexpr const char* className = "TextureReliefSubLayer";
    static constexpr const char* typeName = "Texture Relief FX";

    TextureReliefSubLayer() { styleMode = 1; }

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override { return std::make_unique<TextureReliefSubLayer>(); }
    juce::String getTypeName() const override { return typeName; }

    void resetSettings() override
    {
        AbrasionEffect::resetSettings();
        styleMode = 1;
    }
    void randomizeSettings() override
    {
        AbrasionEffect::randomizeSettings();
        styleMode = 1;
    }
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override
    {
        AbrasionEffect::loadSettings (set, options);
        styleMode = 1;
    }
};
