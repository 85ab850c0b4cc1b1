#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The process-wide recursive lock that serialises every effect render and with it every use of the
// shared OpenGL context. EGL refuses to make a context current on one thread while it is current on
// another, so when the outermost scope on a thread ends the shared context is unbound from it.
// Entered and left with the framework's scoped lock: ScopedRenderLock lock (renderLock);
class RenderLock
{
public:
    RenderLock() = default;

    void enter() const noexcept;
    bool tryEnter() const noexcept;
    void exit() const noexcept;

    // How deep the calling thread is inside the lock; 0 when it does not hold it.
    int getDepthOnThisThread() const noexcept;

private:
    juce::CriticalSection section;
    mutable int depth = 0;                       // touched only by the holder
    mutable std::atomic<juce::Thread::ThreadID> owner { nullptr };

    JUCE_DECLARE_NON_COPYABLE (RenderLock)
};

using ScopedRenderLock = juce::GenericScopedLock<RenderLock>;

extern RenderLock renderLock;
