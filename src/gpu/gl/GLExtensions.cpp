/*
 * Answers whether the current context offers a feature, so a context must be current. Extensions
 * are compared by whole name, one index at a time.
 */
#include "gpu/gl/GLExtensions.h"

#include "gpu/gl/GLFunctions.h"

#include <cstring>

bool hasGlExtension (const char* name)
{
    GLint count = 0;
    glGetIntegerv (GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const auto* extension = reinterpret_cast<const char*> (glGetStringi (GL_EXTENSIONS, (GLuint) i));
            extension != nullptr && std::strcmp (extension, name) == 0)
            return true;
    return false;
}

bool hasBlendPerDrawBuffer (int buffers)
{
    // Starting at 0 means a query that fails counts as unsupported. Version 4 has per-buffer
    // blending in core; below that the extension must be listed.
    GLint drawBuffers = 0, major = 0;
    glGetIntegerv (GL_MAX_DRAW_BUFFERS, &drawBuffers);
    glGetIntegerv (GL_MAJOR_VERSION, &major);
    return drawBuffers >= buffers && (major >= 4 || hasGlExtension ("GL_ARB_draw_buffers_blend"));
}
