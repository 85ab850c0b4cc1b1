/*
 * Holds the shader texts and vertex tables that filter nodes draw with, and looks up texture
 * coordinates by rotation code.
 */
#include "gpu/chain/FilterShaders.h"

const juce::String FilterShaders::defaultVertexShader (
    "attribute vec4 position; attribute vec4 inputTextureCoordinate; varying vec2 textureCoordinate; "
    "void main() { gl_Position = position; textureCoordinate = inputTextureCoordinate.xy; }");

// The two functions undo each other: swizzleOut turns (r, g, b, a) into (a, r, g, b), and
// swizzleIn turns that back.
const juce::String FilterShaders::channelOrderFunctions (
    "highp vec4 swizzleOut(in highp vec4 c) { return vec4 (c.a, c.r, c.g, c.b);} "
    "highp vec4 swizzleIn(in highp vec4 c) { return vec4 (c.g, c.b, c.a, c.r);}");

const float FilterShaders::quadVertices[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };

namespace
{
    // Each row holds four (u, v) pairs in the vertex order of quadVertices, so the two must change
    // together. In row 1 the vertex (-1, -1) samples (1, 0).
    const float rotationCoordinates[6][8] = {
        { 0, 0, 1, 0, 0, 1, 1, 1 },   // 0 none
        { 1, 0, 1, 1, 0, 0, 0, 1 },   // 1 quarter turn
        { 0, 1, 0, 0, 1, 1, 1, 0 },   // 2 quarter turn the other way
        { 0, 1, 1, 1, 0, 0, 1, 0 },   // 3 mirrored top to bottom
        { 1, 0, 0, 0, 1, 1, 0, 1 },   // 4 mirrored left to right
        { 0, 0, 0, 1, 1, 0, 1, 1 },   // 5 transposed
    };
}

const float* FilterShaders::textureCoordinatesForRotation (int rotation) noexcept
{
    return rotationCoordinates[rotation >= 1 && rotation <= 5 ? rotation : 0];
}

bool FilterShaders::rotationSwapsWidthAndHeight (int rotation) noexcept
{
    return rotation == 1 || rotation == 2 || rotation == 5;
}
