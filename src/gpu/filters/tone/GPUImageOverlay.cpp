/*
 * Builds the overlay program from the pass-through vertex text and the overlay body; rendering is
 * left to the base class.
 */
#include "gpu/filters/tone/GPUImageOverlay.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/ColourShaderFunctions.h"
#include "gpu/filters/tone/CompositeShaderTexts.h"

void GPUImageOverlay::ensureOutputTexture()
{
    initWithShaders (ColourShaderFunctions::passThroughVertex,
                     FilterShaders::channelOrderFunctions + CompositeShaderTexts::overlayBody);
}
