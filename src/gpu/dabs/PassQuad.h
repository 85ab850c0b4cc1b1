#pragma once

class GLProgram;

// Draws the full-target quad, upright, through a pass program's "position" and "inputTextureCoordinate"
// attributes (client memory, no buffer bound), the program in use; the attribute arrays are disabled after.
void drawPassQuad (GLProgram& program);
