/*
 * Blurs with six tap pairs, reaching 11.5 texel steps out on each side.
 */
#include "gpu/filters/blur/GPUImageBox12BlurFilter.h"

void GPUImageBox12BlurFilter::initWithAlphaWeighting (bool weighted)
{
    initWithTaps (weighted, { 1.5f, 3.5f, 5.5f, 7.5f, 9.5f, 11.5f }, false);
}
