/*
 * Derives the constants a relief render needs from a material's roughness and height plane.
 */
#include "imaging/lighting/SxMaterial.h"

#include "imaging/geometry/SxGeometry.h"

#include <algorithm>

void SxMaterial::prepare (const SxFloatPlane* plane, bool fine)
{
    fineMode = fine;
    // Roughness 0.75 gives 4.125 squared, 17.015625; rougher surfaces get a smaller exponent.
    specularExponent = square ((1.0f - (roughness * 0.65f + 0.2f) + 0.1f) * 10.0f);
    specularMultiplier = (roughness * -0.75f + 1.0f) * 2.0f + 1.0f;
    heightPlane = plane != nullptr ? *plane : SxFloatPlane();
    sizeScale = plane != nullptr && ! plane->isEmpty() ? (float) std::max (plane->width, plane->height) / 1024.0f : 1.0f;
}
