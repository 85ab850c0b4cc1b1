/*
 * Moves a zoom between fixed steps and works out the whole-pixel box of a picture at a zoom. The
 * functions keep no state, and the box corners are inclusive.
 */
#include "platform/document/DocumentZoomSteps.h"

float DocumentZoomSteps::stepDown (float z) noexcept
{
    // A zoom exactly on a step goes to the one below: 1.0 gives 0.75, while 3.0 gives 2.0.
    if (z <= 0.25f) return 0.125f;
    if (z <= 0.5f)  return 0.25f;
    if (z <= 0.75f) return 0.5f;
    if (z <= 1.0f)  return 0.75f;
    if (z <= 2.0f)  return 1.0f;
    if (z <= 4.0f)  return 2.0f;
    if (z <= 8.0f)  return 4.0f;
    if (z <= 16.0f) return 8.0f;
    if (z > 16.0f)  return 16.0f;
    return z;
}

float DocumentZoomSteps::stepUp (float z) noexcept
{
    if (z >= 4.0f)     return 8.0f;
    if (z >= 2.0f)     return 4.0f;
    if (z >= 1.0f)     return 2.0f;
    if (z >= 0.75f)    return 1.0f;
    if (z >= 0.5f)     return 0.75f;
    if (z >= 0.25f)    return 0.5f;
    if (z >= 0.125f)   return 0.25f;
    if (z < 0.125f)    return 0.125f;
    return z;
}

SxBox DocumentZoomSteps::fittedBox (int w, int h, float zoom) noexcept
{
    // A side of one pixel would make a division below divide by zero.
    if (w - 1 == 0 || h - 1 == 0)
        return { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };

    const int a = (int) ((float) w * zoom) - 1;
    const int b = (int) ((float) h * zoom) - 1;
    const int c = (int) ((long long) a * (h - 1) / (w - 1));
    int sizeW = a, sizeH = c;
    // A 2 x 3 picture at zoom 2 has a = 3, b = 5, c = 6, so the size becomes 2 by 5.
    if (c > b)
    {
        sizeW = (int) ((long long) b * (w - 1) / (h - 1));
        sizeH = b;
    }
    const int marginX = (a - sizeW) / 2;
    const int marginY = (b - sizeH) / 2;
    return { (float) marginX, (float) marginY, (float) (sizeW + marginX), (float) (sizeH + marginY) };
}
