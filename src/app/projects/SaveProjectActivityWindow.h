#pragma once

#include "widgets/activity/ThreadedActivityWindow.h"

class GenericAppComponent;

/**
    Writes the document as a project on a worker thread behind the modal "Saving Project..." panel. The
    worker writes only its two result fields; the message thread reads them after runThread.
*/
class SaveProjectActivityWindow : public ThreadedActivityWindow
{
public:
    /** Shows the window modally at once (see ThreadedActivityWindow). */
    SaveProjectActivityWindow (GenericAppComponent* main, const juce::String& targetPath);
    ~SaveProjectActivityWindow() override;

    void run() override;

    bool hasSucceeded() const noexcept { return succeeded; }
    const juce::String& getError() const noexcept { return error; }

    static constexpr int stopTimeOutMs = 10000;
    static constexpr int priority = 5;

private:
    GenericAppComponent* main;
    juce::String targetPath;
    bool succeeded = false;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (SaveProjectActivityWindow)
};
