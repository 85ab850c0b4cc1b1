// The canvas layer's "Adjust" page, its control handling and the edge placement tool.

#include "effects/surface/CanvasEffectV2.h"

#include "core/services/AppServices.h"
#include "effects/surface/CanvasEdgeShape.h"
#include "effects/surface/CanvasUnderpainting.h"
#include "framework-adaptations/BoundsExpression.h"
#include "imaging/random/RandomFloatSource.h"
#include "layers/base/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "tools/SxPlacementTool.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/colour/SxColorChipSelectionSlider.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/combos/SxLabelComboBox.h"
#include "widgets/core/ComponentNames.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

namespace
{
    uint32_t packed (int r, int g, int b) { return packedFromColour (juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b)); }

    // The row is bound straight to the field through its address, so the field has to outlive the
    // row; as a layer member it does. The name given here is also the one controlChanged tests
    // for, so renaming a slider in getMainUI silently cuts it off from its branch there.
    SxLabelSlider* slider (const char* name, const char* caption, const char* tooltip, float& field, CanvasEffectV2& owner)
    {
        auto* row = new SxLabelSlider (name, nullptr, caption, 0);
        row->setValuePointer (&field);
        row->addSliderListener (&owner);
        row->slider->setRange (0.0, 1.0, 0.01);
        row->slider->setTooltip (tooltip);
        return row;
    }

    // Two fields hang on one row: the colour through the pointer given to the constructor, the
    // strength through the value pointer. The owner is registered for both, as colour listener and
    // as slider listener.
    SxColorChipSelectionSlider* chipSlider (const char* name, const char* caption, PackedColor& colour, float& strength,
                                            const char* sliderTip, const char* chipTip, CanvasEffectV2& owner)
    {
        auto* row = new SxColorChipSelectionSlider (name, AppServices::get().getMainComponent(), caption, &colour, false, false);
        row->setValuePointer (&strength);
        row->slider->setRange (0.0, 1.0, 0.01);
        row->slider->setTooltip (sliderTip);
        row->picker->setTooltip (chipTip);
        row->colourListener = &owner;
        row->addSliderListener (&owner);
        return row;
    }

    // A combo box 200 wide in a full-width row 30 high.
    SxComponent* comboRow (const char* rowName, SxLabelComboBox*& box, const char* name, const char* caption, int style,
                           CanvasEffectV2& owner)
    {
        // The new box goes back through the reference, which in getMainUI is a member pointer. The
        // row holds the box as its child, so that member is only a borrowed pointer, and
        // panelsClosed has to clear it.
        auto* row = new SxComponent (rowName);
        setBoundsExpression (*row, "0, 0, left + parent.width, top + 30");
        box = new SxLabelComboBox (name, caption, &owner, style);
        row->addAndMakeVisible (box);
        setBoundsExpression (*box, "0, 0, left + 200, top + 25");
        return row;
    }

    void select (SxLabelComboBox* box, int id)
    {
        // Silent on purpose: refreshControls selects after every control change, and a
        // notification from here could come back as another change with its own undo state.
        if (box != nullptr && box->comboBox != nullptr)
            box->comboBox->setSelectedId (id, juce::dontSendNotification);
    }

}

void CanvasEffectV2::getMainUI()
{
    // The order in the rest of the method matters: all rows are made and filled first, then the
    // boxes get their selection, and only then are the edge rows shown or hidden.
    Layer::getMainUI();
    auto* adjust = prepareAdjustPage();
    if (adjust == nullptr)
        return;
    auto& page = *adjust;

    canvasStyleSegment = new SxLabelSegmentController ("canvasStyleSegment", "Canvas Style", &canvasStyle, 0, false);
    canvasStyleSegment->listener = this;
    canvasStyleSegment->setDefaultSegmentTooltip ("Choose between Canvas or Linen for the Canvas Texture");
    canvasStyleSegment->addSegments ("Canvas", 1);
    canvasStyleSegment->addSegments ("Linen", 1);
    const auto* layout = page.getLayoutController();
    // Falls back to 253 when there is no layout controller, and never goes narrower than that; a
    // layout 300 wide gives 300. The size is set before the segments are built.
    canvasStyleSegment->setSize (juce::jmax (253, layout != nullptr ? layout->getWidth() : 0), 53);
    canvasStyleSegment->buildSegments();
    page.addControl (canvasStyleSegment, false);
    page.setSpaceBefore (canvasStyleSegment, -3);
    page.setSpaceAfter (canvasStyleSegment, 2);

    page.addControlPair (slider ("canvasSlider", "Canvas Strength", "Change the opacity of the canvas texture", canvasDepth, *this),
                         slider ("canvasScaleSlider", "Canvas Scale", "Change the scale of the canvas texture", canvasScale, *this), false);
    canvasColorPicker = chipSlider ("canvasColorPicker", "Canvas Color", canvasColor, canvasColorStrength,
                                    "Use to change your canvas color background", "Select a new color", *this);
    page.addControl (canvasColorPicker, false);

    auto* edgeRow = comboRow ("edgeStyleRow", edgeStyleBox, "edgeStyleComboBox", "Edge Style", 120, *this);
    // Item ids are the edge style plus one, because a combo box keeps id 0 for "nothing selected":
    // None 0 becomes 1, Square Edge 1 becomes 2, Oil Study 3 becomes 4. Id 3 is left out, as there
    // is no style 2 to choose.
    edgeStyleBox->addItem ("None", 1);
    edgeStyleBox->addItem ("Square Edge", 2);
    edgeStyleBox->addItem ("Oil Study", 4);
    page.addControl (edgeRow, false);
    page.setSpaceAfter (edgeRow, 10);

    generateEdgeRow = new SxComponent ("generateEdgeRow");
    setBoundsExpression (*generateEdgeRow, "0, 0, left + parent.width, top + 36");
    auto* generate = new SxRoundRectangleButton ("generateEdgeButton", "Generate New Edge",
                                                 "Make a new edge variation while keeping your colors", 3, packed (69, 69, 69),
                                                 packed (129, 129, 129), packed (79, 195, 212), packed (59, 59, 59));
    generate->addListener (this);
    generateEdgeRow->addAndMakeVisible (generate);
    // Centres the button: in a row 300 wide it runs from 50 to 250.
    setBoundsExpression (*generate, "(parent.width - 200) / 2, 3, left + 200, top + 30");
    page.addControl (generateEdgeRow, false);
    page.setSpaceAfter (generateEdgeRow, 15);

    underpaintingStyleRow = comboRow ("underpaintingStyleRow", underpaintingStyleBox, "oilStudyGroundStyleComboBox",
                                      "Underpainting Style", 280, *this);
    // Here the ids are the style numbers themselves, 1 to 10, with no offset as in the edge box;
    // only the label index is shifted, so style 5 shows modeLabels[4], "Color".
    for (int id = 1; id <= 10; ++id)
        underpaintingStyleBox->addItem (CanvasUnderpainting::modeLabels[id - 1], id);
    page.addControl (underpaintingStyleRow, false);
    underpaintingPicker = chipSlider ("oilStudyGroundPicker", "Underpainting", oilStudyGroundColor, oilStudyGroundStrength,
                                      "Reveal warm ground through broken edge paint; zero restores the plain canvas",
                                      "Choose the underpainting pigment", *this);
    page.addControl (underpaintingPicker, false);

    strokeSizeControl = slider ("strokeSizeSlider", "Edge Stroke Size", "Move left for small brush detail or right for thick ones",
                                strokeSizeStrength, *this);
    page.addFullWidthControl (strokeSizeControl, false);
    edgeBlendControl = slider ("canvasBlendSlider", "Edge Blend", "Blends the edge with the canvas", canvasBlendStrength, *this);
    page.addFullWidthControl (edgeBlendControl, false);

    select (edgeStyleBox, edgeStyleMode + 1);
    select (underpaintingStyleBox, oilStudyGroundStyle);
    page.refreshLayout();
    // Settles the rows at once, without animation, and records their state. The refreshControls
    // call that follows then finds edgeRowsShown already right and starts no animation on a page
    // that has just opened.
    updateEdgeControls (true);
    refreshControls();
}

void CanvasEffectV2::panelsClosed()
{
    // Back to unknown, so that the rows of the next page are not taken as already shown or hidden.
    // The pointers below belong to a page that is going away; cleared, they turn later
    // refreshControls and updateEdgeControls calls into harmless no-ops for these controls.
    edgeRowsShown = -1;
    underpaintingStyleRow = nullptr;
    underpaintingPicker = nullptr;
    strokeSizeControl = edgeBlendControl = nullptr;
    generateEdgeRow = nullptr;
    canvasStyleSegment = nullptr;
    edgeStyleBox = underpaintingStyleBox = nullptr;
    canvasColorPicker = nullptr;
    Layer::panelsClosed();
    forgetPlacementTool();
}

void CanvasEffectV2::forgetPlacementTool()
{
    // The tool must still be alive while it is being taken out, so deleting it comes last. The
    // borrowed pointer is cleared before that, so nothing reaches a dying tool through
    // placementTool.
    forgetTool (placementTool);
    placementTool = nullptr;
    ownedPlacementTool.reset();
}

void CanvasEffectV2::updateEdgeControls (bool immediate)
{
    // These two sliders are the last controls getMainUI makes, so once both exist the other edge
    // rows exist too. Calls that come earlier, or after the panels closed, end here.
    if (strokeSizeControl == nullptr || edgeBlendControl == nullptr)
        return;
    const auto pages = getTabs();
    auto* page = pages.empty() ? nullptr : pages.front();
    auto* layout = page != nullptr ? page->getLayoutController() : nullptr;
    if (layout == nullptr)
        return;
    // Asked again for the rows' present state (every refresh asks), a running animation is left alone.
    const bool show = edgeStyleMode != CanvasEdge::none;
    if (! immediate && edgeRowsShown == (int) show)
        return;
    // Only the change between None and an edge style counts: going from Square Edge to Oil Study
    // keeps this at 1 and moves nothing, while the initial -1 matches neither state and lets the
    // first call through.
    edgeRowsShown = (int) show;
    layout->clearVisibilityChanges();
    const juce::Component* rows[] = { generateEdgeRow, underpaintingStyleRow, underpaintingPicker, strokeSizeControl, edgeBlendControl };
    for (auto* row : rows)
        if (row != nullptr)
            layout->setControlVisible (const_cast<juce::Component*> (row), show);
    page->relayout (immediate ? 0 : 400, immediate ? 1 : 0);
    if (! immediate)
        return;
    layout->finishAnimations();
    // The immediate road only fades the rows out: hidden rows must not take clicks either.
    if (! show)
        for (auto* row : rows)
            if (row != nullptr)
                const_cast<juce::Component*> (row)->setVisible (false);
}

void CanvasEffectV2::controlChanged (juce::Component* source)
{
    // One handler serves every control and tells them apart by component name, a child counting as
    // its row. Canvas Strength and Edge Blend need no branch: their fields are bound to the
    // sliders, so they only pass through the common steps, the stack settings and
    // afterControlChange.
    if (source == nullptr)
        return;
    // A colour set by hand must not be replaced by the next pick from the photo. The strength
    // slider sits in the same row, so moving it ends the automatic colour as well.
    if (isOrIsInside (source, "canvasColorPicker"))
        canvasColorFromImage = false;
    // The painting layers take their weave from the canvas style and scale, so a change to either
    // makes every layer's image out of date, not just this one's.
    if (isOrIsInside (source, "canvasStyleSegment") || isOrIsInside (source, "canvasScaleSlider"))
        if (layerManager != nullptr)
            layerManager->markAllNeedRender();
    writeStackSettings (true);

    auto* source0 = getCallbackSourceImage();
    if (isOrIsInside (source, "resetImageToolButton"))
        resetEdgePlacement (source0);
    if (isOrIsInside (source, "edgeStyleComboBox") && edgeStyleBox != nullptr)
    {
        const int mode = edgeStyleBox->getSelected() - 1;
        // Choosing the current style again does nothing, which keeps a placement the user has
        // moved. An empty selection, id 0, gives -1 and is turned away, as is any other number
        // without a style.
        if (mode != edgeStyleMode && (mode == CanvasEdge::none || mode == CanvasEdge::squareEdge || mode == CanvasEdge::oilStudy))
        {
            edgeStyleMode = mode;
            edgeNeedsRebuild = true;
            if (source0 != nullptr && ! source0->isEmpty())
                resetEdgePlacement (source0);
        }
    }
    // Under the other styles the new size is stored and the layer invalidated, but the existing
    // edge shape is kept.
    if (isOrIsInside (source, "strokeSizeSlider") && edgeStyleMode == CanvasEdge::oilStudy)
        edgeNeedsRebuild = true;
    if (isOrIsInside (source, "generateEdgeButton"))
    {
        // Only the variation number changes; colours, placement and stroke size stay. The flag has
        // to go with it, or the next render would go on using the shape it already has.
        edgeVariation = random->nextFloat();
        edgeNeedsRebuild = true;
    }
    // With nothing selected the box gives 0, which becomes style 1.
    if (isOrIsInside (source, "oilStudyGroundStyleComboBox") && underpaintingStyleBox != nullptr)
        oilStudyGroundStyle = juce::jlimit (1, 10, underpaintingStyleBox->getSelected());
    afterControlChange();
}

void CanvasEffectV2::afterControlChange()
{
    // Refreshing comes first because it can itself change the layer: with the edge style None it
    // deselects the placement and drops the tool. The undo state is pushed after that has settled.
    refreshControls();
    pushUndoState();
    invalidate (nullptr);
}

void CanvasEffectV2::refreshControls()
{
    Layer::refreshControls();
    // Fields are copied to the controls, never the other way. Each group is guarded by its own
    // pointer, so this works with the page, the tool, both or neither present.
    if (edgeStyleBox != nullptr)
    {
        select (edgeStyleBox, edgeStyleMode + 1);
        select (underpaintingStyleBox, oilStudyGroundStyle);
        if (underpaintingPicker != nullptr)
            underpaintingPicker->update();
    }
    if (placementTool != nullptr)
    {
        const bool edge = edgeStyleMode != CanvasEdge::none;
        placementTool->getButton().setVisible (edge);
        placementTool->getButton().setEnabled (edge);
        if (! edge)
        {
            // Without an edge there is nothing to place, so the tool is let go both in the
            // application and in this layer before its options and the document overlay disappear.
            // Otherwise a tool with a hidden button could stay in use.
            if (AppServices::get().getActiveTool() == placementTool)
                selectTool (nullptr);
            if (getCurrentTool() == placementTool)
                currentTool = nullptr;
            edgePlacement.isSelected = false;
            placementTool->getOptionPanel().setVisible (false);
            setDocumentOverlay (nullptr);
        }
    }
    updateEdgeControls();
}

SxComponent* CanvasEffectV2::createToolPanel()
{
    // An earlier tool is taken out properly first; merely assigning the new one below would delete
    // it while the application might still hold it.
    forgetPlacementTool();
    ownedPlacementTool = std::make_unique<SxPlacementTool> ("placementTool");
    placementTool = ownedPlacementTool.get();
    placementTool->allowMultipleSelection = false;
    addEdgePlacementTool (*placementTool, this, KitArtwork::load ("edge_placement_tool_normal_png"),
                          KitArtwork::load ("edge_placement_tool_normal_png"), KitArtwork::load ("edge_placement_tool_down_png"));
    addResetToolButton (*placementTool, KitArtwork::load ("reset_image_tool_normal_png"), KitArtwork::load ("reset_image_tool_down_png"),
                        "Put the edge back over the whole photo");

    // Set before the refresh, which clears it again when the edge style is None.
    edgePlacement.isSelected = true;
    refreshControls();
    return ensureToolPanel();
}
