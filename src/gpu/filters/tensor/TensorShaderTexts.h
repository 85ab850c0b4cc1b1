#pragma once

#include <juce_core/juce_core.h>

// Shader texts of the orientation chain and of the smoothing along it.
//
// Tensor image (output of GPUImageGetTensors, input and output of GPUImageBlurTensors), in colour
// order after swizzleIn:
//   r, g  the doubled-angle vector |g| (cos 2phi, sin 2phi) of the luminance gradient g at angle phi,
//         times 4 and clamped to -1..1, stored as (128 + 127 v) / 255, so 128 is exactly zero;
//   b     the gradient length times 4, clamped to 0..1;
//   a     1.
// The vector is linear in the tensor's traceless part, so blurring the encoded bytes blurs the tensor.
//
// Orientation image (output of GPUImageGetTensorsAngle): the unit direction (dx, dy) along the edges
// (perpendicular to the dominant gradient), in memory byte order
//   byte0 = max (dx, 0), byte1 = max (dy, 0), byte2 = max (-dx, 0), byte3 = max (-dy, 0),
// so that direction = ((byte0 - byte2) / 255, (byte1 - byte3) / 255). x runs along a row, y down the
// rows; dy >= 0 always (a direction and its opposite are one orientation). Flat areas give all zeros.
namespace TensorShaderTexts
{
    // Neighbour-sampling vertex text: textureCoordinate0..3 at (-x, +x, +y, -y) one texel away.
    extern const juce::String neighbourVertex;
    // Seven-tap vertex text: TextCoordOut0..6 at (k - 3) * blurSpread texel offsets.
    extern const juce::String sevenTapVertex;

    extern const juce::String getTensorsBody;
    extern const juce::String blurTensorsBody;
    extern const juce::String tensorsAngleBody;

    // Smoothing along the orientation image: HARD_CODED_LENGTH steps of DOC_SCALE texels each way,
    // following the field, averaged with the centre; all four channels alike.
    extern const juce::String anisotropicSmoothBody;

    // GPUImageAnisotropic: accumulating streamline average along a direction image.
    extern const juce::String streamlineVertex;
    extern const juce::String streamlineFragmentBody;
}
