#pragma once

#include <juce_core/juce_core.h>

// The holder of the one OpenGL context that every filter chain and dab renderer of the process draws
// with. On Linux it is a headless EGL context on Mesa (surfaceless platform, desktop OpenGL,
// compatibility profile) made current without a surface; everything renders into framebuffer objects.
// It is created on first use and never destroyed. Callers hold renderLock (RenderLock.h).
class GPUImageOpenGLESContext
{
public:
    virtual ~GPUImageOpenGLESContext();

    // The shared holder, or nullptr before the first acquire.
    static GPUImageOpenGLESContext* getShared() noexcept;

    // True when an EGL context exists (creation can fail on a machine without Mesa's EGL).
    bool hasContext() const noexcept { return context != nullptr; }

    // Creates the display and context when missing; logs failures to the developer log.
    void createContext();
    void makeCurrent();
    void unbindFromThisThread();

    // Uses begun minus uses ended; bookkeeping only (nothing reads it to tear the context down). A
    // release before any acquisition leaves it negative.
    int getUseCount() const noexcept { return useCount; }

private:
    GPUImageOpenGLESContext() = default;
    friend void acquireSharedGLContext();
    friend void releaseSharedGLContext();
    friend void endSharedGLContextUse();
    friend GPUImageOpenGLESContext& sharedHolderCreatedIfMissing();

    void* display = nullptr;   // EGLDisplay
    void* context = nullptr;   // EGLContext
    int useCount = 0;

    JUCE_DECLARE_NON_COPYABLE (GPUImageOpenGLESContext)
};

// Creates the shared holder and its context when missing, counts one use, retries a context that could
// not be made before, and makes the context current on the calling thread.
void acquireSharedGLContext();

// Ends a use begun by acquireSharedGLContext: creates the holder and its context when none exists, then
// counts one use less. The context stays current; it is unbound when the outermost renderLock scope on
// the thread ends.
void releaseSharedGLContext();

// The end of a layer render: as releaseSharedGLContext, but the use count becomes 0 whatever it was.
void endSharedGLContextUse();

// Unbinds the shared context from the calling thread when it is current there (called by renderLock).
void unbindSharedGLContext() noexcept;

// The largest texture side of the driver, never below 2048. Holds renderLock for the query, so outside
// a render the context is unbound again afterwards.
int getMaxTextureSize();

// max (2048, reported): the rule getMaxTextureSize applies to the driver's answer.
int clampMaxTextureSize (int reported) noexcept;

// -1 until start-up stores one getMaxTextureSize result; the dab renderers size their tiles by it.
extern int maxTextureSize;
