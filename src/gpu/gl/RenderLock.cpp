/*
 * Wraps a recursive lock with a depth count and the holder's thread id, and unbinds the shared
 * context as the outermost scope ends.
 */
#include "gpu/gl/RenderLock.h"

#include "gpu/gl/GPUImageOpenGLESContext.h"

RenderLock renderLock;

void RenderLock::enter() const noexcept
{
    section.enter();
    if (depth++ == 0)
        owner = juce::Thread::getCurrentThreadId();
}

bool RenderLock::tryEnter() const noexcept
{
    if (! section.tryEnter())
        return false;
    if (depth++ == 0)
        owner = juce::Thread::getCurrentThreadId();
    return true;
}

void RenderLock::exit() const noexcept
{
    if (--depth == 0)
    {
        // Done while the section is still held, so the next thread finds the context free.
        owner = nullptr;
        unbindSharedGLContext();
    }
    section.exit();
}

int RenderLock::getDepthOnThisThread() const noexcept
{
    return owner.load() == juce::Thread::getCurrentThreadId() ? depth : 0;
}
