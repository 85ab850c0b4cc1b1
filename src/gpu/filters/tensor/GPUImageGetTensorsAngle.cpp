/*
 * Builds the program that reads a blurred tensor image and writes edge directions, needing just
 * one sample per pixel.
 */
#include "gpu/filters/tensor/GPUImageGetTensorsAngle.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/tensor/TensorShaderTexts.h"

void GPUImageGetTensorsAngle::ensureOutputTexture()
{
    // Sharing is chosen before initWithShaders, because that call is where the program gets made.
    setShareProgram (true);
    initWithShaders (FilterShaders::defaultVertexShader,
                     FilterShaders::channelOrderFunctions + TensorShaderTexts::tensorsAngleBody);
}
