#pragma once

#include "app/render/StaticImageLayer.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/LayerManagerCallback.h"
#include "layers/stack/LayerManager.h"

#include <utility>
#include <vector>

// One built-in preset's stack on a photo: the photo layer, a canvas layer and one painting layer, made
// in that order (each randomised from the system generator as it is made), then the preset's keys set
// on the painting layer. Rendered at the photo's size.
class PresetScene : public LayerManagerCallback, public LayerCallback
{
public:
    PresetScene (SxRef<SxImageRgbaBytes> photo, const juce::String& paintingKind,
                 const std::vector<std::pair<juce::String, juce::String>>& keys);
    ~PresetScene() override;

    /** Empty when the stack was made; otherwise why not. */
    const juce::String& getError() const noexcept { return error; }
    LayerManager& getStack() noexcept { return stack; }
    /** The whole stack; the result belongs to the stack. */
    SxImageRgbaBytes* render();

    /** A landscape drawn in code: sky, sun, hills, a field, trees and a house; the same every time. */
    static SxRef<SxImageRgbaBytes> makeLandscape (int width, int height);

    float getRenderScale() override;
    SxImageRgbaBytes* getSourceImage() override { return photo.get(); }
    SxImageRgbaBytes* getWorkingImage() override { return photo.get(); }

private:
    Layer* append (std::unique_ptr<Layer> layer);

    SxRef<SxImageRgbaBytes> photo;
    LayerManager stack;
    juce::String error;
};
