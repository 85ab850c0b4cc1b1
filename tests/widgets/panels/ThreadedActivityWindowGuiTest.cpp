/*
 * Tests a window that runs a job on a worker thread while a modal panel covers part of the
 * document view. Constructing the job already places the panel in the view of the installed main
 * component, so a Frame has to exist first and outlive the job. runThread then keeps dispatching
 * messages until the worker ends, so timer polls and a delayed click happen inside that call. The
 * tests check the panel and the modal state before, during and after a run.
 */
#include "platform/document/GenericAppDocument.h"
#include "support/GuiTestSupport.h"
#include "widgets/activity/SxActivityContainer.h"
#include "widgets/activity/ThreadedActivityWindow.h"
#include "support/FakeMainComponent.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    struct CountingMain : FakeMainComponent
    {
        int overlayHides = 0, shown = 0, dismissed = 0;
        void hideActivityOverlay() override
        {
            ++overlayHides;
            if (overlay != nullptr)
                overlay->setVisible (false);
        }
        // The base version must still run after the count, because getModalPanelKind, which the
        // tests read, is inherited from it.
        void showModalPanel (juce::Component* panel, int kind) override
        {
            ++shown;
            FakeMainComponent::showModalPanel (panel, kind);
        }
        void dismissModalPanel (juce::Component* panel) override
        {
            ++dismissed;
            FakeMainComponent::dismissModalPanel (panel);
        }
        juce::Component* overlay = nullptr;
    };

    // The main window of the tests: a document view and a button beside it.
    struct Frame
    {
        Frame()
        {
            window.addAndMakeVisible (view);
            view.setBounds (0, 0, 300, 260);
            window.addAndMakeVisible (button);
            button.setBounds (320, 20, 60, 30);
            button.onClick = [this] { ++clicks; };
            main.setDocumentView (&view);
            AppServices::install (&main);
        }
        // Runs before the members are destroyed, so main is uninstalled while it is still alive.
        ~Frame() { AppServices::install (nullptr); }

        CountingMain main;
        GuiTestSupport::TestWindow window { 400, 300 };
        GenericAppDocument view { false };
        juce::TextButton button { "other" };
        int clicks = 0;
    };

    // A job of a fixed length that records what the panel showed at every poll.
    struct TimedJob : ThreadedActivityWindow
    {
        explicit TimedJob (int jobMs) : ThreadedActivityWindow ("Rendering...", 10000), length (jobMs) {}
        // run() uses length and result, so the worker must have ended before these members are
        // destroyed. The sleep does not react to the stop request, so an unfinished job holds this
        // call for its remaining time.
        ~TimedJob() override { stopThread (10000); }

        void run() override
        {
            juce::Thread::sleep (length);
            result = 42;
        }
        void timerCallback() override
        {
            ++polls;
            // Sampled before the base callback runs, so nothing it changes can affect this poll's
            // record.
            auto* panel = getActivityPanel();
            if (panel->isVisible() && panel->isCurrentlyModal (false))
                ++pollsWhileShown;
            titles.add (panel->titleLabel->getText());
            ThreadedActivityWindow::timerCallback();
        }

        int length;
        std::atomic<int> result { 0 };
        int polls = 0, pollsWhileShown = 0;
        juce::StringArray titles;
    };
}

TEST (ThreadedActivityWindow, ShortJobShowsThePanelForAPollAndReturnsTrue)
{
    Frame frame;
    juce::Label overlay ("overlay", "Rendering...");
    frame.view.addAndMakeVisible (overlay);
    frame.main.overlay = &overlay;

    TimedJob job (10);
    auto* panel = job.getActivityPanel();
    EXPECT_EQ (panel->getParentComponent(), &frame.view);
    // The last child is drawn on top, so the panel lies above the overlay label.
    EXPECT_EQ (frame.view.getIndexOfChildComponent (panel), frame.view.getNumChildComponents() - 1);
    EXPECT_EQ (panel->getBounds().getCentre(), frame.view.getLocalBounds().getCentre());
    EXPECT_TRUE (panel->isCurrentlyModal (false));
    EXPECT_EQ (frame.main.getModalPanelKind(), 1);
    EXPECT_EQ (frame.main.overlayHides, 1);
    EXPECT_FALSE (overlay.isVisible());

    job.setStatusMessage ("Saving...");
    EXPECT_EQ (panel->titleLabel->getText(), "Saving...");

    EXPECT_TRUE (job.runThread (5));
    EXPECT_EQ (job.result.load(), 42);
    EXPECT_GE (job.pollsWhileShown, 1);
    for (const auto& title : job.titles)
        EXPECT_EQ (title, "Saving...");
    EXPECT_EQ (panel->titleLabel->getText(), "Saving...");
    EXPECT_FALSE (panel->isVisible());
    EXPECT_FALSE (panel->isCurrentlyModal (false));
    EXPECT_FALSE (job.isThreadRunning());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST (ThreadedActivityWindow, ClicksAreRefusedWhileItRuns)
{
    Frame frame;
    // -1 tells a click that never happened from one that was refused, which gives 0.
    int clicksDuringRun = -1;
    auto job = std::make_unique<TimedJob> (300);
    // Clicked from inside the nested loop, while the job still runs.
    juce::Timer::callAfterDelay (100, [&frame, &clicksDuringRun]
    {
        frame.window.click ({ 350, 35 });
        clicksDuringRun = frame.clicks;
    });
    EXPECT_TRUE (job->runThread (5));
    EXPECT_GE (job->polls, 3);

    // After the run the worker has ended: destroying the window does not wait.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    job.reset();
    // 100 ms is well under the job's 300 ms, so a destructor that had to sit through a whole job
    // would fail here.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 100.0);

    EXPECT_EQ (clicksDuringRun, 0);
    // The point lies inside the button (x 320 to 379, y 20 to 49) and now counts, so the 0 above
    // came from the modal panel and not from a missed target.
    frame.window.click ({ 350, 35 });
    EXPECT_EQ (frame.clicks, 1);
}

TEST (ThreadedActivityWindow, DestroyedWithoutRunLeavesTheViewAndTheModalState)
{
    Frame frame;
    {
        // This job is not run, so its destruction alone has to take the panel out of the view and
        // end the modal state.
        TimedJob job (0);
        ASSERT_EQ (job.getActivityPanel()->getParentComponent(), &frame.view);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
    }
    EXPECT_EQ (frame.view.getNumChildComponents(), 0);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_EQ (frame.main.getModalPanelKind(), 0);
    frame.window.click ({ 350, 35 });
    EXPECT_EQ (frame.clicks, 1);
}

TEST (ThreadedActivityWindow, PriorityScale)
{
    // Pins the middle and both ends of the scale; 5 is also what the runs above pass to runThread.
    EXPECT_EQ (ThreadedActivityWindow::priorityFor (5), juce::Thread::Priority::normal);
    EXPECT_EQ (ThreadedActivityWindow::priorityFor (0), juce::Thread::Priority::background);
    EXPECT_EQ (ThreadedActivityWindow::priorityFor (10), juce::Thread::Priority::highest);
}
