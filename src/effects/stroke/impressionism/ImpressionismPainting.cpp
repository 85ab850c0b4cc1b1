// Impressionism: dabs painted by hand with the brush tools.

#include "effects/stroke/impressionism/Impressionism.h"

#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraGpuObjects.h"
#include "effects/stroke/impressionism/ImpressionismHandDabs.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "platform/GenericAppComponent.h"
#include "tools/SxTool.h"

void Impressionism::paintSegment (SxTool*, const SxVertex& to, const SxVertex&, SxBrush* brush, bool erase)
{
    paintDab (to, brush, erase);
}

void Impressionism::flushRegion (SxTool*) { regionChanged(); }

void Impressionism::paintDab (const SxVertex& centre, SxBrush* brush, bool erase)
{
    const ScopedRenderLock lock (renderLock);
    auto& gpu = getGpuObjects();
    if (paintedImage.get() == nullptr || colorSource.get() == nullptr || gpu.brushSheet == nullptr || gpu.renderer == nullptr)
        return;
    acquireSharedGLContext();
    if (fillMask.get() == nullptr)
        fillMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (paintedImage->getWidth(), paintedImage->getHeight()));
    manualStrokeInProgress = true;
    const auto& hand = ManualBrushValues::shared();

    if (erase)
    {
        auto* dab = ImpressionismHandDabs::makeEraseDab (centre, hand.manualBrushSize, gpu.brushSheet.get());
        handStroke.dabs.push_back (dab);
        handPending.push_back (dab);
        handPendingSingle = true;
    }
    else
    {
        ImpressionismHandDabs::Inputs in;
        in.colourSource = colorSource.get();
        in.sheet = gpu.brushSheet.get();
        const auto field = photoOrientationField();
        in.orientation = field.get();
        in.width = paintedImage->getWidth();
        in.height = paintedImage->getHeight();
        in.dabBase = hand.multiBrushSize * 0.85f;
        in.bristleStrength = settings.bristleStrength;
        in.variation = settings.mVariation;
        std::vector<Sprite*> batch;
        ImpressionismHandDabs::paintAround (batch, in, centre, brush != nullptr ? brush->getSize() : 0.0f);
        handStroke.dabs.insert (handStroke.dabs.end(), batch.begin(), batch.end());
        handPending.insert (handPending.end(), batch.begin(), batch.end());
        handPendingSingle = false;
    }
    releaseSharedGLContext();
}

void Impressionism::regionChanged()
{
    if (handPending.empty())
        return;
    SxBox dirty (50000.0f, 50000.0f, -50000.0f, -50000.0f);
    {
        const ScopedRenderLock lock (renderLock);
        auto* renderer = getGpuObjects().renderer.get();
        if (renderer != nullptr && paintedImage.get() != nullptr && ! paintedImage->isEmpty())
        {
            acquireSharedGLContext();
            auto& painted = *paintedImage;
            if (handPendingSingle)
            {
                renderer->spill = 0.0f;
                renderer->drawDabBatch (painted, handPending, painted.getWidth(), painted.getHeight(), true, nullptr, dirty,
                                        firstDraw, false, true);
            }
            else
            {
                renderer->depth = getDepthStrengthFactor() * settings.bristleDepth * 12.0f;
                renderer->spill = getConformStrength() * settings.spill;
                const bool brushOff = brushOffTool != nullptr && brushOffTool->isSelected();
                renderer->drawDabs (painted, handPending, true, nullptr, dirty, firstDraw, false, brushOff, SxVertex());
            }
            firstDraw = false;
            clipRectToBounds (dirty, SxBox (0.0f, 0.0f, (float) painted.getWidth() - 1.0f, (float) painted.getHeight() - 1.0f));
            releaseSharedGLContext();
        }
        handPending.clear();
    }
    if (dirty.maxX >= dirty.minX && dirty.maxY >= dirty.minY)
        if (auto* app = getMainAppComponent())
            app->renderPreviewNow (dirty, false);
}

void Impressionism::strokeFinished (SxTool* tool, const SxVertexList& points)
{
    regionChanged();
    if (! handStroke.dabs.empty())
    {
        SpriteList list;
        list.dabs = std::move (handStroke.dabs);
        handStroke.dabs.clear();
        list.locked = brushOffTool != nullptr && brushOffTool->isSelected();
        list.values[0] = 0.0f;
        list.values[1] = settings.bristleStrength;
        list.values[2] = settings.bristleDepth;
        strokeLists.push_back (std::move (list));
        pushUndoState();
    }
    VelimoraEffect::strokeFinished (tool, points);
}
