/*
 * Creates one layer's canvas tools, fills their option panels with controls and keeps those
 * controls in step with the values they edit. The brushes come first, because the mode-specific
 * builders place their controls on the brushes' option panels. Brush sliders point into
 * ManualBrushValues::shared(), so they keep no value of their own, while the detail slider points
 * into the layer's settings. Pointers for controls that the current mode or effect does not use
 * stay null, which is why the refresh and query methods test them first. addMaskFillButtons() is a
 * separate step that relies on the row laid out for mask mode.
 */
#include "effects/stroke/panel/VelimoraToolPanel.h"

#include "effects/stroke/panel/ToolOptionControls.h"

#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraEffect.h"
#include "framework-adaptations/BoundsExpression.h"
#include "tools/SxBrushLineTool.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxLightTool.h"
#include "widgets/brushes/SxBrushSizeLabelSlider.h"
#include "widgets/brushes/SxBrushSizeSlider.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxComponent.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxSlider.h"

#include <algorithm>

namespace
{
    // Each component is narrowed to eight bits, so pass 0 to 255; 256 would wrap to 0.
    uint32_t packed (int r, int g, int b) { return packedFromColour (juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b)); }

    const char* const sizeTooltip = "Changes the diameter of the brush";

    using ToolOptionControls::addCaption;
    using ToolOptionControls::addGreyButton;
    using ToolOptionControls::setToolPictures;
    using ToolOptionControls::toolPicture;

    // Shared setup for both size slider classes, a template because it uses members such as
    // preview directly on the concrete type. The caller still has to bind the value with
    // setValuePointer.
    template <typename Slider>
    Slider* sizeSlider (Slider* slider, SxComponent& panel, float minimum, float maximum, const char* bounds, VelimoraEffect& effect,
                        bool manualPreview, bool offPreview)
    {
        // Bounds expressions of later controls refer to a slider by this text, as in
        // "manualBrushSizeSliderPaintOn.right + 7", so renaming a slider means changing those
        // expressions too.
        slider->setComponentID (slider->getName());
        slider->slider->setRange (minimum, maximum, 1.0);
        slider->slider->setTooltip (sizeTooltip);
        slider->addSliderListener (&effect);
        slider->preview.previewProvider = &effect;
        slider->preview.manualBrushPreview = manualPreview;
        slider->preview.paintOffPreview = offPreview;
        panel.addAndMakeVisible (slider);
        setBoundsExpression (*slider, bounds);
        return slider;
    }
}

VelimoraToolPanel::VelimoraToolPanel (VelimoraEffect& owner) : effect (owner) {}

VelimoraToolPanel::~VelimoraToolPanel()
{
    // The layer's list holds raw pointers to these tools. They must leave it here, before the
    // owned vector is destroyed after this body and deletes them.
    for (auto& tool : owned)
        effect.removeTool (tool.get());
}

// Ownership goes to the owned vector and the layer gets only a raw pointer, so the brush lives
// exactly as long as its entry there.
SxBrushLineTool* VelimoraToolPanel::makeBrush (const char* name, bool erase, const char* iconStem, const char* bounds,
                                               const char* tooltip)
{
    auto tool = std::make_unique<SxBrushLineTool> (name, erase);
    // Taken before the move below, which leaves the unique_ptr empty.
    auto* brush = tool.get();
    owned.push_back (std::move (tool));
    effect.addTool (brush, true);
    setToolPictures (*brush, iconStem);
    // Hardness is fixed here; size and opacity follow from applyBrushValues() at the end of
    // build().
    brush->setBrushHardness (0.2f);
    setBoundsExpression (brush->getButton(), bounds);
    brush->getButton().setTooltip (tooltip);
    brush->lineCallback = &effect;
    return brush;
}

// Meant to run once per object: it appends to the owned vector without clearing it, and a second
// run would overwrite the control pointers with those of a second set.
void VelimoraToolPanel::build()
{
    brushOn = makeBrush ("brushOnTool", false, "brush_on_tool", "0, 0, left + 50, top + 27",
                         "Add back in the effect that was removed (B)");
    brushOff = makeBrush ("brushOffTool", true, "brush_off_tool", "48, 0, left + 50, top + 27",
                          "Remove the effect on specific parts of the image (E)");
    // The mode is read once, here. The controls of the two modes differ, so a layer that changes
    // mode needs a new panel object.
    if (effect.usesPointMasks())
        buildMaskModeControls();
    else
        buildDabModeControls();

    auto lightTool = std::make_unique<SxLightTool> ("lightTool", &effect, &effect.getShading());
    light = lightTool.get();
    owned.push_back (std::move (lightTool));
    setToolPictures (*light, "light_tool");
    light->lightsHidden = true;
    light->attachToDocumentView();
    light->getButton().setTooltip ("Drag light around to move light and shadow direction. Use sub-menus to edit, delete and "
                                   "clone a selected light. Click anywhere on the desktop area to hide and show lights.");
    effect.addTool (light, true);

    // Without detail ellipses the tool and its controls stay null, and updateEllipseButtons()
    // returns at once.
    if (effect.usesDetailEllipses())
    {
        auto ellipseTool = std::make_unique<SxEllipseTool> ("ellipseTool");
        ellipse = ellipseTool.get();
        owned.push_back (std::move (ellipseTool));
        effect.addTool (ellipse, true);
        setToolPictures (*ellipse, "ellipse_tool");
        ellipse->getButton().setBounds (115, 0, 50, 27);
        ellipse->ellipseCallback = &effect;
        ellipse->getButton().setTooltip ("Show or hide the detail tool ellipse. Move and resize the ellipse to an area where "
                                         "fine detail or focus is needed (D)");
        buildEllipseControls();
    }
    // Comes last because both brushes must exist, and until now they have not received the shared
    // size and opacity.
    applyBrushValues();
}

// Builds the same row on both brush panels from a table, one entry per brush. The two size sliders
// share one value, whereas each brush has its own opacity value.
void VelimoraToolPanel::buildMaskModeControls()
{
    auto& values = ManualBrushValues::shared();
    struct Side
    {
        SxBrushLineTool* tool;
        // References to the class's pointer members, so that assigning through the table in the
        // loop fills in the members themselves.
        SxBrushSizeSlider*& size;
        SxSlider*& opacity;
        juce::Button*& clear;
        const char *opacityName, *labelId, *clearName;
        float* opacityValue;
    };
    const Side sides[] = {
        { brushOn, brushOnSize, brushOnOpacity, clearOn, "manualBrushOpacitySliderPaintOn", "brushOpacityLabel1", "clearButton1",
          &values.manualBrushOpacity },
        { brushOff, brushOffSize, brushOffOpacity, clearOff, "manualBrushOpacitySliderPaintOff", "brushOpacityLabel2", "clearButton2",
          &values.manualBrushOffOpacity },
    };
    for (const auto& side : sides)
    {
        auto& panel = side.tool->getOptionPanel();
        addCaption (panel, "brushSize", "Brush Size:", "brushSize", "0, 4, left + 190, top + 23");
        side.size = sizeSlider (new SxBrushSizeSlider ("manualBrushSizeSlider"), panel, 10.0f, 400.0f,
                                "65, 6, left + 150, top + 21", effect, false, false);
        // Has to follow sizeSlider(), which has just set the layer as the provider.
        side.size->preview.previewProvider = nullptr;   // the plain disc in mask mode
        side.size->setValuePointer (&values.manualBrushSize);
        addCaption (panel, "brushOpacity", "Opacity:", side.labelId, "220, 3, left + 50, top + 23");
        side.opacity = new SxSlider (side.opacityName, &panel);
        side.opacity->setComponentID (side.opacityName);
        side.opacity->setValuePointer (side.opacityValue);
        side.opacity->slider->setRange (0.0, 1.0, 0.01);
        side.opacity->slider->setTooltip ("Changes the opacity of the brush");
        side.opacity->addSliderListener (&effect);
        panel.addAndMakeVisible (side.opacity);
        // Each control starts from the right edge of the one before. The caption covers x 220 to
        // 270, this slider 275 to 425 and the Clear button 430 to 485.
        setBoundsExpression (*side.opacity, juce::String (side.labelId) + ".right + 5, 6, left + 150, top + 21");
        // The joined string is a temporary whose characters stay valid only until this statement
        // ends.
        side.clear = addGreyButton (panel, side.clearName, "Clear", "Clears entire image",
                                 (juce::String (side.opacityName) + ".right + 5, 3, left + 55, top + 23").toRawUTF8(), &effect);
    }
}

// Extends the mask-mode row, so it must run after buildMaskModeControls(): the new caption is
// placed from the right edge of the opacity slider, which dab mode does not make.
void VelimoraToolPanel::addMaskFillButtons()
{
    struct Side
    {
        SxBrushLineTool* tool;
        // Held by value because it is only read, while fill and invert are references because the
        // loop assigns them. The Clear pointers must therefore be set before the table is built.
        juce::Button* clear;
        juce::Button*& fill;
        juce::Button*& invert;
        const char *opacityName, *labelId, *fillName, *clearName, *invertName;
    };
    const Side sides[] = {
        { brushOn, clearOn, fillOn, invertOn, "manualBrushOpacitySliderPaintOn", "maskLabel1", "fillButton1", "clearButton1", "invertButton1" },
        { brushOff, clearOff, fillOff, invertOff, "manualBrushOpacitySliderPaintOff", "maskLabel2", "fillButton2", "clearButton2",
          "invertButton2" },
    };
    for (const auto& side : sides)
    {
        // Skips a brush that has no tool or Clear button yet. A side that already has its Fill
        // button is skipped too, so calling this again adds no duplicates.
        if (side.tool == nullptr || side.clear == nullptr || side.fill != nullptr)
            continue;
        auto& panel = side.tool->getOptionPanel();
        const juce::String opacity (side.opacityName), label (side.labelId), fill (side.fillName), clear (side.clearName);
        addCaption (panel, "maskLabel", "Mask:", label, opacity + ".right + 5, 3, left + 42, top + 23");
        side.fill = addGreyButton (panel, side.fillName, "Fill", "Fills in the entire image", label + ".right + 1, 5, left + 65, top + 20",
                                   &effect);
        // Clear gives up its place after the opacity slider and moves behind Fill. With that
        // slider ending at 425, the caption spans 430 to 472, Fill 473 to 538, Clear 545 to 600
        // and Invert 607 to 662.
        setBoundsExpression (*side.clear, fill + ".right + 7, 5, left + 55, top + 20");
        side.invert = addGreyButton (panel, side.invertName, "Invert", "Changes fill or brushed areas to the opposite",
                                     clear + ".right + 7, 5, left + 55, top + 20", &effect);
    }
}

// Dab mode has no opacity sliders, so brushOnOpacity and brushOffOpacity stay null. Only the
// brush-on panel gets the second slider, for the multi-brush size.
void VelimoraToolPanel::buildDabModeControls()
{
    auto& values = ManualBrushValues::shared();
    auto& on = brushOn->getOptionPanel();
    addCaption (on, "brushAreaLabel", "Brush Dabs:", "brushAreaLabel", "5, 4, left + 70, top + 24");
    brushOnSize = sizeSlider (new SxBrushSizeSlider ("manualBrushSizeSliderPaintOn"), on, 10.0f, 175.0f,
                              "brushAreaLabel.right + 5, 6, left + 110, top + 21", effect, true, false);
    brushOnSize->setValuePointer (&values.manualBrushSize);
    // The limits come from the layer, not from constants as for the dab sizes. In this row the dab
    // slider ends at x 190, this one covers 195 to 355 and Reset 362 to 417.
    multiSize = sizeSlider (new SxBrushSizeLabelSlider ("multiBrushSizeSliderPaintOn", "Brush Size:", 1), on,
                            effect.getMultiBrushSizeMin(), effect.getMultiBrushSizeMax(),
                            "manualBrushSizeSliderPaintOn.right + 5, -1, left + 160, top + 50", effect, false, false);
    multiSize->setValuePointer (&values.multiBrushSize);
    clearOn = addGreyButton (on, "clearButton1", "Reset", "Resets and removes all the manual strokes",
                          "multiBrushSizeSliderPaintOn.right + 7, 5, left + 55, top+20", &effect);
    clearOn->setComponentID ("clearButton1");

    auto& off = brushOff->getOptionPanel();
    addCaption (off, "brushOffAreaLabel", "Brush Dabs:", "brushOffAreaLabel", "5, 4, left + 70, top + 24");
    brushOffSize = sizeSlider (new SxBrushSizeSlider ("manualBrushSizeSliderPaintOff"), off, 10.0f, 250.0f,
                               "brushOffAreaLabel.right + 5, 6, left + 110, top + 21", effect, true, true);
    // The same value as the brush-on slider edits, although the two ranges differ, so a size set
    // for one brush is also the other's.
    brushOffSize->setValuePointer (&values.manualBrushSize);
    clearOff = addGreyButton (off, "clearButton2", "Reset", "Resets and removes all the manual strokes",
                           "manualBrushSizeSliderPaintOff.right + 7, 5, left + 55, top+20", &effect);
    clearOff->setComponentID ("clearButton2");
}

void VelimoraToolPanel::buildEllipseControls()
{
    // One row, each control right of the one before, so none covers another's caption or takes its clicks.
    auto& panel = ellipse->getOptionPanel();
    // Sizes the label to its text, so a changed caption pushes the rest of the row along. A text
    // 60 pixels wide with left "0" gives "0, 4, left + 70, top + 23".
    auto caption = [&panel] (const char* name, const char* text, const char* id, const juce::String& left)
    {
        const int width = juce::Font (12.0f).getStringWidth (text) + 10;   // the label's side borders
        addCaption (panel, name, text, id, left + ", 4, left + " + juce::String (width) + ", top + 23");
    };
    // Captures by reference, so it may be used only while this method runs.
    auto imageButton = [&] (const char* name, const juce::String& stem, const juce::String& bounds, const char* tooltip)
    {
        auto* button = new SxImageButton (name);
        button->setComponentID (name);
        // The leading false keeps the button from resizing itself to its picture, and the closing
        // 0.0f makes its whole area clickable, transparent pixels included.
        button->setImages (false, true, true, toolPicture (stem, "normal"), 1.0f, {}, toolPicture (stem, "over"), 1.0f, {},
                           toolPicture (stem, "down"), 1.0f, {}, 0.0f);
        button->setTooltip (tooltip);
        button->addListener (&effect);
        panel.addAndMakeVisible (button);
        setBoundsExpression (*button, bounds);
        return button;
    };
    caption ("Add Detail", "Add Detail:", "addDetailLabel", "0");
    addEllipse = imageButton ("addEllipseTool", "ellipse_add", "addDetailLabel.right + 2, 2, left + 52, top + 27",
                              "Add a detail tool ellipse or several. Move and resize each ellipse to the area where fine "
                              "detail or focus is needed.");
    caption ("Delete Detail", "Delete Detail:", "deleteDetailLabel", "addEllipseTool.right + 6");
    removeEllipse = imageButton ("removeEllipseTool", "ellipse_remove", "deleteDetailLabel.right + 2, 2, left + 50, top + 27",
                                 "Use this to delete the detail tool ellipse(s)");
    detailSize = new SxLabelSlider ("detailBrushSizeSlider", nullptr, "Detail Size:", 1);
    detailSize->setComponentID ("detailBrushSizeSlider");
    // Bound to this layer's own settings, unlike the brush sizes, which come from the shared
    // values.
    detailSize->setValuePointer (&effect.getSettings().detailBrushSize);
    detailSize->slider->setTooltip ("Change the brush size on the area inside the ellipse");
    detailSize->addSliderListener (&effect);
    panel.addAndMakeVisible (detailSize);
    // The slider's own expression spans the whole panel: replaced by its place in the row.
    setBoundsExpression (*detailSize, "removeEllipseTool.right + 10, -1, left + 190, top + 50");
    auto* apply = new SxRoundRectangleButton ("applyEllipseButton", "Apply",
                                              "Apply your ellipse changes to the image. You can also see the changes by "
                                              "changing any other control in the adjust area.",
                                              3, packed (79, 195, 212), packed (79, 195, 212), packed (81, 196, 212),
                                              packed (61, 176, 192));
    apply->setComponentID ("applyEllipseButton");
    apply->addListener (&effect);
    panel.addAndMakeVisible (apply);
    setBoundsExpression (*apply, "detailBrushSizeSlider.right + 10, 6, left + 75, top + 18");
    // Needs the buttons and the slider above to exist; it gives them the right enabled state for
    // the ellipses the layer already has.
    updateEllipseButtons();
}

// The sliders write to the shared values, not to the tools, so this has to run after such a change
// for the brushes to paint with it. Brushes not made yet are skipped.
void VelimoraToolPanel::applyBrushValues()
{
    const auto& values = ManualBrushValues::shared();
    for (auto* tool : { brushOn, brushOff })
        if (tool != nullptr)
        {
            tool->setBrushSize (values.manualBrushSize);
            tool->setBrushOpacity (tool == brushOn ? values.manualBrushOpacity : values.manualBrushOffOpacity);
        }
}

void VelimoraToolPanel::refreshControls()
{
    showBrushSize();
    // The cast gives the list a single element type. The brush size sliders are handled by
    // showBrushSize() and the detail slider separately below.
    for (auto* slider : { static_cast<SxSlider*> (multiSize), brushOnOpacity, brushOffOpacity })
        if (slider != nullptr)
            slider->update();
    if (detailSize != nullptr)
        detailSize->update();
    updateEllipseButtons();
}

// Both sliders show one value, so after one has moved the other must read it again.
void VelimoraToolPanel::showBrushSize()
{
    for (auto* slider : { brushOnSize, brushOffSize })
        if (slider != nullptr)
            slider->update();
}

// Call after each change to the ellipse list. With no ellipses only Add is enabled; once the count
// reaches maxEllipses, Add is disabled while Remove and the size slider stay enabled.
void VelimoraToolPanel::updateEllipseButtons()
{
    if (ellipse == nullptr)
        return;
    const auto count = (int) effect.getEllipses().size();
    if (addEllipse != nullptr)
        addEllipse->setEnabled (count < ellipse->maxEllipses);
    if (removeEllipse != nullptr)
        removeEllipse->setEnabled (count > 0);
    if (detailSize != nullptr)
        detailSize->setEnabled (count > 0);
}

// Compares pointers, not names, since both mask-mode sliders are called "manualBrushSizeSlider".
// The source may be the outer control or its inner slider, so both are tested.
bool VelimoraToolPanel::isBrushSizeSlider (const juce::Component* source) const
{
    for (auto* slider : { brushOnSize, brushOffSize })
        if (slider != nullptr && (source == slider || source == slider->slider))
            return true;
    return false;
}

// Kept apart from the test above because this slider edits multiBrushSize, not the shared
// manualBrushSize. Always false in mask mode, where the slider is not made.
bool VelimoraToolPanel::isMultiSizeSlider (const juce::Component* source) const
{
    return multiSize != nullptr && (source == multiSize || source == multiSize->slider);
}
