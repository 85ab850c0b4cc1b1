#pragma once

#include "gpu/dabs/sprites/Sprite.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/filters/TensorFields.h"
#include "imaging/geometry/SxPlacement.h"
#include "layers/base/Layer.h"
#include "tools/SxPlacementToolCallback.h"
#include "widgets/core/PackedColor.h"
#include "widgets/dialogs/SxTextEditSimpleDialogCallback.h"
#include "widgets/drawing/SxDrawCanvasDialogCallback.h"
#include "widgets/drawing/SxDrawOnCanvasComponentCallback.h"

#include <memory>

class SxCenterResizePlacementTool;
class VelimoraSignaturePanel;

/**
    The layer that signs the painting: a typed text in an installed font, or strokes painted by hand in
    the drawing dialog, placed on the document by a box the placement tool moves, scales and turns, and
    painted with brush dabs in the signature colour over the picture below.

    Stored under the class name "VelimoraSignatureLayer". Draw lists 0..17 keep the historical keys
    ("signatureDrawList:" less its first i characters); list 18 and later are "signatureDrawList:18",
    and so on. "strokeSeed" and "tipSizeVariation" are stored too; sets without them keep the values the
    layer drew when it was made. The panel is VelimoraSignaturePanel; rendering is in
    VelimoraSignatureRender.cpp.
*/
class VelimoraSignatureLayer : public Layer,
                               public juce::ComboBox::Listener,
                               public SxDrawOnCanvasComponentCallback,
                               public SxDrawCanvasDialogCallback,
                               public SxPlacementToolCallback,
                               public juce::TextEditor::Listener,
                               public SxTextEditSimpleDialogCallback
{
public:
    static constexpr const char* className = "VelimoraSignatureLayer";
    static constexpr int drawingWidth = 1400;
    static constexpr int drawingHeight = 500;
    /** The most draw lists a stored set may hand the layer. */
    static constexpr int maxStoredDrawLists = 100000;

    VelimoraSignatureLayer();
    ~VelimoraSignatureLayer() override;

    juce::String getClassName() const override { return className; }
    std::unique_ptr<Layer> createInstance() const override;
    /** Settings as Layer copies them; a duplicate keeps its own stroke seed. */
    void copyFrom (const Layer* other) override;
    juce::String getDisplayName() const override { return "Signature"; }

    void resetSettings() override;
    void randomizeSettings() override;
    void saveSettings (SxPropertySet& set, const SaveOptions& options) const override;
    void loadSettings (const SxPropertySet& set, const SaveOptions& options) override;

    void documentImageChanged (SxImageRgbaBytes* image, bool flag) override;
    void releaseCaches() override;
    void enterFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;
    void leaveFullResolution (SxImageRgbaBytes* oldImage, SxImageRgbaBytes* newImage) override;

    //==========================================================================================
    // Panel (message thread; VelimoraSignaturePanel.cpp).

    void getMainUI() override;
    SxComponent* createToolPanel() override;
    void panelsClosed() override;
    bool usesAlternateTabLayout() const override { return true; }
    int getTabCount() const override { return 1; }
    void controlChanged (juce::Component* source) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void segmentChanged (int index) override;
    void refreshControls() override;

    virtual void drawingApplied (SxDrawCanvasDialogComponent* dialog, const SxStrokeList& strokes) override;
    virtual void textEdited();
    virtual void textEditFocusLost();
    virtual void textEditReturn();
    virtual void textFromDialog (const juce::String& newText);
    void textEditFinished (const juce::String& newText, SxTextEditSimpleDialog*) override { textFromDialog (newText); }
    virtual void placementChanged (SxPlacementTool* tool, SxPlacement* placement, const SxPlacement& previous,
                                   bool finished) override;
    virtual std::vector<SxPlacement*> getPlacementsToEdit();
    std::vector<SxPlacement*> getPlacements (SxPlacementTool*) override { return getPlacementsToEdit(); }

    void textEditorTextChanged (juce::TextEditor&) override { textEdited(); }
    void textEditorReturnKeyPressed (juce::TextEditor&) override { textEditReturn(); }
    void textEditorFocusLost (juce::TextEditor&) override { textEditFocusLost(); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}

    /** The box back at the source image's centre, 700 x 250, unturned. */
    void resetPlacement();
    VelimoraSignaturePanel* getPanel() const noexcept { return panel.get(); }
    SxCenterResizePlacementTool* getPlacementTool() const noexcept { return placementTool; }

    //==========================================================================================
    // Rendering (VelimoraSignatureRender.cpp).

    void render (RenderContext& context) override;
    SxImageRgbaBytes* getRenderedImage (RenderContext& context) override;

    /** The signature's grey mask at w x h: fitted text (glyph interiors 170) or the strokes redrawn. */
    SxRef<SxImageAlphaByte> buildSignatureMask (int width, int height) const;
    /** The mask of the last render (shared: a render replaces it, readers keep theirs). */
    SxRef<SxImageAlphaByte> getPlacedMaskCopy() const;
    SxImageRgbaBytes* getSignaturePaintImage() const noexcept { return signaturePaintImage.get(); }
    SxImageRgbaBytes* getPlacementPreview() const noexcept { return placementPreview.get(); }
    /** Dabs kept by the last render (tests). */
    int getLastDabCount() const noexcept { return lastDabCount; }
    /** With keepDabs set, copies of the last render's dabs in drawing order (benchmarks). */
    const std::vector<Sprite>& getLastDabs() const noexcept { return lastDabs; }
    bool keepDabs = false;
    /** The dabs' field worked out over the whole working grid, not just around the ink (tests). */
    bool wholeGridField = false;
    /** A hash of the last render's dab list (tests compare renders). */
    juce::uint64 getLastDabHash() const noexcept { return lastDabHash; }
    /** A box side in whole pixels for the mask: 0 for a side that is not a positive finite number,
        at most 16384. */
    static int boxSide (float side);
    /** The most dabs one render lays. */
    static constexpr int maxDabs = 1 << 20;

    /** The font of a combo box id (entry id - 1 of the installed list), else the default font. */
    static juce::Font fontForId (int id);
    /** Draw list i's stored key. */
    static juce::String drawListKey (int index);

    SxImageAlphaByte* getDrawingImage() const noexcept { return drawingImage.get(); }

    // Settings.
    int sigStyle = 0;               // 0 Type, 1 Paint
    int alignmentMode = 0;          // 0 left, 1 centre, 2 right
    juce::String text { "Signature" };
    int currentSelectedFont = 0;
    int textSpacingMode = 0;        // 0 single, 1 double
    float mBrushSize = 0.0f;
    float brushThickness = 0.0f;
    float overlayStrength = 0.0f;
    juce::String overlayTextureFileName { "Artistic_01" };
    PackedColor sigColor = packColor (255, 255, 255, 255);
    float sigColorStrength = 0.0f;
    SxPlacement edgePlacement;
    SxStrokeList drawLists;
    float strokeSeed = 0.0f;
    float tipSizeVariation = 0.0f;
    bool textEditPending = false;

private:
    friend class VelimoraSignaturePanel;

    SxImageRgbaBytes* callbackSourceImage() const;
    void commonTail();
    void setDocumentOverlay (SxImageRgbaBytes* image);
    void drawPlacementPreview (const SxImageAlphaByte& mask);
    void forgetPlacementTool();

    std::unique_ptr<SxImageAlphaByte> drawingImage;
    SxRef<SxImageRgbaBytes> signaturePaintImage;
    SxRef<SxImageRgbaBytes> placementPreview;
    mutable juce::CriticalSection maskLock;   // guards placedMaskCopy between render and drag preview
    SxRef<SxImageAlphaByte> placedMaskCopy;
    TensorField signatureTensorField;
    std::unique_ptr<VelimoraSignaturePanel> panel;
    SxCenterResizePlacementTool* placementTool = nullptr;
    std::unique_ptr<SxCenterResizePlacementTool> ownedPlacementTool;
    int lastDabCount = 0;
    std::vector<Sprite> lastDabs;
    juce::uint64 lastDabHash = 0;

    JUCE_DECLARE_NON_COPYABLE (VelimoraSignatureLayer)
};
