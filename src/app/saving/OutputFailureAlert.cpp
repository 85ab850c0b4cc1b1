/*
 * Logs a failure on the calling thread, then delivers it on the message thread, either to the
 * installed handler or to a warning box. The handler is shared between threads and is read and
 * replaced under one mutex.
 */
#include "app/saving/OutputFailureAlert.h"

#include "core/system/DevLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace
{
    std::mutex handlerMutex;
    OutputFailureAlert::Handler installedHandler;

    void present (const juce::String& title, const juce::String& message)
    {
        // The handler is copied under the lock and called after its release, so a handler may
        // itself call setHandler without deadlocking.
        OutputFailureAlert::Handler handler;
        {
            std::lock_guard<std::mutex> lock (handlerMutex);
            handler = installedHandler;
        }
        if (handler)
            handler (title, message);
        else
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    }
}

void OutputFailureAlert::setHandler (Handler handler)
{
    std::lock_guard<std::mutex> lock (handlerMutex);
    installedHandler = std::move (handler);
}

void OutputFailureAlert::show (const juce::String& title, const juce::String& message)
{
    DevLog::write ("ImageOutput", title + ": " + message);
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    // On the message thread a handler runs before show returns; elsewhere the strings are copied
    // into the queued call, because the caller's references may be gone by then.
    if (manager != nullptr && manager->isThisTheMessageThread())
        present (title, message);
    else
        juce::MessageManager::callAsync ([title, message] { present (title, message); });
}
