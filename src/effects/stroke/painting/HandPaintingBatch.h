#pragma once

#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/RenderLock.h"

// One batch of hand painting: a render on another thread replaces the painted image, colour source,
// sheet and renderer that hand painting draws with, and the shared context may be current on one
// thread only. Holds renderLock with the context acquired; the lock's outermost scope unbinds it.
struct HandPaintingBatch
{
    const ScopedRenderLock lock { renderLock };
    HandPaintingBatch() { acquireSharedGLContext(); }
    ~HandPaintingBatch() { releaseSharedGLContext(); }
    HandPaintingBatch (const HandPaintingBatch&) = delete;
    HandPaintingBatch& operator= (const HandPaintingBatch&) = delete;
};
