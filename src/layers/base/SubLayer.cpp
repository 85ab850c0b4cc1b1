/*
 * Supplies the neutral FX: createInstance returns a fresh SubLayer, and both apply methods leave
 * the image untouched unless a subclass overrides them.
 */
#include "layers/base/SubLayer.h"

SubLayer::SubLayer() = default;

SubLayer::~SubLayer() = default;

juce::String SubLayer::getClassName() const
{
    return "SubLayer";
}

std::unique_ptr<Layer> SubLayer::createInstance() const
{
    return std::make_unique<SubLayer>();
}

void SubLayer::applyAsBeforeFx (const RenderContext&, SxImageRgbaBytes&) {}

void SubLayer::applyAsAfterFx (const RenderContext&, SxImageRgbaBytes&) {}
