// The brush-stroke layer's control handling: the one dispatcher of the Adjust page and the tool panel,
// the image-list choices, the tool panel's making and closing, and the keyboard shortcuts.

#include "effects/stroke/VelimoraEffect.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/panel/VelimoraEffectPanel.h"
#include "effects/stroke/panel/VelimoraToolPanel.h"
#include "core/services/AppServices.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "layers/base/LayerCallback.h"
#include "tools/SxBrushLineTool.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxLightTool.h"
#include "widgets/brushes/SxBrushSizeLabelSlider.h"
#include "widgets/brushes/SxBrushSizeSlider.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/controls/SxCheckbox.h"
#include "widgets/core/SxComponent.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include <algorithm>

namespace
{
    // The box runs to the last pixel, not to the size: a mask of 100 by 80 is filled from 0, 0 to
    // 99, 79. A missing or empty mask is skipped, since its far corner would be -1.
    void fillMaskWith (SxImageAlphaByte* mask, uint8_t value)
    {
        if (mask != nullptr && mask->getWidth() > 0 && mask->getHeight() > 0)
            mask->fillBox (SxBox (0.0f, 0.0f, (float) mask->getWidth() - 1.0f, (float) mask->getHeight() - 1.0f), value);
    }

    bool isOneOf (const juce::String& name, const char* a, const char* b) { return name == a || name == b; }

    void repaintDocumentView()
    {
        if (auto* view = AppServices::get().getDocumentViewComponent())
            view->repaint();
    }
}

// Stores which tool was selected and then takes the panels down. The order matters: the selection
// is read while the tools still exist, the active tool is let go, the plain pointers are cleared,
// and only then are the panel objects destroyed and the base class called.
void VelimoraEffect::panelsClosed()
{
    auto& values = ManualBrushValues::shared();
    // A brush that was never made leaves its remembered flag as it was, whereas a missing ellipse
    // tool sets its flag to false.
    if (brushOnTool != nullptr)
        values.brushOnToolActive = brushOnTool->isSelected();
    if (brushOffTool != nullptr)
        values.brushOffToolActive = brushOffTool->isSelected();
    values.ellipseToolActive = ellipseTool != nullptr && ellipseTool->isSelected();

    AppServices::get().setActiveTool (nullptr);
    if (ellipseTool != nullptr && layerCallback != nullptr)
        layerCallback->setCurrentTool (nullptr);
    manualStrokeInProgress = false;
    // These pointers are borrowed from the panels destroyed below. Setting them to null is what
    // makes the null checks in keyPressed, addDefaultEllipse and imageListItemChosen reliable
    // while no panel is open.
    brushOnTool = brushOffTool = lightTool = ellipseTool = nullptr;
    currentTool = nullptr;
    maskWizard = nullptr;
    overlayChooser = brushStyleList = nullptr;
    adjustPage.reset();
    toolControls.reset();
    SubLayer::panelsClosed();
}

// Builds the tool panel anew, borrows its tool pointers and makes active the tool remembered by
// panelsClosed.
SxComponent* VelimoraEffect::createToolPanel()
{
    // Opened again without closing: the old tools go, none of them left active.
    if (toolControls != nullptr)
    {
        auto& app = AppServices::get();
        for (auto* tool : { brushOnTool, brushOffTool, lightTool, ellipseTool })
            if (tool != nullptr && app.getActiveTool() == tool)
                app.setActiveTool (nullptr);
    }
    // The separate reset destroys the old panel before the new one is constructed; the assignment
    // alone would have both alive for a moment.
    toolControls.reset();
    toolControls = std::make_unique<VelimoraToolPanel> (*this);
    toolControls->build();
    brushOnTool = toolControls->brushOn;
    brushOffTool = toolControls->brushOff;
    lightTool = toolControls->light;
    ellipseTool = toolControls->ellipse;

    auto& app = AppServices::get();
    const auto& values = ManualBrushValues::shared();
    app.setActiveTool (nullptr);
    // The add brush is the default and stays active when no remembered tool applies.
    app.setActiveTool (brushOnTool);
    auto reactivate = [this, &app] (SxTool* tool)
    {
        app.setActiveTool (nullptr);
        app.setActiveTool (tool);
        tool->updateCursor();
        currentTool = tool;
    };
    // The first flag that is set wins, in the order add brush, remove brush, ellipse tool. The
    // ellipse tool also needs a layer that uses detail ellipses, and it is activated without
    // setting currentTool.
    if (values.brushOnToolActive)
        reactivate (brushOnTool);
    else if (values.brushOffToolActive)
        reactivate (brushOffTool);
    else if (values.ellipseToolActive && usesDetailEllipses() && ellipseTool != nullptr)
        app.setActiveTool (ellipseTool);

    refreshControls();
    return ensureToolPanel();
}

bool VelimoraEffect::keyPressed (const juce::KeyPress& key)
{
    // A stroke being painted must not change tool or size halfway, so keys are refused here and,
    // by the brushes' own state, in the loop below.
    if (manualStrokeInProgress || toolControls == nullptr)
        return false;
    // The cast gives null for a missing tool or one of another type, and such a tool is simply
    // skipped.
    for (auto* tool : { brushOnTool, brushOffTool })
        if (auto* line = dynamic_cast<SxBrushLineTool*> (tool); line != nullptr && line->isStrokeActive())
            return false;

    const auto c = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());
    auto switchTo = [] (SxTool* tool)
    {
        if (tool != nullptr && ! tool->isSelected())
            AppServices::get().setActiveTool (tool);
        return false;   // the key goes on to others
    };
    if (c == 'B')
        return switchTo (brushOnTool);
    if (c == 'E')
        return switchTo (brushOffTool);
    if (c == 'D')
        return switchTo (ellipseTool);

    const auto ch = key.getTextCharacter();
    if (ch != ']' && ch != '[')
        return false;
    auto& panel = *toolControls;
    if (brushOnTool == nullptr || brushOffTool == nullptr || panel.brushOnSize == nullptr || panel.brushOffSize == nullptr)
        return false;
    // The limits come from the add brush's slider and serve both brushes, because they share one
    // size.
    const auto minimum = (float) panel.brushOnSize->slider->getMinimum();
    const auto maximum = (float) panel.brushOnSize->slider->getMaximum();
    // The step is 5 % of the maximum cut to a whole number: a maximum of 250 gives 12.5 and so 12.
    const auto step = (float) (int) (maximum * 0.05f);
    auto& size = ManualBrushValues::shared().manualBrushSize;
    if (ch == ']')
    {
        // At the limit the key counts as not handled, and no undo step is made for a size that did
        // not change.
        if (size == maximum)
            return false;
        // The last step is shortened to land on the limit: with a maximum of 250 and a step of 12,
        // size 245 becomes 250, and the next press is refused above.
        size = std::min (maximum, size + step);
    }
    else
    {
        if (size == minimum)
            return false;
        size = std::max (minimum, size - step);
    }
    panel.applyBrushValues();
    panel.showBrushSize();
    pushUndoState();
    return true;
}

void VelimoraEffect::imageListItemChosen (GenericImageList* list, int index)
{
    // A list tells its owner of one choice several times (opening, sliding, closing): only a change of
    // the choice counts, so one choice is one undo step and one render.
    if (list != nullptr && list == overlayChooser)
    {
        // The overlay setting holds a resource name, so the index is turned into a name before it
        // is compared or stored. An index outside the list, such as -1, is ignored.
        const auto names = getResourceNames ("Artistic_Overlay", false);
        if (! juce::isPositiveAndBelow (index, names.size()) || names[index] == settings.overlayTextureFileName)
            return;
        settings.overlayTextureFileName = names[index];
    }
    else if (list != nullptr && list == brushStyleList)
    {
        if (index == settings.brushStyle)
            return;
        settings.brushStyle = index;
    }
    else
        return;
    // Reached only after a setting has really changed, since both branches return early otherwise.
    pushUndoState();
    invalidate();
}

void VelimoraEffect::redrawHandDabTextures()
{
    // The shared image generator: a render on another thread re-seeds and draws from it.
    const ScopedRenderLock lock (renderLock);
    // Strength 0 to 1 becomes a factor of 0.05 to 1, so dabs keep a little texture at strength 0.
    // At strength 0.5 the factor is 0.525, and a random draw of 0.4 gives a dab 0.4 * 0.95 * 0.525
    // = 0.1995.
    const float f = settings.bristleStrength * 0.95f + 0.05f;
    for (auto& list : strokeLists)
        for (auto* dab : list.dabs)
            if (dab != nullptr)
                dab->setCanvasStrength (nextImageRandom() * 0.95f * f);
}

void VelimoraEffect::addDefaultEllipse()
{
    // The cast is null when there is no ellipse tool. The limit belongs to the tool, but the count
    // is taken from the layer's own list.
    auto* tool = dynamic_cast<SxEllipseTool*> (ellipseTool);
    if (tool == nullptr || (int) ellipses.size() >= tool->maxEllipses)
        return;
    // The new ellipse is added as selected, so the others are deselected first to leave it the
    // only one.
    deselectEllipses();
    const auto size = getSourceImageSize();
    const int w = (int) size.x, h = (int) size.y;
    SxEllipse e;
    // Whole-number division places it in the middle with radii of a fifth of each side: an image
    // of 1000 by 600 gives centre 500, 300 and radii 200, 120.
    e.centre = SxVertex ((float) (w / 2), (float) (h / 2), 1.0f);
    e.radii = SxVertex ((float) (w / 5), (float) (h / 5));
    // Outside host mode 7 the angle is a small random tilt from -0.1 to 0.1: a draw of 0.75 gives
    // 0.05. In that mode it is always 0, so the result is repeatable.
    e.angle = AppServices::get().isHostMode (7) ? 0.0 : -0.1 + 0.2 * (double) systemRandomFloat();
    e.inner = 0.4;
    e.selected = true;
    e.updateRotation();
    // The tool reports the new ellipse (ellipsesChanged): that is the click's one undo step.
    tool->addEllipse (e);
    refreshControls();
    // toolControls is used unchecked because createToolPanel and panelsClosed set and clear it
    // together with ellipseTool.
    toolControls->updateEllipseButtons();
    if (! tool->isSelected())
        AppServices::get().setActiveTool (tool);
    repaintDocumentView();
}

void VelimoraEffect::removeSelectedEllipses()
{
    auto* tool = dynamic_cast<SxEllipseTool*> (ellipseTool);
    if (tool == nullptr)
        return;
    // As for adding: the tool's report of the removal is the one undo step.
    tool->removeSelectedEllipses (true);
    refreshControls();
    toolControls->updateEllipseButtons();
    if (! tool->isSelected())
        AppServices::get().setActiveTool (tool);
    repaintDocumentView();
    // Removal asks for a render here, which addDefaultEllipse does not do.
    invalidate();
}

namespace
{
    // The selective-mask wizard over the page that holds the button, on the layer's photo, mask and recipe.
    void openMaskWizard (VelimoraEffect& layer, juce::Component* button)
    {
        // Without a callback or a photo nothing happens, and the active tool stays as it is.
        auto* callback = layer.getLayerCallback();
        auto* photo = callback != nullptr ? callback->getSourceImage() : nullptr;
        if (photo == nullptr)
            return;
        AppServices::get().setActiveTool (nullptr);
        // The page is found by walking up the button's parents; the result is null if the button
        // sits on no main tab.
        juce::Component* page = button->findParentComponentOfClass<SxMainTabComponent>();
        AppServices::get().openSelectiveMaskWizard (layer, page, photo, layer.getSelectiveMask(), layer.getMaskRecipe());
    }
}

// Picks the action by the control's name or, for the size sliders, by asking the tool panel. A
// branch that returns has done its own undo step and render or needs none. The others fall through
// to the shared end, as does a control with no branch here, such as the "seedSlider" whose value
// is bound directly to a setting.
void VelimoraEffect::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    const auto name = source->getName();
    if (name == "layerOpacitySlider")
    {
        renderAllNow (false);
        pushUndoState();
        return;
    }
    if (name == "selectiveMaskButton")
    {
        openMaskWizard (*this, source);
        return;
    }

    auto& values = ManualBrushValues::shared();
    if (name == "conformToMaskCheckbox" && adjustPage != nullptr)
        adjustPage->controlChanged (source);
    else if (isOneOf (name, "clearButton1", "clearButton2"))
    {
        // Clear empties the fill mask and whichever record of painting the layer keeps, point
        // masks or stroke lists, then goes on to the shared end.
        fillMaskWith (fillMask.get(), 0);
        if (usesPointMasks())
            pointMasks.clear();
        else
        {
            // Takes the same lock under which redrawHandDabTextures walks these lists, so the dabs
            // are not deleted during that walk. It is released before the shared end runs.
            const ScopedRenderLock lock (renderLock);
            deleteStrokeLists();
        }
    }
    else if (isOneOf (name, "fillButton1", "fillButton2"))
    {
        // Fill covers the whole mask and drops the painted points, then renders at once. It
        // returns so that the shared end does not add a second undo step.
        fillMaskWith (fillMask.get(), 255);
        settings.initialFill = true;
        pointMasks.clear();
        renderAllNow (false);
        pushUndoState();
        return;
    }
    else if (isOneOf (name, "invertButton1", "invertButton2"))
    {
        // The mask may not exist yet; the initial fill flag is toggled either way.
        if (fillMask.get() != nullptr)
            invertAlphaMask (*fillMask);
        toggleInitialFill();
        renderAllNow (false);
        pushUndoState();
        return;
    }
    else if (auto* combo = dynamic_cast<SxComboBox*> (source); combo != nullptr && name == "brushSizeComboBox")
    {
        // The stored value counts from 0, so the item with id 1 is stored as 0. No undo step or
        // render follows.
        settings.autoBrushSize = combo->getSelectedId() - 1;
        return;
    }
    else if (toolControls != nullptr && toolControls->isBrushSizeSlider (source))
    {
        // The size concerns the brushes and not the finished picture, so after updating sliders
        // and brushes this branch returns without undo or render.
        if (auto* slider = dynamic_cast<juce::Slider*> (source))
            values.manualBrushSize = (float) slider->getValue();
        toolControls->showBrushSize();
        toolControls->applyBrushValues();
        return;
    }
    else if (toolControls != nullptr && toolControls->isMultiSizeSlider (source))
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (source))
            values.multiBrushSize = (float) slider->getValue();
        return;
    }
    else if (isOneOf (name, "manualBrushOpacitySliderPaintOn", "manualBrushOpacitySliderPaintOff"))
    {
        // The ending tells the two sliders apart: "PaintOff" does not end with "On", so it takes
        // the remove opacity.
        if (auto* slider = dynamic_cast<juce::Slider*> (source))
            (name.endsWith ("On") ? values.manualBrushOpacity : values.manualBrushOffOpacity) = (float) slider->getValue();
        if (toolControls != nullptr)
            toolControls->applyBrushValues();
        return;
    }
    else if (name == "brushSizeSlider")
    {
        if (toolControls != nullptr && toolControls->multiSize != nullptr)
        {
            const auto& range = toolControls->multiSize->slider->getRange();
            // The 0 to 1 stroke size is spread over the slider's own range: from 1 to 201, a
            // setting of 0.25 gives 1 + 200 * 0.25 = 51.
            values.multiBrushSize = (float) range.getStart() + (float) range.getLength() * settings.mBrushSize;
            toolControls->multiSize->update();
        }
    }
    else if (name == "bristleStrengthSlider")
        redrawHandDabTextures();
    else if (name == "strokeFillStyleSegment" && settings.strokeFillStyle == 2 && maskRecipe.Mode != 0)
        AppServices::get().regeneratePaintingRecipe();   // a stale automatic mask is made for this photo
    else if (name == "addEllipseTool" && ellipseTool != nullptr)
    {
        // Returning here keeps the shared end from adding another undo step to the one made by the
        // tool's report.
        addDefaultEllipse();
        return;
    }
    else if (name == "removeEllipseTool" && ellipseTool != nullptr)
    {
        removeSelectedEllipses();
        return;
    }
    else if (name == "applyEllipseButton")
    {
        // Renders the ellipses as they stand: their edits were the undo steps.
        invalidate();
        return;
    }
    // The shared end: the controls follow the changed settings first, then one undo step is pushed
    // and a render is requested.
    refreshControls();
    pushUndoState();
    invalidate();
}
