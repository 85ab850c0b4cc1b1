#include "effects/stroke/VelimoraEffect.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"

#include <gtest/gtest.h>

// With the shared context in existence, a layer is destroyed under the render lock with the context
// acquired, from inside a render or outside one, and leaves the lock as it found it.
TEST (VelimoraEffectGpu, DestroyedUnderTheRenderLock)
{
    {
        const ScopedRenderLock lock (renderLock);
        acquireSharedGLContext();
        releaseSharedGLContext();
    }
    ASSERT_NE (GPUImageOpenGLESContext::getShared(), nullptr);

    std::make_unique<VelimoraEffect>().reset();
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);

    {
        const ScopedRenderLock lock (renderLock);
        std::make_unique<VelimoraEffect>().reset();
        EXPECT_EQ (renderLock.getDepthOnThisThread(), 1);
    }
    EXPECT_EQ (renderLock.getDepthOnThisThread(), 0);
}
