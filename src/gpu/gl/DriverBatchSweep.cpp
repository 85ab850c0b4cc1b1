/*
 * Makes the GL driver let go of resources held by finished work, by drawing once without textures
 * and then submitting many tiny clears. The sweep saves the caller's state, builds its small
 * target on first use, runs the draw and the clears, waits for them and puts the state back. The
 * target and program are kept between calls. A counter records the sweeps that ran to the end.
 */
#include "gpu/gl/DriverBatchSweep.h"

#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"

#include <atomic>
#include <memory>

namespace
{
    // Batches queued back to back: more than the driver keeps slots for in practice.
    constexpr int batches = 64;
    constexpr int targetSide = 64;
    constexpr int attributeSlots = 16;

    // Atomic so that another thread can read the count while a sweep runs.
    std::atomic<int> sweeps { 0 };

    // Kept for the process: deleting them would leave them held by the slots just swept.
    struct SweepObjects
    {
        uint32_t framebuffer = 0, texture = 0;
        std::unique_ptr<GLProgram> program;

        bool ensure()
        {
            // A non-zero framebuffer name marks the objects as built, so later calls return here.
            if (framebuffer != 0)
                return true;
            texture = createNearestClampedTexture();
            glBindTexture (GL_TEXTURE_2D, texture);
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, targetSide, targetSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glBindTexture (GL_TEXTURE_2D, 0);
            GLuint name = 0;
            glGenFramebuffers (1, &name);
            framebuffer = name;
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            // An incomplete framebuffer cannot be cleared, so both objects are deleted and the
            // caller skips its sweep.
            if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            {
                deleteFramebufferObject (framebuffer);
                deleteTextureObject (texture);
                return false;
            }
            // A point that samples nothing: drawing it hands the driver an empty texture list.
            program = std::make_unique<GLProgram> ("void main() { gl_Position = vec4 (0.0, 0.0, 0.0, 1.0); gl_PointSize = 1.0; }",
                                                   "void main() { gl_FragColor = vec4 (0.0); }");
            // A failed link is not fatal: the program is dropped, true is still returned, and the
            // sweep does its clears without the point draw.
            if (! program->link())
                program.reset();
            return true;
        }
    };

    // The last pass's textures stay with the driver's draw state until a draw binds others.
    void drawWithoutTextures (GLProgram& program)
    {
        // The program binding is saved here and not in sweepFinishedBatches, since this is the one
        // step that changes it.
        GLint previousProgram = 0;
        glGetIntegerv (GL_CURRENT_PROGRAM, &previousProgram);
        bool enabled[attributeSlots] = {};
        // Arrays left enabled could make the draw read the caller's vertex pointers, which may no
        // longer be valid. Those that were on are noted, switched off and enabled again after the
        // draw.
        for (int i = 0; i < attributeSlots; ++i)
        {
            GLint on = 0;
            glGetVertexAttribiv ((GLuint) i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
            enabled[i] = on != 0;
            if (enabled[i])
                glDisableVertexAttribArray ((GLuint) i);
        }
        program.use();
        glDrawArrays (GL_POINTS, 0, 1);
        for (int i = 0; i < attributeSlots; ++i)
            if (enabled[i])
                glEnableVertexAttribArray ((GLuint) i);
        glUseProgram ((GLuint) previousProgram);
    }
}

void sweepFinishedBatches()
{
    static SweepObjects objects;
    // State is read before ensure, because building the objects binds another framebuffer.
    GLint framebuffer = 0;
    GLint viewport[4] = {};
    GLfloat clearColour[4] = {};
    GLboolean colourMask[4] = {};
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv (GL_VIEWPORT, viewport);
    glGetFloatv (GL_COLOR_CLEAR_VALUE, clearColour);
    glGetBooleanv (GL_COLOR_WRITEMASK, colourMask);
    const bool scissor = glIsEnabled (GL_SCISSOR_TEST) == GL_TRUE;

    if (objects.ensure())
    {
        glBindFramebuffer (GL_FRAMEBUFFER, objects.framebuffer);
        glViewport (0, 0, targetSide, targetSide);
        // Scissor and colour mask both limit glClear, so they are opened up to let the clears
        // cover the whole target.
        glDisable (GL_SCISSOR_TEST);
        glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (objects.program != nullptr)
            drawWithoutTextures (*objects.program);
        for (int i = 0; i < batches; ++i)
        {
            // Red alternates between 0 and 1, so neighbouring clears differ.
            glClearColor ((float) (i & 1), 0.0f, 0.0f, 0.0f);
            glClear (GL_COLOR_BUFFER_BIT);
            // A flush after each clear submits it by itself; without it the driver could gather
            // the 64 clears into fewer batches.
            glFlush();
        }
        // Waits until the queued work is done, so the old batches have been replaced when the
        // function returns.
        glFinish();
        ++sweeps;
    }

    // Runs even when ensure failed, as that attempt has already changed the framebuffer binding.
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) framebuffer);
    glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor (clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glColorMask (colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    if (scissor)
        glEnable (GL_SCISSOR_TEST);
}

int finishedBatchSweeps() noexcept
{
    return sweeps.load();
}
