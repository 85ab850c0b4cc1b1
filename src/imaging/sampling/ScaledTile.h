#pragma once

#include <memory>

class SxImageAlphaByte;

// A repeating one-byte texture (a canvas weave) made ready to be drawn at scale image pixels per
// texel. Below scale 1 texels are finer than a pixel and a sample per pixel aliases them into a
// regular grid, so the texture is averaged by area into a tile of about one texel per pixel
// (round (size * scale) a side, at least 1) and drawn at the scales that keep one repeat exactly as
// long in pixels as before (size * scale). At scale 1 or more the texture is used as it is.
// A scale that is not positive reduces the texture to its mean.
class ScaledTile
{
public:
    ScaledTile (const SxImageAlphaByte& texture, float scale);

    const SxImageAlphaByte& getImage() const noexcept { return *image; }
    // Image pixels per texel of getImage() across and down.
    float getScaleX() const noexcept { return scaleX; }
    float getScaleY() const noexcept { return scaleY; }
    bool isReduced() const noexcept { return reduced != nullptr; }

private:
    std::unique_ptr<SxImageAlphaByte> reduced;
    const SxImageAlphaByte* image = nullptr;
    float scaleX = 1.0f, scaleY = 1.0f;
};

// The area average of source into out, which is no larger than source either way: each out pixel
// averages the source rectangle it covers, edge texels weighted by the part covered, rounded.
void reduceByArea (SxImageAlphaByte& out, const SxImageAlphaByte& source);
