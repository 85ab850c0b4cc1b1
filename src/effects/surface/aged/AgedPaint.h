#pragma once

#include "effects/stroke/painting/HandMaskPainter.h"
#include "effects/stroke/panel/MaskBrushTools.h"
#include "effects/surface/aged/AgedCracks.h"
#include "layers/base/SubLayer.h"
#include "layers/masks/MaskList.h"
#include "layers/masks/PointMaskStroke.h"
#include "layers/masks/SelectMaskRecipe.h"
#include "layers/masks/SelectiveMaskDelegate.h"

#include <memory>

class AgedPaintPanel;

/**
    The layer shown as "Aged Paint": a network of fine cracks (craquelure) over the painting below,
    carved into a relief and tinted with a crack colour (AgedCracks), inside its mask (initial fill, the
    selective mask or density bands, and hand-painted point strokes) at the layer's opacity. The cracks are
    made again only when the settings, the mask or the size change; every composite reads the stack below
    afresh. While its panels are open the two mask brushes paint the mask: a stroke shows live over the
    cracks already made and is merged into the mask as it ends.

    Stored under the class name "AgedPaint"; its FX form is AgedPaintSubLayer ("Aged Paint FX").
*/
class AgedPaint : public SubLayer,
                  public MaskBrushHost,
                  public SelectiveMaskDelegate
{
public:
    static constexpr const char* className = "AgedPaint";
    static constexpr const char* displayName = "Aged Paint";

    AgedPaint();
    ~AgedPaint() override;

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;

    /** Both draw the settings afresh (see randomizeSettings); initialFill, colour, direction and
        the mask stay. */
    void resetSettings() override;
    void randomizeSettings() override;
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    void documentImageChanged (SxImageRgbaBytes* image, bool flag) override;
    void releaseCaches() override;
    void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;
    void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;

    bool acceptsBeforeFx() const override { return true; }
    bool acceptsAfterFx() const override { return false; }

    /** False in the FX form: the cracks then ignore the paint's darkness. */
    virtual bool usesSourceImage() const { return true; }

    // The "Adjust" page (message thread).
    void getMainUI() override;
    void panelsClosed() override;
    bool usesAlternateTabLayout() const override { return true; }
    int getTabCount() const override { return 0; }
    /** The two mask brushes with their option panels; the remembered brush active again. */
    SxComponent* createToolPanel() override;
    /** "selectiveMaskButton" opens the selective-mask wizard; brush sliders take the shared values (no
        undo step); Fill, Clear and Invert change the mask description and render the whole document at
        once, as "layerOpacitySlider" does without making the cracks again, with an undo step; any other
        control has written its setting: refresh, undo step, render. */
    void controlChanged (juce::Component* source) override;
    /** The page's direction row shows only for Linear; the brush sliders and the pad show their values. */
    void refreshControls() override;
    /** 'B', 'E', ']' and '[' of the mask brushes; nothing while a stroke is painted. */
    bool keyPressed (const juce::KeyPress& key) override;

    // The mask brushes (message thread).
    /** The class-wide brush values of Aged Paint layers (size 120, on 0.75, off 1.0). */
    MaskBrushValues& brushValues() const override;
    bool isStrokeInProgress() const override { return painter.isStrokeInProgress(); }
    bool changeBrushSize (bool larger) override;
    float getDabSpacing (float dabWidth) override;
    /** One dab into the live stroke buffer; the touched square waits for flushRegion. */
    void paintSegment (SxTool* tool, const SxVertex& to, const SxVertex& from, SxBrush* brush, bool erase) override;
    /** The touched squares composited again at once (the cracks are not made again). */
    void flushRegion (SxTool* tool) override;
    /** The stroke kept and merged into the mask, one undo step; without a mask yet the layer renders. */
    void strokeFinished (SxTool* tool, const SxVertexList& points) override;
    /** A render image and both brushes exist. */
    bool canPaint (SxTool* tool) override;
    MaskBrushTools* getBrushTools() const noexcept { return brushTools.get(); }

    /** initialFill and every stroke's remove flag flipped. */
    void invertMaskSettings();
    /** The hand-painted strokes and any stroke in progress dropped. */
    void clearMaskStrokes();

    // The selective mask, its density bands and recipe.
    /** The wizard's finished mask: setSelectiveMaskData with invalidation. */
    void selectiveMaskChanged (const SelectMaskData& mask) override;
    void selectMaskRecipeChanged (const SelectMaskRecipe& recipe) override { maskRecipe = recipe; }
    /** The add brush active again. */
    void maskEditingEnded() override;
    /** Takes the strokes and curves; the bands, the recipe and the hand-painted strokes go; the mask is
        made again by the next render. */
    void setSelectiveMaskData (const SelectMaskData& mask, bool invalidateLayer);
    void setDensityBands (const MaskList& bands) { densityBands = bands; }
    void setSelectMaskRecipe (const SelectMaskRecipe& recipe) { maskRecipe = recipe; }
    SelectMaskRecipe getSelectMaskRecipe() const { return maskRecipe; }
    /** Every curve's sign flipped; the bands and the recipe go. */
    void invertSelectiveMask();
    bool hasSelectiveMaskCurves() const noexcept { return ! selectiveMask.curves.empty(); }
    const SelectMaskData& getSelectiveMask() const noexcept { return selectiveMask; }
    const MaskList& getDensityBands() const noexcept { return densityBands; }

    /** The mask into mask, which has the document's size: initialFill, or the selective mask's curves
        (the density bands instead when there are two or more), then the point strokes. */
    void buildMask (SxImageAlphaByte& mask) const;

    /** The mask, the crack image and the relief image for the context's image below. */
    void render (RenderContext& context) override;
    /** The stack below with the cracks over it inside the context's rectangle; renders first when
        stale (a missing mask counts as stale). */
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;

    /** Whether a composite of the (clipped, inclusive) box is split over two threads. */
    bool splitsComposite (const SxBox& box) const;

    AgedCracks::Settings settings;
    bool initialFill = true;
    PointMaskStrokeList pointStrokes;
    /** The document size the strokes were painted at (saved as "docSize"). */
    SxVertex documentSize;
    /** The direction pad's puck distance (not saved). */
    float directionDistance = 0.0f;

    SxImageRgbaBytes* getCrackImage() const noexcept { return crackImage.get(); }
    SxImageAlphaByte* getReliefImage() const noexcept { return reliefImage.get(); }
    SxImageAlphaByte* getCrackMask() const noexcept { return crackMask.get(); }

private:
    void transformMasks (const SxVertex& toSize, const SxVertex& fromSize);
    /** Fill, Clear or Invert on the mask image (when it exists) and the mask description. */
    void applyMaskCommand (MaskBrushTools::MaskCommand command);

    SelectMaskData selectiveMask;
    MaskList densityBands;
    SelectMaskRecipe maskRecipe;
    std::unique_ptr<AgedPaintPanel> adjustPage;
    std::unique_ptr<MaskBrushTools> brushTools;
    HandMaskPainter painter;
    bool addBrushSelected = true;

    SxRef<SxImageRgbaBytes> crackImage;
    SxRef<SxImageAlphaByte> reliefImage;
    SxRef<SxImageAlphaByte> crackMask;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AgedPaint)
};
