/*
 * Adjusts saturation, contrast and gamma in a single fragment pass. Three amounts go straight to
 * uniforms through their setters, while the grey weights are kept in the object and sent just
 * before each draw. ensureOutputTexture must run first, since it builds the program and finds the
 * uniforms.
 */
#include "gpu/filters/tone/GPUImageSaturateContrastGamma.h"

#include "gpu/chain/FilterShaders.h"
#include "gpu/filters/ColourShaderFunctions.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/gl/GLProgram.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"

namespace
{
    // The clamp comes before pow because GLSL leaves pow undefined for a negative base. The max
    // keeps the exponent finite when gammaAmount is 0 or less. With contrastAmount 1.5 a channel
    // of 0.7 becomes 0.8, and with gammaAmount 2 a channel of 0.25 becomes 0.5.
    const char* const saturateContrastGammaBody =
        " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
        " uniform highp float texelWidth; uniform highp float texelHeight; uniform highp float strength;"
        " uniform highp float saturateAmount; uniform highp float contrastAmount; uniform highp float gammaAmount;"
        " uniform highp vec3 CONVERSION_MATRIX;"
        " void main() {"
        " highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
        " highp float grey = dot(c.rgb, CONVERSION_MATRIX);"
        " highp vec3 rgb = mix(vec3(grey), c.rgb, saturateAmount);"
        " rgb = (rgb - 0.5) * contrastAmount + 0.5;"
        " rgb = clamp(rgb, 0.0, 1.0);"
        " if (gammaAmount != 1.0) rgb = pow(rgb, vec3(1.0 / max(gammaAmount, 0.0001)));"
        " gl_FragColor = swizzleOut(vec4(rgb, c.a)); }";
}

void GPUImageSaturateContrastGamma::ensureOutputTexture()
{
    initWithShaders (FilterShaders::defaultVertexShader, FilterShaders::channelOrderFunctions
                                                             + ColourShaderFunctions::colourFunctions
                                                             + saturateContrastGammaBody);
    // Calling this method again puts the default weights back, so custom ones have to be set
    // afterwards. The defaults add up to 1, which keeps white at 1 when it is turned grey.
    weights[0] = 0.2125f;
    weights[1] = 0.7154f;
    weights[2] = 0.0721f;
    saturateUniform = program->uniformIndex ("saturateAmount");
    contrastUniform = program->uniformIndex ("contrastAmount");
    conversionUniform = program->uniformIndex ("CONVERSION_MATRIX");
    gammaUniform = program->uniformIndex ("gammaAmount");
}

void GPUImageSaturateContrastGamma::setConversionWeights (const float value[4])
{
    // The array needs four readable entries: { 0, 0.3, 0.6, 0.1 } gives red 0.3, green 0.6 and
    // blue 0.1.
    weights[0] = value[1];
    weights[1] = value[2];
    weights[2] = value[3];
}

void GPUImageSaturateContrastGamma::setSaturation (float amount) { setFloat ("saturateAmount", amount); }
// The offset of 1 makes 0 neutral for contrast and gamma; saturation has no offset, so its neutral
// value is 1.
void GPUImageSaturateContrastGamma::setContrast (float amount) { setFloat ("contrastAmount", amount + 1.0f); }
void GPUImageSaturateContrastGamma::setGamma (float amount) { setFloat ("gammaAmount", amount + 1.0f); }

void GPUImageSaturateContrastGamma::renderToTexture (const float* vertices, const float* textureCoordinates, uint32_t source)
{
    // The weights go to the program in use, so the context and the program must be current before
    // glUniform3f.
    acquireSharedGLContext();
    program->use();
    glUniform3f (conversionUniform, weights[0], weights[1], weights[2]);
    GPUImageTextureSamplingFilter::renderToTexture (vertices, textureCoordinates, source);
}
