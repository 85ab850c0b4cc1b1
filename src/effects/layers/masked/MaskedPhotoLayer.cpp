/*
 * Carries a hand-painted mask from brush input to the layer mask image. A brush tool calls
 * paintSegment, which stamps dabs through the painter and gathers the touched area; flushRegion
 * re-renders that area, and strokeFinished turns the dabs into an entry of pointMasks plus an undo
 * step. pointMasks and densityBands are the lasting description, while layerMask is a product that
 * rebuildLayerMask makes again through buildMask. Code that changes mask pixels must therefore
 * change the description too, or the next rebuild loses the change.
 */
#include "effects/layers/masked/MaskedPhotoLayer.h"

#include "core/services/AppServices.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "tools/SxBrushLineTool.h"
#include "widgets/core/SxComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // A missing image gives 0 x 0, which is also what saveStrokes then stores and loadStrokes
    // falls back to for an unusable size.
    SxVertex sizeOf (const SxImageRgbaBytes* image)
    {
        return image != nullptr ? SxVertex ((float) image->getWidth(), (float) image->getHeight()) : SxVertex (0.0f, 0.0f);
    }
}

MaskedPhotoLayer::MaskedPhotoLayer() = default;
MaskedPhotoLayer::~MaskedPhotoLayer() = default;

SxImageRgbaBytes* MaskedPhotoLayer::callbackSource() const
{
    return layerCallback != nullptr ? layerCallback->getSourceImage() : nullptr;
}

//==============================================================================================
SxBox MaskedPhotoLayer::paintDab (const SxVertex& point)
{
    auto* image = renderImage.get();
    if (image == nullptr || image->isEmpty())
        return {};
    return painter.paintDab (layerMask, image->getWidth(), image->getHeight(), brushValues().size, point);
}

void MaskedPhotoLayer::strokeFinished (const SxVertexList& points)
{
    handStrokeKept();
    const auto& values = brushValues();
    // addBrushSelected is read here, at the end of the stroke, and decides both the opacity and
    // the remove flag. It must already name the brush that painted.
    pointMasks.push_back (painter.finishStroke (layerMask.get(), points, values.size,
                                                addBrushSelected ? values.addOpacity : values.removeOpacity,
                                                ! addBrushSelected));
    pushUndoState();
}

bool MaskedPhotoLayer::changeBrushSize (bool larger)
{
    // The stroke test comes first so that stepSize cannot alter the shared size halfway through a
    // stroke, whose dabs and kept entry must agree on one size.
    if (painter.isStrokeInProgress() || ! brushValues().stepSize (larger))
        return false;
    painter.dropBrush();
    pushUndoState();
    return true;
}

void MaskedPhotoLayer::fillLayerMask (uint8_t value)
{
    if (layerMask.get() != nullptr && ! layerMask->isEmpty())
        std::memset (layerMask->getData(), value, layerMask->getPixelCount());
}

void MaskedPhotoLayer::invertLayerMask()
{
    if (layerMask.get() != nullptr && ! layerMask->isEmpty())
        invertAlphaMask (*layerMask);
}

//==============================================================================================
void MaskedPhotoLayer::saveStrokes (SxPropertySet& set) const
{
    const SxVertex size = sizeOf (callbackSource());
    set.setFloat ("docSize.x", size.x);
    set.setFloat ("docSize.y", size.y);
    savePointMaskStrokes (pointMasks, set);
}

SxVertex MaskedPhotoLayer::loadStrokes (const SxPropertySet& set, float missingOpacity)
{
    SxVertex stored (set.getFloatValue ("docSize.x", 0.0f), set.getFloatValue ("docSize.y", 0.0f));
    // Stored sizes are read from a file and may be NaN or infinite; one bad coordinate discards
    // both, so no stroke is scaled by it.
    if (! std::isfinite (stored.x) || ! std::isfinite (stored.y))
        stored = SxVertex (0.0f, 0.0f);
    loadPointMaskStrokes (pointMasks, set, stored, sizeOf (callbackSource()));
    // Runs after the strokes are loaded, because it looks up the key of each loaded index and
    // replaces the opacity where that key is absent.
    for (size_t i = 0; i < pointMasks.size(); ++i)
        if (! set.containsKey ("brushOpacity" + juce::String ((int) i)))
            pointMasks[i].brushOpacity = missingOpacity;
    return stored;
}

void MaskedPhotoLayer::rescaleMaskDescription (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    if (from == nullptr || to == nullptr || from->isEmpty() || to->isEmpty())
        return;
    // The new size goes first in both calls below. Going from 1000 to 4000 pixels wide, strokes
    // and bands get newSize.x 4000 and oldSize.x 1000; swapping them would shrink the mask
    // instead.
    const SxVertex oldSize = sizeOf (from), newSize = sizeOf (to);
    for (auto& s : pointMasks)
        s.rescale (newSize, oldSize);
    transformMaskList (densityBands, newSize, oldSize);
    painter.dropBrush();
}

void MaskedPhotoLayer::rebuildLayerMask (const RenderContext& context)
{
    // Dropped before the test, so an absent or empty stack image leaves no mask of an earlier size
    // behind.
    layerMask = {};
    const auto* stack = context.currentImage;
    if (stack == nullptr || stack->isEmpty())
        return;
    layerMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (stack->getWidth(), stack->getHeight()));
    buildMask (*layerMask, context);
}

bool MaskedPhotoLayer::showsLiveStroke (const RenderContext& context) const
{
    const auto* image = renderImage.get();
    return ! context.fullResolution && image != nullptr
        && painter.showsLive (layerMask.get(), image->getWidth(), image->getHeight());
}

//==============================================================================================
float MaskedPhotoLayer::getDabSpacing (float)
{
    // The width offered by the tool is ignored in favour of the shared size: size 50 puts dabs 10
    // pixels apart.
    return dabSpacing();
}

void MaskedPhotoLayer::paintSegment (SxTool*, const SxVertex& to, const SxVertex&, SxBrush*, bool erase)
{
    // Set before painting so that compositeRegion previews the live dabs with the right brush's
    // opacity and direction.
    addBrushSelected = ! erase;
    painter.joinPending (paintDab (to));
}

void MaskedPhotoLayer::flushRegion (SxTool*)
{
    SxBox region;
    // Nothing is rendered when no dab has been added since the last flush.
    if (painter.takePending (region))
        AppServices::get().renderPreviewNow (region, false);
}

void MaskedPhotoLayer::strokeFinished (SxTool* tool, const SxVertexList& points)
{
    // Without brush tools the stroke counts as an add stroke.
    addBrushSelected = brushTools == nullptr || brushTools->isAddBrush (tool);
    strokeFinished (points);
}

bool MaskedPhotoLayer::canPaint (SxTool*)
{
    return canPaint() && brushTools != nullptr;
}

//==============================================================================================
SxComponent* MaskedPhotoLayer::createToolPanel()
{
    // The old tools are destroyed before the new ones are constructed, so two sets never exist
    // side by side.
    brushTools.reset();
    brushTools = std::make_unique<MaskBrushTools> (*this, *this, addBrushTooltip(), removeBrushTooltip());
    brushTools->activateRememberedBrush();
    return ensureToolPanel();
}

void MaskedPhotoLayer::panelsClosed()
{
    // The selection has to be remembered while the tools still exist; they are dropped a few lines
    // below.
    if (brushTools != nullptr)
        brushTools->rememberSelection();
    // A stroke cut off by the panels closing leaves nothing in the shared buffer for the next one.
    painter.cancelStroke();
    brushTools.reset();
    forgetPageControls();
    Layer::panelsClosed();
}

bool MaskedPhotoLayer::keyPressed (const juce::KeyPress& key)
{
    return brushTools != nullptr && brushTools->keyPressed (key);
}

void MaskedPhotoLayer::controlChanged (juce::Component* source)
{
    if (source == nullptr)
        return;
    // Brush controls end here, before the undo step and render that the other controls cause.
    if (brushTools != nullptr && brushTools->brushControlChanged (source))
        return;
    const auto command = MaskBrushTools::maskCommandOf (source);
    if (command != MaskCommand::none || (opacityRendersAtOnce() && source->getName() == "layerOpacitySlider"))
    {
        if (command != MaskCommand::none)
            applyMaskCommand (command);
        renderAllNow (false);
        pushUndoState();
        return;
    }
    refreshControls();
    pushUndoState();
    invalidate();
}

void MaskedPhotoLayer::refreshControls()
{
    refreshPageControls();
    if (brushTools != nullptr)
        brushTools->showBrushValues();
    Layer::refreshControls();
}
