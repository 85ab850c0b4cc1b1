/*
 * Checks the sweep that ends a render: that memory of deleted textures goes back to the system,
 * and that GL state set by the caller survives. Both tests take the render lock and then the
 * shared context before their first GL call. The first reaches the sweep through
 * endSharedGLContextUse and compares the process's resident memory before and after, while the
 * second calls sweepFinishedBatches directly so that it can query the state afterwards.
 */
#include "support/GpuTestSupport.h"

#include "gpu/gl/DriverBatchSweep.h"
#include "gpu/gl/GLProgram.h"

#include <fstream>
#include <string>

using namespace GpuTestSupport;

namespace
{
    long residentKb()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        // The six characters of the key are cut off; stol then skips the blanks and stops at the
        // unit. If the file or the line is absent, the result is -1.
        while (std::getline (status, line))
            if (line.rfind ("VmRSS:", 0) == 0)
                return std::stol (line.substr (6));
        return -1;
    }
}

// A 12-megapixel pass whose textures are all deleted: what the driver still holds of them goes with the
// sweep, which ends every layer render.
TEST (DriverBatchSweep, LetsGoOfDeletedFullSizeTextures)
{
    const ScopedRenderLock lock (renderLock);
    acquireSharedGLContext();
    {
        // The inner scope frees both images before the first measurement, so their memory is not
        // counted as something the sweep released.
        auto image = SxRef<SxImageRgbaBytes>::adopt (makeNoiseImage (4000, 3000, 5));
        auto* filter = new GPUImageFilter();
        filter->initWithFragmentShader (passThroughFragment());
        auto result = SxRef<SxImageRgbaBytes>::adopt (runSingleFilter (*filter, *image));
        ASSERT_NE (result.get(), nullptr);
        filter->cleanup();
        delete filter;
    }
    // Waits for the GL commands to complete, so the figure is not taken while work is still going
    // on.
    glFinish();
    const long held = residentKb();
    const int sweepsBefore = finishedBatchSweeps();
    endSharedGLContextUse();
    EXPECT_EQ (finishedBatchSweeps(), sweepsBefore + 1);
    // The pass's input and output are 46,875 kB each.
    EXPECT_GT (held - residentKb(), 40000L);
}

// The sweep draws into a target of its own and puts back what a pass in progress had set.
TEST (DriverBatchSweep, RestoresTheBindingsItChanges)
{
    const ScopedRenderLock lock (renderLock);
    acquireSharedGLContext();
    GLuint texture = 0, framebuffer = 0;
    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GPUImageFilter filter;
    filter.initWithFragmentShader (passThroughFragment());
    const GLuint program = filter.getProgram() != nullptr ? filter.getProgram()->getProgramName() : 0;
    glUseProgram (program);
    // These settings differ from GL's defaults, so a sweep that reset the state instead of
    // restoring it would be noticed.
    glViewport (1, 2, 5, 6);
    glClearColor (0.25f, 0.5f, 0.75f, 1.0f);
    glColorMask (GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glEnable (GL_SCISSOR_TEST);
    // Attribute 0 points at this client memory while the sweep draws; being static, it stays valid
    // throughout.
    static const float vertices[8] = {};
    glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glEnableVertexAttribArray (0);

    sweepFinishedBatches();

    GLint boundFramebuffer = 0, currentProgram = 0, attributeOn = 0, viewport[4] = {};
    GLfloat clear[4] = {};
    GLboolean mask[4] = {};
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glGetIntegerv (GL_CURRENT_PROGRAM, &currentProgram);
    glGetVertexAttribiv (0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attributeOn);
    glGetIntegerv (GL_VIEWPORT, viewport);
    glGetFloatv (GL_COLOR_CLEAR_VALUE, clear);
    glGetBooleanv (GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ ((GLuint) boundFramebuffer, framebuffer);
    EXPECT_EQ ((GLuint) currentProgram, program);
    EXPECT_NE (attributeOn, 0);
    EXPECT_EQ (viewport[0], 1);
    EXPECT_EQ (viewport[3], 6);
    EXPECT_FLOAT_EQ (clear[2], 0.75f);
    EXPECT_EQ (mask[1], GL_FALSE);
    EXPECT_EQ (mask[2], GL_TRUE);
    EXPECT_TRUE (glIsEnabled (GL_SCISSOR_TEST));
    EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);

    // The context is shared, so state left set here would carry over into later renders.
    glDisableVertexAttribArray (0);
    glDisable (GL_SCISSOR_TEST);
    glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram (0);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers (1, &framebuffer);
    glDeleteTextures (1, &texture);
    filter.cleanup();
    releaseSharedGLContext();
}
