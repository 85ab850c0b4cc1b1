#pragma once

#include <juce_core/juce_core.h>

// Texts and tables every filter node shares.
namespace FilterShaders
{
    // The default vertex shader: passes the position and the texture coordinate through.
    extern const juce::String defaultVertexShader;

    // swizzleIn turns a texel (bytes A, R, G, B as stored) into r, g, b, a; swizzleOut turns a colour back
    // into the stored order. Put in front of every fragment body that reads or writes colours.
    extern const juce::String channelOrderFunctions;

    // The full-screen triangle strip: (-1, -1), (1, -1), (-1, 1), (1, 1).
    extern const float quadVertices[8];

    // Texture coordinates of the strip for a rotation code (codes outside 1 to 5 give the upright ones).
    const float* textureCoordinatesForRotation (int rotation) noexcept;

    // Codes 1, 2 and 5 exchange width and height.
    bool rotationSwapsWidthAndHeight (int rotation) noexcept;
}
