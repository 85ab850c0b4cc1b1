#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/fields/FloatGrid.h"

#include <cstdint>
#include <vector>

// The images the oil fusion renderer reads besides the dabs: a gating image from the photo's structure
// fields and a stripe image of value noise smeared along the flow of an orientation image. Rows run in
// parallel; the bytes are the same for any thread count.

namespace FusionNoise
{
    /** Integer hash to 0..1: m = (n ^ (n >> 13)) * 1274126177, ((m >> 16) ^ (m & 0xFFFFFF)) * 2^-24. */
    float hash (uint32_t n) noexcept;
    /** Value noise at (x, y): smooth-stepped bilinear blend of hash (i * 374761393 + j * 668265263 + seed)
        at the four lattice corners, unsigned arithmetic with wrap-around. */
    float value (float x, float y, int32_t seed) noexcept;

    constexpr int32_t seedA = -1004219363;
    constexpr int32_t seedB = -1249081923;
    constexpr int32_t seedC = 732466943;
}

/** trunc(min(t, 1) * 255 + 0.5) for t >= 0, else 0. */
uint8_t fusionByte (float t) noexcept;

/** The gating image: coherence's size, bytes (A, R, G, B) 255, byte(coherence), byte(edge sampled nearest),
    0. None when a field is missing or empty, or when the median of either channel reaches 0.99. */
SxRef<SxImageRgbaBytes> buildFusionGatingImage (const FloatGrid* coherence, const FloatGrid* edge);
/** The same on one snapshot of the current photo's coherence and edge fields. */
SxRef<SxImageRgbaBytes> buildFusionGatingImage();

/** Line-integral smoothing with a box kernel: per pass, each value becomes the mean of itself and up to
    steps samples traced backward and forward along the direction field (bilinear, the trace turning to
    keep its heading). field holds channels interleaved values per pixel. */
void smearAlongFlow (std::vector<float>& field, int width, int height, int channels, const std::vector<float>& dirX,
                     const std::vector<float>& dirY, int steps, int passes);

/** The unit flow direction of an orientation pixel (bytes in memory order): ((b0 - b2) / 255,
    (b1 - b3) / 255) normalised, (0, 1) when shorter than 0.004. */
void fusionFlowDirection (const uint8_t* bytes, float& x, float& y) noexcept;

/** The scales of a stripe image for an orientation image of width x height. */
struct FusionStripeLayout
{
    int width = 0, height = 0;     // half the orientation image's
    float s = 0.5f;                // max(longer half side / 1024, 0.5)
    float cellA = 4.0f, cellB = 10.0f, cellC = 2.0f;
    int steps = 8;                 // max(8, trunc(20 s + 0.5))
    bool valid = false;            // false below 8 pixels either way
};
FusionStripeLayout fusionStripeLayout (int orientationWidth, int orientationHeight) noexcept;

/** The stripe image at half the orientation image's size: bytes (A, R, G, B) 255, byte(A), byte(C),
    byte(B) of three value-noise fields, A and B smeared 3 passes along the flow, C 1 pass of 3 steps.
    None for a missing image or one under 8 pixels either way. */
SxRef<SxImageRgbaBytes> buildFusionStripeImage (const SxImageRgbaBytes* orientation);
