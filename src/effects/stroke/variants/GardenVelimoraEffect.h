#pragma once

#include "effects/stroke/VelimoraEffect.h"

/**
    "En Plein Air": the base brush-stroke layer under another name, with exactly its settings.
    Stored under the class name "GardenVelimoraEffect".
*/
class GardenVelimoraEffect : public VelimoraEffect
{
public:
    static constexpr const char* className = "GardenVelimoraEffect";
    static constexpr const char* displayName = "En Plein Air";

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override { return std::make_unique<GardenVelimoraEffect>(); }
    juce::String getDisplayName() const override { return displayName; }
    juce::String getTypeName() const override { return displayName; }
};
