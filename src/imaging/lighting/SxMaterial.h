#pragma once

class SxImageAlphaByte;

// A row-major plane of floats (the height field of a render); only read by the lighting.
struct SxFloatPlane
{
    const float* data = nullptr;
    int width = 0;
    int height = 0;

    bool isEmpty() const noexcept { return data == nullptr || width <= 0 || height <= 0; }
    float at (int x, int y) const noexcept { return data[(long long) y * width + x]; }
};

// Surface parameters of a relief render: specular term, relief texture and its tiling. Built on the
// stack for one render; the plane and the texture stay owned by the caller.
class SxMaterial
{
public:
    SxMaterial() = default;
    virtual ~SxMaterial() = default;

    // Derives the specular exponent and multiplier and the size scale (larger side of the plane / 1024).
    void prepare (const SxFloatPlane* heightPlane, bool fine);

    bool fineMode = false;            // texture factor 0.03 (set) or 0.0405 (clear)
    float specularAmount = 0.15f;
    float roughness = 0.75f;
    float textureStrength = 0.3f;     // 0 switches the texture off
    float textureScale = 0.5f;
    float textureOffsetX = 0.0f;
    float textureOffsetY = 0.0f;
    bool tiled = false;               // tile the texture, or stretch it over the output
    float displacement = 0.0f;        // radial texture displacement by height
    SxFloatPlane heightPlane;         // set by prepare
    const SxImageAlphaByte* texture = nullptr;
    float sizeScale = 1.0f;
    float specularMultiplier = 1.875f;
    float specularExponent = 17.015625f;
};
