/*
 * Draws one four-vertex strip over the whole target, with positions and texture coordinates read
 * straight from static arrays.
 */
#include "gpu/dabs/PassQuad.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLProgram.h"

namespace
{
    const float uprightCoordinates[8] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };
}

void drawPassQuad (GLProgram& program)
{
    const GLint position = program.attributeIndex ("position");
    const GLint coordinate = program.attributeIndex ("inputTextureCoordinate");
    // With a buffer bound, GL would take the two array addresses below as offsets into it, so 0 is
    // bound before the pointers are set.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray ((GLuint) position);
    glEnableVertexAttribArray ((GLuint) coordinate);
    glVertexAttribPointer ((GLuint) position, 2, GL_FLOAT, GL_FALSE, 0, FilterShaders::quadVertices);
    glVertexAttribPointer ((GLuint) coordinate, 2, GL_FLOAT, GL_FALSE, 0, uprightCoordinates);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray ((GLuint) position);
    glDisableVertexAttribArray ((GLuint) coordinate);
}
