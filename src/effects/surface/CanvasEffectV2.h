#pragma once

#include "layers/base/Layer.h"

#include <atomic>

class RandomFloatSource;

/**
    The "Canvas" layer: the bare canvas or linen under the painting. It sits at index 1 of the stack,
    right above the photo layer. Its own rendered image is fully transparent, so the photo drops out of
    the stack and the painting layers above paint onto an empty image; its final pass then lays the
    finished stack over the canvas surface (the canvas colour lit as a woven relief). It also publishes
    the canvas style and scale to the stack settings, which the painting layers read to give their paint
    the same weave.

    The painted-edge settings (edge style, stroke size, blend, underpainting, edge variation and
    placement) are stored and loaded; no edge is drawn yet, so every edge style lays the stack over the
    canvas with plain source-over.

    Stored under the class name "CanvasEffectV2"; never written into layer presets.
*/
class CanvasEffectV2 : public Layer
{
public:
    static constexpr const char* className = "CanvasEffectV2";
    static constexpr const char* displayName = "Canvas";

    CanvasEffectV2();
    ~CanvasEffectV2() override;

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override { return displayName; }
    juce::String getTypeName() const override { return displayName; }

    /** Every setting to its reset value, then randomised. The edge placement is kept. */
    void resetSettings() override;
    /** New random canvas, edge and underpainting settings; every layer re-renders (they follow the
        canvas style and scale). */
    void randomizeSettings() override;

    /** The Layer keys, then the canvas keys in their table order. */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** The canvas keys with their load rules, the stack settings, then the Layer keys. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    void documentImageChanged (SxImageRgbaBytes* image, bool flag) override;
    void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;
    void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;

    bool isCanvasLayer() const override { return true; }
    /** A cleared own image; at working size also the canvas surface for the final pass. */
    void render (RenderContext& context) override;
    bool hasFinalPass() const override { return true; }
    /** The canvas surface with the stack image laid over it inside the render rectangle. */
    SxImageRgbaBytes* renderFinalPass (RenderContext& context) override;

    /** Takes the canvas colour from the photo when that is switched on; nothing until the colour
        picking from photos exists. */
    void updateCanvasColorFromImage (SxImageRgbaBytes* image);

    /** Fills target with the canvas colour at canvasColorStrength and lights it with the weave of
        canvasStyle at the texture scale. */
    void buildCanvasSurface (SxImageRgbaBytes& target, float textureScale) const;

    /** Where randomised settings come from (tests script it); the system generator by default. */
    void setRandomSource (RandomFloatSource& source) noexcept { random = &source; }

    // Settings, in declaration order.
    float strokeSizeStrength = 0.75f;
    float canvasBlendStrength = 0.75f;
    int edgeStyleMode = 3;                 // 0 None, 1 Square Edge, 3 Oil Study
    PackedColor oilStudyGroundColor = packColor (255, 176, 116, 64);
    float oilStudyGroundStrength = 0.55f;
    int oilStudyGroundStyle = 5;           // 1..10, "Color"
    float edgeVariation = 0.0f;
    SxPlacement edgePlacement;
    PackedColor canvasColor = packColor (255, 255, 255, 255);
    float canvasColorStrength = 1.0f;
    bool canvasColorFromImage = false;
    int canvasColorChoice = 0;
    float canvasDepth = 0.5f;
    float canvasScale = 0.5f;
    int canvasStyle = 0;                   // 0 "Canvas", 1 "Linen"
    float artisticEdge = 0.75f;

    /** The edge shape must be rebuilt at the next render. */
    std::atomic<bool> edgeNeedsRebuild { true };

    SxImageRgbaBytes* getCanvasImage() const noexcept { return canvasImage.get(); }

private:
    void writeStackSettings (bool includeArtisticEdge);
    void resetEdgePlacement (const SxImageRgbaBytes* image);
    SxImageRgbaBytes* getCallbackSourceImage() const;

    RandomFloatSource* random = nullptr;
    juce::CriticalSection canvasLock;
    SxRef<SxImageRgbaBytes> canvasImage;
    SxRef<SxImageAlphaByte> edgeMask;
    SxRef<SxImageAlphaByte> edgeCompositeMask;
    SxRef<SxImageAlphaByte> brokenEdgeMask;

    JUCE_DECLARE_NON_COPYABLE (CanvasEffectV2)
};
