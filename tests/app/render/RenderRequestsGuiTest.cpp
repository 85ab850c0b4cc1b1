/*
 * Drives the main component's preview rendering through a small two-layer document and checks
 * which thread renders, which box it covers and which pixels end up on show. A layer change or a
 * direct call starts a render thread; the test may hold the slow layer to keep that thread busy,
 * then pumps the message loop until the render has ended before it reads the result. Direct
 * previews run on the message thread and can be read back at once. The tests steer the component
 * through its fields, such as hostKind, and read the layers' render counts, boxes and threads.
 */
#include "support/RenderTestMain.h"

#include "widgets/activity/SxActivityContainer.h"

#include "support/GuiTestSupport.h"
#include "support/RenderTestLayers.h"
#include "support/ReviewPng.h"

using RenderTestLayers::CountingLayer;
using RenderTestLayers::SlowLayer;

namespace
{
    // Alpha comes first, so these colours are opaque and can be compared exactly with the pixels
    // read back.
    constexpr PackedColor red = packColor (255, 220, 30, 30);
    constexpr PackedColor green = packColor (255, 30, 200, 60);
    constexpr PackedColor yellow = packColor (255, 240, 220, 20);
    constexpr PackedColor blue = packColor (255, 20, 40, 230);

    // The document the render tests share: a slow layer over the whole photo, a counting layer over
    // its left half.
    struct TwoLayerDocument
    {
        TwoLayerDocument()
            : slow (main.add (new SlowLayer (red, 1.0f))), counting (main.add (new CountingLayer (green, 0.5f)))
        {
            // One full render brings the document to rest: a test starts with a shown picture and
            // no worker.
            main.requestRender();
            // A constructor cannot leave through an ASSERT, so a timeout is only recorded here and
            // the test goes on.
            EXPECT_TRUE (pumpUntil (renderEnded));
        }

        PackedColor shownAt (int x, int y) const
        {
            // Without a picture the result is 0, which equals none of the four opaque colours, so
            // a comparison fails instead of crashing.
            auto* shown = main.getDocumentView()->getDisplayImage();
            return shown != nullptr ? shown->getPixel (x, y) : 0;
        }

        // Must stay above the two references: members are initialised in declaration order, and
        // both initialisers call main.add.
        RenderTestMain main;
        SlowLayer& slow;
        CountingLayer& counting;
    };

    // Counts the mouse presses that reach the document view.
    struct PressCounter : GenericAppDocumentMouseInterceptCallback
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };
}

TEST (RenderRequests, TwoChangesStartOneThreadAndTheShownPictureHasBoth)
{
    TwoLayerDocument document;
    auto& main = document.main;
    // The photo is 200 pixels wide. x = 10 lies in the left half, where the counting layer covers
    // the slow one; x = 150 lies to the right of it, where the slow layer shows.
    EXPECT_EQ (document.shownAt (10, 10), green);
    EXPECT_EQ (document.shownAt (150, 10), red);
    EXPECT_FALSE (main.renderInProgress());

    struct Case { const char* name; bool secondWhileRendering; PackedColor slowColour, countingColour; };
    // Both colours change in both rounds (slow yellow then blue, counting blue then yellow), so a
    // picture left over from the round before cannot pass.
    for (auto c : { Case { "second change while the worker renders", true, yellow, blue },
                    Case { "second change after the worker, before its completion", false, blue, yellow } })
    {
        SCOPED_TRACE (c.name);
        const int countingRenders = document.counting.renderCount;
        // Arming comes before the change, because the change starts the worker at once and it
        // could otherwise run past the layer unheld.
        if (c.secondWhileRendering)
            document.slow.arm();
        document.slow.changeColour (c.slowColour);
        auto* thread = RenderThread::getCurrent();
        ASSERT_NE (thread, nullptr);
        // A new thread object could be given the address of an old one, so the serial number is
        // compared as well as the pointer.
        const auto serial = thread->getSerialNumber();
        EXPECT_TRUE (main.renderInProgress());

        // Brings the worker to a known point: held inside the slow layer, or already exited. In
        // the second case the message loop has not run since, so the completion is still to come
        // and the thread still counts as current.
        if (c.secondWhileRendering)
            ASSERT_TRUE (document.slow.waitUntilRendering());
        else
            ASSERT_TRUE (thread->waitForThreadToExit (10000));

        // The second request is dropped: the same thread runs on and nothing is queued.
        document.counting.changeColour (c.countingColour);
        ASSERT_EQ (RenderThread::getCurrent(), thread);
        EXPECT_EQ (thread->getSerialNumber(), serial);

        document.slow.release();
        ASSERT_TRUE (pumpUntil (renderEnded));
        EXPECT_FALSE (main.renderInProgress());
        EXPECT_EQ (main.getActivityOverlay(), nullptr);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

        EXPECT_EQ (document.shownAt (10, 10), c.countingColour);
        EXPECT_EQ (document.shownAt (150, 10), c.slowColour);
        // The worker renders the counting layer too (it lies above the slow one); a change after the
        // worker renders it once more.
        EXPECT_EQ (document.counting.renderCount, countingRenders + (c.secondWhileRendering ? 1 : 2));
        // A change after the worker had passed is composited on the message thread.
        EXPECT_EQ (document.counting.lastRenderThread == juce::Thread::getCurrentThreadId(), ! c.secondWhileRendering);
    }
    writeReviewPng (*main.getDocumentView()->getDisplayImage(), "app-render-two-changes.png");
}

TEST (RenderRequests, SuppressedRequestsStartNothingAndShowNothing)
{
    TwoLayerDocument document;
    auto& main = document.main;
    main.previewRendersSuppressed = true;
    // Both values of the flag are tried: a suppressed request must neither set it nor clear it.
    for (bool inProgress : { false, true })
    {
        main.renderInProgressFlag = inProgress;
        document.counting.changeColour (yellow);
        EXPECT_EQ (RenderThread::getCurrent(), nullptr);
        EXPECT_EQ (main.getActivityOverlay(), nullptr);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (main.renderInProgressFlag, inProgress);
    }
    // No worker was started that could clear the flag at its end, so the test does.
    main.renderInProgressFlag = false;
}

TEST (RenderRequests, OverlayBlocksInputUntilTheRenderEndsQuietOrNot)
{
    // Declared before the document, so main is destroyed first and leaves its parent window while
    // that still exists.
    GuiTestSupport::TestWindow window (900, 700);
    TwoLayerDocument document;
    auto& main = document.main;
    window.addAndMakeVisible (main);
    main.setTopLeftPosition (0, 0);
    PressCounter presses;
    main.getDocumentView()->setMouseIntercept (&presses);
    const juce::Point<int> onView (300, 300);

    // Proves that a click at this point reaches the view at all; without it the blocked clicks
    // below would show nothing.
    window.click (onView);
    ASSERT_EQ (presses.presses, 1);

    for (bool quiet : { true, false })
    {
        SCOPED_TRACE (quiet ? "quiet" : "shown");
        // Holds for one render only: it is set again in each round and found cleared once the
        // worker runs.
        main.quietNextRender = quiet;
        document.slow.arm();
        document.slow.changeColour (quiet ? yellow : blue);
        ASSERT_TRUE (document.slow.waitUntilRendering());

        auto* overlay = main.getActivityOverlay();
        ASSERT_NE (overlay, nullptr);
        // A quiet render keeps its overlay out of the view, so nothing is drawn, yet the overlay
        // is modal in both rounds and blocks input just the same.
        EXPECT_EQ (overlay->getParentComponent(), quiet ? nullptr : main.getDocumentView());
        // With false the question is whether the overlay is modal at all, not whether it is the
        // foremost modal component.
        EXPECT_TRUE (overlay->isCurrentlyModal (false));
        EXPECT_FALSE (main.quietNextRender);

        // Input while the worker renders: the press goes nowhere.
        window.click (onView);
        EXPECT_EQ (presses.presses, 1);

        // A direct preview while the thread exists renders nothing and refreshes nothing.
        const int renders = document.counting.renderCount;
        const auto shownBefore = main.getDocumentView()->getDisplayFrameworkImage().getPixelAt (10, 10);
        // The colour is set directly, since changeColour would make a render request of its own.
        // The layer is marked as needing a render, so an unchanged count means the preview was
        // turned away and not that there was nothing to do.
        document.counting.colour = red;
        document.counting.setNeedsRender (true);
        main.renderPreviewNow (SxBox (0.0f, 0.0f, 50.0f, 50.0f), false);
        EXPECT_EQ (document.counting.renderCount, renders);
        EXPECT_EQ (main.getDocumentView()->getDisplayFrameworkImage().getPixelAt (10, 10), shownBefore);

        document.slow.release();
        ASSERT_TRUE (pumpUntil (renderEnded));
        EXPECT_EQ (main.getActivityOverlay(), nullptr);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

        window.click (onView);
        EXPECT_EQ (presses.presses, 2);
        // Back to the count before the round, so that the second round can expect the same 1 and
        // 2.
        presses.presses = 1;
    }
    // presses is destroyed before the document, so the view has to let go of the pointer first.
    main.getDocumentView()->setMouseIntercept (nullptr);
}

TEST (RenderRequests, BoxesReachingBeyondThePhotoAreClipped)
{
    TwoLayerDocument document;
    auto& main = document.main;

    struct Case { const char* name; SxBox given; SxBox clipped; bool direct; };
    // Boxes are left, top, right, bottom with inclusive edges, so a 200 x 150 photo ends at 199
    // and 149. In the first case -20 is raised to 0 and 400 lowered to 149, while 50 and 60 lie
    // inside and stay.
    const Case cases[] = {
        { "thread, box over the left edge", SxBox (-20.0f, 50.0f, 60.0f, 400.0f), SxBox (0.0f, 50.0f, 60.0f, 149.0f), false },
        { "thread, box over everything", SxBox (-50.0f, -50.0f, 500.0f, 500.0f), SxBox (0.0f, 0.0f, 199.0f, 149.0f), false },
        { "direct, box over the bottom right", SxBox (80.0f, 100.0f, 400.0f, 400.0f), SxBox (80.0f, 100.0f, 199.0f, 149.0f), true },
    };
    auto* view = main.getDocumentView();
    // This point lies in the left half and inside the direct case's box, so the last case has to
    // change it.
    const auto shownBefore = view->getDisplayFrameworkImage().getPixelAt (90, 120);
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        document.counting.colour = c.direct ? yellow : blue;
        document.counting.setNeedsRender (true);
        if (c.direct)
        {
            main.renderPreviewNow (c.given, false);
            EXPECT_EQ (document.counting.lastRenderThread.load(), juce::Thread::getCurrentThreadId());
        }
        else
        {
            main.startRenderThread (true, &c.given);
            ASSERT_NE (RenderThread::getCurrent(), nullptr);
            // Can be read however fast the worker is: the render ends only through the message
            // loop, which is not pumped until the next line.
            EXPECT_EQ (RenderThread::getCurrent()->getRenderBox(), c.clipped);
            ASSERT_TRUE (pumpUntil (renderEnded));
            EXPECT_NE (document.counting.lastRenderThread.load(), juce::Thread::getCurrentThreadId());
        }
        EXPECT_EQ (document.counting.lastRenderBox, c.clipped);
    }
    // The direct preview refreshed its box in the view: it shows what a whole new copy shows.
    EXPECT_EQ (view->getDisplayImage()->getPixel (90, 120), yellow);
    const auto refreshed = view->getDisplayFrameworkImage().getPixelAt (90, 120);
    EXPECT_NE (refreshed, shownBefore);
    view->setDisplayImage (view->getDisplayImage());
    EXPECT_EQ (view->getDisplayFrameworkImage().getPixelAt (90, 120), refreshed);
}

TEST (RenderRequests, HostModesRestoreTheWorkingPhotoOutsideTheSelection)
{
    struct Case { int hostKind; bool restored; };
    // With the same alpha, kinds 2, 9, 10 and 11 put the photo back where it is opaque, while 0, 4
    // and 8 keep the painting.
    for (auto c : { Case { 0, false }, Case { 2, true }, Case { 9, true }, Case { 10, true }, Case { 11, true }, Case { 4, false }, Case { 8, false } })
    {
        SCOPED_TRACE (c.hostKind);
        // A new document for each kind, so pixels restored under one kind cannot pass for those of
        // the next.
        TwoLayerDocument document;
        auto& main = document.main;
        main.hostKind = c.hostKind;
        // Opaque host alpha (outside the selection) over the lower half of the photo.
        main.hostAlpha = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (200, 150));
        // Rows 75 to 149 become opaque: of the rows read below, 10 and 70 lie outside them, 90 and
        // 140 inside.
        main.hostAlpha->fillBox (SxBox (0.0f, 75.0f, 199.0f, 149.0f), 255);

        document.slow.changeColour (yellow);
        ASSERT_TRUE (pumpUntil (renderEnded));
        EXPECT_EQ (document.shownAt (150, 10), yellow);
        EXPECT_EQ (document.shownAt (150, 140), c.restored ? RenderTestMain::photoColour : yellow);
        EXPECT_EQ (document.shownAt (10, 140), c.restored ? RenderTestMain::photoColour : green);

        // The direct preview restores only inside its box.
        document.counting.colour = blue;
        document.counting.setNeedsRender (true);
        // The box spans rows 60 to 100 and crosses the alpha's edge at 75. Row 70 turns blue under
        // each kind, row 90 only where nothing is restored.
        main.renderPreviewNow (SxBox (0.0f, 60.0f, 40.0f, 100.0f), false);
        EXPECT_EQ (document.shownAt (10, 70), blue);
        EXPECT_EQ (document.shownAt (10, 90), c.restored ? RenderTestMain::photoColour : blue);
    }
}

TEST (RenderRequests, FirstRenderInPhotosModeStartsTimer304Once)
{
    TwoLayerDocument document;
    auto& main = document.main;
    main.stopTimer (304);
    // Set after the document's own first render, so the change below causes the first render in
    // this mode.
    main.hostKind = 8;
    document.counting.changeColour (yellow);
    ASSERT_TRUE (pumpUntil (renderEnded));
    EXPECT_TRUE (main.isTimerRunning (304));
    // Stopped by hand, so that a second start would show as a running timer.
    main.stopTimer (304);
    document.counting.changeColour (blue);
    ASSERT_TRUE (pumpUntil (renderEnded));
    EXPECT_FALSE (main.isTimerRunning (304));
}

TEST (RenderRequests, PresetPreviewStopIsHarmlessWithoutAWorkerAndEndsOne)
{
    RenderTestMain main;
    main.stopPreviewThread();
    main.startPreviewThread();
    // Starting leaves no worker in this component, so the second half of the test plants one
    // itself.
    EXPECT_EQ (main.getPreviewThread(), nullptr);

    struct Looping : juce::Thread
    {
        Looping() : juce::Thread ("preview") {}
        // wait returns early when the thread is notified, so a request to stop ends the loop
        // without delay.
        void run() override { while (! threadShouldExit()) wait (5); }
    };
    struct WithWorker : RenderTestMain
    {
        // The thread goes into the component's own pointer, where stopPreviewThread looks for the
        // worker to end.
        WithWorker() { previewThread = std::make_unique<Looping>(); previewThread->startThread(); }
    } withWorker;
    ASSERT_NE (withWorker.getPreviewThread(), nullptr);
    withWorker.stopPreviewThread();
    EXPECT_EQ (withWorker.getPreviewThread(), nullptr);
}
