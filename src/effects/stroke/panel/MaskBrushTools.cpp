/*
 * Builds a layer's two mask brushes with their option panels and keeps brushes, sliders and the
 * host's shared brush values in step. The shared values lead: a slider or a bracket key changes
 * them first, then applyBrushValues copies them into both brushes and showBrushValues lets the
 * four sliders read them again. The constructor needs its order, because those two methods use the
 * brush and slider pointers unchecked and buildOptions is what sets the slider pointers. Tool
 * switching goes through AppServices for the active tool and through the layer for its current
 * tool.
 */
#include "effects/stroke/panel/MaskBrushTools.h"

#include "core/services/AppServices.h"
#include "layers/base/Layer.h"
#include "effects/stroke/panel/ToolOptionControls.h"
#include "framework-adaptations/BoundsExpression.h"
#include "tools/SxBrushLineTool.h"
#include "widgets/brushes/SxBrushSizeSlider.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/SxComponent.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
    using ToolOptionControls::addCaption;
    using ToolOptionControls::addGreyButton;

    // The names of one option panel's controls (side 1: the add brush, side 2: the remove brush).
    struct SideNames
    {
        const char *opacityId, *opacityLabelId, *strokesLabelId, *fill, *clear, *invert;
    };
    // These strings do double duty. Ids and button names are the anchors in the bounds expressions
    // of buildOptions, and the button names are what maskCommandOf compares, so the two rows must
    // stay distinct.
    const SideNames sideNames[2] = {
        { "manualBrushOpacitySliderPaintOn", "brushOpacityLabel1", "strokesLabel1", "fillButton1", "clearButton1", "invertButton1" },
        { "manualBrushOpacitySliderPaintOff", "brushOpacityLabel2", "strokesLabel2", "fillButton2", "clearButton2", "invertButton2" },
    };

    // An event can carry either the SxSlider or the framework slider inside it, so both addresses
    // count as a match. A null on either side is no match.
    bool isSlider (const juce::Component* source, const SxSlider* slider)
    {
        return slider != nullptr && source != nullptr && (source == slider || source == slider->slider);
    }
}

MaskBrushTools::MaskBrushTools (Layer& owner, MaskBrushHost& callback, const char* addTooltip, const char* removeTooltip)
    : layer (owner), host (callback)
{
    // The add button spans x 0 to 50 and the remove button 48 to 98, so the two overlap by 2.
    brushOn = makeBrush ("brushOnTool", false, "brush_on_tool", "0, 0, left + 50, top + 27", addTooltip);
    // ownedOn and ownedOff hold the lifetime; brushOn and brushOff are plain pointers to the same
    // objects.
    ownedOn.reset (brushOn);
    brushOff = makeBrush ("brushOffTool", true, "brush_off_tool", "48, 0, left + 50, top + 27", removeTooltip);
    ownedOff.reset (brushOff);
    buildOptions (*brushOn, 0);
    buildOptions (*brushOff, 1);
    applyBrushValues();
    showBrushValues();
}

MaskBrushTools::~MaskBrushTools()
{
    auto& app = AppServices::get();
    for (auto* tool : { brushOn, brushOff })
    {
        // The tool must stop being the active one and leave the layer's list here, because ownedOn
        // and ownedOff delete both brushes right after this body and any pointer kept elsewhere
        // would dangle.
        if (app.getActiveTool() == tool)
            app.setActiveTool (nullptr);
        layer.removeTool (tool);
    }
}

SxBrushLineTool* MaskBrushTools::makeBrush (const char* name, bool erase, const char* pictures, const char* bounds,
                                            const char* tooltip)
{
    auto* brush = new SxBrushLineTool (name, erase);
    layer.addTool (brush, true);
    ToolOptionControls::setToolPictures (*brush, pictures);
    brush->setBrushHardness (1.0f);
    setBoundsExpression (brush->getButton(), bounds);
    brush->getButton().setTooltip (tooltip);
    brush->lineCallback = &host;
    return brush;
}

void MaskBrushTools::buildOptions (SxBrushLineTool& tool, int side)
{
    // The sliders below are given the addresses of fields in this object, so the host has to keep
    // it in place for as long as the panels exist.
    auto& values = host.brushValues();
    const auto& names = sideNames[side];
    auto& panel = tool.getOptionPanel();

    auto* sizeCaption = addCaption (panel, "brushSize", "Brush Size:", "brushSize", "0, 3, left + 190, top + 23");
    sizeCaption->setSize (190, 23);
    auto* size = new SxBrushSizeSlider ("manualBrushSizeSlider");
    size->slider->setRange (values.minimumSize, values.maximumSize, 1.0);
    size->setValuePointer (&values.size);
    size->slider->setTooltip ("Changes the diameter of the brush");
    size->addSliderListener (&layer);
    panel.addAndMakeVisible (size);
    size->setBounds (65, 6, 150, 21);
    (side == 0 ? sizeOn : sizeOff) = size;

    addCaption (panel, "brushOpacity", "Opacity:", names.opacityLabelId, "220, 3, left + 50, top + 23");
    auto* opacity = new SxSlider ("manualBrushOpacitySlider", &panel);
    // Both panels' opacity sliders have the same name; only the component id tells them apart and
    // lets the "Mask:" caption anchor to the right one.
    opacity->setComponentID (names.opacityId);
    // Each brush has its own opacity, whereas both size sliders point at the one shared size.
    opacity->setValuePointer (side == 0 ? &values.addOpacity : &values.removeOpacity);
    opacity->slider->setRange (0.0, 1.0, 0.01);
    opacity->slider->setTooltip ("Changes the opacity of the brush");
    opacity->addSliderListener (&layer);
    panel.addAndMakeVisible (opacity);
    // From here each control is placed from the right edge of the one before. The opacity caption
    // ends at 270, so the slider takes 275 to 425, the "Mask:" caption 430 to 472, Fill 473 to
    // 538, Clear 545 to 600 and Invert 607 to 662. Changing one width moves everything after it.
    setBoundsExpression (*opacity, juce::String (names.opacityLabelId) + ".right + 5, 6, left + 150, top + 21");
    (side == 0 ? opacityOn : opacityOff) = opacity;

    addCaption (panel, "Mask:", "Mask:", names.strokesLabelId,
                juce::String (names.opacityId) + ".right + 5, 3, left + 42, top + 23");
    addGreyButton (panel, names.fill, "Fill", "Fills in the entire image",
                   juce::String (names.strokesLabelId) + ".right + 1, 5, left + 65, top+20", &layer);
    addGreyButton (panel, names.clear, "Clear", "Clears entire image",
                   juce::String (names.fill) + ".right + 7, 5, left + 55, top+20", &layer);
    addGreyButton (panel, names.invert, "Invert", "Changes fill or brushed areas to the opposite",
                   juce::String (names.clear) + ".right + 7, 5, left + 55, top+20", &layer);
}

//==============================================================================================
void MaskBrushTools::applyBrushValues()
{
    const auto& values = host.brushValues();
    for (auto* tool : { brushOn, brushOff })
    {
        tool->setBrushSize (values.size);
        tool->setBrushOpacity (tool == brushOn ? values.addOpacity : values.removeOpacity);
    }
}

void MaskBrushTools::showBrushValues()
{
    // The casts give the list one element type, which the range-for needs to deduce it.
    for (auto* slider : { static_cast<SxSlider*> (sizeOn), static_cast<SxSlider*> (sizeOff), opacityOn, opacityOff })
        slider->update();
}

void MaskBrushTools::activateAddBrush()
{
    auto& app = AppServices::get();
    // With the active tool cleared first, the next call starts from no tool even if the add brush
    // was active already.
    app.setActiveTool (nullptr);
    app.setActiveTool (brushOn);
    brushOn->updateCursor();
    layer.selectTool (brushOn);
}

void MaskBrushTools::activateRememberedBrush()
{
    auto& app = AppServices::get();
    app.setActiveTool (nullptr);
    app.setActiveTool (brushOn);
    const auto& values = host.brushValues();
    // The add brush wins if both flags are set. With neither set, the add brush activated above
    // stays active, but the layer's current tool is not touched.
    SxBrushLineTool* remembered = values.addToolSelected ? brushOn : values.removeToolSelected ? brushOff : nullptr;
    if (remembered == nullptr)
        return;
    app.setActiveTool (nullptr);
    app.setActiveTool (remembered);
    remembered->updateCursor();
    layer.selectTool (remembered);
}

void MaskBrushTools::rememberSelection() const
{
    auto& values = host.brushValues();
    // Both flags are written each time, so a brush that is no longer selected is forgotten too.
    values.addToolSelected = brushOn->isSelected();
    values.removeToolSelected = brushOff->isSelected();
}

bool MaskBrushTools::brushControlChanged (juce::Component* source)
{
    auto& values = host.brushValues();
    auto valueOf = [source] (float fallback)
    {
        // If the source is not itself a juce::Slider, the shared value keeps what it holds and the
        // refresh below still runs.
        const auto* slider = dynamic_cast<const juce::Slider*> (source);
        return slider != nullptr ? (float) slider->getValue() : fallback;
    };
    if (isSlider (source, sizeOn) || isSlider (source, sizeOff))
        values.size = valueOf (values.size);
    else if (isSlider (source, opacityOn))
        values.addOpacity = valueOf (values.addOpacity);
    else if (isSlider (source, opacityOff))
        values.removeOpacity = valueOf (values.removeOpacity);
    else
        return false;
    showBrushValues();
    applyBrushValues();
    return true;
}

MaskBrushTools::MaskCommand MaskBrushTools::maskCommandOf (const juce::Component* source)
{
    using Command = MaskCommand;
    if (source == nullptr)
        return Command::none;
    // Matching by name instead of by pointer lets this be static and serve the buttons of both
    // panels.
    const auto name = source->getName();
    for (const auto& side : sideNames)
    {
        if (name == side.fill)
            return Command::fill;
        if (name == side.clear)
            return Command::clear;
        if (name == side.invert)
            return Command::invert;
    }
    return Command::none;
}

bool MaskBrushTools::isAddBrush (const void* tool) const noexcept
{
    // Addresses are compared as they are, so the caller must pass the address of the brush object
    // itself. The null test keeps a missing tool from ever matching.
    return tool != nullptr && tool == static_cast<const void*> (brushOn);
}

bool MaskBrushTools::isStrokeActive() const
{
    return brushOn->isStrokeActive() || brushOff->isStrokeActive();
}

bool MaskBrushTools::keyPressed (const juce::KeyPress& key)
{
    if (host.isStrokeInProgress() || isStrokeActive())
        return false;
    const auto c = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());
    if (c == 'B' || c == 'E')
    {
        auto* tool = c == 'B' ? brushOn : brushOff;
        if (! tool->isSelected())
            AppServices::get().setActiveTool (tool);
        return false;   // the key goes on to others
    }
    if (c != ']' && c != '[')
        return false;
    // The host changes the shared size first. If it declines, brushes and sliders are left alone
    // and the key stays unhandled.
    if (! host.changeBrushSize (c == ']'))
        return false;
    applyBrushValues();
    showBrushValues();
    return true;
}
