#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxActivityContainer;

/**
    Runs one long job on a worker thread while a modal activity panel sits centred over the document view
    and a nested modal loop keeps the interface alive. Subclasses supply run() and their own input and
    result fields; the caller constructs the window, optionally sets a status text, calls runThread (which
    returns once the job has ended), reads the results and destroys the window.
*/
class ThreadedActivityWindow : public juce::Thread,
                               public juce::Timer
{
public:
    /** Builds the panel and shows it modally at once over the document view; any activity overlay of the
        main component goes away. */
    ThreadedActivityWindow (const juce::String& title, int stopTimeOutMs);
    /** Stops the worker (waiting at most the time-out) and takes the panel out of the view and of the
        modal state, whether or not runThread ran. */
    ~ThreadedActivityWindow() override;

    /** Message thread only; replaces the status text and shows it at once. */
    void setStatusMessage (const juce::String& text);
    juce::String getStatusMessage() const;

    /** Message thread only. Starts the worker (priority 0 to 10; 5 is normal), waits in a nested modal
        loop until it has ended, then hides the panel. True when the loop ended normally. */
    bool runThread (int priority);

    /** The 50 ms poll: copies the status text while the worker runs and ends the loop once it has ended. */
    void timerCallback() override;

    /** The framework priority for a 0 to 10 value. */
    static juce::Thread::Priority priorityFor (int priority) noexcept;

    SxActivityContainer* getActivityPanel() const noexcept { return activityPanel.get(); }

    static constexpr int pollIntervalMs = 50;

private:
    void copyStatusToPanel();
    void dismissPanel();

    std::unique_ptr<SxActivityContainer> activityPanel;
    juce::String statusText;
    juce::CriticalSection statusLock;
    int stopTimeOut;

    JUCE_DECLARE_NON_COPYABLE (ThreadedActivityWindow)
};
