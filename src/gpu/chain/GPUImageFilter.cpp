/*
 * Draws an input texture through a shader program into a framebuffer over the node's own output
 * texture, then hands the frame to its targets. initWithShaders makes the texture and the program,
 * setInputSize builds the framebuffer, and newFrameReady draws and informs the targets, which
 * receive their size before their own newFrameReady. The read-back methods bind the output
 * framebuffer and copy its pixels out. While preventRendering is set, renderToTexture and
 * setInputSize do nothing, which holds the frame still between readPixels and releasePixels.
 */
#include "gpu/chain/GPUImageFilter.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/ProgramCache.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "core/system/DevLog.h"

#include <cstdlib>
#include <cstring>

namespace
{
    // One buffer for all filters, so a readPixels on one filter frees the buffer that another one
    // returned earlier.
    uint8_t* readBackBuffer = nullptr;
}

const uint8_t* GPUImageFilter::getReadBackBuffer() noexcept { return readBackBuffer; }

// Takes ownership of the buffer, which must come from malloc or calloc because it is released with
// free. Null just frees the current one; passing the current buffer again changes nothing.
void GPUImageFilter::setReadBackBuffer (uint8_t* buffer) noexcept
{
    // A buffer that was not released is freed here rather than lost.
    if (readBackBuffer != nullptr && readBackBuffer != buffer)
        std::free (readBackBuffer);
    readBackBuffer = buffer;
}

GPUImageFilter::~GPUImageFilter() = default;

//==============================================================================
void GPUImageFilter::newFrameReady()
{
    renderToTexture (FilterShaders::quadVertices, FilterShaders::textureCoordinatesForRotation (inputRotation), inputTexture);
    // Waits until the GPU has finished drawing, before the targets sample the texture.
    glFinish();
    informTargets();
}

void GPUImageFilter::setInputTexture (uint32_t texture, int /*index*/)
{
    inputTexture = texture;
}

void GPUImageFilter::setInputSize (FrameSize size, int /*index*/)
{
    // An unchanged size keeps the framebuffer, so a run of equal frames does not allocate again.
    if (preventRendering || size.sameWidthAndHeight (inputSize))
        return;
    inputSize = size;
    recreateFilterFBO();
}

void GPUImageFilter::setInputRotation (int rotation, int /*index*/)
{
    inputRotation = rotation;
}

void GPUImageFilter::endProcessing()
{
    for (auto* target : targets)
        target->endProcessing();
}

void GPUImageFilter::cleanup()
{
    removeAllTargets();
    deleteOutputTexture();
    destroyFilterFBO();
    deleteProgram();
}

void GPUImageFilter::forceProcessingAtSize (FrameSize size)
{
    // Only a size with both sides zero is refused.
    if (size.width == 0.0f && size.height == 0.0f)
        return;
    // Just the size is stored; no framebuffer is made or replaced here.
    inputSize = size;
}

// The result belongs to the shared read-back buffer and must not be freed by the caller. It lasts
// until releasePixels or the next read into that buffer, and rendering of this filter stays off
// until releasePixels.
uint8_t* GPUImageFilter::readPixels (int& rowBytes)
{
    acquireSharedGLContext();
    setOutputFBO();
    preventRendering = true;
    return readBoundFrame (rowBytes);
}

uint8_t* GPUImageFilter::readBoundFrame (int& rowBytes)
{
    const auto size = sizeOfFBO();
    const int width = size.widthInPixels(), height = size.heightInPixels();
    rowBytes = width * 4;
    // Widening to size_t before multiplying avoids int overflow, and negative sides count as 0. A
    // frame of 640 x 480 needs 1,228,800 bytes, with rowBytes 2560.
    const size_t bytes = (size_t) std::max (0, width) * (size_t) std::max (0, height) * 4;
    // An empty frame still gets one byte; calloc zeroes the memory, so pixels that are not read
    // stay 0.
    auto* buffer = (uint8_t*) std::calloc (bytes > 0 ? bytes : 1, 1);
    setReadBackBuffer (buffer);
    // Rows of four-byte pixels are multiples of 4 already, so this alignment adds no padding.
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    return buffer;
}

void GPUImageFilter::releasePixels()
{
    setReadBackBuffer (nullptr);
    preventRendering = false;
}

void GPUImageFilter::readPixelsInto (SxImageRgbaBytes& image)
{
    acquireSharedGLContext();
    setOutputFBO();
    // Rendering is off only during the copy; the caller owns the image, so there is nothing to
    // release later.
    preventRendering = true;
    readBoundFrameInto (image);
    preventRendering = false;
}

void GPUImageFilter::readBoundFrameInto (SxImageRgbaBytes& image)
{
    const auto size = sizeOfFBO();
    const int width = size.widthInPixels(), height = size.heightInPixels();
    // Read only what the image can hold.
    if (image.getData() != nullptr && width <= image.getWidth() && height <= image.getHeight()
        && width == image.getWidth())
    {
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        // glReadPixels writes rows of width * 4 bytes back to back, hence the exact match in
        // width. A frame lower than the image fills only its first rows.
        glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.getData());
    }
    else
    {
        DevLog::write ("gpu", "readPixelsInto: the image (" + juce::String (image.getWidth()) + " x "
                                  + juce::String (image.getHeight()) + ") does not match the frame ("
                                  + juce::String (width) + " x " + juce::String (height) + "); nothing read");
    }
}

//==============================================================================
void GPUImageFilter::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    if (outputTexture == 0)
        initializeOutputTexture();
    preventRendering = false;
    inputRotation = 0;
    backgroundColor[0] = backgroundColor[1] = backgroundColor[2] = backgroundColor[3] = 0.0f;
    acquireSharedGLContext();
    program = programForKey (vertexText, fragmentText);
    // Attribute names are added before the link. A program that comes back already linked skips
    // both steps.
    if (! program->isInitialized())
        bindAttributes();
    if (! linkProgram())
    {
        // GLProgram::link has written the program log; add the shader logs.
        DevLog::write ("gpu", juce::String (getClassName()) + ": fragment log: " + program->fragmentShaderLog().trim()
                                  + "; vertex log: " + program->vertexShaderLog().trim());
    }
    // GL settles the locations when it links, so they are looked up only after that step.
    positionAttribute = program->attributeIndex ("position");
    textureCoordinateAttribute = program->attributeIndex ("inputTextureCoordinate");
    inputTextureUniform = program->uniformIndex ("inputImageTexture");
    program->use();
}

void GPUImageFilter::initWithFragmentShader (const juce::String& fragmentText)
{
    initWithShaders (FilterShaders::defaultVertexShader, fragmentText);
}

GLProgram* GPUImageFilter::programForKey (const juce::String& vertexText, const juce::String& fragmentText)
{
    // Without a key of its own the filter uses its class name, and keeps it for later calls.
    if (programKey.isEmpty())
        programKey = getClassName();
    return programCache.programForKey (programKey, vertexText, fragmentText, shareProgram, checkProgramText);
}

bool GPUImageFilter::linkProgram()
{
    if (program->isInitialized())
        return true;
    return program->link();
}

void GPUImageFilter::deleteProgram()
{
    // A shared program may still serve other filters, so only an unshared one is deleted; the
    // pointer is dropped in both cases.
    if (program != nullptr && ! shareProgram)
    {
        acquireSharedGLContext();
        delete program;
    }
    program = nullptr;
}

void GPUImageFilter::bindAttributes()
{
    program->addAttribute ("position");
    program->addAttribute ("inputTextureCoordinate");
}

//==============================================================================
FrameSize GPUImageFilter::rotatedSize (FrameSize size, int /*index*/)
{
    // For example, 640 x 480 under code 1 becomes 480 x 640.
    if (FilterShaders::rotationSwapsWidthAndHeight (inputRotation))
        std::swap (size.width, size.height);
    return size;
}

// Maps a point in 0 to 1 the same way as the coordinate table in FilterShaders, so the two must
// agree. Under code 1, (0.25, 0) becomes (1, 0.25).
juce::Point<float> GPUImageFilter::rotatedPoint (juce::Point<float> p, int rotation)
{
    switch (rotation)
    {
        case 1: return { 1.0f - p.y, p.x };
        case 2: return { p.y, 1.0f - p.x };
        case 3: return { p.x, 1.0f - p.y };
        case 4: return { 1.0f - p.x, p.y };
        case 5: return { p.y, p.x };
        default: return p;
    }
}

void GPUImageFilter::recreateFilterFBO()
{
    // setFilterFBO makes a framebuffer only when there is none, so the old one has to go first.
    destroyFilterFBO();
    setFilterFBO();
}

uint32_t GPUImageFilter::createFramebufferOver (uint32_t texture, FrameSize size)
{
    // Allocation uses unit 1, so binding and unbinding here leave the source texture on unit 2
    // alone.
    glActiveTexture (GL_TEXTURE1);
    GLuint name = 0;
    glGenFramebuffers (1, &name);
    glBindFramebuffer (GL_FRAMEBUFFER, name);
    glBindTexture (GL_TEXTURE_2D, texture);
    // Null data allocates storage without filling it. The texture keeps its name while the storage
    // is replaced, so targets that were given the name earlier can go on using it.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, size.widthInPixels(), size.heightInPixels(), 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const auto status = glCheckFramebufferStatus (GL_FRAMEBUFFER);
    // An incomplete framebuffer is only logged; its name is returned all the same.
    if (status != GL_FRAMEBUFFER_COMPLETE)
        DevLog::write ("gpu", "framebuffer of " + juce::String (size.widthInPixels()) + " x "
                                  + juce::String (size.heightInPixels()) + " incomplete: 0x"
                                  + juce::String::toHexString ((int) status));
    glBindTexture (GL_TEXTURE_2D, 0);
    return name;
}

void GPUImageFilter::bindFramebufferWithViewport (uint32_t name, FrameSize size)
{
    glBindFramebuffer (GL_FRAMEBUFFER, name);
    glViewport (0, 0, size.widthInPixels(), size.heightInPixels());
}

void GPUImageFilter::createFilterFBO (FrameSize size)
{
    framebuffer = createFramebufferOver (outputTexture, size);
}

void GPUImageFilter::destroyFilterFBO()
{
    if (framebuffer == 0)
        return;
    acquireSharedGLContext();
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deleteFramebufferObject (framebuffer);
}

// The name is passed by reference because createFilterFBO may set the caller's variable; a copy
// would still hold 0.
void GPUImageFilter::bindSecondFramebuffer (const uint32_t& secondFramebuffer)
{
    if (framebuffer == 0 || secondFramebuffer == 0)
    {
        createFilterFBO (sizeOfFBO());
        setupFilterForSize (sizeOfFBO());
    }
    // Read after createFilterFBO: that made the second framebuffer too.
    bindFramebufferWithViewport (secondFramebuffer, sizeOfFBO());
}

void GPUImageFilter::setFilterFBO()
{
    const auto size = inputSize;
    // With either side zero no framebuffer is made and the current binding stays as it was.
    if (size.width == 0.0f || size.height == 0.0f)
        return;
    if (framebuffer == 0)
    {
        createFilterFBO (sizeOfFBO());
        setupFilterForSize (sizeOfFBO());
    }
    bindFramebufferWithViewport (framebuffer, sizeOfFBO());
}

void GPUImageFilter::setOutputFBO()
{
    setFilterFBO();
}

// The filter takes over both names: cleanup later deletes them like its own. Depth and the
// reserved field of inputSize keep their values.
void GPUImageFilter::adoptFramebuffer (uint32_t newFramebuffer, uint32_t texture, FrameSize size)
{
    framebuffer = newFramebuffer;
    outputTexture = texture;
    inputSize.width = size.width;
    inputSize.height = size.height;
}

//==============================================================================
void GPUImageFilter::drawQuad (int position, int coordinate, const float* vertices, const float* textureCoordinates)
{
    pointQuadAttributes (position, coordinate, vertices, textureCoordinates);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}

void GPUImageFilter::pointQuadAttributes (int position, int coordinate, const float* vertices,
                                          const float* textureCoordinates)
{
    glEnableVertexAttribArray ((GLuint) position);
    glEnableVertexAttribArray ((GLuint) coordinate);
    // Two floats per vertex; GL fills in z as 0 and w as 1. With no buffer object bound these are
    // plain memory addresses read at the draw, so the arrays must live until then.
    glVertexAttribPointer ((GLuint) position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer ((GLuint) coordinate, 2, GL_FLOAT, GL_FALSE, 0, textureCoordinates);
}

bool GPUImageFilter::hasFrameToRenderInto()
{
    if (inputSize.width > 0.0f && inputSize.height > 0.0f)
        return true;
    DevLog::write ("gpu", juce::String (getClassName()) + ": render without an input size skipped");
    return false;
}

void GPUImageFilter::renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture)
{
    // The flag is tested first, so a blocked render does not log a missing size.
    if (preventRendering || ! hasFrameToRenderInto())
        return;
    beginRender (sourceTexture);
    drawQuad (positionAttribute, textureCoordinateAttribute, vertices, textureCoordinates);
}

void GPUImageFilter::beginRender (uint32_t sourceTexture)
{
    acquireSharedGLContext();
    setFilterFBO();
    program->use();
    // Uniform values belong to the program, which filters may share, so this filter's values are
    // sent again for each render.
    setUniformsForProgram();
    glClearColor (backgroundColor[0], backgroundColor[1], backgroundColor[2], backgroundColor[3]);
    glClear (GL_COLOR_BUFFER_BIT);
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, sourceTexture);
    // The sampler takes the number of the texture unit, not the texture's name.
    glUniform1i (inputTextureUniform, 2);
}

// Prepares a further pass with the same program. It binds no framebuffer and sends no stored
// uniforms: the caller must have bound the destination, since the clear acts on whatever is bound.
// It clears to transparent black, not to backgroundColor.
void GPUImageFilter::beginLaterPass (uint32_t previousResult)
{
    program->use();
    glClearColor (0, 0, 0, 0);
    glClear (GL_COLOR_BUFFER_BIT);
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, previousResult);
    glUniform1i (inputTextureUniform, 2);
}

void GPUImageFilter::destroySecondFramebuffer (uint32_t& secondFramebuffer)
{
    if (secondFramebuffer == 0)
        return;
    acquireSharedGLContext();
    deleteFramebufferObject (secondFramebuffer);
}

void GPUImageFilter::informTargets()
{
    // Works on copies, so a target that changes the lists during its call does not disturb the
    // loop.
    const auto currentTargets = targets;
    const auto currentIndices = targetTextureIndices;
    for (size_t i = 0; i < currentTargets.size(); ++i)
    {
        if (currentTargets[i] == targetToIgnore)
            continue;
        // The size comes first because the target builds its framebuffer from it. newFrameReady
        // then runs that target's whole branch before the next target is served.
        currentTargets[i]->setInputSize (outputFrameSize(), currentIndices[i]);
        currentTargets[i]->newFrameReady();
    }
}

void GPUImageFilter::setBackgroundColor (float red, float green, float blue, float alpha)
{
    backgroundColor[0] = red;
    backgroundColor[1] = green;
    backgroundColor[2] = blue;
    backgroundColor[3] = alpha;
}

// These setters only store values; they reach the program at the next setUniformsForProgram.
void GPUImageFilter::setInt (int value, const juce::String& name) { storedInts.set (name, value); }
void GPUImageFilter::setFloat (const juce::String& name, float value) { storedFloats.set (name, value); }
// The FrameSize serves as a plain pair: width becomes x and height becomes y.
void GPUImageFilter::setVec2 (FrameSize size, const juce::String& name) { storedVectors.set (name, size); }

void GPUImageFilter::setUniformsForProgram()
{
    acquireSharedGLContext();
    // glUniform calls act on the program in use, so it is selected before the values are sent.
    program->use();
    for (int i = 0; i < storedInts.names.size(); ++i)
        glUniform1i (program->uniformIndex (storedInts.names[i]), storedInts.values[(size_t) i]);
    for (int i = 0; i < storedFloats.names.size(); ++i)
        glUniform1f (program->uniformIndex (storedFloats.names[i]), storedFloats.values[(size_t) i]);
    for (int i = 0; i < storedVectors.names.size(); ++i)
    {
        const auto& v = storedVectors.values[(size_t) i];
        const GLfloat pair[2] = { v.width, v.height };
        glUniform2fv (program->uniformIndex (storedVectors.names[i]), 1, pair);
    }
}
