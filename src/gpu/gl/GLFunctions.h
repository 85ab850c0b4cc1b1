#pragma once

// The one place the GPU code gets its OpenGL declarations from. Mesa's libGL exports every entry point
// of the desktop profile, so the prototypes are linked directly instead of loaded through EGL.
#ifndef GL_GLEXT_PROTOTYPES
 #define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
