/*
 * Keeps the process's one EGL display and OpenGL context and moves the context between threads.
 * acquireSharedGLContext creates what is missing and binds the context to the calling thread,
 * releaseSharedGLContext only lowers a counter, and unbindSharedGLContext takes the context off
 * the thread again. Creation stops at the first step that fails and leaves the context null, so a
 * later acquire tries again. The holder and its fields are plain variables, so their users depend
 * on renderLock for exclusion.
 */
#include "gpu/gl/GPUImageOpenGLESContext.h"

#include "gpu/gl/DriverBatchSweep.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/RenderLock.h"
#include "core/system/DevLog.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>

int maxTextureSize = -1;

namespace
{
    GPUImageOpenGLESContext* sharedHolder = nullptr;

    juce::String eglErrorText()
    {
        // eglGetError also resets the stored error, so this has to run once, straight after the
        // failing call.
        return "EGL error 0x" + juce::String::toHexString ((int) eglGetError());
    }

    EGLDisplay openSurfacelessDisplay()
    {
        // An extension function, so it is looked up by name at run time.
        auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC) eglGetProcAddress ("eglGetPlatformDisplayEXT");
        if (getPlatformDisplay == nullptr)
        {
            DevLog::write ("gpu", "eglGetPlatformDisplayEXT is missing: no headless OpenGL context");
            return EGL_NO_DISPLAY;
        }
        auto display = getPlatformDisplay (EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY)
        {
            DevLog::write ("gpu", "no surfaceless EGL display: " + eglErrorText());
            return EGL_NO_DISPLAY;
        }
        EGLint major = 0, minor = 0;
        if (! eglInitialize (display, &major, &minor))
        {
            DevLog::write ("gpu", "eglInitialize failed: " + eglErrorText());
            return EGL_NO_DISPLAY;
        }
        return display;
    }
}

GPUImageOpenGLESContext::~GPUImageOpenGLESContext()
{
    // The shared holder is never destroyed; a holder that is, frees its context.
    if (context != nullptr)
    {
        // EGL puts off destroying a context that is still current, hence the unbinding first.
        eglMakeCurrent ((EGLDisplay) display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext ((EGLDisplay) display, (EGLContext) context);
    }
}

GPUImageOpenGLESContext* GPUImageOpenGLESContext::getShared() noexcept { return sharedHolder; }

void GPUImageOpenGLESContext::createContext()
{
    if (context != nullptr)
        return;
    if (display == nullptr)
    {
        auto opened = openSurfacelessDisplay();
        if (opened == EGL_NO_DISPLAY)
            return;
        // Kept even if a later step fails, so a retry does not open the display again.
        display = opened;
    }
    // EGL starts each thread with OpenGL ES as its API; without this call eglCreateContext would
    // not make a desktop context.
    if (! eglBindAPI (EGL_OPENGL_API))
    {
        DevLog::write ("gpu", "eglBindAPI (OpenGL) failed: " + eglErrorText());
        return;
    }

    // No surface is ever made; the config only describes the context.
    const EGLint configAttributes[] = { EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE };
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // With no matching config a null one is passed on; if the driver refuses it, the check after
    // eglCreateContext catches that.
    if (! eglChooseConfig ((EGLDisplay) display, configAttributes, &config, 1, &configCount) || configCount < 1)
        config = nullptr;   // EGL_KHR_no_config_context

    const EGLint contextAttributes[] = { EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                         EGL_NONE };
    auto created = eglCreateContext ((EGLDisplay) display, config, EGL_NO_CONTEXT, contextAttributes);
    if (created == EGL_NO_CONTEXT)
    {
        DevLog::write ("gpu", "eglCreateContext failed: " + eglErrorText());
        return;
    }
    context = created;
    makeCurrent();
}

void GPUImageOpenGLESContext::makeCurrent()
{
    // Nested acquires on one thread end here and skip the cost of another eglMakeCurrent.
    if (context == nullptr || eglGetCurrentContext() == (EGLContext) context)
        return;
    // The API choice belongs to the thread, and this may not be the thread that created the
    // context.
    eglBindAPI (EGL_OPENGL_API);
    if (! eglMakeCurrent ((EGLDisplay) display, EGL_NO_SURFACE, EGL_NO_SURFACE, (EGLContext) context))
        DevLog::write ("gpu", "eglMakeCurrent failed (is the context current on another thread without renderLock?): "
                                  + eglErrorText());
}

void GPUImageOpenGLESContext::unbindFromThisThread()
{
    // Leaves a thread alone when it has no context or a different one current.
    if (context != nullptr && eglGetCurrentContext() == (EGLContext) context)
        eglMakeCurrent ((EGLDisplay) display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

GPUImageOpenGLESContext& sharedHolderCreatedIfMissing()
{
    if (sharedHolder == nullptr)
    {
        sharedHolder = new GPUImageOpenGLESContext();
        sharedHolder->createContext();
    }
    return *sharedHolder;
}

void acquireSharedGLContext()
{
    // A use outside renderLock leaves the context current on this thread, where no lock scope unbinds it.
    static std::atomic<bool> warned { false };
    // The depth is tested first, so the flag is used up only by a real violation, and the message
    // appears once per process.
    if (renderLock.getDepthOnThisThread() == 0 && ! warned.exchange (true))
        DevLog::write ("gpu", "the shared OpenGL context was acquired without holding renderLock");

    auto& holder = sharedHolderCreatedIfMissing();
    // Counted even when no context can be made, so that the matching release still balances.
    ++holder.useCount;
    if (! holder.hasContext())
        holder.createContext();
    holder.makeCurrent();
}

void releaseSharedGLContext()
{
    --sharedHolderCreatedIfMissing().useCount;
}

void endSharedGLContextUse()
{
    auto& holder = sharedHolderCreatedIfMissing();
    holder.useCount = 0;
    // The sweep is skipped unless the shared context is current on this very thread.
    if (holder.context != nullptr && eglGetCurrentContext() == (EGLContext) holder.context)
        sweepFinishedBatches();
}

// Unlike the release functions this never creates the holder, so taking and leaving renderLock
// before any GL use creates nothing.
void unbindSharedGLContext() noexcept
{
    if (sharedHolder != nullptr)
        sharedHolder->unbindFromThisThread();
}

int clampMaxTextureSize (int reported) noexcept
{
    // For example 1024 gives 2048, while 16384 stays as it is.
    return reported > 2048 ? reported : 2048;
}

int getMaxTextureSize()
{
    const ScopedRenderLock lock (renderLock);
    acquireSharedGLContext();
    // Stays 0 if the query writes nothing, and the clamp then turns it into 2048.
    GLint value = 0;
    glGetIntegerv (GL_MAX_TEXTURE_SIZE, &value);
    releaseSharedGLContext();
    return clampMaxTextureSize ((int) value);
}
