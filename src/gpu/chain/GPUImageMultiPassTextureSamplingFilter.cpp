/*
 * Runs one program passCount times over a frame, swapping between two textures so that each pass
 * samples what the pass before it drew. The two framebuffers are made and destroyed as a pair.
 * renderPasses draws pass 0 from the source texture and the others in a loop, and leaves in
 * currentPass the number from which setOutputFBO finds the framebuffer holding the result.
 */
#include "gpu/chain/GPUImageMultiPassTextureSamplingFilter.h"

#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

void GPUImageMultiPassTextureSamplingFilter::initializeOutputTexture()
{
    acquireSharedGLContext();
    glActiveTexture (GL_TEXTURE1);
    outputTexture = createLinearClampedTexture();
    secondOutputTexture = createLinearClampedTexture();
}

void GPUImageMultiPassTextureSamplingFilter::deleteOutputTexture()
{
    acquireSharedGLContext();
    deleteTextureObject (outputTexture);
    deleteTextureObject (secondOutputTexture);
}

uint8_t* GPUImageMultiPassTextureSamplingFilter::readPixels (int& rowBytes)
{
    // Binds no framebuffer itself: it reads whichever is bound now, so a bind between the render
    // and this call changes what is read. setOutputFBO brings the result's framebuffer back.
    acquireSharedGLContext();
    glFinish();
    glGetError();
    return readBoundFrame (rowBytes);
}

void GPUImageMultiPassTextureSamplingFilter::readPixelsInto (SxImageRgbaBytes& image)
{
    acquireSharedGLContext();
    glFinish();
    glGetError();
    readBoundFrameInto (image);
}

void GPUImageMultiPassTextureSamplingFilter::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    GPUImageTextureSamplingFilter::initWithShaders (vertexText, fragmentText);
}

void GPUImageMultiPassTextureSamplingFilter::initWithPassCount (const juce::String& vertexText,
                                                                const juce::String& fragmentText, int count)
{
    // Has to come first, as it sets the program that the uniform lookup below uses.
    initWithShaders (vertexText, fragmentText);
    passCount = count;
    currentPass = 0;
    filterPassUniform = program->uniformIndex ("filterPass");
}

void GPUImageMultiPassTextureSamplingFilter::createFilterFBO (FrameSize size)
{
    framebuffer = createFramebufferOver (outputTexture, size);
    // The returned code is dropped; the call is made for its side effect of clearing a recorded GL
    // error, which a later check would otherwise pick up.
    glGetError();
    secondFramebuffer = createFramebufferOver (secondOutputTexture, size);
    glGetError();
}

void GPUImageMultiPassTextureSamplingFilter::destroyFilterFBO()
{
    GPUImageTextureSamplingFilter::destroyFilterFBO();
    destroySecondFramebuffer (secondFramebuffer);
}

void GPUImageMultiPassTextureSamplingFilter::setSecondFilterFBO()
{
    bindSecondFramebuffer (secondFramebuffer);
}

void GPUImageMultiPassTextureSamplingFilter::setOutputFBO()
{
    // After a render the current pass is one past the last pass drawn, whose framebuffer holds the result.
    const int lastPassDrawn = std::max (0, currentPass - 1);
    // With 3 passes currentPass ends at 3, the last pass drawn is 2, and the first framebuffer is
    // bound. With 2 passes it is pass 1, hence the second. Before any render the clamp gives 0,
    // the first.
    if ((lastPassDrawn & 1) != 0)
        setSecondFilterFBO();
    else
        setFilterFBO();
}

void GPUImageMultiPassTextureSamplingFilter::renderPasses (const float* vertices, const float* textureCoordinates,
                                                           uint32_t sourceTexture)
{
    if (! hasFrameToRenderInto())
        return;
    acquireSharedGLContext();
    // Comes before the uniforms because, when the framebuffer is missing, it also runs
    // setupFilterForSize, which computes the texel steps the later passes send.
    setFilterFBO();
    program->use();
    setUniformsForProgram();
    glUniform1i (filterPassUniform, currentPass);
    glClearColor (backgroundColor[0], backgroundColor[1], backgroundColor[2], backgroundColor[3]);
    glClear (GL_COLOR_BUFFER_BIT);
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, sourceTexture);
    glUniform1i (inputTextureUniform, 2);
    // The attributes point into the caller's arrays, and the loop below does not set them again
    // itself, so both arrays must stay valid until the last pass is drawn.
    pointQuadAttributes (positionAttribute, textureCoordinateAttribute, vertices, textureCoordinates);
    drawPass (0);

    // The loop leaves the current pass at the first index not drawn (1 when a single pass was drawn);
    // it is not reset, so a second render of the node starts with that index.
    for (currentPass = 1; currentPass < passCount; ++currentPass)
    {
        const int pass = currentPass;
        GLuint readTexture;
        // A texture must not be sampled while it is being drawn into, so the pass's parity picks
        // both ends. With 3 passes: pass 0 goes from the source to the output texture, pass 1 from
        // there to the second texture, pass 2 back to the output texture.
        if ((pass & 1) != 0)
        {
            setSecondFilterFBO();
            readTexture = outputTexture;
        }
        else
        {
            acquireSharedGLContext();
            setFilterFBO();
            readTexture = secondOutputTexture;
        }
        // The pass number goes in before the input is bound, as in the first pass: the other order
        // breaks the smoothing on Mesa.
        program->use();
        glUniform1i (filterPassUniform, pass);
        beginLaterPass (readTexture);
        // Sent again for each later pass, so that it starts from the node's own steps even if a
        // drawPass override changed these uniforms in the pass before.
        glUniform1f (texelWidthUniform, texelWidth);
        glUniform1f (texelHeightUniform, texelHeight);
        drawPass (pass);
    }
}

void GPUImageMultiPassTextureSamplingFilter::drawPass (int /*pass*/)
{
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
}
