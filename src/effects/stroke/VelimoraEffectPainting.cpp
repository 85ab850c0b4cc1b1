// VelimoraEffect: hand painting with the brush tools, stroke lists, mask-mode point masks, and the
// selective-mask and light callbacks.

#include "effects/stroke/VelimoraEffect.h"

#include "effects/stroke/painting/HandDabs.h"
#include "effects/stroke/painting/HandPaintingBatch.h"
#include "effects/stroke/painting/HandStrokeMask.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/StrokeGrid.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/fields/PhotoFields.h"
#include "layers/base/LayerCallback.h"
#include "imaging/brushes/DabStamping.h"
#include "core/services/AppServices.h"
#include "tools/SxTool.h"

#include <cmath>
#include <cstring>

namespace
{
    constexpr float halfPi = 1.57079632679489661923f;

    // The live mask of the mask-mode stroke in progress: one for the whole process.
    SxRef<SxImageAlphaByte>& processLiveStrokeMask() { return HandStrokeMask::liveBuffer(); }

    // A null tool counts as not selected, so callers can pass brushOnTool or brushOffTool without
    // checking that it exists.
    bool isToolSelected (const SxTool* tool) { return tool != nullptr && tool->isSelected(); }

    void askForRecomposite (const SxBox& box)
    {
        AppServices::get().renderPreviewNow (box, false);
    }

    // The maximum corner is the last pixel, not one past it: a 100 by 50 image gives (0, 0) to
    // (99, 49).
    SxBox wholeBox (int width, int height)
    {
        return { 0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f };
    }

    // A dab's position is its corner, so a dab at x = 10 with a width of 4 has its centre at x =
    // 12.
    SxVertex dabCentre (const Sprite& dab)
    {
        return { dab.position.x + dab.size.x / 2.0f, dab.position.y + dab.size.y / 2.0f };
    }

    // Every three-colour dab of the stroke lists that are not locked.
    template <typename Visit>
    void forEachHandDab (std::vector<SpriteList>& lists, Visit visit)
    {
        for (auto& list : lists)
        {
            if (list.locked)
                continue;
            // Sprites of another type are passed over, since the visitors need the three colours
            // of a Sprite3Color.
            for (auto* plain : list.dabs)
                if (auto* dab = dynamic_cast<Sprite3Color*> (plain))
                    visit (*dab);
        }
    }

    // The dab's colours from along its axis: a quarter of its height before and after the centre c,
    // and middle at the centre.
    template <typename Sample>
    void colourAlongAxis (Sprite3Color& dab, const SxVertex& c, PackedColor middle, Sample sample)
    {
        // With a height of 40 the two samples lie 10 units either side of c, turned by the dab's
        // rotation. The rotation must therefore be set before this runs, or the colours come from
        // the wrong places.
        const SxVertex top = HandDabs::turnedOffset (c, -dab.size.y / 4.0f, dab.rotation);
        const SxVertex bottom = HandDabs::turnedOffset (c, dab.size.y / 4.0f, dab.rotation);
        dab.setColors (sample (top), sample (bottom), middle);
    }
}

VelimoraEffect::HandStroke::~HandStroke() { clear(); }

// The stroke owns the dabs through list. The pending vector holds some of the same pointers, so it
// is emptied as well and must never be deleted from.
void VelimoraEffect::HandStroke::clear()
{
    for (auto* dab : list.dabs)
        delete dab;
    list.dabs.clear();
    pending.clear();
}

// Takes ownership of the dabs. Each goes into list, which lasts for the stroke, and into pending,
// which lasts until the next regionChanged. The single flag covers the whole pending batch, and
// the latest call decides it.
void VelimoraEffect::HandStroke::add (const std::vector<Sprite*>& made, bool single)
{
    list.dabs.insert (list.dabs.end(), made.begin(), made.end());
    pending.insert (pending.end(), made.begin(), made.end());
    singleDab = single;
}

//==============================================================================================
// The brush tools.

float VelimoraEffect::getDabSpacing (float)
{
    const HandPaintingBatch batch;
    return HandDabs::spacing (isToolSelected (brushOffTool), ManualBrushValues::shared().manualBrushSize, getManualDabSize());
}

// Only the end point matters: each segment becomes one paintDab call at that point, with nothing
// filled in between.
void VelimoraEffect::paintSegment (SxTool*, const SxVertex& to, const SxVertex&, SxBrush* brush, bool erase)
{
    paintDab (to, brush, erase);
}

void VelimoraEffect::flushRegion (SxTool*) { regionChanged(); }

bool VelimoraEffect::canPaint (SxTool*)
{
    const ScopedRenderLock lock (renderLock);
    if (renderImage.get() == nullptr || brushOnTool == nullptr || brushOffTool == nullptr)
        return false;
    // Mask mode stamps into byte masks, so it needs none of the colour and GPU objects tested
    // below. paintDab hands those objects on unchecked, so this test has to pass before painting
    // starts.
    if (usesPointMasks())
        return true;
    return paintedImage.get() != nullptr && colorSource.get() != nullptr && gpuObjects->brushSheet != nullptr
        && gpuObjects->renderer != nullptr && photoOrientationField() != nullptr;
}

// Draws nothing on the painted image itself. Dabs are collected in currentStroke, or stamped into
// the live mask in mask mode, and show up once regionChanged runs. Mask mode uses neither the
// brush nor the erase flag.
void VelimoraEffect::paintDab (const SxVertex& centre, SxBrush* brush, bool erase)
{
    if (usesPointMasks())
    {
        const ScopedRenderLock lock (renderLock);
        paintMaskDab (centre);
        return;
    }

    const HandPaintingBatch batch;
    const SxVertex size = getLayerImageSize();
    const int width = (int) size.x, height = (int) size.y;
    if (fillMask.get() == nullptr)
        fillMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    manualStrokeInProgress = true;
    const auto& hand = ManualBrushValues::shared();

    if (erase)
    {
        // An erase step is one dab, flagged as single, which makes regionChanged take the
        // drawDabBatch route with no spill.
        currentStroke.add ({ HandDabs::makeEraseDab (centre, hand.manualBrushSize) }, true);
        return;
    }

    HandDabs::Inputs in;
    in.colourSource = colorSource.get();
    in.sheet = gpuObjects->brushSheet.get();
    const auto field = photoOrientationField();
    in.orientation = field.get();
    in.width = width;
    in.height = height;
    in.dabSize = getManualDabSize();
    // Without a brush, the size falls back to the shared manual brush size.
    in.brushSize = brush != nullptr ? brush->getSize() : hand.manualBrushSize;
    in.bristleStrength = settings.bristleStrength;
    in.variation = settings.mVariation;
    in.colorShift = settings.strokeColorShift;

    std::vector<Sprite*> made;
    HandDabs::paintAround (made, in, centre);
    currentStroke.add (made, false);
}

// Expects the caller to hold the render lock, as paintDab does. The stamp goes in at full
// strength, 255; the stroke's opacity is applied only when strokeFinished merges the live mask
// into fillMask.
void VelimoraEffect::paintMaskDab (const SxVertex& centre)
{
    const SxVertex imageSize = getLayerImageSize();
    const int width = (int) imageSize.x, height = (int) imageSize.y;
    const auto& hand = ManualBrushValues::shared();

    // This is a reference to the shared buffer, so assigning to it replaces the buffer for the
    // whole process. That happens when there is none yet or when its size differs from this
    // layer's image.
    auto& live = processLiveStrokeMask();
    if (live.get() == nullptr || live->getWidth() != width || live->getHeight() != height)
        live = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    liveStrokeMask = live;
    if (fillMask.get() == nullptr)
        fillMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    if (live->isEmpty())
        return;
    const float size = HandStrokeMask::dabSize (hand.manualBrushSize, width, height);
    // Built at the first dab of a stroke and kept until strokeFinished drops it, so a size change
    // in mid-stroke does not alter the stamp. The size is cut to a whole number: 24.7 builds a
    // brush of 24.
    if (maskBrush == nullptr)
    {
        maskBrush = std::make_unique<SxBrush> (std::trunc (size), 1.0f, 1.0f);
        maskBrush->buildDab();
    }
    stampMaskDab (*live, nullptr, SxVertex (centre.x, centre.y, 1.0f), 255, *maskBrush, 1.0f);
    manualStrokeInProgress = true;

    const float half = size / 2.0f;
    SxBox box (centre.x - half, centre.y - half, centre.x + half, centre.y + half);
    clipRectToBounds (box, wholeBox (width, height));
    // regionChanged clears the flag but leaves the old box behind, so a box without the flag is
    // stale and is replaced. Otherwise the two are joined: (10, 10)-(30, 30) and (25, 5)-(45, 25)
    // become (10, 5)-(45, 30).
    if (! pendingDirty || isEmptyBox (pendingDirtyBox))
        pendingDirtyBox = box;
    else
        pendingDirtyBox = SxBox (std::min (pendingDirtyBox.minX, box.minX), std::min (pendingDirtyBox.minY, box.minY),
                                 std::max (pendingDirtyBox.maxX, box.maxX), std::max (pendingDirtyBox.maxY, box.maxY));
    pendingDirty = true;
}

void VelimoraEffect::prepareHandDabRenderer (SpriteRenderer2ColorBrush& renderer, bool erasing)
{
    // recolorStrokes changes the spill of this same renderer for every list it draws, so it has to
    // be set again before hand dabs are drawn.
    renderer.spill = erasing ? 0.0f : settings.spill;
}

// Shows what has been added since the last call: pending dabs are drawn onto the painted image
// first, while a mask-mode stroke only needs its collected box recomposited.
void VelimoraEffect::regionChanged()
{
    if (! currentStroke.pending.empty())
    {
        SxBox touched;
        int width = 0, height = 0;
        {
            // The inner block ends this batch before askForRecomposite is called further down.
            const HandPaintingBatch batch;
            auto* renderer = gpuObjects->renderer.get();
            auto* painted = paintedImage.get();
            if (renderer == nullptr || painted == nullptr || painted->isEmpty())
            {
                // With nothing to draw on, only the pending pointers are dropped. The dabs stay in
                // the stroke's list and still reach strokeLists when the stroke ends.
                currentStroke.pending.clear();
                return;
            }
            width = painted->getWidth();
            height = painted->getHeight();
            const bool single = currentStroke.singleDab;
            prepareHandDabRenderer (*renderer, single);
            if (single)
                renderer->drawDabBatch (*painted, currentStroke.pending, width, height, true, nullptr, touched, firstDraw,
                                        false, true);
            else
                renderer->drawDabs (*painted, currentStroke.pending, true, nullptr, touched, firstDraw, false,
                                    isToolSelected (brushOffTool), {});
            firstDraw = false;
            // Emptied so that the next call draws only newer dabs; drawing these again would lay
            // them over themselves.
            currentStroke.pending.clear();
        }
        if (! isEmptyBox (touched))
        {
            clipRectToBounds (touched, wholeBox (width, height));
            askForRecomposite (touched);
        }
        return;
    }
    if (pendingDirty)
    {
        pendingDirty = false;
        askForRecomposite (pendingDirtyBox);
    }
}

// Turns the stroke in progress into a lasting record: a PointMaskStroke in mask mode, otherwise a
// SpriteList that recolorStrokes can draw again.
void VelimoraEffect::strokeFinished (SxTool* tool, const SxVertexList& points)
{
    {
        const ScopedRenderLock lock (renderLock);
        manualStrokeInProgress = false;
        currentStroke.pending.clear();
        pendingDirty = false;
        const auto& hand = ManualBrushValues::shared();

        if (usesPointMasks())
        {
            PointMaskStroke stroke;
            stroke.points = points;
            stroke.brushSize = hand.manualBrushSize;
            stroke.brushOpacity = tool != nullptr && tool == brushOnTool ? hand.manualBrushOpacity : hand.manualBrushOffOpacity;
            stroke.shouldRemove = tool != nullptr && tool == brushOffTool;
            pointMasks.push_back (stroke);

            auto& live = processLiveStrokeMask();
            if (live.get() != nullptr && fillMask.get() != nullptr)
            {
                // The merge puts the stroke into the current fillMask, while the points saved
                // above let applyPointMasks replay it on a newly built mask.
                HandStrokeMask::merge (*fillMask, *live, wholeBox (live->getWidth(), live->getHeight()),
                                       stroke.brushOpacity, ! isToolSelected (brushOnTool));
                // The buffer is reused, so without this the next stroke would start with the marks
                // of this one. The mask holds one byte per pixel, which makes the pixel count the
                // byte count.
                if (! live->isEmpty())
                    std::memset (live->getData(), 0, live->getPixelCount());
            }
            maskBrush.reset();
        }
        else if (! currentStroke.list.dabs.empty())
        {
            SpriteList list;
            list.dabs = std::move (currentStroke.list.dabs);
            // A moved-from vector has no guaranteed content. Clearing it makes sure that
            // HandStroke::clear cannot delete dabs that the new list now holds.
            currentStroke.list.dabs.clear();
            // Locked lists keep their dabs as painted: forEachHandDab skips them, and
            // recolorStrokes neither changes their tips nor needs a brush sheet to draw them.
            list.locked = isToolSelected (brushOffTool);
            list.values[0] = 0.0f;
            list.values[1] = settings.bristleStrength;
            list.values[2] = settings.bristleDepth;
            strokeLists.push_back (std::move (list));
        }
    }
    // Comes after the stroke has joined its list and after the render lock's scope has ended.
    pushUndoState();
}

//==============================================================================================
// Render steps.

void VelimoraEffect::applyPointMasks (SxRef<SxImageAlphaByte>& mask, const RenderContext& context)
{
    // Outside mask mode the caller's mask is left untouched. In mask mode it is replaced by a
    // fresh fill mask, onto which the saved strokes are replayed.
    if (! usesPointMasks())
        return;
    mask = buildFillMask (context);
    if (mask.get() == nullptr || mask->isEmpty())
        return;
    HandStrokeMask::applyStrokes (*mask, pointMasks);
}

void VelimoraEffect::recolorStrokes (const RenderContext&)
{
    // Runs once after stroke lists are loaded, ahead of the recolouring below, which samples along
    // each dab's rotation.
    if (strokeListsLoaded)
    {
        reorientStrokeLists();
        strokeListsLoaded = false;
    }

    auto* painted = paintedImage.get();
    const bool hasFx = getNumSubLayers() > 0;
    // The remembered flag allows one more pass after the last sublayer is removed, so the dabs
    // take their colours from the source as it then stands. Later calls without sublayers skip the
    // work.
    if ((hasFx || hadFxAtLastRecolor) && colorSource.get() != nullptr && painted != nullptr)
    {
        const auto& source = *colorSource;
        const int w = painted->getWidth(), h = painted->getHeight();
        auto sample = [&] (const SxVertex& p) { return HandDabs::colourAtPerAxis (source, p.x, p.y, w, h); };
        forEachHandDab (strokeLists, [&] (Sprite3Color& dab)
        {
            const SxVertex c = dabCentre (dab);
            colourAlongAxis (dab, c, sample (c), sample);
        });
        hadFxAtLastRecolor = hasFx;
    }

    auto* renderer = gpuObjects->renderer.get();
    auto* sheet = gpuObjects->brushSheet.get();
    if (renderer == nullptr || painted == nullptr || painted->isEmpty())
        return;
    const ScopedRenderLock lock (renderLock);
    acquireSharedGLContext();
    const int tipCount = sheet != nullptr ? sheet->getNumTips() : 0;
    for (auto& list : strokeLists)
    {
        // A tip count above zero also proves that the sheet exists and gives the index clamp below
        // a valid range: with 4 tips, an index of 6 becomes 3.
        if (list.dabs.empty() || (! list.locked && tipCount == 0))
            continue;
        renderer->spill = list.values[0];
        SxBox touched;
        if (list.locked)
            renderer->drawDabBatch (*painted, list.dabs, painted->getWidth(), painted->getHeight(), true, nullptr, touched,
                                    firstDraw, false, true);
        else
        {
            // Hand strokes follow the current brush style: their tips rebind by index.
            for (auto* dab : list.dabs)
                dab->setTip (*sheet, juce::jlimit (0, tipCount - 1, dab->tipIndex));
            renderer->drawDabs (*painted, list.dabs, true, nullptr, touched, firstDraw, false, false, {});
        }
        firstDraw = false;
    }
    // Cleared even when no list was drawn, so a hand stroke that follows is not passed as the
    // first draw.
    firstDraw = false;
    // Pairs with the acquire above. The early return comes before that acquire, and the loop
    // leaves lists out with continue, so every path that acquires gets here.
    releaseSharedGLContext();
}

void VelimoraEffect::reorientStrokeLists()
{
    const SxVertex size = getLayerImageSize();
    const int w = (int) size.x, h = (int) size.y;
    const auto field = photoOrientationField();
    StrokeGrid::Inputs grid;
    grid.colourSource = colorSource.get();
    grid.width = w;
    grid.height = h;
    // Without a usable colour source or image size, the dabs are still turned but keep their
    // colours.
    const bool colours = grid.colourSource != nullptr && ! grid.colourSource->isEmpty() && w > 0 && h > 0;

    auto sample = [&] (const SxVertex& p) { return StrokeGrid::colourAt (grid, p.x, p.y); };
    forEachHandDab (strokeLists, [&] (Sprite3Color& dab)
    {
        const SxVertex c = dabCentre (dab);
        const float angle = field != nullptr ? lookupFieldAt (*field, c.x, c.y, w, h) : 0.0f;
        // Set before colourAlongAxis, which reads it. Without a field the angle starts from 0; an
        // adjusted angle of 0.3 gives a rotation of about 1.87.
        dab.setRotation (adjustStrokeAngle (angle) + halfPi);
        if (! colours)
            return;
        const PackedColor middle = sample (c);
        dab.setOptions (StrokeGrid::luminanceOf (middle), 0.0f, 0.0f);
        colourAlongAxis (dab, c, middle, sample);
    });
}

//==============================================================================================
// Selective mask and lights.

void VelimoraEffect::activateBrushOnTool()
{
    if (auto* services = AppServices::installed())
    {
        // Going through null first makes the second call a change of tool even if brushOnTool was
        // already active.
        services->setActiveTool (nullptr);
        services->setActiveTool (brushOnTool);
    }
    else if (layerCallback != nullptr && brushOnTool != nullptr)
        layerCallback->setCurrentTool (brushOnTool);
    if (brushOnTool != nullptr)
    {
        brushOnTool->updateCursor();
        currentTool = brushOnTool;
    }
}

void VelimoraEffect::selectiveMaskChanged (const SelectMaskData& mask)
{
    activateBrushOnTool();
    // The argument may be selectiveMask itself, already edited in place, and then there is nothing
    // to copy.
    if (&mask != &selectiveMask)
    {
        selectiveMask.strokes = mask.strokes;
        selectiveMask.curves = mask.curves;
    }
    // The bands and the recipe are dropped before invalidate, so the next render cannot pick up
    // those of the previous mask.
    densityBands.clear();
    maskRecipe.reset();
    invalidate();
}

void VelimoraEffect::maskEditingEnded()
{
    maskWizard = nullptr;
    activateBrushOnTool();
}

// A changed light is an edit, so it gets an undo state and a new render; selecting one, below,
// only refreshes the controls.
void VelimoraEffect::lightChanged (SxLight*)
{
    refreshControls();
    pushUndoState();
    invalidate();
}

void VelimoraEffect::lightSelected (SxLight*) { refreshControls(); }
void VelimoraEffect::shadingChanged() { refreshControls(); }
