#include "support/GpuTestSupport.h"

#include <EGL/egl.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace GpuTestSupport;

namespace
{
    // One whole render on the calling thread: lock, pass-through chain, read back, compare.
    bool renderPassThroughUnderLock (unsigned seed)
    {
        const ScopedRenderLock lock (renderLock);
        auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (33, 21, seed));
        auto* filter = new GPUImageFilter();
        filter->initWithFragmentShader (passThroughFragment());
        auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (*filter, *image));
        filter->cleanup();
        delete filter;
        return std::memcmp (result->getData(), image->getData(), image->getPixelCount() * 4) == 0;
    }
}

TEST (SharedContext, CreatesHeadlessContextWithoutDisplay)
{
    EXPECT_EQ (std::getenv ("DISPLAY"), nullptr) << "gpu tests run with DISPLAY unset";
    const int size = getMaxTextureSize();
    EXPECT_GE (size, 2048);
    ASSERT_NE (GPUImageOpenGLESContext::getShared(), nullptr);
    EXPECT_TRUE (GPUImageOpenGLESContext::getShared()->hasContext());
    // Outside a render the query leaves the context unbound, so another thread can take it.
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);

    const ScopedRenderLock lock (renderLock);
    acquireSharedGLContext();
    const juce::String version ((const char*) glGetString (GL_VERSION));
    EXPECT_TRUE (version.contains ("Compatibility") || version.startsWith ("2.")) << version;
    GLint reported = 0;
    glGetIntegerv (GL_MAX_TEXTURE_SIZE, &reported);
    EXPECT_EQ (size, clampMaxTextureSize (reported));
}

TEST (SharedContext, ReleaseWithoutAcquireCreatesContext)
{
    // Checked in a process of its own (the threadsafe death-test style runs this test again in a fresh
    // process), so no earlier test has made the context yet, whatever ran before in this one.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto releaseFirst = [] {
        if (GPUImageOpenGLESContext::getShared() != nullptr)
            return 2;
        const ScopedRenderLock lock (renderLock);
        releaseSharedGLContext();
        if (GPUImageOpenGLESContext::getShared() == nullptr || ! GPUImageOpenGLESContext::getShared()->hasContext())
            return 3;
        return glGetError() == GL_NO_ERROR ? 0 : 4;
    };
    EXPECT_EXIT (std::_Exit (releaseFirst()), ::testing::ExitedWithCode (0), "");
}

TEST (SharedContext, UseCountIsSignedBookkeeping)
{
    // A release before anything exists creates the context and leaves the count below zero.
    ASSERT_EQ (GPUImageOpenGLESContext::getShared(), nullptr);
    const ScopedRenderLock lock (renderLock);
    releaseSharedGLContext();
    auto* holder = GPUImageOpenGLESContext::getShared();
    ASSERT_NE (holder, nullptr);
    EXPECT_EQ (holder->getUseCount(), -1);

    endSharedGLContextUse();
    acquireSharedGLContext();
    const auto context = eglGetCurrentContext();
    acquireSharedGLContext();
    EXPECT_EQ (holder->getUseCount(), 2);
    EXPECT_NE (context, EGL_NO_CONTEXT);
    EXPECT_EQ (eglGetCurrentContext(), context);
    EXPECT_EQ (GPUImageOpenGLESContext::getShared(), holder);

    releaseSharedGLContext();
    EXPECT_EQ (holder->getUseCount(), 1);
    // The end of a render forgets every use; the context stays until the lock scope ends.
    endSharedGLContextUse();
    EXPECT_EQ (holder->getUseCount(), 0);
    EXPECT_EQ (eglGetCurrentContext(), context);
}

TEST (SharedContext, RecursiveLockKeepsContextUntilOutermostScopeEnds)
{
    {
        const ScopedRenderLock outer (renderLock);
        acquireSharedGLContext();
        const auto context = eglGetCurrentContext();
        ASSERT_NE (context, EGL_NO_CONTEXT);
        {
            const ScopedRenderLock inner (renderLock);
            EXPECT_EQ (renderLock.getDepthOnThisThread(), 2);
            acquireSharedGLContext();
        }
        EXPECT_EQ (eglGetCurrentContext(), context);
        EXPECT_TRUE (renderPassThroughUnderLock (3));
        EXPECT_EQ (eglGetCurrentContext(), context);
    }
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST (SharedContext, ThreadsTakeRenderLockInTurnAndEachRendersCorrectly)
{
    // The main thread makes the context first, as start-up does; then two workers alternate.
    ASSERT_GE (getMaxTextureSize(), 2048);
    ASSERT_TRUE (renderPassThroughUnderLock (1));

    std::atomic<int> failures { 0 }, renders { 0 }, insideLock { 0 }, overlaps { 0 };
    auto worker = [&] (unsigned seed)
    {
        for (int i = 0; i < 12; ++i)
        {
            const ScopedRenderLock lock (renderLock);
            if (insideLock.fetch_add (1) != 0)
                ++overlaps;
            if (! renderPassThroughUnderLock (seed + (unsigned) i))
                ++failures;
            ++renders;
            insideLock.fetch_sub (1);
        }
    };
    std::thread a (worker, 100u), b (worker, 200u);
    a.join();
    b.join();
    EXPECT_EQ (renders.load(), 24);
    EXPECT_EQ (failures.load(), 0);
    EXPECT_EQ (overlaps.load(), 0);
    // And the main thread can render again after the workers.
    EXPECT_TRUE (renderPassThroughUnderLock (7));
}
