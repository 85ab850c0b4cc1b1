#pragma once

#include "layers/base/Layer.h"
#include "tools/SxPlacementToolCallback.h"

#include <atomic>
#include <memory>

class RandomFloatSource;
class SxColorChipSelectionSlider;
class SxComponent;
class SxLabelComboBox;
class SxLabelSegmentController;
class SxLabelSlider;
class SxPlacementTool;

/**
    The "Canvas" layer: the bare canvas or linen under the painting. It sits at index 1 of the stack,
    right above the photo layer. Its own rendered image is fully transparent, so the photo drops out of
    the stack and the painting layers above paint onto an empty image; its final pass then lays the
    finished stack over the canvas surface (the canvas colour lit as a woven relief). It also publishes
    the canvas style and scale to the stack settings, which the painting layers read to give their paint
    the same weave.

    A painted edge ("Square Edge" or "Oil Study") stops the painting short of the border: the edge mask
    is drawn through the edge placement, re-painted with brush dabs that follow the photo's structure,
    and a coloured ground may glow through broken paint along it (the underpainting). The placement
    tool moves the edge; while it is dragged a half-size preview shows where it goes.

    Stored under the class name "CanvasEffectV2"; never written into layer presets.
*/
class CanvasEffectV2 : public Layer,
                       public SxPlacementToolCallback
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

    /** With the colour from the photo on and a photo with pixels: the canvas colour becomes the pick
        canvasColorChoice names (opaque white when nothing was counted). Changes nothing else. */
    void updateCanvasColorFromImage (SxImageRgbaBytes* image);

    // Panels and tools.
    void getMainUI() override;
    void panelsClosed() override;
    void controlChanged (juce::Component* source) override;
    void refreshControls() override;
    /** The placement tool and its reset button in the tool's options. */
    SxComponent* createToolPanel() override;
    /** Shows the edge rows (generate, underpainting, stroke size, blend) unless the edge style is None;
        animated unless immediate. */
    void updateEdgeControls (bool immediate = false);

    // The placement tool's owner.
    void placementChanged (SxPlacementTool* tool, SxPlacement* placement, const SxPlacement& previous, bool finished) override;
    std::vector<SxPlacement*> getPlacements (SxPlacementTool* tool) override;
    /** The edge placement while an edge style is chosen, else nothing. */
    virtual std::vector<SxPlacement*> getPlacementsToEdit();

    // The painted edge.
    /** The edge shape at the layer image's size, rebuilt when asked for or when the size changed. */
    virtual void generateEdgeMask (RenderContext& context);
    /** The placed edge mask with its brush strokes, and the broken-paint mask. */
    virtual void renderEdgeMasks (RenderContext& context);
    /** The ground blended with the painting, mixed into the target where the edge paint is broken. */
    void applyUnderpainting (SxImageRgbaBytes& target, const SxImageRgbaBytes* stack, const SxBox& rectangle) const;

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
    SxImageAlphaByte* getEdgeMask() const noexcept { return edgeMask.get(); }
    SxImageAlphaByte* getEdgeCompositeMask() const noexcept { return edgeCompositeMask.get(); }
    SxImageAlphaByte* getBrokenEdgeMask() const noexcept { return brokenEdgeMask.get(); }
    SxImageRgbaBytes* getPlacementPreview() const noexcept { return placementPreview.get(); }
    SxPlacementTool* getPlacementTool() const noexcept { return placementTool; }
    /** Seconds the last render and the last final pass took. */
    double getLastRenderSeconds() const noexcept { return lastRenderSeconds; }
    double getLastFinalPassSeconds() const noexcept { return lastFinalPassSeconds; }
    /** Dabs laid along the edge by the last renderEdgeMasks (centres and sizes, for tests). */
    const std::vector<SxBox>& getEdgeDabBoxes() const noexcept { return edgeDabBoxes; }

private:
    void writeStackSettings (bool includeArtisticEdge);
    void resetEdgePlacement (const SxImageRgbaBytes* image);
    void boundEdgePlacement (const SxImageRgbaBytes* image);
    SxImageRgbaBytes* getCallbackSourceImage() const;
    float surfaceTextureScale (const RenderContext& context) const;
    void drawPlacementPreview();
    void setDocumentOverlay (SxImageRgbaBytes* image);
    void afterControlChange();
    /** Takes the placement tool out of the application and the tool list, and deletes it. */
    void forgetPlacementTool();

    RandomFloatSource* random = nullptr;
    juce::CriticalSection canvasLock;
    SxRef<SxImageRgbaBytes> canvasImage;
    SxRef<SxImageAlphaByte> edgeMask;
    SxRef<SxImageAlphaByte> edgeCompositeMask;
    SxRef<SxImageAlphaByte> brokenEdgeMask;
    SxRef<SxImageRgbaBytes> placementPreview;
    std::vector<SxBox> edgeDabBoxes;
    double lastRenderSeconds = 0.0, lastFinalPassSeconds = 0.0;

    // Panel controls while the panels are open (owned by the page); the tool while it exists.
    SxLabelSegmentController* canvasStyleSegment = nullptr;
    SxLabelComboBox* edgeStyleBox = nullptr;
    SxLabelComboBox* underpaintingStyleBox = nullptr;
    SxComponent* underpaintingStyleRow = nullptr;
    SxColorChipSelectionSlider* underpaintingPicker = nullptr;
    SxColorChipSelectionSlider* canvasColorPicker = nullptr;
    SxLabelSlider* strokeSizeControl = nullptr;
    SxLabelSlider* edgeBlendControl = nullptr;
    SxComponent* generateEdgeRow = nullptr;
    int edgeRowsShown = -1;   // what the edge rows were last asked to be: -1 unknown, 0 hidden, 1 shown
    SxPlacementTool* placementTool = nullptr;
    std::unique_ptr<SxPlacementTool> ownedPlacementTool;

    JUCE_DECLARE_NON_COPYABLE (CanvasEffectV2)
};
