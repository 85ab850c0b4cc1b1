#include "gpu/dabs/renderers/ReliefPassBuffer.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/dabs/BrushShaders.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"

namespace
{
    const float quadCoordinates[8] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };
}

bool ReliefPassBuffer::ensureSize (int w, int h)
{
    if (exists() && width == w && height == h)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        return true;
    }
    release();
    if (w <= 0 || h <= 0)
        return false;
    GLuint name = 0;
    glGenFramebuffers (1, &name);
    framebuffer = name;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    texture = createLinearClampedTexture();
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindTexture (GL_TEXTURE_2D, 0);
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        release();
        return false;
    }
    width = w;
    height = h;
    return true;
}

void ReliefPassBuffer::release()
{
    deleteTextureObject (texture);
    deleteFramebufferObject (framebuffer);
    width = height = 0;
}

void ReliefPassBuffer::clear (float r, float g, float b, float a) const
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glClearColor (r, g, b, a);
    glClear (GL_COLOR_BUFFER_BIT);
}

std::unique_ptr<GLProgram> ReliefPassBuffer::makePassProgram (const juce::String& fragmentText)
{
    auto program = std::make_unique<GLProgram> (BrushShaders::passVertex(), fragmentText);
    program->addAttribute ("position");
    program->addAttribute ("inputTextureCoordinate");
    if (! program->link())
        return nullptr;
    return program;
}

void ReliefPassBuffer::drawQuad (GLProgram& program)
{
    const GLint position = program.attributeIndex ("position");
    const GLint coordinate = program.attributeIndex ("inputTextureCoordinate");
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray ((GLuint) position);
    glEnableVertexAttribArray ((GLuint) coordinate);
    glVertexAttribPointer ((GLuint) position, 2, GL_FLOAT, GL_FALSE, 0, FilterShaders::quadVertices);
    glVertexAttribPointer ((GLuint) coordinate, 2, GL_FLOAT, GL_FALSE, 0, quadCoordinates);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray ((GLuint) position);
    glDisableVertexAttribArray ((GLuint) coordinate);
}
