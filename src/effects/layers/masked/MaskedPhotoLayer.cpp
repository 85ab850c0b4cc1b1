#include "effects/layers/masked/MaskedPhotoLayer.h"

#include "core/services/AppServices.h"
#include "effects/layers/masked/panel/MaskBrushTools.h"
#include "effects/stroke/painting/HandStrokeMask.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "imaging/brushes/DabStamping.h"
#include "tools/SxBrushLineTool.h"
#include "widgets/core/SxComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    SxBox wholeBox (int width, int height)
    {
        return SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1));
    }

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
    const int w = image->getWidth(), h = image->getHeight();
    auto& live = HandStrokeMask::liveBuffer();
    if (live.get() == nullptr || live->getWidth() != w || live->getHeight() != h)
        live = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
    if (layerMask.get() == nullptr || layerMask->getWidth() != w || layerMask->getHeight() != h)
        layerMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));

    const float size = HandStrokeMask::dabSize (brushValues().size, w, h);
    if (paintBrush == nullptr)
    {
        paintBrush = std::make_unique<SxBrush> (std::trunc (size), 1.0f, 1.0f);
        paintBrush->buildDab();
    }
    stampMaskDab (*live, nullptr, SxVertex (point.x, point.y, 1.0f), 255, *paintBrush, 1.0f);
    strokeInProgress = true;

    SxBox touched (point.x - size / 2.0f, point.y - size / 2.0f, point.x + size / 2.0f, point.y + size / 2.0f);
    clipRectToBounds (touched, wholeBox (w, h));
    return touched;
}

void MaskedPhotoLayer::strokeFinished (const SxVertexList& points)
{
    handStrokeKept();
    const auto& values = brushValues();
    strokeInProgress = false;
    dirtyPending = false;
    PointMaskStroke stroke;
    stroke.points = points;
    stroke.brushSize = values.size;
    stroke.brushOpacity = addBrushSelected ? values.addOpacity : values.removeOpacity;
    stroke.shouldRemove = ! addBrushSelected;
    pointMasks.push_back (stroke);

    auto& live = HandStrokeMask::liveBuffer();
    if (live.get() != nullptr && ! live->isEmpty())
    {
        if (layerMask.get() != nullptr)
            HandStrokeMask::merge (*layerMask, *live, wholeBox (live->getWidth(), live->getHeight()),
                                   stroke.brushOpacity, stroke.shouldRemove);
        std::memset (live->getData(), 0, live->getPixelCount());
    }
    paintBrush.reset();
    pushUndoState();
}

bool MaskedPhotoLayer::changeBrushSize (bool larger)
{
    if (strokeInProgress)
        return false;
    auto& values = brushValues();
    const float step = std::trunc (0.05f * values.maximumSize);
    const float next = juce::jlimit (values.minimumSize, values.maximumSize, values.size + (larger ? step : -step));
    if (next == values.size)
        return false;
    values.size = next;
    paintBrush.reset();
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
    if (! std::isfinite (stored.x) || ! std::isfinite (stored.y))
        stored = SxVertex (0.0f, 0.0f);
    loadPointMaskStrokes (pointMasks, set, stored, sizeOf (callbackSource()));
    for (size_t i = 0; i < pointMasks.size(); ++i)
        if (! set.containsKey ("brushOpacity" + juce::String ((int) i)))
            pointMasks[i].brushOpacity = missingOpacity;
    return stored;
}

void MaskedPhotoLayer::rescaleMaskDescription (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    if (from == nullptr || to == nullptr || from->isEmpty() || to->isEmpty())
        return;
    const SxVertex oldSize = sizeOf (from), newSize = sizeOf (to);
    for (auto& s : pointMasks)
        s.rescale (newSize, oldSize);
    transformMaskList (densityBands, newSize, oldSize);
    paintBrush.reset();
}

void MaskedPhotoLayer::rebuildLayerMask (const RenderContext& context)
{
    layerMask = {};
    const auto* stack = context.currentImage;
    if (stack == nullptr || stack->isEmpty())
        return;
    layerMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (stack->getWidth(), stack->getHeight()));
    buildMask (*layerMask, context);
}

bool MaskedPhotoLayer::showsLiveStroke (const RenderContext& context) const
{
    const auto& live = HandStrokeMask::liveBuffer();
    const auto* image = renderImage.get();
    return ! context.fullResolution && strokeInProgress && live.get() != nullptr && layerMask.get() != nullptr
        && image != nullptr && live->getWidth() == image->getWidth() && live->getHeight() == image->getHeight()
        && layerMask->getWidth() == image->getWidth() && layerMask->getHeight() == image->getHeight();
}

//==============================================================================================
float MaskedPhotoLayer::getDabSpacing (float)
{
    return dabSpacing();
}

void MaskedPhotoLayer::paintSegment (SxTool*, const SxVertex& to, const SxVertex&, SxBrush*, bool erase)
{
    addBrushSelected = ! erase;
    const SxBox touched = paintDab (to);
    if (isEmptyBox (touched))
        return;
    if (! dirtyPending || isEmptyBox (pendingDirty))
        pendingDirty = touched;
    else
        pendingDirty = SxBox (std::min (pendingDirty.minX, touched.minX), std::min (pendingDirty.minY, touched.minY),
                              std::max (pendingDirty.maxX, touched.maxX), std::max (pendingDirty.maxY, touched.maxY));
    dirtyPending = true;
}

void MaskedPhotoLayer::flushRegion (SxTool*)
{
    if (! dirtyPending)
        return;
    dirtyPending = false;
    AppServices::get().renderPreviewNow (pendingDirty, false);
}

void MaskedPhotoLayer::strokeFinished (SxTool* tool, const SxVertexList& points)
{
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
    brushTools.reset();
    brushTools = std::make_unique<MaskBrushTools> (*this, addBrushTooltip(), removeBrushTooltip());
    brushTools->activateRememberedBrush();
    return ensureToolPanel();
}

void MaskedPhotoLayer::panelsClosed()
{
    if (brushTools != nullptr)
        brushTools->rememberSelection();
    // A stroke cut off by the panels closing leaves nothing in the shared buffer for the next one.
    auto& live = HandStrokeMask::liveBuffer();
    if (strokeInProgress && live.get() != nullptr && ! live->isEmpty())
        std::memset (live->getData(), 0, live->getPixelCount());
    strokeInProgress = false;
    dirtyPending = false;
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
