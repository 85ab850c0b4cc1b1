/*
 * Renders a small stack of counting layers at the full photo size through renderForSave and checks
 * the image returned as well as the state left behind. A preview is rendered first, so that the
 * tests can tell the shown image from the one being saved. Layer callbacks run inside the render
 * and record what a layer sees at that moment; the checks follow once the call has returned. The
 * other cases are a document without a photo and a save that begins while a preview is still
 * running.
 */
#include "support/RenderTestMain.h"

#include "support/GuiTestSupport.h"
#include "support/RenderTestLayers.h"
#include "support/ReviewPng.h"

#include <atomic>

using RenderTestLayers::CountingLayer;

namespace
{
    constexpr PackedColor red = packColor (255, 220, 30, 30);
    constexpr PackedColor green = packColor (255, 30, 200, 60);
    constexpr PackedColor blue = packColor (255, 20, 40, 230);

    // What the top layer saw while it rendered at full resolution.
    struct FullResolutionWitness
    {
        bool rendered = false;
        int width = 0, height = 0;
        float renderScale = 0.0f;
        // Each default is the opposite of what the test expects, so a callback that never runs
        // fails the checks instead of passing them.
        bool lowestLayerHeldImage = true;
        bool viewShowedPrivateCopy = false;
        bool toolPaintSuspended = false;
    };
}

TEST (FullSizeRender, ResultHasThePhotoSizeAndBelongsToTheCaller)
{
    RenderTestMain main;
    auto& bottom = main.add (new CountingLayer (red, 1.0f));
    main.add (new CountingLayer (green, 0.75f));
    auto& top = main.add (new CountingLayer (blue, 0.25f));
    main.requestRender();
    ASSERT_TRUE (pumpUntil (renderEnded));
    auto* preview = main.getLastRender();
    ASSERT_NE (preview, nullptr);
    ASSERT_EQ (main.getDocumentView()->getDisplayImage(), preview);

    FullResolutionWitness witness;
    top.onRender = [&] (const RenderContext& context)
    {
        // Preview renders call this too, and their smaller sizes would overwrite the readings.
        if (! context.fullResolution)
            return;
        witness.rendered = true;
        witness.width = context.currentImage->getWidth();
        witness.height = context.currentImage->getHeight();
        witness.renderScale = context.renderScale;
        // Two layers below the one rendering, the stack no longer holds an image.
        witness.lowestLayerHeldImage = bottom.getRenderImage() != nullptr;
        // The worker never touches the view; reading its fields here is only a test's look.
        witness.viewShowedPrivateCopy = main.getDocumentView()->getDisplayImage() != preview;
        witness.toolPaintSuspended = main.getDocumentView()->toolPaintSuspended;
    };

    auto result = SxRef<SxImageRgbaBytes>::adopt (main.renderForSave (1));
    ASSERT_NE (result.get(), nullptr);
    EXPECT_EQ (result->getWidth(), 800);
    EXPECT_EQ (result->getHeight(), 600);
    // adopt takes over the reference that renderForSave hands out. A count of one means that no
    // layer, view or cache still shares the image.
    EXPECT_EQ (result->getReferenceCount(), 1);
    for (auto* layer : main.getLayerManager()->getLayers())
        EXPECT_NE (layer->getRenderImage(), result.get());
    // The layers cover 1.0, 0.75 and 0.25 of the width, 800, 600 and 200 pixels. So x = 100 shows
    // the top one, 500 the middle and 700 the bottom.
    EXPECT_EQ (result->getPixel (100, 300), blue);
    EXPECT_EQ (result->getPixel (500, 300), green);
    EXPECT_EQ (result->getPixel (700, 300), red);

    EXPECT_TRUE (witness.rendered);
    EXPECT_EQ (witness.width, 800);
    EXPECT_EQ (witness.height, 600);
    // The scale is relative to a width of 1024, so the 800-pixel photo gives about 0.78 and the
    // 200-pixel preview about 0.2.
    EXPECT_FLOAT_EQ (witness.renderScale, 800.0f / 1024.0f);
    EXPECT_FALSE (witness.lowestLayerHeldImage);
    EXPECT_TRUE (witness.viewShowedPrivateCopy);
    EXPECT_TRUE (witness.toolPaintSuspended);

    // Afterwards: the working preview is shown, the photo layer holds the working photo, nothing runs.
    auto* shown = main.getDocumentView()->getDisplayImage();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown, main.getLastRender());
    EXPECT_EQ (shown->getWidth(), 200);
    EXPECT_EQ (shown->getPixel (10, 10), blue);
    // The save works on the full photo, so the working photo has to be put back, or later previews
    // would render at the wrong size.
    EXPECT_EQ (main.getPhotoLayer()->getPhoto(), main.working.get());
    EXPECT_FALSE (main.getLayerManager()->isFullResolution());
    EXPECT_FALSE (main.getDocumentView()->toolPaintSuspended);
    EXPECT_FALSE (main.renderInProgress());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_FLOAT_EQ (main.getImageScaleFactor(), 200.0f / 1024.0f);
    writeReviewPng (*result, "app-full-size-render.png");
}

TEST (FullSizeRender, NothingToRenderWithoutAPhoto)
{
    RenderTestMain main;
    main.full = {};
    EXPECT_EQ (main.renderForSave (1), nullptr);
    EXPECT_FALSE (main.renderInProgress());
    // With no photo to measure, the scale falls back to 1 rather than 0.
    EXPECT_FLOAT_EQ (main.getImageScaleFactor(), 1.0f);
}

TEST (FullSizeRender, APreviewWaitingForTheMessageThreadEndsBeforeTheSave)
{
    // A layer of the running preview takes the message thread's lock (as the canvas does to show its
    // overlay) while the save waits for that preview.
    RenderTestMain main;
    auto& layer = main.add (new CountingLayer (green, 1.0f));
    std::atomic<bool> lockTaken { false };
    layer.onRender = [&] (const RenderContext& context)
    {
        if (context.fullResolution)
            return;
        // The pause lets the save below start waiting before the lock is requested, which is the
        // order that could block both threads.
        juce::Thread::sleep (200);
        // Given the thread, the lock gives up when that thread is told to exit. lockTaken
        // therefore shows that the waiting save let the message thread's lock be granted and the
        // preview finish its work.
        const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
        lockTaken = lock.lockWasGained();
    };
    main.requestRender();
    // Confirms that the preview is still running; otherwise the save would have nothing to wait
    // for.
    ASSERT_NE (RenderThread::getCurrent(), nullptr);

    auto result = SxRef<SxImageRgbaBytes>::adopt (main.renderForSave (1));
    ASSERT_NE (result.get(), nullptr);
    EXPECT_TRUE (lockTaken);
    EXPECT_EQ (result->getPixel (400, 300), green);
    EXPECT_EQ (RenderThread::getCurrent(), nullptr);
    EXPECT_FALSE (main.renderInProgress());
}
