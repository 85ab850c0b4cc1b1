/*
 * Runs a render pass that reads two images, the chain's input and a caller's pixel buffer.
 * Building the program looks up the uniforms, the setters store values and send them on, and
 * prepareRender binds both textures and leaves the draw to its caller. That split lets a subclass
 * bind more textures before drawing. The image pointer is kept without taking ownership and is
 * read again at each render.
 */
#include "gpu/filters/tone/GPUImageComposite.h"

#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "core/system/DevLog.h"

void GPUImageComposite::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    // The base call comes first because it provides the program that the lookups below query.
    GPUImageFilter::initWithShaders (vertexText, fragmentText);
    sourceUniform = program->uniformIndex ("srcImageTexture");
    texelWidthUniform = program->uniformIndex ("texelWidth");
    texelHeightUniform = program->uniformIndex ("texelHeight");
    sourceWidthUniform = program->uniformIndex ("srcWidth");
    sourceHeightUniform = program->uniformIndex ("srcHeight");
    strengthUniform = program->uniformIndex ("strength");
    strength = 1.0f;
}

void GPUImageComposite::setSourceImage (SxImageRgbaBytes* image)
{
    // Null is stored too and makes later renders skip; the return keeps the sizes from being read
    // through it.
    sourceImage = image;
    if (image == nullptr)
        return;
    setFloat ("srcWidth", (float) image->getWidth());
    setFloat ("srcHeight", (float) image->getHeight());
}

void GPUImageComposite::setStrength (float value)
{
    strength = value;
    setFloat ("strength", value);
}

void GPUImageComposite::setupFilterForSize (FrameSize)
{
    // The frame size is ignored: texels are those of the source image, so a width of 200 gives
    // 0.005. Leaving early on an empty image avoids dividing by zero.
    if (sourceImage == nullptr || sourceImage->isEmpty())
        return;
    texelWidth = (float) (1.0 / (double) sourceImage->getWidth());
    texelHeight = (float) (1.0 / (double) sourceImage->getHeight());
    acquireSharedGLContext();
    // glUniform1f writes to the program in use, so this one must be current first.
    program->use();
    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
}

bool GPUImageComposite::prepareRender (const float* vertices, const float* textureCoordinates, uint32_t input)
{
    if (preventRendering || ! hasFrameToRenderInto())
        return false;
    if (sourceImage == nullptr || sourceImage->isEmpty())
    {
        DevLog::write ("gpu", juce::String (getClassName()) + ": render without a source image skipped");
        return false;
    }
    beginRender (input);
    pointQuadAttributes (positionAttribute, textureCoordinateAttribute, vertices, textureCoordinates);

    // Unit 3 is selected before the texture is bound, otherwise the bind would replace the input
    // on unit 0.
    glActiveTexture (GL_TEXTURE3);
    deleteTextureObject (sourceTexture);
    // A new texture is uploaded for each render, so changed pixels or a changed image size need no
    // tracking.
    sourceTexture = createLinearClampedTexture();
    glBindTexture (GL_TEXTURE_2D, sourceTexture);
    glUniform1i (sourceUniform, 3);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, sourceImage->getWidth(), sourceImage->getHeight(), 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, sourceImage->getData());
    return true;
}

void GPUImageComposite::renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t input)
{
    if (prepareRender (vertices, textureCoordinates, input))
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}

void GPUImageComposite::deleteOutputTexture()
{
    // GL names can only be deleted with their context current; overriding methods rely on this
    // call as well.
    acquireSharedGLContext();
    deleteTextureObject (outputTexture);
    deleteTextureObject (sourceTexture);
}
