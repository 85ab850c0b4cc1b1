// The signature layer's "Adjust" page, its tool panel and its reactions to the controls.
#include "effects/layers/signature/panel/VelimoraSignaturePanel.h"

#include "core/services/AppServices.h"
#include "effects/layers/signature/SignatureFonts.h"
#include "effects/layers/signature/VelimoraSignatureLayer.h"
#include "framework-adaptations/BoundsExpression.h"
#include "tools/SxCenterResizePlacementTool.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/SxColorChipSelectionSlider.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/drawing/SxDrawCanvasDialogComponent.h"
#include "widgets/drawing/SxDrawOnCanvasComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/layout/SxScrollerLookAndFeel.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/simple/ColorComponent.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

namespace
{
    // Controls are told apart by component name, so the names given in build are part of the
    // behaviour. A null source matches nothing.
    bool named (const juce::Component* source, const char* name)
    {
        return source != nullptr && source->getName() == name;
    }

    juce::Label* groupLabel (const char* name, const char* text)
    {
        auto* label = new SxLabel (name, text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centredLeft);
        // Lets clicks pass through the label to whatever lies beneath it.
        label->setInterceptsMouseClicks (false, false);
        return label;
    }

    // The row is bound to the setting through the pointer; the listener call only starts the
    // layer's reaction, and controlChanged stores no slider value itself. The field must therefore
    // outlive the row, as a member of the layer does.
    SxLabelSlider* strokeSlider (const char* name, const char* caption, const char* tooltip, float& field, VelimoraSignatureLayer& owner)
    {
        auto* row = new SxLabelSlider (name, AppServices::get().getMainComponent(), caption, 0);
        row->setValuePointer (&field);
        row->slider->setRange (0.0, 1.0, 0.01);
        row->slider->setTooltip (tooltip);
        row->addSliderListener (&owner);
        return row;
    }

    // Called once for each group, with both rows bound to the same colour and strength. A change
    // made in one shows in the other after refreshControls updates both.
    SxColorChipSelectionSlider* colourRow (const char* caption, VelimoraSignatureLayer& owner)
    {
        auto* row = new SxColorChipSelectionSlider ("colorPicker", AppServices::get().getMainComponent(), caption, &owner.sigColor, false, false);
        row->setValuePointer (&owner.sigColorStrength);
        row->slider->setRange (0.0, 1.0, 0.01);
        row->slider->setTooltip ("Change opacity of signature.");
        row->picker->setTooltip ("Select to change paint color.");
        row->addSliderListener (&owner);
        row->colourListener = &owner;
        row->update();
        return row;
    }

    // The name also serves as component ID. controlChanged looks for "editSigButton", so renaming
    // that button would send its click down the general path instead of opening the editor.
    SxThreeImageButton* accentButton (const char* name, const char* text, const char* tooltip, juce::Button::Listener& owner)
    {
        auto* button = new SxThreeImageButton (name, text, 1);
        button->setComponentID (name);
        button->setTooltip (tooltip);
        button->addListener (&owner);
        return button;
    }

    // Shows the chosen typeface at a fixed height of 16, whatever size the signature has. setFont
    // covers text typed from now on and applyFontToAllText the text already there.
    void setEditorFont (juce::TextEditor* editor, int fontId)
    {
        if (editor == nullptr)
            return;
        const auto font = VelimoraSignatureLayer::fontForId (fontId).withHeight (16.0f);
        editor->setFont (font);
        editor->applyFontToAllText (font);
    }
}

// Each relay writes its setting before calling controlChanged, because the refresh that follows
// sends the layer's value back to the control. In the other order the new choice would be
// overwritten on screen. The control pointers are read when the relay fires, so build may assign
// them later.
VelimoraSignaturePanel::VelimoraSignaturePanel (VelimoraSignatureLayer& owner) : layer (owner)
{
    alignmentRelay.onChange = [this] (int index)
    {
        layer.alignmentMode = index;
        layer.controlChanged (alignment);
    };
    spacingRelay.onChange = [this] (int index)
    {
        layer.textSpacingMode = index;
        layer.controlChanged (lineSpacing);
    };
}

// Defined here, where the dialog and look-and-feel types that the panel owns are complete.
VelimoraSignaturePanel::~VelimoraSignaturePanel() = default;

// Builds the controls from the layer's current settings. The Type and Paint groups share the same
// place at 0, 55 and both always exist; nothing here chooses between them, so getMainUI calls
// refreshControls straight afterwards.
void VelimoraSignaturePanel::build (SxMainTabComponent& firstPage)
{
    page = &firstPage;
    page->prepareAdjustPage();

    page->addControlPair (strokeSlider ("brushSizeSlider", "Stroke Size",
                                        "Move left for small detailed strokes and right for large thick strokes. The smaller the strokes the more accurate the drawing.",
                                        layer.mBrushSize, layer),
                          strokeSlider ("brushThicknessSlider", "Stroke Volume", "Adjusts the overall thickness of the strokes.",
                                        layer.brushThickness, layer),
                          false);

    auto* container = new SxComponent ("funStuffUIContainer");
    container->setComponentID ("funStuffUIContainer");
    setBoundsExpression (*container, "0, 0, left + 227, top + 300");
    page->addControl (container, true);
    page->setSpaceBefore (container, -4);

    // This control is bound to sigStyle by pointer and reports to the layer as its listener,
    // unlike the spacing and alignment controls below, which go through relays.
    styleControl = new SxLabelSegmentController ("sigStyleSegmentController", "Signature Style", &layer.sigStyle, 0, false);
    styleControl->listener = &layer;
    styleControl->addSegmentTooltip ("Sign using keyboard and fonts installed on your device.");
    styleControl->addSegmentTooltip ("Manually sign using a paint editor.");
    styleControl->addSegments ("Type", 1);
    styleControl->addSegments ("Paint", 1);
    styleControl->setSize (227, 53);
    styleControl->buildSegments();
    container->addAndMakeVisible (styleControl);
    styleControl->setTopLeftPosition (0, 0);

    // Paint group.
    paintGroup = new ColorComponent();
    container->addAndMakeVisible (paintGroup);
    setBoundsExpression (*paintGroup, "0, 55, left + parent.width, top + 230");
    auto* paintLabel = groupLabel ("paintEditorLabel", "Paint Editor");
    paintGroup->addAndMakeVisible (paintLabel);
    paintLabel->setBounds (0, 0, 70, 17);
    thumbnail = new SxDrawOnCanvasComponent ("signatureDrawnComponent", &layer);
    thumbnail->setComponentID ("signatureThumbnail");
    // The thumbnail only shows the strokes; drawing takes place in the dialog.
    thumbnail->drawingEnabled = false;
    paintGroup->addAndMakeVisible (thumbnail);
    setBoundsExpression (*thumbnail, "5, 20, parent.width - 5, top + 90");
    thumbnail->setStrokes (layer.drawLists);
    // The image belongs to the layer, and getMainUI creates it before calling build, so the
    // pointer is set by now.
    thumbnail->setCanvasImage (layer.drawingImage.get());
    // The same 20 that controlChanged gives the dialog, so the thumbnail and the editor use one
    // brush size.
    thumbnail->setBrushSize (20.0f);
    thumbnail->redrawStrokes();
    // A transparent button with the thumbnail's bounds, added after it and so lying in front: a
    // click on the drawing opens the editor just as "Edit" does.
    thumbnailButton = new SxColorButton ("sigEditColorButton", juce::Colour (0, 0, 0).withAlpha ((juce::uint8) 0), juce::Colours::black, 0);
    thumbnailButton->setComponentID ("sigEditColorButton");
    thumbnailButton->setTooltip ("Select this box to open paint editor");
    thumbnailButton->addListener (&layer);
    paintGroup->addAndMakeVisible (thumbnailButton);
    setBoundsExpression (*thumbnailButton, "5, 20, parent.width - 5, top + 90");
    editButton = accentButton ("editSigButton", "Edit", "Open paint editor to change or redo signature.", layer);
    paintGroup->addAndMakeVisible (editButton);
    editButton->setBounds (160, 121, 72, 26);
    // The dialog is owned by the panel and is not a child of the page. controlChanged opens it,
    // and its strokes come back through drawingApplied.
    drawDialog = std::make_unique<SxDrawCanvasDialogComponent> ("drawDialog", &layer);
    paintColour = colourRow ("Paint Color", layer);
    paintGroup->addAndMakeVisible (paintColour);
    setBoundsExpression (*paintColour, "0, 150, left + parent.width - 3, top + 45");

    // Type group, in front of the paint group.
    typeGroup = new ColorComponent();
    container->addAndMakeVisible (typeGroup);
    setBoundsExpression (*typeGroup, "0, 55, left + parent.width, top + 230");
    auto* spacingLabel = groupLabel ("lineSpacingLabel", "Line Spacing");
    typeGroup->addAndMakeVisible (spacingLabel);
    spacingLabel->setBounds (0, 0, 70, 17);
    lineSpacing = new SegmentController (1);
    lineSpacing->setName ("lineSpacingSegmentController");
    lineSpacing->setComponentID ("lineSpacingSegmentController");
    // A segment callback carries just an index, so each control gets its own relay; with the layer
    // as callback for both, a new alignment could not be told from a new line spacing.
    lineSpacing->callback = &spacingRelay;
    lineSpacing->addSegments ("Single", 1);
    lineSpacing->addSegments ("Double", 1);
    lineSpacing->addSegmentTooltip ("Switch between single and doubled spacing between lines of text");
    lineSpacing->addSegmentTooltip ("Switch between single and doubled spacing between lines of text");
    typeGroup->addAndMakeVisible (lineSpacing);
    lineSpacing->setBounds (2, 18, 90, 27);
    lineSpacing->buildSegments();
    lineSpacing->setSelectedIndex (layer.textSpacingMode);

    auto* alignLabel = groupLabel ("textAlignLabel", "Text Align");
    typeGroup->addAndMakeVisible (alignLabel);
    alignLabel->setBounds (105, 0, 70, 17);
    alignment = new SegmentController (1);
    alignment->setName ("componentSegController");
    alignment->setComponentID ("componentSegController");
    alignment->callback = &alignmentRelay;
    // Adds three segments with a blank caption; the icons placed on top below tell them apart.
    alignment->addSegments (" ", 3);
    for (int i = 0; i < 3; ++i)
        alignment->addSegmentTooltip ("Aligns the on-document text to the left, center or right (does not show change in the text editor)");
    typeGroup->addAndMakeVisible (alignment);
    alignment->setBounds (227 - 126, 18, 122, 27);
    alignment->buildSegments();
    alignment->setSelectedIndex (layer.alignmentMode);
    const char* icons[] = { "align_left", "align_center", "align_right" };
    const float centres[] = { 0.15f, 0.49f, 0.81f };
    for (int i = 0; i < 3; ++i)
    {
        auto* icon = new SxImageComponent ({});
        icon->setImage (KitArtwork::load (icons[i]), juce::RectanglePlacement::stretchToFit);
        // Clicks must reach the segment under the icon, or the middle of each segment would not
        // respond.
        icon->setInterceptsMouseClicks (false, false);
        alignment->addAndMakeVisible (icon);
        // The centres are fractions of the control's width of 122, truncated: 18, 59 and 98. The
        // vertical centre is 27 / 2 = 13.
        icon->setBounds (juce::Rectangle<int> (16, 16).withCentre ({ (int) (centres[i] * 122.0f), 27 / 2 }));
    }

    textEditor = new juce::TextEditor ("SxRipTextItemTextEditor");
    textEditor->setComponentID ("SxRipTextItemTextEditor");
    textEditor->setMultiLine (true, true);
    // Return starts a new line, so the text can have several; committing it is left to "Apply".
    textEditor->setReturnKeyStartsNewLine (true);
    textEditor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    textEditor->setScrollBarThickness (10);
    // The editor refers to this object without owning it, so detachSharedControls clears the
    // reference before the panel goes.
    editorScrollLook = std::make_unique<SxScrollerLookAndFeel>();
    textEditor->setLookAndFeel (editorScrollLook.get());
    // Filled without a change message and before the layer listens, so building the page does not
    // count as an edit and leave "Apply" enabled.
    textEditor->setText (layer.text, false);
    setEditorFont (textEditor, layer.currentSelectedFont);
    textEditor->addListener (&layer);
    typeGroup->addAndMakeVisible (textEditor);
    setBoundsExpression (*textEditor, "5, 53, parent.width - 5, top + 86");

    applyButton = accentButton ("ripTextItemApplyButton", "Apply", "Use this to update signature changes.", layer);
    typeGroup->addAndMakeVisible (applyButton);
    applyButton->setBounds (160, 147, 72, 26);
    applyButton->setEnabled (layer.textEditPending);

    // There may be no font box. It is obtained from SignatureFonts and not created here, so the
    // panel only borrows it: it is placed in the group now and handed back by
    // detachSharedControls.
    if (auto* fonts = SignatureFonts::comboBox())
    {
        typeGroup->addAndMakeVisible (fonts);
        fonts->setBounds (4, 147, 146, 26);
        fonts->addListener (&layer);
        fonts->setTooltip ("Browse through the font styles installed on your computer.");
    }
    textColour = colourRow ("Text Color", layer);
    typeGroup->addAndMakeVisible (textColour);
    setBoundsExpression (*textColour, "0, 175, left + parent.width - 3, top + 45");

    page->refreshLayout();
    if (auto* controller = page->getLayoutController())
        controller->clearVisibilityChanges();
    page->relayout (0, 1);
}

// Must run before the panel is destroyed. The font box is not the panel's own and would otherwise
// keep the layer as a listener and stay in the old group; the editor would keep a look-and-feel
// that the panel is about to delete.
void VelimoraSignaturePanel::detachSharedControls()
{
    if (auto* fonts = SignatureFonts::comboBox())
    {
        fonts->removeListener (&layer);
        if (auto* parent = fonts->getParentComponent())
            parent->removeChildComponent (fonts);
    }
    if (textEditor != nullptr)
    {
        textEditor->removeListener (&layer);
        textEditor->setLookAndFeel (nullptr);
    }
}

//==============================================================================================
// The layer's panel operations.

void VelimoraSignatureLayer::getMainUI()
{
    Layer::getMainUI();
    if (panel != nullptr)
        panel->detachSharedControls();
    // The old panel goes before the new one is built, as both use the one font box and the old
    // must have let go of it first.
    panel.reset();
    // Made on the first opening and kept for later ones. It is filled with 255 throughout before
    // any component sees it.
    if (drawingImage == nullptr)
    {
        drawingImage = std::make_unique<SxImageAlphaByte> (drawingWidth, drawingHeight);
        std::fill (drawingImage->getData(), drawingImage->getData() + drawingImage->getPixelCount(), (uint8_t) 255);
    }
    // Without a page there is no panel, and the methods below take a null panel as a normal state.
    const auto pages = getTabs();
    if (pages.empty() || pages.front() == nullptr)
        return;
    panel = std::make_unique<VelimoraSignaturePanel> (*this);
    panel->build (*pages.front());
    refreshControls();
}

// The order matters: the layer's base is told while the tool still exists, then the plain pointer
// is cleared, and the tool is deleted last.
void VelimoraSignatureLayer::forgetPlacementTool()
{
    forgetTool (placementTool);
    placementTool = nullptr;
    ownedPlacementTool.reset();
}

SxComponent* VelimoraSignatureLayer::createToolPanel()
{
    // Each call makes a new tool, so the earlier one is unregistered and deleted first.
    forgetPlacementTool();
    ownedPlacementTool = std::make_unique<SxCenterResizePlacementTool> ("placementTool");
    placementTool = ownedPlacementTool.get();
    // Asks for a report at each step of a drag and not only at its end, so placementChanged can be
    // called many times for one gesture.
    placementTool->reportEveryDragStep = true;
    addEdgePlacementTool (*placementTool, this, KitArtwork::load ("signature_placement_tool_normal_png"),
                          KitArtwork::load ("signature_placement_tool_over_png"),
                          KitArtwork::load ("signature_placement_tool_down_png"));
    addResetToolButton (*placementTool, KitArtwork::load ("signature_reset_tool_normal_png"),
                        KitArtwork::load ("signature_reset_tool_down_png"));

    edgePlacement.isSelected = true;
    refreshControls();
    return ensureToolPanel();
}

void VelimoraSignatureLayer::panelsClosed()
{
    {
        // render replaces this mask under the same lock. A reader that already holds a reference
        // keeps its image.
        const juce::ScopedLock lock (maskLock);
        placedMaskCopy = {};
    }
    placementPreview = {};
    // The shared controls are released while the page's components still exist, so this comes
    // before the base class closes the panels and before the panel is deleted.
    if (panel != nullptr)
        panel->detachSharedControls();
    textEditPending = false;
    Layer::panelsClosed();
    panel.reset();
    forgetPlacementTool();
}

// The common end of a committed change; call it after the setting has been written, since it
// records an undo state and asks for a new render. The pending flag is cleared first because
// refreshControls enables "Apply" from it.
void VelimoraSignatureLayer::commonTail()
{
    textEditPending = false;
    refreshControls();
    pushUndoState();
    invalidate (nullptr);
}

// Sorts reports by the sender's name. Reset restores the box and commits. The two editor buttons
// only open the dialog, so they record no undo state and ask for no render. All other senders,
// "Apply" among them, have their settings in place already and go straight to commonTail.
void VelimoraSignatureLayer::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    if (named (source, "resetImageToolButton"))
    {
        resetPlacement();
        commonTail();
        return;
    }
    if (named (source, "editSigButton") || named (source, "sigEditColorButton"))
    {
        if (panel != nullptr && panel->drawDialog != nullptr)
        {
            panel->drawDialog->open (panel->editButton, drawLists, drawingImage.get(), "Signature Editor");
            panel->drawDialog->setBrushSize (20.0f);
        }
        return;
    }
    commonTail();
}

void VelimoraSignatureLayer::segmentChanged (int index)
{
    // The segment controls report through their relays; a plain report is the line spacing's.
    textSpacingMode = index;
    // Without a panel the null source makes controlChanged return at once: the index is stored,
    // but there is no undo state and no render.
    controlChanged (panel != nullptr ? (juce::Component*) panel->lineSpacing : nullptr);
}

// A new font is drawn at once but stays pending: there is no pushUndoState here, so the undo step
// waits for a later commit such as "Apply". Boxes other than the font box are left to the base
// class.
void VelimoraSignatureLayer::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr || box != (juce::ComboBox*) SignatureFonts::comboBox())
    {
        Layer::comboBoxChanged (box);
        return;
    }
    currentSelectedFont = box->getSelectedId();
    if (panel != nullptr)
        setEditorFont (panel->textEditor, currentSelectedFont);
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
    // JUCE expects a component to be showing when it grabs the keyboard focus, hence the test.
    if (auto* main = AppServices::get().getMainComponent())
        if (main->isShowing())
            main->grabKeyboardFocus();
    textEditPending = true;
    invalidate (nullptr);
}

// Carries values from the layer to the controls, never back. Many handlers end here, so the text
// and font updates below are made without change messages, which would lead back into those
// handlers.
void VelimoraSignatureLayer::refreshControls()
{
    Layer::refreshControls();
    if (panel == nullptr)
        return;
    if (panel->styleControl != nullptr)
    {
        const bool type = sigStyle == 0;
        // The hidden group is made transparent and not invisible, so both stay laid out in the
        // same place.
        panel->typeGroup->setAlpha (type ? 1.0f : 0.0f);
        panel->paintGroup->setAlpha (type ? 0.0f : 1.0f);
        // A transparent group must not take the other's clicks.
        panel->typeGroup->setInterceptsMouseClicks (type, type);
        panel->paintGroup->setInterceptsMouseClicks (! type, ! type);
        panel->styleControl->update();
    }
    if (panel->lineSpacing != nullptr)
        panel->lineSpacing->setSelectedIndex (textSpacingMode);
    // The alignment control stands for the whole Type group: build sets the button and the editor
    // in the same run, so they are not tested separately.
    if (panel->alignment != nullptr)
    {
        panel->applyButton->setEnabled (textEditPending);
        panel->alignment->setSelectedIndex (alignmentMode);
        // While the user types, textEdited stores the text and then comes here. The comparison
        // leaves the editor alone in that case, so its contents and caret are not disturbed.
        if (panel->textEditor->getText() != text)
            panel->textEditor->setText (text, false);
        if (auto* fonts = SignatureFonts::comboBox())
        {
            // A stored font id may have no entry in the installed list. The box then shows no
            // selection, while currentSelectedFont keeps its value.
            if (SignatureFonts::entry (currentSelectedFont - 1) != nullptr)
                fonts->setSelectedId (currentSelectedFont, juce::dontSendNotification);
            else
                fonts->setSelectedId (0, juce::dontSendNotification);
        }
        setEditorFont (panel->textEditor, currentSelectedFont);
    }
    if (panel->textColour != nullptr)
        panel->textColour->update();
    if (panel->paintColour != nullptr)
        panel->paintColour->update();
    if (panel->page != nullptr)
    {
        if (auto* controller = panel->page->getLayoutController())
            controller->clearVisibilityChanges();
        panel->page->relayout (400, 0);
    }
}

// Runs at each change of the text. The setting is updated at once, but neither an undo state nor a
// render is asked for; that waits for a commit, so typing a word does not fill the undo history.
void VelimoraSignatureLayer::textEdited()
{
    if (panel == nullptr || panel->textEditor == nullptr)
        return;
    text = panel->textEditor->getText();
    panel->applyButton->setEnabled (true);
    textEditPending = true;
    refreshControls();
}

void VelimoraSignatureLayer::textEditFocusLost()
{
    if (panel == nullptr || panel->textEditor == nullptr)
        return;
    // Leaving the editor for "Apply" must not undo what "Apply" just committed: only text that differs
    // from the setting is pending.
    const auto edited = panel->textEditor->getText();
    // After normal typing the two are equal, because textEdited has stored the text, and the flag
    // keeps its value. An "Apply" that has cleared the flag therefore stays applied.
    if (edited != text)
    {
        text = edited;
        textEditPending = true;
    }
    refreshControls();
}

void VelimoraSignatureLayer::textEditReturn()
{
    // Return counts as leaving the editor: it may mark the text as pending but does not commit it.
    textEditFocusLost();
}

// Text confirmed in the dialog is committed at once, with an undo state and a render. The editor
// is updated without a change message, so textEdited does not mark the same text as pending.
void VelimoraSignatureLayer::textFromDialog (const juce::String& newText)
{
    text = newText;
    if (panel != nullptr && panel->textEditor != nullptr)
        panel->textEditor->setText (text, false);
    commonTail();
}

// Takes over the strokes from the dialog and shows them in the thumbnail. Without a panel the
// result is ignored and drawLists stays as it was.
void VelimoraSignatureLayer::drawingApplied (SxDrawCanvasDialogComponent* dialog, const SxStrokeList& strokes)
{
    if (panel == nullptr || panel->thumbnail == nullptr)
        return;
    drawLists = strokes;
    panel->thumbnail->setStrokes (drawLists);
    panel->thumbnail->refreshDisplay();
    // The dialog is named "drawDialog", which matches none of the special names in controlChanged,
    // so this ends in commonTail. drawLists must be set before, so that the undo state and the
    // render include the new strokes.
    controlChanged (dialog);
}
