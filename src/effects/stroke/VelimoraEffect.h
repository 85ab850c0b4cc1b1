#pragma once

#include "effects/stroke/BrushAtlasEntry.h"
#include "effects/stroke/VelimoraSettings.h"
#include "gpu/dabs/sprites/SpriteList.h"
#include "imaging/geometry/SxEllipse.h"
#include "layers/base/SubLayer.h"
#include "layers/masks/MaskList.h"
#include "layers/masks/PointMaskStroke.h"
#include "layers/masks/SelectMaskData.h"
#include "layers/masks/SelectMaskRecipe.h"
#include "layers/masks/SelectiveMaskDelegate.h"
#include "tools/SxBrushLineToolCallback.h"
#include "tools/SxEllipseToolCallback.h"
#include "tools/SxLightToolCallback.h"
#include "widgets/BrushPreviewProvider.h"

#include <memory>
#include <vector>

class BrushPreview;
class RandomFloatSource;
class SelectiveMaskWizard;
class VelimoraEffectPanel;
class VelimoraToolPanel;
class Sprite;
class SpriteRenderer2ColorBrush;
class SpriteSheet;
class SxBrush;
class SxShading;

/**
    The automatic brush-stroke layer "Alla Prima" and the base of every brush-stroke effect. It paints
    the photo with dabs from a brush atlas laid on a jittered grid, plus the dabs painted by hand
    (stroke lists) and finer dabs inside the detail ellipses, over a canvas texture with bristle relief.

    It holds the stored settings (VelimoraSettings), the lighting, the selective mask with its density
    bands and recipe, the detail ellipses and the hand-painted point masks, all in document pixels of
    the current document image. A derived effect changes behaviour through the virtual hooks below and
    adds only its own keys and panel rows.

    Sizes: "docSize" is the size of the layer callback's source image (the photo at working size) when
    the layer was saved; loading onto another size stretches every stored coordinate per axis.

    Stored under the class name "VelimoraEffect".
*/
class VelimoraEffect : public SubLayer,
                       public SxBrushLineToolCallback,
                       public SxEllipseToolCallback,
                       public SelectiveMaskDelegate,
                       public SxLightToolCallback,
                       public BrushPreviewProvider
{
public:
    static constexpr const char* className = "VelimoraEffect";
    static constexpr const char* displayName = "Alla Prima";

    /** Factors of the recipe-stroke sizing and the preview colours: three scales and an offset. */
    struct Factors
    {
        float a = 1.0f, b = 1.0f, c = 1.0f;
        float offset = 0.0f;
    };

    /** A default layer: reset, then randomised from the system generator. */
    VelimoraEffect();
    /** Frees the GPU objects under renderLock with the shared context current (when it exists). */
    ~VelimoraEffect() override;

    //==========================================================================================
    // Layer.

    juce::String getClassName() const override;
    std::unique_ptr<Layer> createInstance() const override;
    juce::String getDisplayName() const override;
    juce::String getTypeName() const override;
    int getTabCount() const override { return 0; }
    bool usesAlternateTabLayout() const override { return true; }
    /** Brush-stroke layers take FX of both stages (the glaze and the relief kinds say otherwise). */
    bool acceptsBeforeFx() const override { return true; }
    bool acceptsAfterFx() const override { return true; }
    void refreshCatalogueEntry() override {}
    /** Remembers which tool was active (process-wide), deactivates it, drops the tools, the tool panel's
        controls and the Adjust page, then the base's teardown. */
    void panelsClosed() override;
    /** The brush-on, brush-off, light and (with detail ellipses) ellipse tools with their option panels;
        the tool active when panels last closed becomes active again. */
    SxComponent* createToolPanel() override;
    /** B, E, D switch tools (not handled); ']' and '[' step the brush size by a twentieth of the size
        slider's maximum within its range. Nothing during a stroke. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** The overlay or brush-style choice of the Adjust page's lists; a notification that repeats the
        current choice is ignored. One undo step, no immediate render. */
    void imageListItemChosen (GenericImageList* list, int index) override;
    /** The tool panel's controls while the panels are open, else nullptr. */
    VelimoraToolPanel* getToolControls() const noexcept { return toolControls.get(); }
    /** The Adjust page's overlay and brush-style lists (not owned; nullptr clears). */
    void setImageLists (GenericImageList* overlay, GenericImageList* brushStyle) noexcept
    {
        overlayChooser = overlay;
        brushStyleList = brushStyle;
    }
    /** The base's page, then the Adjust page's rows on it (VelimoraEffectPanel). */
    void getMainUI() override;
    /** The Adjust page's controls show the settings again, then the base's refresh. */
    void refreshControls() override;
    /** The Adjust page's rows for this kind (built by getMainUI). */
    virtual std::unique_ptr<VelimoraEffectPanel> createAdjustPage();
    /** The Adjust page while the panels are open, else nullptr. */
    VelimoraEffectPanel* getAdjustPage() const noexcept { return adjustPage.get(); }

    /** Opacity 1, no detail ellipses, the table's reset values, then randomizeSettings. initialFill,
        the point masks, the stroke lists and the masks stay. */
    void resetSettings() override;
    /** New random settings from the random source (see VelimoraSettingsTable::randomize) and one
        selected light. */
    void randomizeSettings() override;

    /** "specialRecipeBlend", the base keys, the own keys, "docSize.x/y", the point masks, the stroke
        lists, "SelectiveMaskData", "DensityBand", "SelectMaskRecipe", "SxShading", "detailBrushSize",
        then the ellipses (1000 x 1000 frame) when there are any. */
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    /** Reads the keys with their load defaults; the process-wide hand-brush values too. Coordinates
        stored for another document size are stretched to the source image. The base keys last. */
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    /** The base's handling, releaseCaches, then no point masks and no detail ellipses. */
    void documentImageChanged (SxImageRgbaBytes* image, bool flag) override;
    /** The base's handling, then the painted image and the mask brush. */
    void releaseCaches() override;
    /** Stored coordinates from oldImage's size to newImage's. */
    void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;
    /** Stored coordinates from newImage's size back to oldImage's. */
    void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;

    /** The layer's own control handling (also reached from the mask wizard). */
    void controlChanged (juce::Component* source) override;

    /** Paints the layer under renderLock: the colour source, the automatic dabs over an empty painted
        image, the bristle relief and canvas shade maps, then the stroke lists. Same settings and seed
        give the same painting. */
    void render (RenderContext& context) override;
    /** The stack below with this layer's painting laid over it inside the context's rectangle; renders
        first when the caches are stale (then the whole image). A full-resolution composite drops the
        painted image afterwards. */
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;

    //==========================================================================================
    // Own hooks, in slot order. "identity" returns its argument.

    /** Scales of recipe strokes: 1, 1, 1 and 0 here. */
    virtual Factors getRecipeStrokeScale() const;
    /** f x (brushStyle 9 or 10 ? mBrushSize x 45 + 20 : mBrushSize x 25 + 15), through adjustStrokeSize. */
    virtual float getScaledStrokeSize (float f);
    /** Blends mBrushSize toward target by weight (a when weight < 0); a negative target draws one in
        [0.08, 0.30) from the random source. Weight and target are clamped to 0..1. */
    virtual void blendStrokeSize (float a, float target, float weight);
    virtual void updateControlVisibility (bool immediate);
    /** Clears the selected flag of every detail ellipse. */
    virtual void deselectEllipses();
    virtual bool usesDetailEllipses() const { return true; }
    /** False: hand strokes paint dabs into stroke lists. True: they are kept as point masks. */
    virtual bool usesPointMasks() const { return false; }
    virtual bool usesArtisticOverlay() const { return false; }
    /** Called at the start of a render; empty here. */
    virtual void prepareRender (float scale);
    /** Called after the colour source's saturation step; empty here. */
    virtual void prepareColorSource (SxImageRgbaBytes& colorSource, const RenderContext& context);
    virtual float adjustStrokeAngle (float angle) { return angle; }
    /** The atlas of the current brush style (brushStyle clamped into the list; "Brushes_02_Small" in
        previews), writing its factors; with its index text (always from the full-size group), or null
        when the index is missing (the factors are still written). */
    virtual SxRef<SxImageRgbaBytes> loadBrushSheet (float& densityFactor, float& sizeFactor, float& bristleFactor,
                                                    juce::String& indexText, const RenderContext& context,
                                                    int& extra1, int& extra2);
    /** The Brush Style list (index = brushStyle). */
    virtual std::vector<BrushAtlasEntry> listBrushAtlases() const;
    virtual int getBrushAtlasCount() const;
    /** Stores a new fade-texture sheet from "Brush_Fades", "Brush_Fades_2" and "Canvas_Fades" (the
        caller owns it), or nullptr when a group is empty. Draws from the shared image generator. */
    virtual void loadFadeTextures (SpriteSheet*& sheet);
    /** Alpha 0 in the first n rows and columns and the last n + 1 rows and columns (n >= 1). */
    virtual void clearBorder (SxImageRgbaBytes& image, int n);
    virtual void applyArtisticOverlay (SxImageRgbaBytes& colorSource, const RenderContext& context);
    /** Replaces the bristle relief map (painted's size) from a second, coarser grid of depth dabs. The
        dab list and sheet passed are not read. The caller has seeded the shared generator. */
    virtual void buildBristleRelief (SxImageRgbaBytes& painted, const std::vector<Sprite*>& dabs, SpriteSheet* sheet,
                                     const RenderContext& context);
    virtual float adjustManualDabSize (float size) { return size; }
    virtual float adjustStrokeSize (float size) { return size; }
    virtual float getMultiBrushSizeMin() const { return 10.0f; }
    virtual float getMultiBrushSizeMax() const { return 85.0f; }
    /** multiBrushSize x 0.85 through adjustManualDabSize. */
    virtual float getManualDabSize();
    virtual Factors getPreviewColorWeights() const;
    virtual float getPreviewScale() const { return 1.35f; }
    /** Flips initialFill and the remove flag of every point-mask stroke. */
    virtual void toggleInitialFill();
    /** Mask mode: rebuilds the fill mask from the point masks. */
    virtual void applyPointMasks (SxRef<SxImageAlphaByte>& fillMask, const RenderContext& context);
    /** A new mask of the layer's image size: 255 for Full, 0 for Brush, the selective mask's curves
        for Selective Mask (the density-band coverage with two bands or more). */
    virtual SxRef<SxImageAlphaByte> buildFillMask (const RenderContext& context);
    virtual bool showsConformToMask() const { return true; }
    virtual void addMaskHolderControls (SxComponent* holder);
    /** Recolours and draws the stroke lists (render step). */
    virtual void recolorStrokes (const RenderContext& context);
    /** Re-reads rotation, luminance and colours of freshly loaded or added stroke lists. */
    virtual void reorientStrokeLists();
    /** Appends the automatic dabs: the main grid, then (not in previews) the detail-ellipse pass. */
    virtual void generateStrokes (std::vector<Sprite*>& dabs, SxImageRgbaBytes* colorSource, SpriteSheet* sheet,
                                  const RenderContext& context, float sizeFactor, float densityFactor,
                                  float bristleFactor);

    /** Puts the dabs into random order with the shared image generator. */
    static void shuffleDabs (std::vector<Sprite*>& dabs);

    /** Lays the render image over the stack image inside the rectangle for a layer whose
        "specialRecipeBlend" D lies strictly between 0 and 1, weakened where the recipe layers stacked
        directly above (same D; hidden ones skipped) cover it. */
    void blendRecipeStack (const RenderContext& context, const SxBox& rectangle);
    /** With "conformToMask" in Selective Mask fill (not in mask mode): the stack image shows through
        where the fill mask is 0, blended by it elsewhere. */
    void applyConformToMask (const RenderContext& context, const SxBox& rectangle);

    //==========================================================================================
    // Tool, wizard and preview callbacks.

    /** Brush-off: manualBrushSize / 5. Brush-on: a jittered spacing from the hand dab size (one draw of
        the shared image generator, under renderLock). */
    float getDabSpacing (float dabWidth) override;
    /** paintDab at to. */
    void paintSegment (SxTool* tool, const SxVertex& to, const SxVertex& from, SxBrush* brush, bool erase) override;
    /** regionChanged. */
    void flushRegion (SxTool* tool) override;
    /** Ends a tool stroke: the current dabs become one stroke list (dab mode), or the stroke becomes a
        point mask merged into the fill mask (mask mode); then an undo snapshot. */
    void strokeFinished (SxTool* tool, const SxVertexList& points) override;
    /** The render image and both brush tools exist and, in dab mode, what the last render left to paint
        with (painted image, colour source, brush sheet, dab renderer) and an orientation field. */
    bool canPaint (SxTool* tool) override;

    /** One dab position of a tool stroke. Dab mode: brush-off lays one round erasing dab, brush-on up to
        36 brush dabs around the point (b = the brush's size), left pending for regionChanged. Mask mode:
        stamps the live stroke mask. Runs under renderLock with the shared context acquired. */
    virtual void paintDab (const SxVertex& centre, SxBrush* brush, bool erase);
    /** Draws the pending dabs onto the painted image (reading back only what they touched) and asks the
        main component to recomposite that rectangle. Under renderLock with the shared context acquired. */
    virtual void regionChanged();
    /** The brush-on and brush-off tools of the layer's tool panel (not owned; nullptr clears). */
    void setBrushTools (SxTool* brushOn, SxTool* brushOff) noexcept { brushOnTool = brushOn; brushOffTool = brushOff; }

    /** refreshControls, then an undo snapshot. */
    void ellipsesChanged() override;
    std::vector<SxEllipse>& getEllipses() override { return ellipses; }

    /** Makes the brush-on tool the active tool, takes the mask's strokes and curves, drops the density
        bands and the mask recipe, and asks for a render. */
    void selectiveMaskChanged (const SelectMaskData& mask) override;
    void selectMaskRecipeChanged (const SelectMaskRecipe& recipe) override { maskRecipe = recipe; }
    /** The brush-on tool becomes the active tool again. */
    void maskEditingEnded() override;

    /** refreshControls, an undo snapshot and a render. */
    void lightChanged (SxLight* light) override;
    void lightSelected (SxLight* light) override;
    void shadingChanged() override;

    /** The hand brush drawn into a new W x H ARGB image: many dabs spread like a brush-on or brush-off
        stroke (the same picture every time), or one dab at the view's zoom. False when the size is not
        positive or the atlas is missing or has no tips. */
    bool renderBrushPreview (juce::Image& image, int width, int height, bool manualBrushPreview,
                             bool paintOffPreview) override;

    //==========================================================================================
    // Recipe strokes.

    /** A stroke planned by a painting recipe: centre as fractions of the source image, four values the
        recipe fills with 1, 0, 0, 0 (not read), size and angle (radians). */
    struct RecipeStroke
    {
        float x = 0.0f, y = 0.0f;
        float unused[4] = { 1.0f, 0.0f, 0.0f, 0.0f };
        float size = 0.0f;
        float angle = 0.0f;
    };

    /** The layer's stroke size in document pixels; 0 without a layer callback or an atlas. */
    float getStrokeSize();
    /** One new stroke list of atlas dabs for the strokes (a > 0: sizes times a, else the hand-size
        rule); draws from the system generator. The next render re-reads their rotations and colours.
        False, changing nothing, for no strokes, no callback or source image, or no atlas tips. */
    bool addRecipeStrokes (const std::vector<RecipeStroke>& strokes, float a);

    //==========================================================================================
    // Not virtual.

    const VelimoraSettings& getSettings() const noexcept { return settings; }
    VelimoraSettings& getSettings() noexcept { return settings; }
    SxShading& getShading() noexcept { return *shading; }
    const SelectMaskData& getSelectiveMask() const noexcept { return selectiveMask; }
    SelectMaskData& getSelectiveMask() noexcept { return selectiveMask; }
    MaskList& getDensityBands() noexcept { return densityBands; }
    const SelectMaskRecipe& getMaskRecipe() const noexcept { return maskRecipe; }
    PointMaskStrokeList& getPointMasks() noexcept { return pointMasks; }
    /** The painted stroke lists in drawing order. The layer owns their dabs. A list's locked flag
        marks an erasing list; its values are the spill, bristleStrength and bristleDepth it was made
        with. */
    std::vector<SpriteList>& getStrokeLists() noexcept { return strokeLists; }
    /** The document size stored with the last loaded settings (0 x 0 when none). */
    SxVertex getLoadedDocSize() const noexcept { return loadedDocSize; }
    bool strokeListsNeedReorienting() const noexcept { return strokeListsLoaded; }
    int getSubStyle() const noexcept { return subStyle; }

    /** The caches of the last render (nullptr before one). The painted image holds premultiplied dabs;
        the shade maps are 127 where neutral. */
    SxImageRgbaBytes* getPaintedImage() const noexcept { return paintedImage.get(); }
    SxImageRgbaBytes* getColorSource() const noexcept { return colorSource.get(); }
    SxImageAlphaByte* getBristleReliefMap() const noexcept { return bristleReliefMap.get(); }
    SxImageAlphaByte* getCanvasShadeMap() const noexcept { return canvasShadeMap.get(); }
    SxImageAlphaByte* getFillMask() const noexcept { return fillMask.get(); }
    /** The brush atlas of the last render (nullptr before one). */
    const SpriteSheet* getBrushSheet() const noexcept;
    /** Where the last render spent its time, in seconds, and how many automatic dabs it drew. */
    struct RenderTimings
    {
        double colourSource = 0.0;   // saturation, overlay, alpha and the fit to the working bounds
        double detailMask = 0.0;     // the traced detail outlines (derived renders that have them)
        double generation = 0.0;     // the automatic dabs
        double drawing = 0.0;        // the two draws of the dab renderer
        double relief = 0.0;         // the bristle relief: its dabs, draw and shade map
        double canvasShade = 0.0;
        double total = 0.0;
        size_t dabs = 0;
    };
    const RenderTimings& getLastRenderTimings() const noexcept { return lastTimings; }
    /** How many times render has run on this layer. */
    int getRenderCount() const noexcept { return renderCount; }

    /** Where randomise and blendStrokeSize draw from; nullptr for the system generator. The source
        must outlive the layer or be replaced first. */
    void setRandomSource (RandomFloatSource* source) noexcept { randomSource = source; }

protected:
    RandomFloatSource& getRandomSource() const noexcept;
    /** The painted image's size (else the render image's, else the source image's). */
    SxVertex getLayerImageSize() const;
    /** The layer callback's source image size (0 x 0 without one). */
    SxVertex getSourceImageSize() const;
    /** The main component's image scale factor; 1 without a main component. */
    float mainImageScaleFactor() const;
    /** Maps every stored coordinate from a document of fromSize to one of toSize (stretch). */
    void rescaleStoredGeometry (const SxVertex& toSize, const SxVertex& fromSize);
    /** Deletes every dab of every stroke list and the lists. */
    void deleteStrokeLists();
    /** Every dab of the stroke lists gets a new bristle texture strength from the shared image
        generator (under renderLock). */
    void redrawHandDabTextures();
    /** The default detail ellipse (centre and a fifth of the source image) when the list has room. */
    void addDefaultEllipse();
    void removeSelectedEllipses();
    /** Every light deleted; one default light, selected, becomes the only one. */
    void selectOneDefaultLight();
    /** Sets the dab renderer up for a batch of hand dabs (regionChanged): the layer's spill, 0 for
        erasing dabs. */
    virtual void prepareHandDabRenderer (SpriteRenderer2ColorBrush& renderer, bool erasing);
    /** Mask mode's paintDab: stamps the live stroke mask and grows the dirty rectangle. */
    void paintMaskDab (const SxVertex& centre);
    /** No active tool, then the brush-on tool (the layer's current tool). */
    void activateBrushOnTool();
    /** The current brush style's atlas at full size (as recipes and previews use it), with its size
        factor and index text; nullptr when the image or index is missing. */
    SxRef<SxImageRgbaBytes> loadFullSizeAtlas (float& sizeFactor, juce::String& indexText);

    struct RenderSize
    {
        int width = 0, height = 0;
    };
    /** A render's first steps, under renderLock: the shared GL context (for a render that draws on the
        GPU), one more render counted and a clear paint mask the size of the image below (0 x 0 without
        one). Returns that size. */
    RenderSize beginRender (const RenderContext& context, bool drawsOnGpu = true);
    /** A composite's first steps for a layer that changes the image below in place: a render when it is
        stale (no render image, or one of another size than the image below), then box becomes the
        context's rectangle (everything after a render) clipped to the render image. False when there
        is no image below of the render image's size. */
    bool beginFilterComposite (RenderContext& context, SxBox& box);

    // The tool stroke being painted: its dabs (owned here until the stroke ends) and those paintDab
    // made since the last regionChanged (not owned; single: erase dabs, drawn with the round tip).
    struct HandStroke
    {
        SpriteList list;
        std::vector<Sprite*> pending;
        bool singleDab = false;
        HandStroke() = default;
        HandStroke (const HandStroke&) = delete;
        HandStroke& operator= (const HandStroke&) = delete;
        ~HandStroke();
        void clear();
        /** Takes dabs paintDab just made: owned by the list, drawn by the next regionChanged. */
        void add (const std::vector<Sprite*>& made, bool single);
    };

    VelimoraSettings settings;
    std::unique_ptr<VelimoraEffectPanel> adjustPage;
    std::unique_ptr<VelimoraToolPanel> toolControls;
    GenericImageList* overlayChooser = nullptr;
    GenericImageList* brushStyleList = nullptr;
    std::unique_ptr<SxShading> shading;
    SelectMaskData selectiveMask;
    MaskList densityBands;
    SelectMaskRecipe maskRecipe;
    std::vector<SxEllipse> ellipses;
    PointMaskStrokeList pointMasks;
    std::vector<SpriteList> strokeLists;
    SxBox pendingDirtyBox;
    bool pendingDirty = false;
    HandStroke currentStroke;
    bool hadFxAtLastRecolor = false;
    std::unique_ptr<BrushPreview> brushPreview;   // built for the brush style it last drew
    SxVertex loadedDocSize { 0.0f, 0.0f };

    // Render caches.
    SxRef<SxImageRgbaBytes> paintedImage;
    SxRef<SxImageRgbaBytes> colorSource;
    SxRef<SxImageAlphaByte> bristleReliefMap;
    SxRef<SxImageAlphaByte> canvasShadeMap;
    SxRef<SxImageAlphaByte> fillMask;
    // The mask of the hand stroke in progress in mask mode (document size), drawn by the brush tools.
    SxRef<SxImageAlphaByte> liveStrokeMask;
    std::unique_ptr<SxBrush> maskBrush;

    bool strokeListsLoaded = false;
    bool manualStrokeInProgress = false;
    bool firstDraw = true;
    int renderCount = 0;
    RenderTimings lastTimings;
    int subStyle = 2;   // used by derived effects; not stored

    // Valid only while the panels are open; the tools belong to the layer's tool list.
    SxTool* brushOnTool = nullptr;
    SxTool* brushOffTool = nullptr;
    SxTool* lightTool = nullptr;
    SxTool* ellipseTool = nullptr;
    SelectiveMaskWizard* maskWizard = nullptr;

    // The brush sheets and dab renderer the last render left (VelimoraGpuObjects.h); derived renders
    // replace them under renderLock.
    struct GpuObjects;
    GpuObjects& getGpuObjects() noexcept { return *gpuObjects; }

private:
    std::unique_ptr<GpuObjects> gpuObjects;
    RandomFloatSource* randomSource = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelimoraEffect)
};
