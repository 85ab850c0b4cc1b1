/*
 * Draws a filter in two stages: the inherited first program renders the source into outputTexture,
 * then secondProgram renders outputTexture into secondOutputTexture, which targets receive.
 * initWithStageShaders makes both programs, and the other init methods here end there.
 * initializeOutputTexture makes the second texture before createFilterFBO puts a framebuffer over
 * it, and both must exist before renderToTexture draws. Uniform values for the second stage are
 * kept in lists of names and values and sent on each render.
 */
#include "gpu/chain/GPUImageTwoPassFilter.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLObjects.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"
#include "gpu/gl/ProgramCache.h"
#include "core/system/DevLog.h"

void GPUImageTwoPassFilter::cleanup()
{
    GPUImageFilter::cleanup();
    deleteSecondProgram();
}

void GPUImageTwoPassFilter::initializeOutputTexture()
{
    GPUImageFilter::initializeOutputTexture();
    acquireSharedGLContext();
    secondOutputTexture = createLinearClampedTexture();
}

// Targets must read the second texture, because outputTexture holds only the result of the first
// stage.
void GPUImageTwoPassFilter::setInputTextureForTarget (GPUImageInput* target, int index)
{
    target->setInputTexture (secondOutputTexture, index);
}

void GPUImageTwoPassFilter::deleteOutputTexture()
{
    acquireSharedGLContext();
    deleteTextureObject (outputTexture);
    deleteTextureObject (secondOutputTexture);
}

void GPUImageTwoPassFilter::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    initWithStageShaders (vertexText, fragmentText, vertexText, fragmentText);
}

void GPUImageTwoPassFilter::initWithFragmentShaders (const juce::String& firstFragment, const juce::String& secondFragment)
{
    initWithStageShaders (FilterShaders::defaultVertexShader, firstFragment, FilterShaders::defaultVertexShader,
                          secondFragment);
}

void GPUImageTwoPassFilter::bindAttributes()
{
    GPUImageFilter::bindAttributes();
}

// The second framebuffer is laid over secondOutputTexture, so initializeOutputTexture has to have
// set that name first.
void GPUImageTwoPassFilter::createFilterFBO (FrameSize size)
{
    GPUImageFilter::createFilterFBO (size);
    secondFramebuffer = createFramebufferOver (secondOutputTexture, size);
}

void GPUImageTwoPassFilter::destroyFilterFBO()
{
    GPUImageFilter::destroyFilterFBO();
    if (secondFramebuffer != 0)
    {
        acquireSharedGLContext();
        deleteFramebufferObject (secondFramebuffer);
    }
}

void GPUImageTwoPassFilter::setOutputFBO()
{
    // Makes the framebuffers first when none exist yet, then binds the one holding the result.
    setFilterFBO();
    if (secondFramebuffer != 0)
        bindFramebufferWithViewport (secondFramebuffer, sizeOfFBO());
}

void GPUImageTwoPassFilter::initWithStageShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                                                  const juce::String& secondVertex, const juce::String& secondFragment)
{
    GPUImageFilter::initWithShaders (firstVertex, firstFragment);
    secondProgram = programForSecondStage (secondVertex, secondFragment);
    // A program from the cache may be linked already. Attributes are added only before linking,
    // and linkSecondProgram then returns true at once without linking again.
    if (! secondProgram->isInitialized())
    {
        secondProgram->addAttribute ("position");
        secondProgram->addAttribute ("inputTextureCoordinate");
    }
    if (! linkSecondProgram())
        DevLog::write ("gpu", juce::String (getClassName()) + ": second stage: fragment log: "
                                  + secondProgram->fragmentShaderLog().trim()
                                  + "; vertex log: " + secondProgram->vertexShaderLog().trim());
    secondPositionAttribute = secondProgram->attributeIndex ("position");
    secondTextureCoordinateAttribute = secondProgram->attributeIndex ("inputTextureCoordinate");
    secondInputTextureUniform = secondProgram->uniformIndex ("inputImageTexture");
    secondProgram->use();
}

GLProgram* GPUImageTwoPassFilter::programForSecondStage (const juce::String& vertexText, const juce::String& fragmentText)
{
    // An unset key falls back to the class name, which gives "secondProgramGPUImageTwoPassFilter"
    // for this class. getClassName is virtual, so a subclass with its own name gets its own entry.
    if (programKey.isEmpty())
        programKey = getClassName();
    return programCache.programForKey ("secondProgram" + programKey, vertexText, fragmentText, shareProgram,
                                       checkProgramText, false);
}

bool GPUImageTwoPassFilter::linkSecondProgram()
{
    if (secondProgram->isInitialized())
        return true;
    return secondProgram->link();
}

// A shared program is left alone because other filters may use it; only the pointer here is
// dropped. An unshared one is deleted with the shared context current, and clearing the pointer
// makes a second call delete nothing.
void GPUImageTwoPassFilter::deleteSecondProgram()
{
    if (secondProgram != nullptr && ! shareProgram)
    {
        acquireSharedGLContext();
        delete secondProgram;
    }
    secondProgram = nullptr;
}

// The value comes first here but second in setSecondFloat. Both only store;
// setSecondProgramUniforms sends the values at the next render.
void GPUImageTwoPassFilter::setSecondInt (int value, const juce::String& name) { secondInts.set (name, value); }
void GPUImageTwoPassFilter::setSecondFloat (const juce::String& name, float value) { secondFloats.set (name, value); }

void GPUImageTwoPassFilter::initBothStagesWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    initWithStageShaders (vertexText, fragmentText, vertexText, fragmentText);
}

void GPUImageTwoPassFilter::setFloatOfBothStages (const juce::String& name, float value)
{
    setFloat (name, value);
    setSecondFloat (name, value);
}
void GPUImageTwoPassFilter::setSecondVec2 (FrameSize size, const juce::String& name) { secondVectors.set (name, size); }

// glUniform calls act on the program in use, so secondProgram is made current first. Names and
// values are parallel lists: entry i of one belongs to entry i of the other.
void GPUImageTwoPassFilter::setSecondProgramUniforms()
{
    acquireSharedGLContext();
    secondProgram->use();
    for (int i = 0; i < secondInts.names.size(); ++i)
        glUniform1i (secondProgram->uniformIndex (secondInts.names[i]), secondInts.values[(size_t) i]);
    for (int i = 0; i < secondFloats.names.size(); ++i)
        glUniform1f (secondProgram->uniformIndex (secondFloats.names[i]), secondFloats.values[(size_t) i]);
    for (int i = 0; i < secondVectors.names.size(); ++i)
    {
        const auto& v = secondVectors.values[(size_t) i];
        const GLfloat pair[2] = { v.width, v.height };
        glUniform2fv (secondProgram->uniformIndex (secondVectors.names[i]), 1, pair);
    }
}

void GPUImageTwoPassFilter::renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t sourceTexture)
{
    // A return inside the base method would not keep the second stage below from running, so the
    // test has to come first.
    if (preventRendering || ! hasFrameToRenderInto())
        return;
    GPUImageFilter::renderToTexture (vertices, textureCoordinates, sourceTexture);

    bindFramebufferWithViewport (secondFramebuffer, sizeOfFBO());
    secondProgram->use();
    setSecondProgramUniforms();
    glClearColor (0, 0, 0, 0);
    glClear (GL_COLOR_BUFFER_BIT);
    // outputTexture goes on unit 3, and the sampler uniform is given the same number. The first
    // stage has already applied the caller's texture coordinates, so this draw uses those for
    // rotation 0; passing the caller's again would turn a rotated picture twice.
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, outputTexture);
    glUniform1i (secondInputTextureUniform, 3);
    drawQuad (secondPositionAttribute, secondTextureCoordinateAttribute, vertices,
              FilterShaders::textureCoordinatesForRotation (0));
}

void GPUImageTwoPassFilter::renderRepeatedly (const float* vertices, const float* textureCoordinates,
                                              uint32_t sourceTexture, int passCount)
{
    // Qualified: subclasses route their renderToTexture here.
    GPUImageTwoPassFilter::renderToTexture (vertices, textureCoordinates, sourceTexture);
    // A passCount of 3 gives the render above plus done = 1 and 2, three in all.
    // secondOutputTexture can be source and result at once because the first stage reads it while
    // writing to outputTexture, and only then does the second stage overwrite it.
    for (int done = 1; done < passCount; ++done)
        GPUImageTwoPassFilter::renderToTexture (vertices, FilterShaders::textureCoordinatesForRotation (0), secondOutputTexture);
}
