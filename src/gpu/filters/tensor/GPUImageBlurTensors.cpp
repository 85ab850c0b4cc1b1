/*
 * Builds a two-stage blur over a tensor image from one pair of texts and keeps the spread equal in
 * both programs.
 */
#include "gpu/filters/tensor/GPUImageBlurTensors.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/tensor/TensorShaderTexts.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"

void GPUImageBlurTensors::ensureOutputTexture()
{
    const auto fragment = FilterShaders::channelOrderFunctions + TensorShaderTexts::blurTensorsBody;
    initBothStagesWithShaders (TensorShaderTexts::sevenTapVertex, fragment);
    // Each linked program has its own uniform locations, so the same name is looked up twice. Both
    // are needed before setBlurSpread, which writes through them; running this method again puts
    // the spread back to 1.
    firstSpreadUniform = program->uniformIndex ("blurSpread");
    secondSpreadUniform = secondProgram->uniformIndex ("blurSpread");
    setBlurSpread (1.0f);
}

void GPUImageBlurTensors::setBlurSpread (float newSpread)
{
    spread = newSpread;
    acquireSharedGLContext();
    // glUniform1f affects only the program in use, so each one is selected before its write. The
    // second program is left current.
    program->use();
    glUniform1f (firstSpreadUniform, spread);
    secondProgram->use();
    glUniform1f (secondSpreadUniform, spread);
}
