// GenericAppComponentLayers: render requests, the render threads, the direct preview and the full-size
// render. Everything here runs on the message thread except what the two workers do.

#include "app/GenericAppComponentLayers.h"

#include "app/render/RenderHiResActivityThread.h"
#include "app/render/RenderThread.h"
#include "app/render/StaticImageLayer.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/pixels/PixelCompositing.h"
#include "layers/stack/LayerManager.h"
#include "platform/document/GenericAppDocument.h"
#include "core/system/Stopwatches.h"
#include "widgets/activity/SxActivityContainer.h"

namespace
{
    SxBox wholeBox (const SxImageRgbaBytes& image)
    {
        return { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) };
    }
}

StaticImageLayer* GenericAppComponentLayers::getPhotoLayer() const
{
    return layerManager != nullptr ? dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0)) : nullptr;
}

SxImageRgbaBytes* GenericAppComponentLayers::getPhotoLayerImage()
{
    if (auto* photoLayer = getPhotoLayer(); photoLayer != nullptr && photoLayer->getPhoto() != nullptr)
        return photoLayer->getPhoto();
    return getWorkingSizePhoto();
}

float GenericAppComponentLayers::getImageScaleFactor() const
{
    // The photo accessors are hooks of their own that are not const.
    auto& self = const_cast<GenericAppComponentLayers&> (*this);
    if (! self.hasFullSizePhoto())
        return 1.0f;
    auto* image = self.getPhotoLayerImage();
    if (image == nullptr || image->isEmpty())
        return 1.0f;
    return (float) juce::jmax (image->getWidth(), image->getHeight()) / 1024.0f;
}

void GenericAppComponentLayers::showImageInDocument (SxImageRgbaBytes* image)
{
    if (auto* view = getDocumentView())
        view->setDisplayImage (image);
}

//==============================================================================================
// Preview renders

void GenericAppComponentLayers::requestRender()
{
    startRenderThread (true, nullptr);
}

void GenericAppComponentLayers::startRenderThread (bool attachOverlay, const SxBox* box)
{
    Stopwatches::startTiming (2);
    // A pending preset load is cancelled.
    stopTimer (302);
    stopTimer (300);

    auto* working = getWorkingSizePhoto();
    if (working == nullptr || working->isEmpty() || layerManager == nullptr)
        return;
    const auto bounds = wholeBox (*working);
    SxBox renderBox = box != nullptr ? *box : bounds;
    clipRectToBounds (renderBox, bounds);

    // Dropped: nothing is queued; layers marked as needing a render stay marked and the completion's
    // composite (or the next request) renders them. The full-size render rebuilds the preview itself.
    if (previewRendersSuppressed || RenderThread::getCurrent() != nullptr || fullSizeRenderRunning)
        return;

    renderInProgressFlag = true;
    repaintDocument();

    // Asked in every case, so that a pending quiet request is used up even without attaching.
    const bool show = shouldShowRenderOverlay() && attachOverlay;
    showActivityOverlay ("Rendering...", true, show);
    // Attached or not, the overlay is modal: the window takes no input until the render has ended.
    if (auto* overlay = getActivityOverlay(); overlay != nullptr && juce::Component::getCurrentlyModalComponent() != overlay)
        showModalPanel (overlay, 1);

    layerManager->setFullResolution (false);
    auto* thread = new RenderThread (*this, renderBox);
    RenderThread::setCurrent (thread);
    thread->startThread();
}

void GenericAppComponentLayers::previewRenderEnded (RenderThread& thread)
{
    if (RenderThread::getCurrent() != &thread)
        return;

    renderFinished();
    dismissModalPanel (getActivityOverlay());
    hideActivityOverlay();
    renderInProgressFlag = false;

    // The thread posted the message as its last act: the join returns at once.
    thread.waitForThreadToExit (-1);
    RenderThread::setCurrent (nullptr);
    delete &thread;

    renderComplete();
}

void GenericAppComponentLayers::finishPreviewRender()
{
    // The worker may wait for the message thread's lock (a layer showing its overlay), so messages are
    // dispatched while it ends; its completion, if delivered meanwhile, has done the rest.
    auto* running = RenderThread::getCurrent();
    while (running != nullptr && RenderThread::getCurrent() == running && running->isThreadRunning())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    if (running != nullptr && RenderThread::getCurrent() == running)
        previewRenderEnded (*running);
}

void GenericAppComponentLayers::renderFinished()
{
    if (layerManager == nullptr)
        return;
    layerManager->setFullResolution (false);
    // Layers the worker rendered hand back their caches; one that was changed while it ran (its request
    // was dropped) renders here.
    lastRender = layerManager->renderStack (nullptr, false, false);
    restoreWorkingPhotoOutsideHostSelection (lastRender, nullptr);
    showImageInDocument (lastRender);
}

void GenericAppComponentLayers::renderComplete()
{
    Stopwatches::stopTimingAndLog ("Render Complete", 2);
    ++completedRenders;
    if (isHostMode (8) && ! photoExtensionTimerStarted)
    {
        photoExtensionTimerStarted = true;
        startTimer (304, 100);
    }
}

void GenericAppComponentLayers::restoreWorkingPhotoOutsideHostSelection (SxImageRgbaBytes* result, const SxBox* box)
{
    if (result == nullptr || ! (isHostMode (2) || isHostMode (9) || isHostMode (10) || isHostMode (11)))
        return;
    auto* alpha = getWorkingSizeHostAlpha();
    auto* working = getWorkingSizePhoto();
    if (alpha == nullptr || working == nullptr)
        return;
    // The three must agree in size; a mismatch (a photo being replaced) leaves the result alone.
    if (result->getWidth() != working->getWidth() || result->getHeight() != working->getHeight()
        || alpha->getWidth() != working->getWidth() || alpha->getHeight() != working->getHeight())
        return;

    if (box == nullptr)
    {
        compositeMasked (*result, *working, *alpha);
        return;
    }
    SxBox clipped = *box;
    clipRectToBounds (clipped, wholeBox (*working));
    compositeMasked (*result, *working, *alpha, clipped);
}

void GenericAppComponentLayers::renderPreviewNow (const SxBox& box, bool interactive)
{
    if (RenderThread::getCurrent() != nullptr || fullSizeRenderRunning || layerManager == nullptr)
        return;

    layerManager->setFullResolution (false);
    lastRender = layerManager->renderStack (&box, interactive, false);
    restoreWorkingPhotoOutsideHostSelection (lastRender, &box);

    auto* view = getDocumentView();
    if (view == nullptr || lastRender == nullptr)
        return;
    // A stack whose top image changed since the last show (a layer added or removed) is shown whole;
    // otherwise only the box is copied and repainted.
    if (view->getDisplayImage() != lastRender)
    {
        showImageInDocument (lastRender);
        return;
    }
    SxBox clipped = box;
    clipRectToBounds (clipped, wholeBox (*lastRender));
    view->refreshImageRect (clipped);
}

void GenericAppComponentLayers::endRenderThreadOnDestruction()
{
    auto* thread = RenderThread::getCurrent();
    if (thread == nullptr || ! thread->belongsTo (*this))
        return;
    // Its completion message finds this component gone and does nothing. The message loop has ended:
    // told to exit, the worker gives up waiting for the message thread's lock instead of waiting forever.
    thread->signalThreadShouldExit();
    thread->waitForThreadToExit (-1);
    RenderThread::setCurrent (nullptr);
    delete thread;
}

//==============================================================================================
// Full-size render

SxImageRgbaBytes* GenericAppComponentLayers::renderForSave (int kind)
{
    (void) kind;
    auto* working = getWorkingSizePhoto();
    auto* full = getFullSizePhoto();
    auto* photoLayer = getPhotoLayer();
    if (layerManager == nullptr || working == nullptr || full == nullptr || full->isEmpty() || photoLayer == nullptr)
        return nullptr;

    // A preview render still running ends first: its completion must not composite while the worker
    // below renders the stack.
    finishPreviewRender();

    fullSizeRenderRunning = true;
    renderInProgressFlag = true;
    auto* view = getDocumentView();
    if (view != nullptr)
        view->toolPaintSuspended = true;
    repaintDocument();

    // The view keeps showing the same pixels from a private copy, never from buffers the render reuses.
    SxRef<SxImageRgbaBytes> shownCopy;
    if (view != nullptr && view->getDisplayImage() != nullptr)
    {
        shownCopy = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (*view->getDisplayImage()));
        view->setDisplayImage (shownCopy.get());
    }

    layerManager->setFullResolution (true);
    SxImageRgbaBytes* source = full;
    if (auto* first = layerManager->getLayer (1))
        if (auto* prepared = first->prepareFullResolutionSource (full))
            source = prepared;
    photoLayer->setPhoto (source);
    layerManager->enterFullResolution (working, source);

    SxImageRgbaBytes* result = nullptr;
    {
        RenderHiResActivityThread window (*layerManager, *photoLayer, *working);
        window.setStatusMessage ("Saving...");
        window.runThread (5);
        result = window.takeFullSizeRender();
        lastRender = window.getPreviewRender();
    }
    // A source a layer made for itself is freed; the full-size photo stays the document's.
    if (source != full)
        source->release();

    if (view != nullptr)
        view->toolPaintSuspended = false;
    showImageInDocument (lastRender);
    shownCopy = {};

    renderInProgressFlag = false;
    fullSizeRenderRunning = false;
    renderComplete();
    return result;
}

//==============================================================================================
// Preset previews: only the stop points run.

void GenericAppComponentLayers::stopPreviewThread()
{
    if (previewThread == nullptr)
        return;
    previewThread->signalThreadShouldExit();
    previewThread->waitForThreadToExit (-1);
    previewThread.reset();
}

void GenericAppComponentLayers::startPreviewThread()
{
    stopPreviewThread();
}
