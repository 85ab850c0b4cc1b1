/*
 * Builds the program that turns an image into a tensor image, pairing the neighbour-sampling
 * vertex text with the gradient body.
 */
#include "gpu/filters/tensor/GPUImageGetTensors.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/tensor/TensorShaderTexts.h"

void GPUImageGetTensors::ensureOutputTexture()
{
    initWithShaders (TensorShaderTexts::neighbourVertex,
                     FilterShaders::channelOrderFunctions + TensorShaderTexts::getTensorsBody);
}
