/*
 * Blurs with four tap pairs whose distances are multiplied by the spread.
 */
#include "gpu/filters/blur/GPUImageBox8BlurFilter.h"

void GPUImageBox8BlurFilter::initWithAlphaWeighting (bool weighted)
{
    initWithTaps (weighted, { 1.5f, 3.5f, 5.5f, 7.5f }, true);
}
