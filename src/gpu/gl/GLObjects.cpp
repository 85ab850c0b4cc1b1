/*
 * Makes and deletes the OpenGL texture and framebuffer names that callers keep as plain integers,
 * with 0 standing for no object.
 */
#include "gpu/gl/GLObjects.h"

#include "gpu/gl/GLFunctions.h"

namespace
{
    uint32_t createClampedTexture (GLint filter)
    {
        GLuint texture = 0;
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        // Set explicitly because the GL default minifying filter expects mipmaps, and a texture
        // with only its base level would then count as incomplete.
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture (GL_TEXTURE_2D, 0);
        return texture;
    }
}

uint32_t createLinearClampedTexture()
{
    return createClampedTexture (GL_LINEAR);
}

uint32_t createNearestClampedTexture()
{
    return createClampedTexture (GL_NEAREST);
}

void deleteTextureObject (uint32_t& name)
{
    if (name == 0)
        return;
    GLuint texture = name;
    glDeleteTextures (1, &texture);
    // Zeroing the caller's name makes a second call return early.
    name = 0;
}

void deleteFramebufferObject (uint32_t& name)
{
    if (name == 0)
        return;
    GLuint framebuffer = name;
    glDeleteFramebuffers (1, &framebuffer);
    name = 0;
}
