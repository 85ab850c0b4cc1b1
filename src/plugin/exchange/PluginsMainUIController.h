#pragma once

#include "plugin/wait/EditorProcess.h"

#include <memory>

/** The older exchange's progress window: it starts the application with "Photoshop" and the exchange
    folder, and waits, modal on the host's thread, until the application has written its done file,
    has ended, or the person quits (which ends the application). The most recent one is the shared one. */
class PluginsMainUIController
{
public:
    explicit PluginsMainUIController (bool showTitle);
    ~PluginsMainUIController();

    /** Shows the window and runs it modally; 0 when it ends. */
    int run();

    /** Orders the window out and forgets it. */
    void closeUI();
    void increaseProgressBar() {}
    void setActionDataUsage (bool use) { useActionData = use; }
    void triggerLaunchedBool() { launchTimerTriggered = true; }
    /** Removes the done file. */
    void deleteAppFlagFile();

    /** The most recently created controller, or null. */
    static PluginsMainUIController* shared;

    EditorProcess application;
    bool launched = false, useActionData = false, shouldQuit = false, launchTimerTriggered = false,
         launchSuccessful = false, didFinishAndCloseUI = false;

private:
    class Window;
    friend class Window;
    bool launchApplication();
    void closeAndCancel();
    void stop();

    bool showTitle;
    std::unique_ptr<Window> window;
};
