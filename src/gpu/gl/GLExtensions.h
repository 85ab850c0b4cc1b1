#pragma once

// Whether the current context offers the extension of that name. The caller has the context current.
bool hasGlExtension (const char* name);

// Whether the current context draws into that many colour buffers at once, each blended with a function
// of its own (OpenGL 4.0, or GL_ARB_draw_buffers_blend).
bool hasBlendPerDrawBuffer (int buffers);
