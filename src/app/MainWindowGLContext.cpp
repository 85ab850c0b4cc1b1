/*
 * Holds the context and its watcher as function-local statics, made on first use and shared by
 * attach and detach.
 */
#include "app/MainWindowGLContext.h"

#include "app/window/OtherWindowsWatcher.h"

namespace
{
    std::unique_ptr<OtherWindowsWatcher>& watcher()
    {
        static std::unique_ptr<OtherWindowsWatcher> instance;
        return instance;
    }
}

juce::OpenGLContext& mainWindowGLContext()
{
    static juce::OpenGLContext context;
    return context;
}

void attachMainWindowGLContext (juce::Component& window)
{
    mainWindowGLContext().attachTo (window);
    watcher() = std::make_unique<OtherWindowsWatcher> (mainWindowGLContext(), window);
}

void detachMainWindowGLContext()
{
    // The watcher was built on the context, so it goes before the context is detached.
    watcher().reset();
    mainWindowGLContext().detach();
}
