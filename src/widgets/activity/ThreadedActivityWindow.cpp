/*
 * Runs a job on its own thread while the message thread waits in a nested modal loop with a
 * spinner panel on view. The constructor already shows the panel; runThread starts the worker and
 * a poll timer, then blocks in the loop. The timer ends that loop by dismissing the panel once it
 * finds the worker stopped. After construction the status text is read and written under
 * statusLock, and each poll copies it to the panel.
 */
#include "widgets/activity/ThreadedActivityWindow.h"

#include "core/services/AppServices.h"
#include "widgets/activity/SxActivityContainer.h"

ThreadedActivityWindow::ThreadedActivityWindow (const juce::String& title, int stopTimeOutMs)
    : juce::Thread ("Activity Window"), stopTimeOut (stopTimeOutMs)
{
    activityPanel = std::make_unique<SxActivityContainer>();

    auto* services = AppServices::installed();
    if (services != nullptr)
    {
        services->hideActivityOverlay();
        if (auto* view = services->getDocumentViewComponent())
        {
            // Index -1 puts the panel in front of the view's other children. Centring is relative
            // to the parent, so it has to follow the add.
            view->addAndMakeVisible (*activityPanel, -1);
            activityPanel->setCentreRelative (0.5f, 0.5f);
        }
    }

    statusText = title;
    activityPanel->setTitle (title);

    // The fallback passes false for deletion on dismissal, because activityPanel owns the panel.
    if (services != nullptr)
        services->showModalPanel (activityPanel.get(), 1);
    else
        activityPanel->enterModalState (false, nullptr, false);
}

ThreadedActivityWindow::~ThreadedActivityWindow()
{
    stopTimer();
    stopThread (stopTimeOut);
    // Without runThread the panel is still up: it leaves the modal state and the view here.
    if (activityPanel->isCurrentlyModal (false))
    {
        activityPanel->stopSpinner();
        dismissPanel();
    }
    if (auto* parent = activityPanel->getParentComponent())
        parent->removeChildComponent (activityPanel.get());
}

void ThreadedActivityWindow::setStatusMessage (const juce::String& text)
{
    const juce::ScopedLock lock (statusLock);
    statusText = text;
    activityPanel->setTitle (text);
}

juce::String ThreadedActivityWindow::getStatusMessage() const
{
    const juce::ScopedLock lock (statusLock);
    return statusText;
}

// For example 0 and 1 give background, 5 gives normal and 7 gives high. Values outside 0 to 10
// fall into the nearest end band.
juce::Thread::Priority ThreadedActivityWindow::priorityFor (int priority) noexcept
{
    if (priority <= 1) return juce::Thread::Priority::background;
    if (priority <= 3) return juce::Thread::Priority::low;
    if (priority <= 6) return juce::Thread::Priority::normal;
    if (priority <= 8) return juce::Thread::Priority::high;
    return juce::Thread::Priority::highest;
}

bool ThreadedActivityWindow::runThread (int priority)
{
    startThread (priorityFor (priority));
    startTimer (pollIntervalMs);
    activityPanel->startSpinner();
    copyStatusToPanel();

    // The loop below serves whichever component is modal at that moment, so the panel must be the
    // current one. It is entered again only if the constructor's call did not leave it so.
    if (juce::Component::getCurrentlyModalComponent() != activityPanel.get())
        activityPanel->enterModalState (true, nullptr, false);
    const int result = juce::ModalComponentManager::getInstance()->runEventLoopForCurrentComponent();

    // Something other than the poll may have ended the modal state while the job was still
    // running, so the worker is stopped before returning.
    stopThread (stopTimeOut);
    activityPanel->stopSpinner();
    activityPanel->setVisible (false);
    dismissPanel();
    return result != 0;
}

void ThreadedActivityWindow::timerCallback()
{
    if (isThreadRunning())
    {
        copyStatusToPanel();
        return;
    }
    // The worker has ended. Only this poll notices that, so the loop may close up to about 50 ms
    // after the job.
    activityPanel->stopSpinner();
    dismissPanel();
    activityPanel->setVisible (false);
    stopTimer();
}

void ThreadedActivityWindow::copyStatusToPanel()
{
    const juce::ScopedLock lock (statusLock);
    activityPanel->setTitle (statusText);
}

void ThreadedActivityWindow::dismissPanel()
{
    if (auto* services = AppServices::installed())
        services->dismissModalPanel (activityPanel.get());
    else
        activityPanel->exitModalState (1);
}
